// The main window's reader, dispatcher and senders against the scripted game
// server over real loopback sockets.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "foundation/baxglobal.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"
#include "platform/ui.h"
#include "tests/servers/gswire.h"
#include "tests/servers/scriptedserver.h"

namespace bax {
namespace {

using testsrv::WaitUntil;

// Fixture that runs the form against a listening scripted server. The tap records packets and
// passes each code to on_packet, so a test can act in the middle of a read. TearDown deletes the
// global model and fails on any server violation.
class GSRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    ASSERT_TRUE(server.Listen());
    form.PacketTap = [this](const uint8_t* p, size_t n) {
      seen.emplace_back(reinterpret_cast<const char*>(p), n);
      if (on_packet) on_packet(GetU16(p));
    };
  }
  void TearDown() override {
    delete LobbyManager;
    // Reset to null so the next test starts with no model, which the condition checks rely on.
    LobbyManager = nullptr;
    // The message is streamed only when the check fails, so front() is read only when at least one
    // violation exists.
    EXPECT_TRUE(server.violations().empty()) << server.violations().front();
  }
  // The game connection up and online.
  void ConnectGame() {
    // Both flags must be set before the socket opens. Otherwise the reader discards packets and
    // the senders send nothing.
    Connected = true;
    form.Session().Conn().State = stOnline;
    form.CreateGameSocket();
    form.GameSocket()->SetPort(server.Port());
    form.GameSocket()->Open();
    // Waits for both ends: the client socket open and the server counting one connection.
    ASSERT_TRUE(WaitUntil([this] { return form.GameSocket()->IsOpen() && server.Connections() == 1; }));
  }
  // A model with the local user at index 2 in room `room`.
  void MakeLobby(int room = 0) {
    LobbyManager = new TCManager(10);
    LobbyManager->ClearRooms();
    LobbyManager->OwnIndex = 2;
    LobbyManager->OwnConnNo = 22;
    // ConnNo is index times 11, so 4 gives 44 and 5 gives 55, as the expected packets below use.
    auto add = [](int index, const char* id, const char* nick, int room) {
      TUserData u;
      u.Index = index;
      u.ConnNo = uint16_t(index * 11);
      u.UserId = id;
      u.NickName = nick;
      LobbyManager->AddUser(u);
      if (room) LobbyManager->MoveUserTo(index, room);
    };
    LobbyManager->OwnIndex = 9;  // AddUser skips the own index
    add(2, "me", "Me", room);
    add(4, "black", "Black", room);
    add(5, "white", "White", room);
    // The own index is restored only after all three adds.
    LobbyManager->OwnIndex = 2;
    LobbyManager->OwnRoom = room;
  }
  size_t CountOf(uint16_t code) const {
    size_t n = 0;
    for (uint16_t c : server.ReceivedCodes()) n += c == code;
    return n;
  }

  // The server's hello opens the login notice: scripted, so nothing waits on a real dialog.
  platform::ScopedScriptedUi ui;
  testsrv::ScriptedServer server;
  TBax4VeyForm form;
  std::vector<std::string> seen;
  std::function<void(uint16_t)> on_packet;
};

std::vector<std::string> Mixed() {
  // A mix of packet kinds and sizes, one carrying a 1500-byte text, used as both the server's
  // script and the expected result.
  testsrv::User u{20, 10, 12, 10, 3, 33, "someone", "nick"};
  return {
      testsrv::Builder(27010, 16).Done(),
      testsrv::Text(GS_CHAT, 3, "someone [ 6K] : hi"),
      testsrv::UserInfo(GS_USER_IN, u),
      testsrv::RoomMembers(1, {u, u}),
      testsrv::UserMsg(2, 22, 3, 1, std::string(1500, 'm')),
      testsrv::Builder(13000, 60).Done(),
      testsrv::Simple(GS_USER_OUT, 3),
  };
}

