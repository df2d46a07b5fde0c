// Typed lines: chat, slash commands, memos, the one-line-per-tick rule and the
// flood rule.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

#include "engine/codes.h"
#include "foundation/editpanel.h"
#include "foundation/notify.h"
#include "tests/lobby/lobbyfixture.h"

namespace bax {
namespace {

// Each test starts logged in with the lists given below. Later cases rely on "bob" and "bora" both
// matching "/f bo", on bob being a memo target, and on "carol" being known to /vunkrez.
class ChatTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    LogIn({U(2, "bob"), U(3, "bora")}, {{R(7, 10, 4, 1), {U(4, "carol")}}});
  }
  // The GS_CHAT text expected for the own line: nickname and level as the fixture sets them, then
  // " : " and the line, so Chat("hi") is "meNick [5K] : hi".
  std::string Chat(const std::string& t) { return "meNick [5K] : " + t; }
};

// Runs each line through ProcessLine with the playing state of its case, then checks the single
// packet sent, or that none was, by its code and by the fields that code carries.
TEST_F(ChatTest, TypedLinesBecomeTheirPackets) {
  struct Case {
    const char* line;
    bool playing;
    uint16_t code;     // 0: nothing is sent
    std::string text;  // chat / notice / memo text, or the room asked for (join)
  };
  const std::string memo = K("   ### [메모] ") + "meNick(me) [5K] hi there";
  const std::vector<Case> cases = {
      {"hello", false, GS_CHAT, Chat("hello")},
      {"/", false, GS_CHAT, Chat("/")},
      {"/ hi", false, GS_CHAT, Chat("/ hi")},
      {"/\xC7\xD1 x", false, GS_CHAT, Chat("/\xC7\xD1 x")},  // a Korean word is chat
      {"/15", false, GS_ROOM_JOIN, "15"},
      {"/15", true, 0, ""},  // not while playing
      {"/65541", false, 0, ""},  // no such room: nothing, not room 5
      {"/99999999999999999999", false, 0, ""},
      {"/j 7", false, GS_ROOM_JOIN, "7"},
      {"/J 7", false, GS_ROOM_JOIN, "7"},
      {"/j x7", false, 0, ""},
      {"/q", false, 0, ""},  // already in the waiting room
      {"/m my room", false, GS_ROOM_CREATE, "my room"},
      {"/to bob hi there", false, GS_USER_MSG, memo},
      {"/memo bob hi there", false, GS_USER_MSG, memo},
      {"/to nobody hi", false, 0, ""},
      {"/ts 30/5", true, GS_CHAT, Chat(">M<" + IntToCode2(30) + IntToCode2(5) + ">T<")},
      {"/ts 30/5", false, 0, ""},
      {"/ts 676/5", true, 0, ""},  // no two-letter code for it
      {"/ts /5", true, 0, ""},
      {"/ts 30/", true, 0, ""},
      {"/ts 0/5", true, 0, ""},
      {"/ts 3a/5", true, 0, ""},
      {"/zibzs", false, GS_CHAT, Chat(">M<meNick>Z<")},
      {"/zibzr", false, GS_CHAT, Chat(">M<meNick>R<")},
      {"/ver", false, GS_CHAT, Chat(">M<me>X<")},
      {"/b", false, GS_CHAT, Chat(">B<meNick(me)>I<")},
      {"/v", false, GS_CHAT, Chat(">A<GRR>B<")},
      {"/toall news", false, GS_NOTICE, K("   ### [알림] : ") + "news"},
      {"/toall", false, 0, ""},
      {"/vunkrez carol", false, GS_USER_REQUEST, "4"},
      {"/vunkrez ghost", false, 0, ""},
      {"/nosuch", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Cleared per case so each case's packet count starts from zero.
    sent.clear();
    // The lambda captures c by reference. This holds only because c outlives the call within its
    // iteration.
    form->IsPlaying = [&] { return c.playing; };
    form->ProcessLine(c.line);
    // A code of 0 means the case expects no packet at all, neither a truncated nor a fallback one,
    // so the field checks are skipped.
    if (c.code == 0) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    // ASSERT, because every check below reads sent[0].
    ASSERT_EQ(sent.size(), 1u);
    testsrv::View v(sent[0]);
    EXPECT_EQ(v.Code(), c.code);
    if (c.code == GS_ROOM_JOIN) {
      EXPECT_EQ(v.U16(4), 1);
      // The room number is compared as text, so "15" matches a U16 of 15, and "/65541" cannot pass
      // as room 5.
      EXPECT_EQ(std::to_string(v.U16(6)), c.text);
    } else if (c.code == GS_ROOM_CREATE) {
      EXPECT_EQ(testsrv::ReadRoomInfo(sent[0]).title, c.text);
      EXPECT_EQ(testsrv::ReadRoomInfo(sent[0]).state, 10);
    } else if (c.code == GS_USER_REQUEST) {
      EXPECT_EQ(std::to_string(v.U16(4)), c.text);
    } else if (c.code == GS_USER_MSG) {
      EXPECT_EQ(SentTexts(GS_USER_MSG), std::vector<std::string>{c.text});
      // Unlike the other codes, where U16 at 4 is 1, a memo carries 2 there.
      EXPECT_EQ(v.U16(4), 2);
      EXPECT_EQ(v.U16(6), 102);  // bob's connection number
      EXPECT_EQ(v.U8(10), 1);
    } else {
      EXPECT_EQ(SentTexts(c.code), std::vector<std::string>{c.text});
      EXPECT_EQ(v.U16(4), 1);
    }
  }
}

TEST_F(ChatTest, UsageSearchAndHooks) {
  form->ProcessLine("/to bob");
  EXPECT_TRUE(TerminalHas(K("메모 보내기는 '/to ID 내용'")));
  terminal.clear();
  form->ProcessLine("/f bo");
  // Two matches give three writes: one per match, then the closing " \r\n".
  ASSERT_EQ(terminal.size(), 3u);
  EXPECT_NE(terminal[0].find(K("찾기결과 :: bobN    (bob)")), std::string::npos);
  EXPECT_EQ(terminal[0][0], '\n');  // the first match starts on a new line
  EXPECT_NE(terminal[1].find("boraN"), std::string::npos);
  EXPECT_EQ(terminal[2], " \r\n");
  terminal.clear();
  form->ProcessLine("/f zz");
  EXPECT_TRUE(TerminalHas(K("일치되는 사람이 없습니다")));
  std::vector<std::string> left;
  int cleared = 0;
  // Setting these in On intercepts the hooks before they reach the channel, so the test can record
  // what "/x" and "/c" call.
  channel->On.PlayerLeft = [&](const std::string& id) { left.push_back(id); };
  channel->On.ClearMultiGames = [&] { ++cleared; };
  sent.clear();
  form->ProcessLine("/x");
  EXPECT_EQ(left, std::vector<std::string>{"me"});
  EXPECT_EQ(SentTexts(GS_CHAT), std::vector<std::string>{Chat(K("   ###  대국을 강제 중단하였습니다!"))});
  form->ProcessLine("/c");
  EXPECT_EQ(cleared, 1);
}

// "two" is dropped because it shares the tick of "one". After 200 ms the 150-character line and
// the empty line are refused without using up that tick, since "three" still goes at the same
// tick.
TEST_F(ChatTest, OneLinePerTickAndNoneWhileTheListLoads) {
  form->ChatBoxLine("one");
  form->ChatBoxLine("two");  // same tick
  NowTick += 200;
  form->ChatBoxLine(std::string(150, 'x'));  // too long
  form->ChatBoxLine("");
  form->ChatBoxLine("three");
  EXPECT_EQ(SentTexts(GS_CHAT), (std::vector<std::string>{Chat("one"), Chat("three")}));
  // While the room list loads (between GS_ROOMS_BEGIN and its end), typed lines are held, even a
  // tick later.
  Feed(testsrv::Simple(GS_ROOMS_BEGIN));
  NowTick += 200;
  sent.clear();
  form->ChatBoxLine("while loading");
  EXPECT_TRUE(sent.empty());
}

// Ctrl+A, Ctrl+C and Ctrl+V in the chat line, as the desktop delivers them
// (the key's text is the control byte), send nothing, also while the list
// loads (no notice either); a pasted text loses its control characters.
TEST_F(ChatTest, ControlKeysAndPastedControlCharactersSendNothing) {
  // Real key events on the chat box's edit, so the path the desktop uses is exercised rather than
  // ChatBoxLine.
  QLineEdit* line = form->ChatBox->InputEdit;
  auto key = [&](int k, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QCoreApplication::sendEvent(line, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QCoreApplication::sendEvent(line, &release);
  };
  // Maps a letter to its key and its control byte: 'a' gives Key_A with text "\x01", and 'v' gives
  // Key_V with "\x16".
  auto ctrl = [&](char letter) { key(Qt::Key_A + (letter - 'a'), Qt::ControlModifier, QString(QChar(letter - 'a' + 1))); };
  // Tab, CR, LF and \x01 around the letters; after pasting, only "xyz" may remain in the line.
  QApplication::clipboard()->setText(QString::fromLatin1("x\ty\r\n\x01z"));
  for (bool loading : {false, true}) {
    SCOPED_TRACE(loading ? "while the list loads" : "in the waiting room");
    if (loading) Feed(testsrv::Simple(GS_ROOMS_BEGIN));
    line->clear();
    sent.clear();
    // Moves to a fresh tick, so the empty capture below shows the keys themselves send nothing,
    // not the one-line-per-tick rule.
    NowTick += 250;
    ctrl('a');
    ctrl('c');
    ctrl('v');
    EXPECT_EQ(line->text().toStdString(), "xyz");
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(NotifyForm && NotifyForm->isVisible());
  }
  // Ends the list load started in the loop; without it the Return below would send nothing.
  Feed(testsrv::Simple(GS_ROOMS_END));
  NowTick += 250;
  sent.clear();
  key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(SentTexts(GS_CHAT), std::vector<std::string>{Chat("xyz")});
  // The lines themselves, whichever way they come: none holding a control byte goes.
  NowTick += 250;
  sent.clear();
  // Each line gets its own tick, so only the control-byte rule can be what stops them.
  for (const char* l : {"\x03", "a\tb", "bell\x07", "del\x7F"}) {
    NowTick += 250;
    form->ChatBoxLine(l);
  }
  EXPECT_TRUE(sent.empty());
}

TEST_F(ChatTest, NoLineGoesAsAMemoBeforeTheRoomListEnds) {
  // A second login reply (after a reconnect) must not make typed lines memos to index 0.
  Feed(testsrv::LoginOk(1, 101, 50));
  // The second login reply leaves the memo target at -1, so "hi" goes out as chat, not as a memo
  // to index 0.
  EXPECT_EQ(form->ChatMemoTarget, -1);
  NowTick += 200;
  form->ChatBoxLine("hi");
  EXPECT_TRUE(SentTexts(GS_USER_MSG).empty());
  // A memo target set by the memo windows does take the line.
  form->ChatMemoTarget = 2;
  NowTick += 200;
  form->ChatBoxLine("psst");
  EXPECT_EQ(SentTexts(GS_USER_MSG).size(), 1u);
}

TEST_F(ChatTest, FloodRule) {
  auto type = [&](const std::string& line, int times, int step) {
    for (int i = 0; i < times; ++i) {
      NowTick += step;
      form->ChatBoxLine(line);
    }
  };
  struct Case {
    const char* name;
    int times, step;
    bool playing, out;
  };
  const std::vector<Case> cases = {
      {"four quick lines", 4, 200, false, false},
      {"five spread over two seconds", 5, 500, false, false},
      {"five during a game", 5, 200, true, false},
      {"five quick lines", 5, 200, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The line history, the exit flag and the online state are reset per case, because an earlier
    // case may have logged out.
    form->RecentLines = {};
    form->IsPlaying = [&] { return c.playing; };
    ExitRequested = false;
    form->Session().Conn().State = stOnline;
    sent.clear();
    type("same", c.times, c.step);
    EXPECT_EQ(ExitRequested, c.out);
    EXPECT_EQ(form->ConnState() == stLogout, c.out);
    bool logout = false;
    for (const std::string& p : sent) logout |= testsrv::View(p).Code() == GS_LOGOUT;
    EXPECT_EQ(logout, c.out);
    // Five seconds between cases, so no case's lines fall near the next one's.
    NowTick += 5000;
  }
}

}  // namespace
}  // namespace bax
