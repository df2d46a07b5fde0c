// The game window: layouts and commands, the chat line, and the record view on
// small record files (stepping, navigation, replay, modes, the review position,
// the territory display and the file left as it was).
#include "gamewindow/baxgomainform.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include "engine/codes.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/editpanel.h"
#include "foundation/notify.h"
#include "foundation/statusbar.h"
#include "gamewindow/gopaintbox.h"
#include "gamewindow/recordviewer.h"
#include "gamewindow/zibgoinfo.h"
#include "platform/codec.h"
#include "platform/ui.h"

namespace bax {
namespace {

std::string K(const char* utf8) { return platform::Utf8ToCp949(utf8); }
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

class GameWindow : public ::testing::Test {
 protected:
  platform::ScopedFakeClock clock{40'000'000};
  platform::ScopedScriptedUi ui;
  QTemporaryDir dir;
  std::unique_ptr<TBaxGoMainForm> form;
  std::vector<std::pair<int, std::string>> sent;
  std::vector<int> navigated;

  void SetUp() override {
    InitBaxGlobal();
    GoMainFormInfo = FirstRunGoMainFormInfo();
    EnvSetInfo = FirstRunEnvSetInfo();
    CriticalInfo.baxpath = BAX_BIN_DIR;
    CriticalInfo.gibodir = platform::UnicodeToCp949(dir.path());
    form = std::make_unique<TBaxGoMainForm>();
    form->resize(653, 519);
    form->OnSendText = [this](QObject*, int kind, const std::string& text) { sent.emplace_back(kind, text); };
  }
  void TearDown() override { form.reset(); }