TEST_F(GSRoundTrip, HelloAndChunkedStreamArriveOnceInOrder) {
  std::string all;
  for (auto& p : Mixed()) all += p;
  // Cut inside headers, inside texts and across packet boundaries.
  server.OnAccept({testsrv::RawStep(all, {3, 1, 2, 30, 17, 1, 900, 64, 5})});
  ConnectGame();
  // The server greets first by default, so the hello leads the expected list.
  std::vector<std::string> want = {testsrv::Hello()};
  for (auto& p : Mixed()) want.push_back(p);
  ASSERT_TRUE(WaitUntil([&] { return seen.size() >= want.size(); }));
  EXPECT_EQ(seen, want);
  // No partial packet is left over and the reader is idle after the last piece.
  EXPECT_EQ(form.Session().GameAssembly().Count(), 0u);
  EXPECT_FALSE(form.ReadBusy());
}

TEST_F(GSRoundTrip, SendsArriveExactlyEvenInParts) {
  ConnectGame();
  // Each socket write is limited to 10 bytes, so each record leaves in several writes and the
  // server must join them.
  form.GameSocket()->SetWriteChunkLimit(10);
  TGSText chat;
  chat.Text = "me [1D] : a line that the socket takes in parts";
  TGSUserMsg memo;
  memo.Target = 4;
  memo.TargetConnNo = 44;
  memo.Sender = 2;
  memo.Text = "memo";
  form.SendRecord(chat);
  form.SendRecord(memo);
  // The login that answers the hello may come first; the two sends follow whole, in order.
  auto sent = [&] {
    std::vector<std::string> v;
    for (const auto& r : server.received())
      if (GetU16(reinterpret_cast<const uint8_t*>(r.packet.data())) != GS_LOGIN) v.push_back(r.packet);
    return v;
  };
  ASSERT_TRUE(WaitUntil([&] { return sent().size() == 2; }));
  EXPECT_EQ(sent()[0], chat.Encode());
  EXPECT_EQ(sent()[1], memo.Encode());
}

TEST_F(GSRoundTrip, NothingIsSentWhileBlockedReconnectingOrOffline) {
  ConnectGame();
  form.Session().Conn().Reconnecting = true;
  // Each of the first three sends meets one blocking condition, cleared before the next. The last
  // field, 1 to 4, tells which send arrived.
  form.SendRecord(TGSHeader{GS_LOGOUT, 6, 1});
  form.Session().Conn().Reconnecting = false;
  form.Session().Conn().SendBlocked = true;
  form.SendRecord(TGSHeader{GS_LOGOUT, 6, 2});
  form.Session().Conn().SendBlocked = false;
  Connected = false;
  form.SendRecord(TGSHeader{GS_LOGOUT, 6, 3});
  Connected = true;
  form.SendRecord(TGSHeader{GS_GAME_END, 6, 4});
  ASSERT_TRUE(WaitUntil([&] { return !server.received().empty(); }));
  // Processing events after the first arrival gives any stray later send a chance to land before
  // the count is checked.
  QCoreApplication::processEvents();
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].packet, testsrv::Simple(GS_GAME_END, 4));
}

TEST_F(GSRoundTrip, KeepAliveCheckConnection) {
  // The server answers a check login with result 0.
  server.OnReceive(GS_CHECK_LOGIN, {testsrv::SendStep(testsrv::Simple(GS_CHECK_RESULT, 0))});
  form.Session().Conn().State = stCheck;
  // Presetting 2 means a change to 0 proves the answer was taken.
  form.Session().Conn().CheckResult = 2;
  form.CreateCheckSocket();
  form.CheckSocket()->SetPort(server.Port());
  form.CheckSocket()->Open();
  // Hello -> check login -> result, which closes the check connection.
  ASSERT_TRUE(WaitUntil([&] { return form.CheckResult() == 0; }));
  // Only the check login arrives: the check connection sends no game login.
  EXPECT_EQ(server.ReceivedCodes(), std::vector<uint16_t>{GS_CHECK_LOGIN});
  EXPECT_FALSE(form.CheckSocket()->IsOpen());
}

TEST_F(GSRoundTrip, CheckConnectionHoldsTheLongestPacket) {
  // A packet longer than the check connection's read comes before the hello.
  server.greet = false;
  server.OnAccept({testsrv::SendStep(testsrv::UserMsg(2, 22, 3, 1, std::string(2048, 'x'))),
                   testsrv::SendStep(testsrv::Hello())});
  form.Session().Conn().State = stCheck;
  form.CreateCheckSocket();
  form.CheckSocket()->SetPort(server.Port());
  form.CheckSocket()->Open();
  // A check login arriving at all shows the 2048-byte packet was read through and the hello after
  // it was found.
  ASSERT_TRUE(WaitUntil([&] { return server.received().size() == 1; }));
  EXPECT_EQ(server.ReceivedCodes(), std::vector<uint16_t>{GS_CHECK_LOGIN});
}

