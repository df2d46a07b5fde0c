// The record view on small record files: stepping, navigation, replay, modes,
// writing back, the review position and the territory display.
#include "engine/gibo.h"
#include "tests/engine/longgame.h"
#include "tests/gamewindow/pictures_util.h"
#include "tests/gamewindow/gamewindow_fixture.h"

namespace bax {
namespace gwtest {
namespace {

// One suite a behaviour, all on the same window.
using RecordView = GameWindow;
using WindowModes = GameWindow;
using RecordReview = GameWindow;
using TerritoryDisplay = GameWindow;
TEST_F(RecordView, RecordViewStepsMovesAndCommentaries) {
  View("three.bax");
  EXPECT_EQ(form->Mode, TWindowMode::RecordView);
  EXPECT_EQ(GameMode, 3);
  EXPECT_TRUE(GameWindowOpen);
  EXPECT_EQ(form->ButtonLayout, TButtonLayout::RecordView);
  EXPECT_EQ(form->GameInfo->BPlayer(), "black(b1) 5K");
  EXPECT_EQ(form->GameInfo->RowCount(), 8);
  using N = TNavigation;
  using M = TWindowMode;
  struct Step {
    TNavigation code;
    int cursor, moves, stones;
    TWindowMode mode;
  } steps[] = {
      {N::ForwardOne, 1, 1, 1, M::RecordView}, {N::ForwardOne, 2, 2, 2, M::RecordView},
      {N::ForwardOne, 2, 2, 2, M::ViewingCommentary},  // the commentary after move 2: viewing it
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
  EXPECT_EQ(form->Mode, TWindowMode::RecordView);
  EXPECT_EQ(form->CursorNumber(), 3);
  EXPECT_EQ(form->Board.GetMoveCount(), 3);
  // Back over the commentary: the board keeps to the cursor.
  form->Navigate(TNavigation::BackSteps);
  EXPECT_EQ(form->CursorNumber(), 1);
  EXPECT_EQ(form->Board.GetMoveCount(), 1);
  form->Navigate(TNavigation::Last);
  EXPECT_EQ(form->CursorNumber(), 3);
  EXPECT_EQ(Stones(), 3);
  form->Navigate(TNavigation::First);
  EXPECT_EQ(form->CursorNumber(), 1);
  EXPECT_EQ(form->Board.GetMoveCount(), 1);
  EXPECT_EQ(form->GameInfo->NowSeq(), "1");
}

TEST_F(RecordView, BackMovesFromACommentaryLeavesItsMoveOnTheBoard) {
  View("three.bax");
  form->Navigate(TNavigation::ForwardOne);
  form->Navigate(TNavigation::ForwardOne);
  form->Navigate(TNavigation::ForwardOne);  // on the commentary numbered 2
  form->CommandButtonClick(5);  // end the commentary view
  ASSERT_EQ(form->Mode, TWindowMode::RecordView);
  EXPECT_EQ(form->Board.GetMoveCount(), 2);
  form->BackMoves(1);  // lands on move 2, still shown
  EXPECT_EQ(form->CursorNumber(), 2);
  EXPECT_EQ(form->Board.GetMoveCount(), 2);
}

TEST_F(RecordView, NavigationEndsWhereNoMoveNumberedOneExists) {
  View("commentfirst.bax");
  form->Navigate(TNavigation::Last);
  EXPECT_EQ(form->Board.GetMoveCount(), 3);
  form->Navigate(TNavigation::First);  // stops once a step no longer moves the cursor
  EXPECT_EQ(form->Board.GetMoveCount(), 1);
  EXPECT_EQ(form->CursorNumber(), 3);
}

TEST_F(RecordView, AnIllegalRecordMoveIsNeverTakenBack) {
  View("illegal.bax");
  form->Navigate(TNavigation::Last);
  EXPECT_EQ(form->CursorNumber(), 5);
  EXPECT_EQ(form->Board.GetMoveCount(), 4);  // move 3 was refused
  form->Navigate(TNavigation::BackOne);
  form->Navigate(TNavigation::BackOne);  // onto move 3: nothing to take back for it
  EXPECT_EQ(form->CursorNumber(), 3);
  EXPECT_EQ(form->Board.GetMoveCount(), 2);
  EXPECT_EQ(form->GoPaintBox->StoneAt(4, 4), TStone::Black);
  EXPECT_EQ(form->GoPaintBox->StoneAt(5, 5), TStone::White);
}

TEST_F(RecordView, HandicapMethodFromADigit) {
  View("method4.bax");
  EXPECT_EQ(form->GameInfo->Method(), HandicapName(4) + K("(공제 없음)"));
  EXPECT_EQ(form->Board.GetHandicap(), 4);
  EXPECT_EQ(Stones(), 4);
  EXPECT_EQ(form->GameInfo->NowTurn(), K("백차례"));
}

TEST_F(RecordView, AutomaticReplayOnTheClock) {
  EnvSetInfo.autotimei = 2;
  View("three.bax");
  form->RecordViewCommand(3, TWindowCommand::AutoPlay);
  clock->Advance(2000);
  EXPECT_EQ(form->Board.GetMoveCount(), 1);
  clock->Advance(4000);
  EXPECT_EQ(form->Board.GetMoveCount(), 3);  // the commentary is passed over
  clock->Advance(10000);
  EXPECT_EQ(form->Board.GetMoveCount(), 3);
  EXPECT_TRUE(form->aTimer->Enabled());
  form->RecordViewCommand(3, TWindowCommand::ManualPlay);
  EXPECT_FALSE(form->aTimer->Enabled());
}

TEST_F(RecordView, EndingTheViewLeavesTheFileAndClosesTheWindow) {
  View("three.bax");
  const QByteArray before = ReadAll(dir.filePath("three.bax"));
  form->Navigate(TNavigation::Last);
  form->CommandButtonClick(5);  // "보기 마침"
  EXPECT_EQ(navigated, std::vector<TNavigation>{TNavigation::ViewEnded});
  EXPECT_EQ(form->Mode, TWindowMode::Live);
  EXPECT_EQ(GameMode, 6);
  EXPECT_FALSE(GameWindowOpen);
  EXPECT_FALSE(form->RecordList);
  EXPECT_EQ(ReadAll(dir.filePath("three.bax")), before);
}

TEST_F(RecordView, AFailedWriteBackStillEndsTheView) {
  View("three.bax");
  form->RecordChanged = true;  // as after a new commentary
  QFile::remove(dir.filePath("three.bax"));
  QDir(dir.path()).mkdir("three.bax");  // the rename onto it fails
  form->LeaveAllSubModes();
  EXPECT_EQ(form->Mode, TWindowMode::Live);
  EXPECT_FALSE(GameWindowOpen);
  EXPECT_EQ(ui->errors.size(), 1u);
}

TEST_F(WindowModes, SubModesComeBackToWhereTheyStarted) {
  View("three.bax");
  form->Navigate(TNavigation::ForwardOne);
  form->Navigate(TNavigation::ForwardOne);
  form->Navigate(TNavigation::ForwardOne);
  ASSERT_EQ(form->Mode, TWindowMode::ViewingCommentary);
  form->CommandButtonClick(5);  // 22: back to the record view
  EXPECT_EQ(form->Mode, TWindowMode::RecordView);
  EXPECT_EQ(form->ButtonLayout, TButtonLayout::RecordView);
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
  form->Mode = TWindowMode::Live;
  form->EnterMode(TWindowMode::Study, game);
  EXPECT_EQ(form->ButtonLayout, TButtonLayout::Study);
  form->Navigate(TNavigation::BackOne);
  form->Navigate(TNavigation::BackOne);
  EXPECT_EQ(form->Mode, TWindowMode::Study);
  EXPECT_EQ(form->Board.GetMoveCount(), 1);
  form->Navigate(TNavigation::Last);
  EXPECT_EQ(form->Mode, TWindowMode::Live);
  EXPECT_EQ(form->Board.GetMoveCount(), 3);
  // A commentary from study: 8 -> 1 -> 8.
  form->EnterMode(TWindowMode::Study, game);
  form->Navigate(TNavigation::BackOne);
  form->SetLayout(TButtonLayout::Study);
  form->CommandButtonClick(0);  // "참고 해설"
  EXPECT_EQ(form->Mode, TWindowMode::WritingCommentary);
  form->CommandButtonClick(4);  // "작성 취소"
  EXPECT_EQ(form->Mode, TWindowMode::Study);
  EXPECT_EQ(form->Board.GetMoveCount(), 2);
  form->LeaveAllSubModes();
  EXPECT_EQ(form->Mode, TWindowMode::Live);
}

TEST_F(RecordView, RecordTextCountsTheMovesItCarries) {
  View("three.bax");
  std::string text;
  form->RecordToServerText(text);
  const std::string& header = form->RecordList->Head->Data;
  EXPECT_EQ(text, header + "\\!" + IntToCode2(3) + "BEEWQQBQE");
  form->LeaveAllSubModes();
  form->RecordToServerText(text);
  EXPECT_EQ(text, "");
}

TEST_F(RecordReview, ReviewPositionIsSentOnceAndFollowed) {
  const QString path = Copy("three.bax");
  RecordFileName = platform::UnicodeToCp949(path);
  GameWindowOpen = true;
  TBoardState empty;
  InitBoardState(empty);
  form->EnterMode(TWindowMode::Review, empty);
  form->LoadRecordFile("white(w1)", false);  // the field reads "white(w1) 3K"
  EXPECT_TRUE(MayLeadReview);
  EXPECT_EQ(form->RecordName, "three.bax");
  EXPECT_EQ(form->ButtonLayout, TButtonLayout::Review);
  sent.clear();
  form->GPMouseDown(Qt::LeftButton, {}, 1, 1);
  form->GPMouseDown(Qt::LeftButton, {}, 1, 1);
  form->GPMouseDown(Qt::RightButton, {}, 1, 1);
  form->GPMouseDown(Qt::LeftButton, {}, 1, 1);
  std::vector<std::string> positions;
  for (auto& [kind, text] : sent)
    if (kind == TSendKind::ReviewPosition) positions.push_back(text);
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

TEST_F(TerritoryDisplay, TerritoryNoticeAndNoSquaresAfter) {
  View("three.bax");
  form->Navigate(TNavigation::Last);
  form->CommandButtonClick(5);
  View("three.bax");
  form->Navigate(TNavigation::Last);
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
  // The notice sits on the chat view, drawn inside this window.
  EXPECT_TRUE(ui->shown[0].inside);
  EXPECT_EQ(ui->shown[0].owner, form.get());
  EXPECT_EQ(at, form->ChatCorner());
  FreeNoticeDialogs();
}

// Inside its window at the chat view's corner at every window size: never over
// the board it counts, never outside the window.
TEST_F(TerritoryDisplay, TheTerritoryNoticeStaysInsideItsWindowBesideTheBoard) {
  const QSize sizes[] = {{653, 519}, {800, 600}, {1280, 960}, {560, 420}, {400, 300}};
  View("three.bax");
  form->Navigate(TNavigation::Last);
  for (const QSize& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    form->resize(size);
    QRect notice, board;
    bool inside = false;
    ui->Push("CNotifyForm", [&](QDialog& d) {
      inside = !d.isWindow() && form->isAncestorOf(&d);
      notice = QRect(d.mapTo(form.get(), QPoint(0, 0)), d.size());
      board = QRect(form->GoPaintBox->mapTo(form.get(), QPoint(0, 0)), form->GoPaintBox->size());
      return platform::kMrOk;
    });
    const size_t before = ui->shown.size();
    form->CommandButtonClick(1);  // "형세 분석"
    ASSERT_EQ(ui->shown.size(), before + 1);
    EXPECT_TRUE(inside);
    EXPECT_TRUE(QRect(QPoint(0, 0), form->size()).contains(notice))
        << notice.x() << "," << notice.y() << " " << notice.width() << "x" << notice.height();
    EXPECT_FALSE(notice.intersects(board)) << "board " << board.x() << "," << board.y() << " " << board.width();
    EXPECT_FALSE(form->GoPaintBox->CountShown());
    // Gone with the notice: the window takes clicks again.
    EXPECT_EQ(form->findChild<QWidget*>("DialogCover"), nullptr);
  }
  FreeNoticeDialogs();
}

TEST_F(RecordView, ATextFileOpensNoRecordAndClosesTheView) {
  View("notes.txt");
  EXPECT_EQ(form->Board.GetMoveCount(), 0);
  form->Navigate(TNavigation::Last);
  EXPECT_EQ(form->Board.GetMoveCount(), 0);
  View("missing.bax");
  EXPECT_FALSE(GameWindowOpen);
  EXPECT_EQ(ui->errors.size(), 1u);
}

TEST_F(RecordView, TheErrorBoxNamesAKoreanFileAsItIs) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromUtf8("내 기보")));
  View("내 기보/없는 기보.bax");
  EXPECT_FALSE(GameWindowOpen);
  ASSERT_EQ(ui->errors.size(), 1u);
  EXPECT_EQ(ui->errors[0], QString::fromUtf8("기보 파일을 열 수 없습니다: 없는 기보.bax"));
}

// A record that cannot be written back: the box tells it in Korean, with the
// file's name and not its folder.
TEST_F(RecordView, AWriteBackErrorIsTold) {
  struct Case {
    const char* blocker;  // a folder where the writer needs a file
    const char* text;
  } cases[] = {
      {"three.bax.new", "기보 파일을 만들 수 없습니다: three.bax"},
      {"three.bax", "기보 파일을 저장할 수 없습니다: three.bax"},
  };
  for (const Case& k : cases) {
    View("three.bax");
    form->RecordChanged = true;  // as after a new commentary
    QFile::remove(dir.filePath("three.bax"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(k.blocker));
    ui->errors.clear();
    form->LeaveAllSubModes();
    ASSERT_EQ(ui->errors.size(), 1u);
    EXPECT_EQ(ui->errors[0], QString::fromUtf8(k.text));
    EXPECT_FALSE(ui->errors[0].contains(dir.path()));
    QDir(dir.filePath(k.blocker)).removeRecursively();
  }
}

// With the move numbers shown the last move shows its number alone, drawn as a
// fresh stone with that number; with them cleared, its sign comes back.
TEST_F(RecordView, TheLastMoveShowsItsNumberOrItsSign) {
  QFile f(dir.filePath("six.bax"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("OOAAb\\#w\\#AAAF\\#d\\#t\\#r\\#\r\n"
          "PMABBEEEE\r\nPMACWQEEQ\r\nPMADBQQQQ\r\nPMAEWEQQE\r\nPMAFBKKKK\r\nPMAGWCQQC\r\n");
  f.close();
  OpenRecordView(*form, platform::UnicodeToCp949(dir.filePath("six.bax")));
  form->Navigate(TNavigation::Last);
  ASSERT_EQ(form->Board.GetMoveCount(), 6);
  ASSERT_EQ(form->GoPaintBox->StoneAt(2, 16), TStone::White);  // move 6 at B16
  const int cell = form->GoPaintBox->Cell();
  auto fresh = [&](int mark) {
    auto box = std::make_unique<TGoPaintBox>();
    box->SetPictureLoader([b = box.get()] { LoadBoardPictures(*b, BAX_BIN_DIR); });
    box->SetszBoard(cell * 19 + 1);
    box->SetszBoard(cell * 19);
    box->PutStone(TStone::White, 2, 16, mark);
    return box->Image().copy(cell, 15 * cell, cell, cell);
  };
  auto square = [&] { return form->GoPaintBox->Image().copy(cell, 15 * cell, cell, cell); };
  auto navy = [](const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == 0x000080;
    return n;
  };
  ASSERT_EQ(square(), fresh(LastMoveMark));
  ASSERT_GT(navy(square()), 0);
  ASSERT_NE(fresh(6), fresh(0));  // the number shows on the stone
  form->CommandButtonClick(2);  // "수순 표시"
  EXPECT_EQ(Caption(2), K("수순 지움"));
  EXPECT_EQ(form->GoPaintBox->MarkAt(2, 16), 6);
  EXPECT_EQ(square(), fresh(6));
  EXPECT_EQ(navy(square()), 0);
  form->CommandButtonClick(2);  // "수순 지움"
  EXPECT_EQ(form->GoPaintBox->MarkAt(2, 16), LastMoveMark);
  EXPECT_EQ(form->GoPaintBox->MarkAt(4, 16), 0);
  EXPECT_EQ(square(), fresh(LastMoveMark));
  // Stepping back moves the sign to move 5 as before.
  form->Navigate(TNavigation::BackOne);
  EXPECT_EQ(form->GoPaintBox->MarkAt(10, 10), LastMoveMark);
}

// A record longer than 500 moves: every move is stepped onto the window's
// board and back.
TEST_F(RecordView, ARecordOfSixHundredAndFiftyMovesIsViewedWhole) {
  TGoBoard played;
  testutil::LongGame(650, 3, &played);
  TRecordHeader h;
  h.Black = "black";
  h.White = "white";
  h.Method = "AAAG";
  h.Date = "2026-12-16";
  h.Title = "long";
  h.Result = "W+R";
  std::string moves;
  played.MovesText(moves);
  const QString path = dir.filePath("long.bax");
  WriteRecordText(platform::UnicodeToCp949(path), HeaderLine(h) + "\r\n" + moves);

  OpenRecordView(*form, platform::UnicodeToCp949(path));
  form->Navigate(TNavigation::Last);  // to the last move
  EXPECT_EQ(form->CursorNumber(), 650);
  EXPECT_EQ(form->Board.GetMoveCount(), 650);
  EXPECT_EQ(form->Board.Points, played.Points);
  for (int y = 1; y <= kBoardSize; ++y)
    for (int x = 1; x <= kBoardSize; ++x) ASSERT_EQ(form->GoPaintBox->StoneAt(x, y), played.Stone(x, y)) << x << "," << y;
  form->Navigate(TNavigation::First);  // back to the first
  EXPECT_EQ(form->Board.GetMoveCount(), 1);
}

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
    form->Navigate(TNavigation::First);
    while (form->CursorNumber() < n) form->ForwardMoves(1);
  }
};

TEST_F(Navigation, CodesFromSeveralCursors) {
  using N = TNavigation;
  constexpr TWindowMode view = TWindowMode::RecordView, commentary = TWindowMode::ViewingCommentary;
  struct Case {
    int from;
    TNavigation code;
    int cursor, moves;
    TWindowMode mode;
  } cases[] = {
      // A commentary numbered n without moves shows the position before move n.
      {1, N::ForwardOne, 2, 2, view},
      {3, N::ForwardOne, 3, 2, commentary},  // onto the commentary after move 3
      {5, N::BackOne, 4, 4, view},
      {4, N::BackOne, 3, 2, commentary},  // back onto that commentary
      {2, N::ForwardSteps, 7, 7, view},
      {7, N::BackSteps, 2, 2, view},
      {9, N::ForwardSteps, 10, 10, view},
      {5, N::First, 1, 1, view},
      {1, N::First, 1, 1, view},
      {2, N::Last, 10, 10, view},  // the last node is a commentary
      {10, N::ForwardOne, 10, 9, commentary},
      {1, N::BackSteps, 1, 1, view},
  };
  for (const Case& k : cases) {
    if (form->Mode == TWindowMode::ViewingCommentary) form->CommentaryViewCommand(5, TWindowCommand::EndView);
    GoTo(k.from);
    ASSERT_EQ(form->Board.GetMoveCount(), k.from);
    form->Navigate(k.code);
    EXPECT_EQ(form->CursorNumber(), k.cursor) << "from " << k.from << " code " << int(k.code);
    EXPECT_EQ(form->Board.GetMoveCount(), k.moves) << "from " << k.from << " code " << int(k.code);
    EXPECT_EQ(Stones(), k.moves) << "from " << k.from << " code " << int(k.code);
    EXPECT_EQ(form->Mode, k.mode) << "from " << k.from << " code " << int(k.code);
    EXPECT_EQ(form->GameInfo->NowSeq(), std::to_string(k.moves));
  }
}

TEST_F(Navigation, AReviewFollowsTheLeaderOverCommentaries) {
  form->LeaveAllSubModes();
  RecordFileName = platform::UnicodeToCp949(dir.filePath("ten.bax"));
  TBoardState empty;
  InitBoardState(empty);
  GameWindowOpen = true;
  form->EnterMode(TWindowMode::Review, empty);
  form->LoadRecordFile("someone else", false);
  EXPECT_FALSE(MayLeadReview);
  form->ReviewGoTo(2);
  EXPECT_EQ(form->CursorNumber(), 2);
  form->ReviewGoTo(5);  // plays 3, 4, 5, passing the commentary after 3 unseen
  EXPECT_EQ(form->CursorNumber(), 5);
  EXPECT_EQ(form->Board.GetMoveCount(), 5);
  EXPECT_EQ(form->Mode, TWindowMode::Review);
  form->ReviewGoTo(10);  // stops on the last node, the commentary numbered 10
  EXPECT_EQ(form->Board.GetMoveCount(), 10);
  form->ReviewGoTo(3);  // back over moves 10..4 and onto move 3 itself, not its commentary
  EXPECT_EQ(form->CursorNumber(), 3);
  EXPECT_EQ(form->RecordList->Current->Kind, kMoveNode);
  EXPECT_EQ(form->Board.GetMoveCount(), 3);
  EXPECT_EQ(Stones(), 3);
  // Not following: nothing moves; and a follower sends no position.
  form->ReviewCommand(3, TWindowCommand::Independent);
  form->ReviewGoTo(7);
  EXPECT_EQ(form->CursorNumber(), 3);
  sent.clear();
  form->ReviewCommand(3, TWindowCommand::Synchronous);
  form->GPMouseDown(Qt::LeftButton, {}, 1, 1);
  for (auto& m : sent) EXPECT_NE(m.first, TSendKind::ReviewPosition);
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
         form->Navigate(TNavigation::ForwardOne);
       }},
      {"commentary writing", [&] { form->CommandButtonClick(0); }},
  };
  for (const Case& k : cases) {
    if (!GameWindowOpen) OpenRecordView(*form, platform::UnicodeToCp949(dir.filePath("ten.bax")));
    k.enter();
    EXPECT_NE(form->Mode, TWindowMode::Live) << k.what;
    form->LeaveAllSubModes();
    EXPECT_EQ(form->Mode, TWindowMode::Live) << k.what;
    EXPECT_FALSE(GameWindowOpen) << k.what;
    EXPECT_FALSE(form->RecordList) << k.what;
  }
  // A review and a study.
  RecordFileName = platform::UnicodeToCp949(dir.filePath("ten.bax"));
  form->EnterMode(TWindowMode::Review, game);
  form->LoadRecordFile("b", false);
  sent.clear();
  form->LeaveAllSubModes();
  EXPECT_EQ(form->Mode, TWindowMode::Live);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().first, TSendKind::ReviewEnded);
  form->EnterMode(TWindowMode::Study, game);
  form->LeaveAllSubModes();
  EXPECT_EQ(form->Mode, TWindowMode::Live);
}

}  // namespace
}  // namespace gwtest
}  // namespace bax