  QString Copy(const char* name) {
    const QString to = dir.filePath(name);
    QFile::remove(to);
    QFile::copy(QDir(BAX_TEST_DATA).filePath(QString("gamewindow/") + name), to);
    QFile(to).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return to;
  }
  // A record view as the command line opens it; the end of the view closes it.
  void View(const char* name) {
    const QString path = Copy(name);
    OpenRecordView(*form, platform::UnicodeToCp949(path));
    form->OnNavigate = [this](TBaxGoMainForm* f, int code) {
      navigated.push_back(code);
      if (code == 2) CloseRecordView(*f);
    };
  }
  std::string Caption(int slot) const { return form->CommandCaption(form->SlotCommands[slot].Command); }
  int Stones() const {
    int n = 0;
    for (int y = 1; y <= 19; ++y)
      for (int x = 1; x <= 19; ++x) n += form->GoPaintBox->StoneAt(x, y) != TStone::Empty;
    return n;
  }
};

TEST_F(GameWindow, LayoutsPutTheirCommandsOnTheSlots) {
  struct Case {
    int layout;
    std::vector<int> commands;  // by slot
    bool nav;
  } cases[] = {
      {1, {1, 2, 6, 4, 7, 9, 10, 12, 11}, false}, {2, {1, 2, 4, 3, 13, 14}, true},
      {3, {24, 2, 15, 9, 17, 18}, true},         {4, {24, 2, 19, 20, 21, 22}, true},
      {5, {1, 2, 4, 19, 24, 22}, true},          {6, {1, 2, 4, 29, 30, 31}, true},
      {7, {1, 2, 4, 19, 33, 34}, true},
  };
  int refreshed = 0;
  form->RefreshBoardInput = [&] { ++refreshed; };
  for (const Case& k : cases) {
    form->SetLayout(k.layout);
    for (size_t s = 0; s < k.commands.size(); ++s) {
      EXPECT_EQ(form->SlotCommands[s].Command, k.commands[s]) << k.layout << " slot " << s;
      EXPECT_FALSE(form->CommandButtons[s]->isHidden());
    }
    for (size_t s = k.commands.size(); s < 9; ++s) EXPECT_TRUE(form->CommandButtons[s]->isHidden());
    for (int i = 9; i < 15; ++i) EXPECT_EQ(!form->CommandButtons[i]->isHidden(), k.nav);
  }
  EXPECT_EQ(refreshed, 1);
  // Layout 1 runs down the columns; the others in two rows under the navigation row.
  form->SetLayout(1);
  EXPECT_EQ(form->CommandButtons[4]->geometry(), QRect(93, 29, 85, 24));
  form->SetLayout(5);
  EXPECT_EQ(form->CommandButtons[3]->geometry(), QRect(93, 57, 85, 24));
  const int navLeft[6] = {6, 49, 93, 136, 180, 223};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(form->CommandButtons[9 + i]->x(), navLeft[i]);
  EXPECT_EQ(Caption(5), K("보기 마침"));
  // Slot 7 of the player layout with a simultaneous-games host.
  MultiHostId = "host";
  form->SetLayout(1);
  EXPECT_EQ(form->SlotCommands[7].Command, 32);
  EXPECT_EQ(Caption(7), K("판 치우기"));
}

TEST_F(GameWindow, PartnerCommandsToggleTheirSlot) {
  std::vector<int> live;
  form->OnLiveCommand = [&](QObject*, int, int c) { live.push_back(c); };
  form->SetLayout(2);  // live mode, watcher
  form->CommandButtonClick(2);  // "수순 표시" goes to the game channel, the slot still toggles
  EXPECT_EQ(live, std::vector<int>{4});
  EXPECT_EQ(form->SlotCommands[2].Command, 5);
  form->CommandButtonClick(2);
  EXPECT_EQ(form->SlotCommands[2].Command, 4);
  // A navigation button in the live mode only reaches the game channel.
  form->OnNavigate = [&](TBaxGoMainForm*, int code) { navigated.push_back(code); };
  form->CommandButtonClick(12);
  EXPECT_EQ(navigated, std::vector<int>{12});
}

TEST_F(GameWindow, ChatLinesAndMacros) {
  std::vector<std::string> flood;
  form->FloodCheck = [&](const std::string& l) { flood.push_back(l); };
  struct Case {
    size_t bytes;
    bool sent;
  } cases[] = {{0, false}, {1, true}, {149, true}, {150, false}};
  for (const Case& k : cases) {
    sent.clear();
    NowTick += 250;
    form->ChatBoxLine(form->ChatBox, std::string(k.bytes, 'a'));
    EXPECT_EQ(sent.size(), k.sent ? 1u : 0u) << k.bytes;
  }
  // Two lines within one main-timer tick: only the first.
  sent.clear();
  NowTick += 250;
  form->ChatBoxLine(form->ChatBox, "one");
  form->ChatBoxLine(form->ChatBox, "two");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second, "one");
  // Macros on panels 0 and 8; panel 9 is the filler.
  EnvSetInfo.macrotext[1] = "first macro";
  EnvSetInfo.macrotext[9] = "ninth macro";
  sent.clear();
  flood.clear();
  NowTick += 250;
  form->MainSBMouseDown(0);
  EXPECT_EQ(form->MainSB->Bevel(0), TStatusBevel::Raised);
  form->MainSBMouseUp(0);
  EXPECT_EQ(form->MainSB->Bevel(0), TStatusBevel::Lowered);
  NowTick += 250;
  form->MainSBMouseDown(8);
  NowTick += 250;
  form->MainSBMouseDown(9);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].second, "first macro");
  EXPECT_EQ(sent[1].second, "ninth macro");
  EXPECT_EQ(flood, (std::vector<std::string>{"bax macro text", "bax macro text"}));
  form->MainSBMouseMove(8);
  EXPECT_EQ(form->MainSB->Hint(), "ninth macro");
  form->MainSBMouseMove(12);
  EXPECT_EQ(form->MainSB->Hint(), "");
}

