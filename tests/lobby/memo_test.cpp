// Memo windows: what a received memo shows, the four conversations, refusals,
// sending a line, and the lobby's tear-down with a refusing window open.
#include <QCheckBox>
#include <functional>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "lobby/mainwindow/heldtexts.h"
#include "lobby/windows/memoform.h"
#include "waitroom/cmanager.h"
#include "tests/lobby/lobbyfixture.h"

namespace bax {
namespace {

class MemoTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    LogIn({U(2, "bob"), U(3, "carol"), U(4, "dave"), U(5, "erin"), U(6, "fred")});
  }
  std::string Memo(int user, const std::string& text) {
    const TUserNode& u = LobbyManager->Users[user];
    return K("   ### [메모] ") + u.NickName + "(" + u.UserId + ") [5K]" + text;
  }
  void Receive(int user, const std::string& text) { Feed(testsrv::UserMsg(1, 101, uint16_t(user), 1, Memo(user, text))); }
  TMemoForm* WindowOf(int user) {
    for (TMemoForm* f : form->MemoForms)
      if (f->isVisible() && f->UserIndex == user) return f;
    return nullptr;
  }
};

TEST_F(MemoTest, ReceivedTextLosesHeaderAndName) {
  TMemoForm f;
  struct Case {
    std::string text, shown;
  };
  const std::vector<Case> cases = {
      {K("   ### [메모] ") + "bobN(bob) [5K] hello", "<-- hello"},
      {K("   ### [메모] ") + "bobN(bob) [5K]", "<--"},
      {K("   ### [메모] ") + "no bracket here", ""},
      {"short", ""},
  };
  for (const Case& c : cases) {
    f.StartMemo(2, "bobN");
    f.AddReceived(c.text);
    EXPECT_EQ(f.MemoText(), c.shown) << c.text;
  }
  EXPECT_EQ(f.windowTitle(), QString::fromUtf8("bobN님 메모창"));
}

TEST_F(MemoTest, FourConversationsThenTheTerminal) {
  for (int u = 2; u <= 5; ++u) Receive(u, " hi");
  for (int u = 2; u <= 5; ++u) ASSERT_NE(WindowOf(u), nullptr) << u;
  EXPECT_TRUE(terminal.empty());
  Receive(6, " fifth");
  EXPECT_EQ(WindowOf(6), nullptr);
  EXPECT_TRUE(TerminalHas(Memo(6, " fifth")));
  // The second memo of a conversation goes to its window; reopening keeps the text.
  Receive(2, " again");
  form->OpenMemoWindow(2);
  EXPECT_EQ(WindowOf(2)->MemoText(), "<-- hi\n<-- again");
  // The other party leaves: its window closes and frees a place.
  Feed(testsrv::Simple(GS_USER_OUT, 3));
  EXPECT_EQ(WindowOf(3), nullptr);
  Receive(6, " now");
  EXPECT_NE(WindowOf(6), nullptr);
}

TEST_F(MemoTest, HidingWithTheBoxTickedRefusesTheSender) {
  Receive(2, " hi");
  TMemoForm* w = WindowOf(2);
  ASSERT_NE(w, nullptr);
  w->MOff()->setChecked(true);
  w->hide();
  terminal.clear();
  Receive(2, " still there?");
  EXPECT_EQ(WindowOf(2), nullptr);
  EXPECT_TRUE(terminal.empty());
  // Refusing the same user again and again takes one place only.
  for (int i = 0; i < 100; ++i) form->MuteUser(2);
  EXPECT_EQ(form->MuteList.size(), 1u);
  form->MuteUser(3);
  EXPECT_FALSE(form->NotMuted(3));
  // The next room list forgives everyone.
  Feed(testsrv::Simple(GS_ROOMS_BEGIN));
  Feed(testsrv::Simple(GS_ROOMS_END));
  EXPECT_TRUE(form->NotMuted(2));
}

TEST_F(MemoTest, SendingALine) {
  form->OpenMemoWindow(2);
  TMemoForm* w = WindowOf(2);
  ASSERT_NE(w, nullptr);
  w->Edit()->setText("hello bob");
  w->EditEnter();
  w->Edit()->setText("twice in a tick");
  w->EditEnter();
  NowTick += 200;
  w->Edit()->setText(QString(150, 'x'));
  w->EditEnter();
  EXPECT_TRUE(w->Edit()->text().isEmpty());
  EXPECT_EQ(w->MemoText(), "--> hello bob");
  EXPECT_EQ(SentTexts(GS_USER_MSG), std::vector<std::string>{K("   ### [메모] ") + "meNick(me) [5K] hello bob"});
}

TEST_F(MemoTest, AFloodedWindowKeepsItsLastLines) {
  for (int i = 0; i < TMemoForm::kMaxLines + 200; ++i) Receive(2, " line " + std::to_string(i));
  std::string text = WindowOf(2)->MemoText();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n') + 1, TMemoForm::kMaxLines);
  EXPECT_NE(text.find("line " + std::to_string(TMemoForm::kMaxLines + 199)), std::string::npos);
}

TEST_F(MemoTest, ConnectionLostWithARefusingWindowOpen) {
  Receive(2, " hi");
  WindowOf(2)->MOff()->setChecked(true);
  form->LobbyTearDown();
  EXPECT_EQ(LobbyManager, nullptr);
  for (TMemoForm* f : form->MemoForms) EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(form->MuteList, std::vector<std::string>{"bob"});
}

