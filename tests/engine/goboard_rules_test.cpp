// The rules of play: captures, suicide, ko and the events of a move.
#include <gtest/gtest.h>

#include "engine/goboard.h"
#include "tests/engine/goboard_test_util.h"

namespace bax {
namespace {

using testutil::EventLog;
using testutil::Load;
using testutil::Rows;

// Each case loads `before` with `toMove` to play, plays column x of row y, and checks the first
// three rows of five columns against `after`; `captured` is what the mover gains and what the
// capture log holds.
struct MoveCase {
  const char* name;
  std::vector<std::string> before;
  TStone toMove;
  int x, y;
  bool legal;
  std::vector<std::string> after;  // the same rows after the move
  int captured;
};

// In the first case the white stone at (2,2) has black on three sides and only (2,3) free, so
// Black at (2,3) takes its last liberty and captured is 1. In "no liberty but it captures", the
// white stone at (2,1) dies and gives the black stone its liberty.
const MoveCase kMoveCases[] = {
    {"single stone in the middle", {".X...", "XOX..", "....."}, TStone::Black, 2, 3, true,
     {".X...", "X.X..", ".X..."}, 1},
    {"corner stone", {"OX...", ".....", "....."}, TStone::Black, 1, 2, true, {".X...", "X....", "....."}, 1},
    {"two-stone group", {".XX..", "XOOX.", ".X..."}, TStone::Black, 3, 3, true, {".XX..", "X..X.", ".XX.."}, 2},
    {"two groups at once", {".X.X.", "XO.OX", ".X.X."}, TStone::Black, 3, 2, true, {".X.X.", "X.X.X", ".X.X."}, 2},
    {"white captures", {".O...", "OXO..", "....."}, TStone::White, 2, 3, true, {".O...", "O.O..", ".O..."}, 1},
    {"suicide of one stone", {".O...", "O....", "....."}, TStone::Black, 1, 1, false,
     {".O...", "O....", "....."}, 0},
    {"suicide of a group", {"XO...", ".O...", "O...."}, TStone::Black, 1, 2, false,
     {"XO...", ".O...", "O...."}, 0},
    {"no liberty but it captures", {".OX..", "OX...", "....."}, TStone::Black, 1, 1, true,
     {"X.X..", "OX...", "....."}, 1},
    {"occupied point", {"X....", ".....", "....."}, TStone::White, 1, 1, false, {"X....", ".....", "....."}, 0},
    {"an atari is not a capture", {".X...", "XO...", "....."}, TStone::Black, 3, 2, true,
     {".X...", "XOX..", "....."}, 0},
};

TEST(GoBoardRules, MovesTable) {
  for (const auto& c : kMoveCases) {
    SCOPED_TRACE(c.name);
    TGoBoard b;
    Load(b, c.before, c.toMove);
    EventLog log;
    log.Attach(b);
    b.MakeMove(c.x, c.y);
    EXPECT_EQ(Rows(b, 3, 5), c.after);
    EXPECT_EQ(b.GetMoveCount(), c.legal ? 1 : 0);
    EXPECT_EQ(log.Moved(), c.legal ? 1 : 0);
    if (!c.legal) {
      EXPECT_TRUE(log.lines.empty());
      // A refused move keeps the same side to move.
      EXPECT_EQ(b.GetTurn(), c.toMove);
    }
    const int gained = c.toMove == TStone::Black ? b.BlackCaptures : b.WhiteCaptures;
    EXPECT_EQ(gained, c.captured);
    EXPECT_EQ(b.Captured.Count, c.captured);
    // A ko point is expected only after a legal move that took exactly one stone; the two-stone
    // and two-group captures leave KoX at 0.
    EXPECT_EQ(b.Moves[1].KoX != 0, c.legal && c.captured == 1);
  }
}

TEST(GoBoardRules, OffBoardMovesChangeNothing) {
  // The points lie just past each edge, or far outside the board.
  const int points[][2] = {{0, 5}, {20, 1}, {5, 0}, {1, 20}, {-1, -1}, {1000, 3}};
  for (auto& p : points) {
    TGoBoard b;
    EventLog log;
    log.Attach(b);
    b.MakeMove(p[0], p[1]);
    EXPECT_EQ(b.GetMoveCount(), 0);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(b.GetTurn(), TStone::Black);
  }
}

TEST(GoBoardRules, CapturedStonesAreLoggedWithTheMoveCountBefore) {
  TGoBoard b;
  Load(b, {".XX..", "XOOX.", ".X..."});
  b.MakePass();
  b.MakePass();
  b.MakeMove(3, 3);
  ASSERT_EQ(b.Captured.Count, 2);
  // Two passes came first, so the stones carry move number 2, the count before the capturing move.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(b.Captured.Items[i].MoveNo, 2);
  // Found (3,2) first, then (2,2); they come off the stack in reverse.
  EXPECT_EQ(b.Captured.Items[0].X, 2);
  EXPECT_EQ(b.Captured.Items[1].X, 3);
  // Two stones taken at once set no ko point.
  EXPECT_EQ(b.Moves[3].KoX, 0);
  EXPECT_EQ(b.Moves[3].Color, TStone::Black);
}

// .XO..
// XO.O.
// .XO..
const std::vector<std::string> kKo = {".XO..", "XO.O.", ".XO.."};

TEST(GoBoardRules, KoRetakeIsRefusedUntilAnotherMove) {
  TGoBoard b;
  Load(b, kKo);
  b.MakeMove(3, 2);  // Black takes the ko
  ASSERT_EQ(b.BlackCaptures, 1);
  // The ko point is where the taken white stone stood, the one point White may not play next.
  EXPECT_EQ(b.Moves[1].KoX, 2);
  EXPECT_EQ(b.Moves[1].KoY, 2);

  EventLog log;
  log.Attach(b);
  b.MakeMove(2, 2);  // the immediate retake
  EXPECT_EQ(b.GetMoveCount(), 1);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(b.Stone(3, 2), TStone::Black);

  b.MakeMove(10, 10);  // White elsewhere
  b.MakeMove(15, 15);  // Black elsewhere
  // Two moves elsewhere lift the ko, and White's retake takes a single stone, setting a new ko
  // point at (3,2).
  b.MakeMove(2, 2);    // now the retake is fine
  EXPECT_EQ(b.GetMoveCount(), 4);
  EXPECT_EQ(b.Stone(3, 2), TStone::Empty);
  EXPECT_EQ(b.WhiteCaptures, 1);
  // And Black may not take straight back.
  b.MakeMove(3, 2);
  // The count stays at 4 because that new ko point refuses Black.
  EXPECT_EQ(b.GetMoveCount(), 4);
}

TEST(GoBoardRules, PassesBetweenEndTheKo) {
  TGoBoard b;
  Load(b, kKo);
  b.MakeMove(3, 2);
  b.MakePass();
  b.MakePass();
  b.MakeMove(2, 2);
  // Two passes lift the ko just as two stones elsewhere do: White's retake becomes move 4.
  EXPECT_EQ(b.GetMoveCount(), 4);
  EXPECT_EQ(b.Stone(3, 2), TStone::Empty);
}

// A search over a big group keeps far more than 500 points pending (about 670
// here, where (18,2) is the last point it reaches); a lost entry would take the
// group's last liberty for none and capture a living group.
TEST(GoBoardRules, HugeGroupSearchFindsItsLastLiberty) {
  std::vector<std::string> rows(19, std::string(19, 'O'));
  rows[0][0] = '.';   // (1,1)
  rows[1][17] = '.';  // (18,2)
  TGoBoard b;
  Load(b, rows);
  b.MakeMove(1, 1);  // the white group still breathes at (18,2): suicide
  EXPECT_EQ(b.GetMoveCount(), 0);
  EXPECT_EQ(b.Stone(1, 1), TStone::Empty);
  EXPECT_EQ(b.Stone(2, 1), TStone::White);
  // With (1,1) black, the white group's only liberty left is (18,2).
  rows[0][0] = 'X';
  Load(b, rows);
  b.MakeMove(18, 2);  // its last liberty: all 359 stones go
  EXPECT_EQ(b.GetMoveCount(), 1);
  // 361 points less the black stone at (1,1) and the point just played leave 359 white stones.
  EXPECT_EQ(b.BlackCaptures, 359);
  EXPECT_EQ(b.Captured.Count, 359);
  EXPECT_EQ(b.Stone(10, 10), TStone::Empty);
  EXPECT_EQ(b.Stone(18, 2), TStone::Black);
}

TEST(GoBoardRules, EventsOfACapturingMoveInOrder) {
  TGoBoard b;
  Load(b, {".X...", "XO...", "....."});
  b.MakeMove(3, 2);   // Black, gets the last-move sign
  b.MakeMove(10, 10);  // White
  EventLog log;
  log.Attach(b);
  b.MakeMove(2, 3);
  const std::vector<std::string> want = {
      "P 10 10 0 W",   // the previous move loses its sign
      "P 2 3 501 B",   // the new stone with the sign
      "P 2 2 0 E",     // the captured stone
      "M 2 3 3 0 1 W F",
  };
  // Point changes come first and the move event last. It reads point (2,3), move count 3, white
  // captures 0, black captures 1, White to move and a forward step.
  EXPECT_EQ(log.lines, want);
}

TEST(GoBoardRules, IllegalMoveStillEndsTheStoredMoves) {
  TGoBoard b;
  b.MakeMove(4, 4);
  b.MakeMove(16, 16);
  b.TakeBackMove();
  // One move was taken back, so two moves stay stored while the count is 1.
  ASSERT_EQ(b.GetRedoLimit(), 2);
  b.MakeMove(4, 4);  // occupied
  // The refused move still cuts the stored moves down to the current count, so no redo is left.
  EXPECT_EQ(b.GetRedoLimit(), 1);
  EXPECT_FALSE(b.RedoMove());
}

TEST(GoBoardRules, PointStepsIgnorePointsOffTheBoard) {
  TGoBoard b;
  EventLog log;
  log.Attach(b);
  b.SetMark(0, 5, 600);
  b.SetMark(20, 1, 601);
  b.SetStone(5, -1, TStone::Black);
  b.PlaceStone(19, 20, TStone::White);
  b.ClearPoint(-7, 3);
  EXPECT_TRUE(log.lines.empty());
  // (19,19) is the far corner and still on the board, so only this call reports a change.
  b.SetMark(19, 19, 625);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"P 19 19 625 E"}));
}