TEST_F(GameWindow, RecordViewStepsMovesAndCommentaries) {
  View("three.bax");
  EXPECT_EQ(form->Mode, 3);
  EXPECT_EQ(GameMode, 3);
  EXPECT_TRUE(GameWindowOpen);
  EXPECT_EQ(form->ButtonLayout, 5);
  EXPECT_EQ(form->GameInfo->BPlayer(), "black(b1) 5K");
  EXPECT_EQ(form->GameInfo->RowCount(), 8);
  struct Step {
    int code;
    int cursor, moves, stones, mode;
  } steps[] = {
      {13, 1, 1, 1, 3}, {13, 2, 2, 2, 3},
      {13, 2, 2, 2, 2},   // the commentary after move 2: viewing it
  };
  for (const Step& s : steps) {
    form->Navigate(s.code);
    EXPECT_EQ(form->CursorNumber(), s.cursor);
    EXPECT_EQ(form->Board.GetMoveCount(), s.moves);
    EXPECT_EQ(Stones(), s.stones);
    EXPECT_EQ(form->Mode, s.mode);
  }
  // A left click ends the commentary view and steps on to move 3.
  form->GPMouseDown(Qt::LeftButton, {}, 5, 5);
  EXPECT_EQ(form->Mode, 3);
  EXPECT_EQ(form->CursorNumber(), 3);
  EXPECT_EQ(form->Board.GetMoveCount(), 3);
  // Back over the commentary: the board keeps to the cursor.
  form->Navigate(11);
  EXPECT_EQ(form->CursorNumber(), 1);
  EXPECT_EQ(form->Board.GetMoveCount(), 1);
  form->Navigate(15);
  EXPECT_EQ(form->CursorNumber(), 3);
  EXPECT_EQ(Stones(), 3);
  form->Navigate(10);
  EXPECT_EQ(form->CursorNumber(), 1);
  EXPECT_EQ(form->Board.GetMoveCount(), 1);
  EXPECT_EQ(form->GameInfo->NowSeq(), "1");
}

TEST_F(GameWindow, BackMovesFromACommentaryLeavesItsMoveOnTheBoard) {
  View("three.bax");
  form->Navigate(13);
  form->Navigate(13);
  form->Navigate(13);  // on the commentary numbered 2
  form->CommandButtonClick(5);  // end the commentary view
  ASSERT_EQ(form->Mode, 3);
  EXPECT_EQ(form->Board.GetMoveCount(), 2);
  form->BackMoves(1);  // lands on move 2, still shown
  EXPECT_EQ(form->CursorNumber(), 2);
  EXPECT_EQ(form->Board.GetMoveCount(), 2);
}

TEST_F(GameWindow, NavigationEndsWhereNoMoveNumberedOneExists) {
  View("commentfirst.bax");
  form->Navigate(15);
  EXPECT_EQ(form->Board.GetMoveCount(), 3);
  form->Navigate(10);  // stops once a step no longer moves the cursor
  EXPECT_EQ(form->Board.GetMoveCount(), 1);
  EXPECT_EQ(form->CursorNumber(), 3);
}

TEST_F(GameWindow, AnIllegalRecordMoveIsNeverTakenBack) {
  View("illegal.bax");
  form->Navigate(15);
  EXPECT_EQ(form->CursorNumber(), 5);
  EXPECT_EQ(form->Board.GetMoveCount(), 4);  // move 3 was refused
  form->Navigate(12);
  form->Navigate(12);  // onto move 3: nothing to take back for it
  EXPECT_EQ(form->CursorNumber(), 3);
  EXPECT_EQ(form->Board.GetMoveCount(), 2);
  EXPECT_EQ(form->GoPaintBox->StoneAt(4, 4), TStone::Black);
  EXPECT_EQ(form->GoPaintBox->StoneAt(5, 5), TStone::White);
}

TEST_F(GameWindow, HandicapMethodFromADigit) {
  View("method4.bax");
  EXPECT_EQ(form->GameInfo->Method(), HandicapName(4) + K("(공제 없음)"));
  EXPECT_EQ(form->Board.GetHandicap(), 4);
  EXPECT_EQ(Stones(), 4);
  EXPECT_EQ(form->GameInfo->NowTurn(), K("백차례"));
}