// A user can send a memo a moment after it logged in, before the server has
// told of its arrival: the memo waits and opens its window once the sender is
// placed. What waits is checked as any other text when it goes on, kept a
// while only, and bounded per sender and in all.
TEST_F(MemoTest, AMemoSentAtOnceAfterLoginOpensOnceTheSenderIsPlaced) {
  testsrv::User gina = U(7, "gina");
  const std::string memo = K("   ### [메모] ginaN(gina) [5K] hi there");
  Feed(testsrv::UserMsg(1, 101, 7, 1, memo));
  EXPECT_EQ(WindowOf(7), nullptr);
  EXPECT_FALSE(TerminalHas(memo));
  Feed(testsrv::UserInfo(GS_USER_IN, gina));
  ASSERT_NE(WindowOf(7), nullptr);
  EXPECT_EQ(WindowOf(7)->MemoText(), "<-- hi there");
  EXPECT_TRUE(WindowOf(7)->testAttribute(Qt::WA_ShowWithoutActivating)) << "it came unasked";
  EXPECT_TRUE(form->HeldTexts.Empty());

  struct Case {
    const char* name;
    std::function<void()> between;  // after the memo, before the sender is placed
    std::string header;             // the memo's claimed sender
    bool opens;
  };
  const Case cases[] = {
      {"a header naming another user", [] {}, K("   ### [메모] bobN(bob) [5K]"), false},
      {"a new login meanwhile", [&] { LogIn({U(2, "bob")}); }, K("   ### [메모] hankN(hank) [5K]"), false},
      {"its own header", [] {}, K("   ### [메모] hankN(hank) [5K]"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Feed(testsrv::Simple(GS_USER_OUT, 8));
    Feed(testsrv::UserMsg(1, 101, 8, 1, c.header + " x"));
    c.between();
    Feed(testsrv::UserInfo(GS_USER_IN, U(8, "hank")));
    EXPECT_EQ(WindowOf(8) != nullptr, c.opens);
    EXPECT_TRUE(form->HeldTexts.Empty());
    if (TMemoForm* w = WindowOf(8)) w->hide();
  }
}

// What waits for its sender: a few per sender and in all, for a while only,
// and nothing of an earlier login.
TEST(HeldTexts, BoundedPerSenderAndInAllAndKeptAWhile) {
  TCManager m(50);
  m.OwnIndex = 1;
  m.OwnConnNo = 101;
  THeldTexts held;
  for (int i = 0; i < 10; ++i) held.Hold(m, TTextKind::Memo, 9, "m" + std::to_string(i), 0);
  EXPECT_EQ(held.Size(), THeldTexts::kPerSender);
  for (int s = 10; s < 30; ++s)
    for (int i = 0; i < 4; ++i) held.Hold(m, TTextKind::Control, s, "x", 0);
  EXPECT_EQ(held.Size(), THeldTexts::kInAll);
  EXPECT_FALSE(held.Hold(m, TTextKind::Memo, 60000, "outside the table", 0));
  EXPECT_TRUE(held.TakeReady(m, 1000).empty()) << "nobody placed yet";
  EXPECT_EQ(held.Size(), THeldTexts::kInAll);
  EXPECT_TRUE(held.TakeReady(m, THeldTexts::kKeepMs + 1).empty());
  EXPECT_TRUE(held.Empty()) << "waited too long";

  held.Hold(m, TTextKind::Memo, 9, "first", 0);
  held.Hold(m, TTextKind::Memo, 9, "second", 0);
  TUserData d;
  d.Index = 9;
  d.UserId = "ivy";
  d.NickName = "ivyN";
  m.AddUser(d);
  const std::vector<THeldTexts::Text> ready = held.TakeReady(m, 5000);
  ASSERT_EQ(ready.size(), 2u);
  EXPECT_EQ(ready[0].text, "first");
  EXPECT_EQ(ready[1].sender, 9);

  held.Hold(m, TTextKind::Memo, 12, "before", 0);
  m.OwnConnNo = 102;  // logged in again
  d.Index = 12;
  m.AddUser(d);
  EXPECT_TRUE(held.TakeReady(m, 100).empty());
  EXPECT_TRUE(held.Empty());
}

TEST_F(MemoTest, OnlyPresentUsersGetWindows) {
  EXPECT_FALSE(form->MemoReceived(-1, Memo(2, " x")));
  EXPECT_FALSE(form->MemoReceived(40, Memo(2, " x")));  // a free slot of the table
  EXPECT_EQ(form->ShowMemoWindow(45), -1);
  EXPECT_EQ(form->ShowMemoWindow(9999), -1);
  for (TMemoForm* f : form->MemoForms) EXPECT_FALSE(f->isVisible());
}

}  // namespace
}  // namespace bax

namespace bax {
namespace {

// The four windows are made at start-up, their widgets only when one is first
// used; a window that opens straight away shows them laid out.
TEST(MemoWindow, WidgetsComeWithFirstUse) {
  TMemoForm unused(nullptr, 0x102030);
  EXPECT_TRUE(unused.findChildren<QWidget*>().isEmpty());
  EXPECT_EQ(unused.MemoText(), "");
  EXPECT_FALSE(unused.Refused());
  unused.hide();
  EXPECT_TRUE(unused.findChildren<QWidget*>().isEmpty());

  TMemoForm shown(nullptr, 0x102030);
  shown.setAttribute(Qt::WA_DontShowOnScreen);
  shown.show();
  ASSERT_TRUE(shown.Edit() && shown.MOff());
  EXPECT_TRUE(shown.Edit()->isVisible());
  EXPECT_TRUE(shown.MOff()->isVisible());
  EXPECT_GT(shown.Edit()->y(), shown.MOff()->y());
  EXPECT_LE(shown.Edit()->geometry().bottom(), shown.height());
  auto* memo = shown.findChild<QPlainTextEdit*>("Memo");
  ASSERT_TRUE(memo);
  EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(0x30, 0x20, 0x10));
}

}  // namespace
}  // namespace bax
