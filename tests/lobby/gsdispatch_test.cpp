// The main window's reader and dispatcher fed without a socket.
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/baxglobal.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/gstexts.h"
#include "platform/codec.h"
#include "platform/ui.h"
#include "tests/servers/gswire.h"

namespace bax {
namespace {

// Fixture that feeds bytes straight into the form's reader. SetUp marks the client connected and
// online so packets are dispatched. The tap records every packet handed on and throws when the
// packet's first 16-bit value equals throw_on.
class GSDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    Connected = true;
    form.Session().Conn().State = stOnline;
    // Each packet is copied into a string, so a test can compare the recorded list byte for byte
    // with the packets it built.
    form.PacketTap = [this](const uint8_t* p, size_t n) {
      seen.emplace_back(reinterpret_cast<const char*>(p), n);
      // A throw from the tap lets a test check that one failing packet does not end the read of
      // the rest.
      if (throw_on && GetU16(p) == throw_on) throw std::runtime_error("handler failed");
    };
  }
  void Feed(const std::string& bytes) {
    form.FeedGameBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  // The hello opens the login notice: answered by script, never on screen.
  platform::ScopedScriptedUi ui;
  TBax4VeyForm form;
  std::vector<std::string> seen;
  // Zero makes the condition in the tap false, so by default nothing throws.
  uint16_t throw_on = 0;
};

TEST_F(GSDispatch, IgnoredCodesKeepTheStreamInStep) {
  // All eight packets go in as one read. Getting exactly the same list back shows the reader cut
  // the buffer at each packet's own length, so the chat packet at the end still begins on a
  // header.
  std::vector<std::string> stream = {
      testsrv::Builder(27010, 16).Done(), testsrv::Simple(11010),           testsrv::Builder(12010, 12).Done(),
      testsrv::Builder(13000, 60).Done(), testsrv::Simple(20050),           testsrv::Builder(26030, 10).Done(),
      testsrv::Simple(33050),             testsrv::Text(GS_CHAT, 1, "after"),
  };
  std::string all;
  for (auto& s : stream) all += s;
  Feed(all);
  EXPECT_EQ(seen, stream);
}

// Bounded packets too short for their fields pass the header check, so what
// follows them in the same read is not lost; their handlers skip them.
TEST_F(GSDispatch, ShortBoundedPacketsKeepWhatFollows) {
  const std::string shortMsg = testsrv::Builder(GS_USER_MSG, 6).Done();
  const std::string elevenMsg = testsrv::Builder(GS_USER_MSG, 11).Done();
  const std::string shortMembers = testsrv::Builder(GS_ROOM_MEMBERS, 7).Done();
  // The hello placed last shows the reader stepped over each short packet by its declared length
  // instead of dropping what came after it.
  Feed(shortMsg + elevenMsg + shortMembers + testsrv::Hello());
  EXPECT_EQ(seen, (std::vector<std::string>{shortMsg, elevenMsg, shortMembers, testsrv::Hello()}));
  // The hello got its login notice.
  ASSERT_EQ(ui->shown.size(), 1u);
  // A count of zero means no partial packet was left buffered after the read.
  EXPECT_EQ(form.Session().GameAssembly().Count(), 0u);
}

TEST_F(GSDispatch, OnlyOnlineCheckAndLostStatesDispatch) {
  // In each state the chat packet is split across two reads, so reassembly is exercised while
  // dispatch is suppressed.
  for (int state : {stIdle, stStart, stAdvConnected, stClosed, stAdvConnect, stExit, stLogout}) {
    seen.clear();
    form.Session().Conn().State = state;
    // Discarded, but assembled: the packet after it still lines up.
    std::string chat = testsrv::Text(GS_CHAT, 1, "x");
    Feed(chat.substr(0, 1));
    Feed(chat.substr(1));
    EXPECT_TRUE(seen.empty()) << state;
    // Zero after the second half shows the packet was completed and then discarded, not kept
    // waiting.
    EXPECT_EQ(form.Session().GameAssembly().Count(), 0u);
  }
  for (int state : {stOnline, stCheck, stLost}) {
    seen.clear();
    form.Session().Conn().State = state;
    Feed(testsrv::Hello());
    EXPECT_EQ(seen.size(), 1u) << state;
  }
}

TEST_F(GSDispatch, DataDuringACheckMeansOnline) {
  // The tick is set by hand so the recorded last-data tick can be compared exactly.
  NowTick = 123456;
  form.Session().Conn().State = stCheck;
  // A whole packet arriving during a check puts the state back to online and stamps the current
  // tick.
  Feed(testsrv::Simple(GS_USER_OUT, 2));
  EXPECT_EQ(form.ConnState(), stOnline);
  EXPECT_EQ(form.LastDataTick(), 123456);
  // A single byte is not a sign of life.
  NowTick = 200000;
  form.Session().Conn().State = stCheck;
  Feed(std::string(1, '\x50'));
  // Both the state and the earlier tick of 123456 stay, so a byte that does not complete a packet
  // changes neither.
  EXPECT_EQ(form.ConnState(), stCheck);
  EXPECT_EQ(form.LastDataTick(), 123456);
}

TEST_F(GSDispatch, AFailingHandlerDoesNotStopTheRead) {
  throw_on = GS_USER_IN;
  std::string a = testsrv::UserInfo(GS_USER_IN, {});
  std::string b = testsrv::Simple(GS_USER_OUT, 1);
  // The tap throws on a. Seeing b recorded as well shows the throw was contained and the read went
  // on.
  Feed(a + b);
  EXPECT_EQ(seen, (std::vector<std::string>{a, b}));
}

TEST_F(GSDispatch, BadHeaderDropsTheRestOfTheRead) {
  std::string good = testsrv::Simple(GS_USER_OUT, 1);
  std::string bad = testsrv::Builder(GS_USER_MSG, 6).Done();
  // Byte 2 is overwritten with 4, which makes this header fail the check.
  bad[2] = 4;
  Feed(good + bad + good);
  // Only the first good packet is seen: the bad header discards the rest of that read, including
  // the second good copy.
  EXPECT_EQ(seen.size(), 1u);
  // A fresh read after the drop dispatches normally, so the drop leaves nothing behind that would
  // stall the next read.
  Feed(good);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(GSDispatch, ServerSendsAwayTheClient) {
  Feed(testsrv::Simple(GS_DUP_LOGIN));
  EXPECT_TRUE(form.DupLogin());
  Feed(testsrv::Simple(GS_KICK));
  EXPECT_TRUE(form.Session().Conn().LeaveRequested);
}

TEST_F(GSDispatch, HelloClearsReconnecting) {
  form.Session().Conn().Reconnecting = true;
  Feed(testsrv::Hello());
  EXPECT_FALSE(form.Reconnecting());
}

TEST_F(GSDispatch, DispatcherRefusesAPacketWhoseLengthIsWrong) {
  std::string chat = testsrv::Text(GS_CHAT, 1, "abc");
  // One byte short of the chat packet's own length.
  form.DispatchPacket(reinterpret_cast<const uint8_t*>(chat.data()), chat.size() - 1);
  std::string login = testsrv::UserInfo(GS_LOGIN, {});
  form.DispatchPacket(reinterpret_cast<const uint8_t*>(login.data()), login.size());
  // Neither call reaches the tap.
  EXPECT_TRUE(seen.empty());
}

TEST_F(GSDispatch, CheckResultOnlyOnTheCheckConnection) {
  form.Session().Conn().CheckResult = 2;
  form.Session().Conn().State = stCheck;
  // CheckResult was preset to 2. A result packet fed through the game reader leaves it at 2.
  Feed(testsrv::Simple(GS_CHECK_RESULT, 0));
  EXPECT_EQ(form.CheckResult(), 2);
}

TEST(GSTexts, LinesAreTheSystemsOwn) {
  using platform::Utf8ToCp949;
  // Each line is compared as CP949 bytes. An unknown code gives an empty string.
  EXPECT_EQ(SentNoticeText(11010), Utf8ToCp949("   ### 대국 초대 메시지를 보냈습니다."));
  EXPECT_EQ(SentNoticeText(12010), Utf8ToCp949("   ### 초대 메시지를 보냈습니다."));
  EXPECT_EQ(SentNoticeText(1), "");
  std::string nick = Utf8ToCp949("바둑왕");
  EXPECT_EQ(RefusalText(GS_REFUSE_ROOM, nick, ""), Utf8ToCp949("   ### 바둑왕 님이 초대에 응하지 않았습니다."));
  EXPECT_EQ(RefusalText(GS_REFUSE_ROOM, nick, "busy"),
            Utf8ToCp949("   ### 바둑왕 님이 초대에 응하지 않았습니다(busy)."));
  EXPECT_EQ(RefusalText(GS_REFUSE_GAME, nick, ""),
            Utf8ToCp949("   ### 바둑왕 님이 대국신청 초대에 응하지 않았습니다."));
  // Passing "%s" as both nick and reason shows they are inserted literally, not used as a format.
  EXPECT_EQ(RefusalText(GS_REFUSE_GAME, "%s", "%s"),
            Utf8ToCp949("   ### %s 님이 대국신청 초대에 응하지 않았습니다(%s)."));
  EXPECT_EQ(GameRequestText("a", "b"), Utf8ToCp949("   ### a 님이 b 님께 대국 신청 중입니다."));
  EXPECT_EQ(RequestAnswerText(GS_REQUEST_CANCEL), Utf8ToCp949("   ### 대국신청이 취소되었습니다."));
  EXPECT_EQ(RequestAnswerText(GS_REQUEST_REFUSE), Utf8ToCp949("   ### 대국신청이 거부되었습니다."));
}

}  // namespace
}  // namespace bax