TEST_F(GameWindow, AutomaticReplayOnTheClock) {
  EnvSetInfo.autotimei = 2;
  View("three.bax");
  form->RecordViewCommand(3, 19);
  clock->Advance(2000);
  EXPECT_EQ(form->Board.GetMoveCount(), 1);
  clock->Advance(4000);
  EXPECT_EQ(form->Board.GetMoveCount(), 3);  // the commentary is passed over
  clock->Advance(10000);
  EXPECT_EQ(form->Board.GetMoveCount(), 3);
  EXPECT_TRUE(form->aTimer->Enabled());
  form->RecordViewCommand(3, 26);
  EXPECT_FALSE(form->aTimer->Enabled());
}

TEST_F(GameWindow, EndingTheViewLeavesTheFileAndClosesTheWindow) {
  View("three.bax");
  const QByteArray before = ReadAll(dir.filePath("three.bax"));
  form->Navigate(15);
  form->CommandButtonClick(5);  // "보기 마침"
  EXPECT_EQ(navigated, std::vector<int>{2});
  EXPECT_EQ(form->Mode, 0);
  EXPECT_EQ(GameMode, 6);
  EXPECT_FALSE(GameWindowOpen);
  EXPECT_FALSE(form->RecordList);
  EXPECT_EQ(ReadAll(dir.filePath("three.bax")), before);
}

TEST_F(GameWindow, AFailedWriteBackStillEndsTheView) {
  View("three.bax");
  form->RecordChanged = true;  // as after a new commentary
  QFile::remove(dir.filePath("three.bax"));
  QDir(dir.path()).mkdir("three.bax");  // the rename onto it fails
  form->LeaveAllSubModes();
  EXPECT_EQ(form->Mode, 0);
  EXPECT_FALSE(GameWindowOpen);
  EXPECT_EQ(ui->errors.size(), 1u);
}

TEST_F(GameWindow, SubModesComeBackToWhereTheyStarted) {
  View("three.bax");
  form->Navigate(13);
  form->Navigate(13);
  form->Navigate(13);
  ASSERT_EQ(form->Mode, 2);
  form->CommandButtonClick(5);  // 22: back to the record view
  EXPECT_EQ(form->Mode, 3);
  EXPECT_EQ(form->ButtonLayout, 5);
  // A study from the live mode: 0 -> 8 -> 0, and stepping onto the game's end ends it.
  form->LeaveAllSubModes();
  TBoardState game;
  InitBoardState(game);
  TGoBoard b;
  b.MakeMove(4, 4);
  b.MakeMove(16, 16);
  b.MakeMove(4, 16);
  b.SaveState(game);
  form->Board.LoadState(game);
  form->Mode = 0;
  form->EnterMode(8, game);
  EXPECT_EQ(form->ButtonLayout, 7);
  form->Navigate(12);
  form->Navigate(12);
  EXPECT_EQ(form->Mode, 8);
  EXPECT_EQ(form->Board.GetMoveCount(), 1);
  form->Navigate(15);
  EXPECT_EQ(form->Mode, 0);
  EXPECT_EQ(form->Board.GetMoveCount(), 3);
  // A commentary from study: 8 -> 1 -> 8.
  form->EnterMode(8, game);
  form->Navigate(12);
  form->SetLayout(7);
  form->CommandButtonClick(0);  // "참고 해설"
  EXPECT_EQ(form->Mode, 1);
  form->CommandButtonClick(4);  // "작성 취소"
  EXPECT_EQ(form->Mode, 8);
  EXPECT_EQ(form->Board.GetMoveCount(), 2);
  form->LeaveAllSubModes();
  EXPECT_EQ(form->Mode, 0);
}

TEST_F(GameWindow, RecordTextCountsTheMovesItCarries) {
  View("three.bax");
  std::string text;
  form->RecordToServerText(text);
  const std::string& header = form->RecordList->Head->Data;
  EXPECT_EQ(text, header + "\\!" + IntToCode2(3) + "BEEWQQBQE");
  form->LeaveAllSubModes();
  form->RecordToServerText(text);
  EXPECT_EQ(text, "");
}