TEST(GoBoardStack, BoundsAndEmptyStack) {
  TStack s;
  EXPECT_EQ(s.TopX(), -1);
  EXPECT_EQ(s.TopY(), -1);
  int a = 7, c = 8;
  // A failed Pop leaves its outputs as they were.
  EXPECT_FALSE(s.Pop(a, c));
  EXPECT_EQ(a, 7);
  EXPECT_EQ(c, 8);
  for (int i = 0; i < 500; ++i) s.Push(i, -i);
  s.Push(999, 999);
  // The stack holds 500 entries; the push past them is dropped, and the top stays at (499,-499).
  EXPECT_EQ(s.Count(), 500);
  EXPECT_EQ(s.TopX(), 499);
  EXPECT_EQ(s.TopY(), -499);
  EXPECT_TRUE(s.Pop(a, c));
  EXPECT_EQ(a, 499);
  s.Clear();
  EXPECT_EQ(s.Count(), 0);
}

TEST(GoBoardQueries, LastMoveExportAndPointTests) {
  TGoBoard b;
  int x = 5, y = 5;
  b.LastMove(x, y);
  EXPECT_EQ(x, -1);
  // A board with no moves reports (-1, 0) as its last move.
  EXPECT_EQ(y, 0);
  b.MakeMove(3, 4);
  b.MakeMove(5, 6);
  b.LastMove(x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  // Two moves were played, so Black is to move again.
  EXPECT_TRUE(b.IsTurn(TStone::Black));
  EXPECT_FALSE(b.IsEmptyPoint(3, 4));
  EXPECT_TRUE(b.IsEmptyPoint(4, 3));
  // Column 0 is off the board, and it is not counted as empty.
  EXPECT_FALSE(b.IsEmptyPoint(0, 3));
  TExportGrid g;
  b.ExportStones(g);
  // The grid is indexed [row-1][column-1]: (3,4) holds Black with code 0, (5,6) White with code 1,
  // and the empty (1,1) has code 2.
  EXPECT_EQ(g[3][2].First, -1);
  EXPECT_EQ(g[3][2].Code, 0);
  EXPECT_EQ(g[5][4].Code, 1);
  EXPECT_EQ(g[0][0].Code, 2);
}

}  // namespace
}  // namespace bax