TEST_F(GSRoundTrip, CheckConnectionAnswersOnlyDuringACheck) {
  server.OnReceive(GS_CHECK_LOGIN, {testsrv::SendStep(testsrv::Simple(GS_CHECK_RESULT, 1))});
  // Online, not checking: the check connection must pass over what it reads.
  form.Session().Conn().State = stOnline;
  form.CreateCheckSocket();
  form.CheckSocket()->SetPort(server.Port());
  form.CheckSocket()->Open();
  ASSERT_TRUE(WaitUntil([&] { return form.CheckSocket()->IsOpen() && server.Connections() == 1; }));
  // Let the hello arrive and be passed over; then a packet from the server proves it was read.
  server.Play(0, {testsrv::SendStep(testsrv::Simple(GS_CHECK_RESULT, 1))});
  // Waits until the server has nothing pending and the client has no unread bytes, so everything
  // has been read.
  ASSERT_TRUE(WaitUntil([&] { return server.Pending() == 0 && form.CheckSocket()->BytesAvailable() == 0; }));
  QCoreApplication::processEvents();
  // No check login was sent and the preset result 2 is untouched.
  EXPECT_TRUE(server.received().empty());
  EXPECT_EQ(form.CheckResult(), 2);
}

TEST_F(GSRoundTrip, ServerCloseEndsTheRead) {
  server.greet = false;
  // One packet, then the server closes.
  server.OnAccept({testsrv::SendStep(testsrv::Simple(GS_USER_OUT, 1)), testsrv::CloseStep()});
  bool gone = false;
  ConnectGame();
  form.GameSocket()->OnDisconnect = [&] { gone = true; };
  ASSERT_TRUE(WaitUntil([&] { return gone; }));
  // The packet sent before the close is still dispatched.
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_FALSE(form.GameSocket()->IsOpen());
}