TEST_F(GameWindow, ReviewPositionIsSentOnceAndFollowed) {
  const QString path = Copy("three.bax");
  RecordFileName = platform::UnicodeToCp949(path);
  GameWindowOpen = true;
  TBoardState empty;
  InitBoardState(empty);
  form->EnterMode(5, empty);
  form->LoadRecordFile("white(w1)", false);  // the field reads "white(w1) 3K"
  EXPECT_TRUE(MayLeadReview);
  EXPECT_EQ(form->RecordName, "three.bax");
  EXPECT_EQ(form->ButtonLayout, 6);
  sent.clear();
  form->GPMouseDown(Qt::LeftButton, {}, 1, 1);
  form->GPMouseDown(Qt::LeftButton, {}, 1, 1);
  form->GPMouseDown(Qt::RightButton, {}, 1, 1);
  form->GPMouseDown(Qt::LeftButton, {}, 1, 1);
  std::vector<std::string> positions;
  for (auto& [kind, text] : sent)
    if (kind == 4) positions.push_back(text);
  EXPECT_EQ(positions, (std::vector<std::string>{"AB", "AC", "AB", "AC"}));
  form->ReviewGoTo(3);
  EXPECT_EQ(form->CursorNumber(), 3);
  EXPECT_EQ(form->Board.GetMoveCount(), 3);
  form->ReviewGoTo(1);
  EXPECT_EQ(form->CursorNumber(), 1);
  EXPECT_EQ(form->Board.GetMoveCount(), 1);
  // Another player's record: the field must name the player, not merely start with it.
  form->LoadRecordFile("white(w", false);
  EXPECT_FALSE(MayLeadReview);
}

TEST_F(GameWindow, TerritoryNoticeAndNoSquaresAfter) {
  View("three.bax");
  form->Navigate(15);
  form->CommandButtonClick(5);
  View("three.bax");
  form->Navigate(15);
  bool countWhileShown = false;
  QPoint at;
  ui->Push("CNotifyForm", [&](QDialog& d) {
    countWhileShown = form->GoPaintBox->CountShown();
    at = d.pos();
    return platform::kMrOk;
  });
  form->CommandButtonClick(1);  // "형세 분석"
  ASSERT_EQ(ui->shown.size(), 1u);
  EXPECT_TRUE(countWhileShown);
  EXPECT_TRUE(ui->shown[0].text.startsWith(QString::fromUtf8("흑(")));
  EXPECT_TRUE(ui->shown[0].text.contains(QString::fromUtf8("백(")));
  EXPECT_FALSE(form->GoPaintBox->CountShown());
  int x = 0, y = 0;
  form->ChatOrigin(x, y);
  EXPECT_EQ(at, QPoint(x, y));  // the notice sits on the chat view
  FreeNoticeDialogs();
}

TEST_F(GameWindow, ATextFileOpensNoRecordAndClosesTheView) {
  View("notes.txt");
  EXPECT_EQ(form->Board.GetMoveCount(), 0);
  form->Navigate(15);
  EXPECT_EQ(form->Board.GetMoveCount(), 0);
  View("missing.bax");
  EXPECT_FALSE(GameWindowOpen);
  EXPECT_EQ(ui->errors.size(), 1u);
}

TEST_F(GameWindow, BoardPlacementFollowsThePanel) {
  form->GPBPanel->resize(500, 400);
  form->ShowPanelResize();
  EXPECT_EQ(form->GoPaintBox->szBoard(), 361);
  EXPECT_EQ(form->GoPaintBox->pos(), QPoint(60, 10));
}

}  // namespace
}  // namespace bax