#include "waitroom/gsmodellines.h"

namespace bax {
namespace {

TEST(GSModelLines, NamesComeFromTheModelAndIndexesAreChecked) {
  // The table holds 8 slots, so index 8 is already outside it.
  TCManager m(8);
  m.ClearRooms();
  // The own index is kept off 1 and 2 while they are added. It is then set to 1, so user 1 is the
  // local user.
  m.OwnIndex = 7;
  for (int i : {1, 2}) {
    TUserData u;
    u.Index = i;
    u.UserId = "id" + std::to_string(i);
    u.NickName = "nick" + std::to_string(i);
    m.AddUser(u);
  }
  m.OwnIndex = 1;
  // A request from 2 to 1 names the sender first.
  EXPECT_EQ(GameRequestLine(m, 2, 1), GameRequestText("nick2", "nick1"));
  EXPECT_EQ(GameRequestLine(m, 1, 2), "");    // the own request comes back: no line
  EXPECT_EQ(GameRequestLine(m, 2, 8), "");    // outside the table
  // The largest 16-bit index, like 8, falls outside the table and gives no line.
  EXPECT_EQ(GameRequestLine(m, 65535, 1), "");
  EXPECT_EQ(RequestAnswerLine(m, GS_REQUEST_CANCEL), RequestAnswerText(GS_REQUEST_CANCEL));

  TGSRefusal r;
  r.Code = GS_REFUSE_GAME;
  r.InviteeIndex = 2;
  r.Reason = "later";
  EXPECT_EQ(RefusalLine(m, r), RefusalText(GS_REFUSE_GAME, "nick2", "later"));
  // Invitee 9 is outside the table, so there is no refusal line.
  r.InviteeIndex = 9;
  EXPECT_EQ(RefusalLine(m, r), "");

  // In a simultaneous-games room requests pass without a line.
  m.MoveUserTo(1, 4);
  // The move also sets OwnRoom to 4, as checked next. Marking that room multi silences both kinds
  // of line.
  m.Rooms[4].State = kRoomMulti;
  EXPECT_EQ(m.OwnRoom, 4);
  EXPECT_EQ(GameRequestLine(m, 2, 1), "");
  EXPECT_EQ(RequestAnswerLine(m, GS_REQUEST_REFUSE), "");
  // Back to plain, the answer line returns, so the room state alone decided it.
  m.Rooms[4].State = kRoomPlain;
  EXPECT_EQ(RequestAnswerLine(m, GS_REQUEST_REFUSE), RequestAnswerText(GS_REQUEST_REFUSE));
}

}  // namespace
}  // namespace bax