TEST_F(GSRoundTrip, ASocketReplacedByAHandlerTakesNoMorePackets) {
  ConnectGame();
  on_packet = [this](uint16_t code) {
    // Replacing the game socket from inside a handler.
    if (code == GS_DUP_LOGIN) form.CreateGameSocket();
  };
  std::string rest = testsrv::Simple(GS_DUP_LOGIN) + testsrv::Simple(GS_USER_OUT, 1);
  // Fed as one read, as the reader hands it over.
  form.FeedGameBytes(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
  // The packet after the replacement in the same read is not dispatched.
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_TRUE(form.DupLogin());
}

// A plain client socket sends four packets the server must refuse and one it accepts.
TEST(ScriptedServer, RefusesWhatTheClientMayNotSend) {
  testsrv::ScriptedServer server;
  ASSERT_TRUE(server.Listen());
  platform::ClientSocket sock;
  sock.SetPort(server.Port());
  sock.Open();
  ASSERT_TRUE(WaitUntil([&] { return sock.IsOpen(); }));
  std::string bad[] = {
      testsrv::Hello(),                                       // the server's own code
      testsrv::Builder(GS_ROOM_JOIN, 10).Done(),              // wrong length
      testsrv::Builder(GS_USER_MSG, 12).U8(11, 'x').Done(),   // no zero byte
      testsrv::Builder(GS_ROOM_CREATE, 60).Text(28, 32, std::string(32, 't')).I32(16, -1).Done(),
  };
  std::string good = TGSHeader{GS_LOGOUT, 6, 1}.Encode();
  for (const auto& b : bad) sock.SendBuf(b.data(), int(b.size()));
  sock.SendBuf(good.data(), int(good.size()));
  // All five are recorded as received, so a violation is logged, not dropped.
  ASSERT_TRUE(WaitUntil([&] { return server.received().size() == 5; }));
  EXPECT_EQ(server.violations().size(), 4u);
}

TEST_F(GSRoundTrip, SmallSenders) {
  MakeLobby(3);
  ConnectGame();
  form.SendSimple(GS_REQUEST_CANCEL);
  form.SendGameStart("black", "white");
  form.SendGameEnd();
  form.SendReviewStart();
  form.SendReviewEnd();
  form.SendGameRequest(5);
  form.CreateRoom(std::string(40, 't'), 190);
  form.SendUserRequest("white");
  form.SendUserRequest("nobody");  // not present: nothing
  TGSInvite inv{GS_INVITE_ROOM, 4, 44, 2, 22, 3};
  form.RefuseInvitation(inv, GS_REFUSE_ROOM, "no");
  // One packet per call except the "nobody" request, which sends none, giving 9.
  ASSERT_TRUE(WaitUntil([&] { return server.received().size() >= 9; }));
  QCoreApplication::processEvents();
  const auto& r = server.received();
  ASSERT_EQ(r.size(), 9u);
  EXPECT_EQ(r[0].packet, testsrv::Simple(GS_REQUEST_CANCEL, 2));
  // User ids are sent as their table indexes, 4 and 5.
  EXPECT_EQ(r[1].packet, testsrv::Pair(GS_GAME_START, 4, 5));
  EXPECT_EQ(r[2].packet, testsrv::Simple(GS_GAME_END, 2));
  EXPECT_EQ(r[3].packet, testsrv::Simple(GS_REVIEW_START, 2));
  EXPECT_EQ(r[4].packet, testsrv::Simple(GS_REVIEW_END, 2));
  // The own index 2 comes first, then the target 5.
  EXPECT_EQ(r[5].packet, testsrv::Pair(GS_GAME_REQUEST, 2, 5));
  testsrv::Room made = testsrv::ReadRoomInfo(r[6].packet);
  EXPECT_EQ(made.state, 190);
  EXPECT_EQ(made.reserved, -1);
  EXPECT_EQ(made.owner, 2);
  // The 40-character title arrives cut to 31 characters.
  EXPECT_EQ(made.title, std::string(31, 't'));
  // Index 5 and its ConnNo 55.
  EXPECT_EQ(r[7].packet, testsrv::Pair(GS_USER_REQUEST, 5, 55));
  EXPECT_EQ(r[8].packet, testsrv::Refusal(GS_REFUSE_ROOM, 2, 4, 44, "no"));
}

// No model yet, so each sender in the first group needs it and sends nothing.
TEST_F(GSRoundTrip, SendersNeedTheirConditions) {
  ConnectGame();
  // No model: nothing that needs it goes out.
  form.SendSimple(GS_REQUEST_REFUSE);
  form.SendGameEnd();
  form.SendGameRequest(1);
  form.CreateRoom("x", 10);
  form.ChangeRoomTitle("x");
  form.RefuseInvitation(TGSInvite{}, GS_REFUSE_GAME, "");
  // Room 0 is the waiting room, where the title cannot change.
  MakeLobby(0);
  GameWindowOpen = true;
  form.SendGameRequest(4);  // not while the game window is open
  GameWindowOpen = false;
  AwaitingGameAnswer = true;
  form.SendGameRequest(4);  // nor while the own request waits for its answer
  AwaitingGameAnswer = false;
  form.ChangeRoomTitle("in the waiting room");  // not in room 0
  // The local user moves to room 6 owned by user 4, so the title change is refused.
  LobbyManager->MoveUserTo(2, 6);
  LobbyManager->Rooms[6].Owner = 4;
  form.ChangeRoomTitle("not the owner");
  LobbyManager->Rooms[6].Owner = 2;
  LobbyManager->Rooms[6].State = kRoomGame;
  form.ChangeRoomTitle("not while playing");
  LobbyManager->Rooms[6].State = kRoomPlain;
  form.ChangeRoomTitle("new title");
  ASSERT_TRUE(WaitUntil([&] { return !server.received().empty(); }));
  QCoreApplication::processEvents();
  ASSERT_EQ(server.received().size(), 1u);
  // The one packet that went out is the last title change, for room 6 with owner 2.
  testsrv::Room t = testsrv::ReadRoomInfo(server.received()[0].packet);
  EXPECT_EQ(testsrv::View(server.received()[0].packet).Code(), GS_ROOM_TITLE);
  EXPECT_EQ(t.room, 6);
  EXPECT_EQ(t.state, 10);
  EXPECT_EQ(t.owner, 2);
  EXPECT_EQ(t.reserved, -1);
  EXPECT_EQ(t.title, "new title");
}

}  // namespace
}  // namespace bax