namespace bax {
namespace {

// Navigation codes from several cursors of a 10-move record with commentaries.
class Navigation : public GameWindow {
 protected:
  void SetUp() override {
    GameWindow::SetUp();
    // Moves 1..10; commentaries numbered 3 (after move 3) and 10 (the last node).
    QFile f(dir.filePath("ten.bax"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    auto code2 = [](int n) { return std::string{char('A' + n / 26), char('A' + n % 26)}; };
    std::string text = "OOAAb\\#w\\#AAAF\\#d\\#t\\#r\\#\r\n";
    for (int n = 1; n <= 10; ++n) {
      const char x = char('A' + n), y = char('A' + (n % 2 ? 3 : 15));
      text += "PM" + code2(n) + (n % 2 ? "B" : "W") + x + y + y + x + "\r\n";
      if (n == 3 || n == 10) text += "VH" + code2(n) + "AA\\#AA\\#c\\!:: b\r\n";
    }
    f.write(text.c_str());
    f.close();
    OpenRecordView(*form, platform::UnicodeToCp949(dir.filePath("ten.bax")));
  }
  // Puts the cursor on move `n` with the board matching.
  void GoTo(int n) {
    form->Navigate(10);
    while (form->CursorNumber() < n) form->ForwardMoves(1);
  }
};

TEST_F(Navigation, CodesFromSeveralCursors) {
  struct Case {
    int from, code;
    int cursor, moves;
    uint8_t mode;
  } cases[] = {
      {1, 13, 2, 2, 3},  {3, 13, 3, 3, 2},   // onto the commentary after move 3
      {5, 12, 4, 4, 3},  {4, 12, 3, 3, 2},   // back onto that commentary
      {2, 14, 7, 7, 3},  {7, 11, 2, 2, 3},  {9, 14, 10, 10, 3},
      {5, 10, 1, 1, 3},  {1, 10, 1, 1, 3},  {2, 15, 10, 10, 3},  // the last node is a commentary
      {10, 13, 10, 10, 2}, {1, 11, 1, 1, 3},
  };
  for (const Case& k : cases) {
    if (form->Mode == 2) form->CommentaryViewCommand(5, 22);
    GoTo(k.from);
    ASSERT_EQ(form->Board.GetMoveCount(), k.from);
    form->Navigate(k.code);
    EXPECT_EQ(form->CursorNumber(), k.cursor) << "from " << k.from << " code " << k.code;
    EXPECT_EQ(form->Board.GetMoveCount(), k.moves) << "from " << k.from << " code " << k.code;
    EXPECT_EQ(Stones(), k.moves) << "from " << k.from << " code " << k.code;
    EXPECT_EQ(form->Mode, k.mode) << "from " << k.from << " code " << k.code;
    EXPECT_EQ(form->GameInfo->NowSeq(), std::to_string(k.moves));
  }
}

TEST_F(Navigation, LeaveAllSubModesEndsEveryMode) {
  TBoardState game;
  form->Board.SaveState(game);
  struct Case {
    const char* what;
    std::function<void()> enter;
  } cases[] = {
      {"view", [] {}},
      {"commentary view", [&] {
         GoTo(3);
         form->Navigate(13);
       }},
      {"commentary writing", [&] { form->CommandButtonClick(0); }},
  };
  for (const Case& k : cases) {
    if (!GameWindowOpen) OpenRecordView(*form, platform::UnicodeToCp949(dir.filePath("ten.bax")));
    k.enter();
    EXPECT_NE(form->Mode, 0) << k.what;
    form->LeaveAllSubModes();
    EXPECT_EQ(form->Mode, 0) << k.what;
    EXPECT_FALSE(GameWindowOpen) << k.what;
    EXPECT_FALSE(form->RecordList) << k.what;
  }
  // A review and a study.
  RecordFileName = platform::UnicodeToCp949(dir.filePath("ten.bax"));
  form->EnterMode(5, game);
  form->LoadRecordFile("b", false);
  sent.clear();
  form->LeaveAllSubModes();
  EXPECT_EQ(form->Mode, 0);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().first, 5);
  form->EnterMode(8, game);
  form->LeaveAllSubModes();
  EXPECT_EQ(form->Mode, 0);
}

}  // namespace
}  // namespace bax
