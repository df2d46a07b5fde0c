// Undo and redo, handicap placement, numbering and snapshots.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/goboard.h"
#include "tests/engine/goboard_test_util.h"

namespace bax {
namespace {

using testutil::EventLog;
using testutil::Load;
using testutil::Rows;

// Points that carry the last-move sign.
std::vector<std::pair<int, int>> SignedPoints(const TGoBoard& b) {
  std::vector<std::pair<int, int>> out;
  // Scans x and y from 1 to 19, so points are addressed one-based and listed row by row.
  for (int y = 1; y <= 19; ++y)
    for (int x = 1; x <= 19; ++x)
      if (b.Mark(x, y) == LastMoveMark) out.emplace_back(x, y);
  return out;
}

TEST(GoBoardUndo, PutsCapturedStonesBackAndLowersTheCount) {
  TGoBoard b;
  const std::vector<std::string> start = {".XX..", "XOOX.", ".X..."};
  Load(b, start);
  // Black fills the last liberty, at (3,3), of the two white stones at (2,2) and (3,2), which
  // raises BlackCaptures by 2.
  b.MakeMove(3, 3);
  ASSERT_EQ(b.BlackCaptures, 2);
  EventLog log;
  // The log is attached only now, so it holds just the undo's events.
  log.Attach(b);
  b.TakeBackMove();
  EXPECT_EQ(Rows(b, 3, 5), start);
  EXPECT_EQ(b.BlackCaptures, 0);
  EXPECT_EQ(b.Captured.Count, 0);
  EXPECT_EQ(b.GetTurn(), TStone::Black);
  // The undo first empties the played point, then puts each captured stone back, and ends with a
  // single move event.
  const std::vector<std::string> want = {"P 3 3 0 E", "P 3 2 0 W", "P 2 2 0 W", "M -1 0 0 0 0 B B"};
  EXPECT_EQ(log.lines, want);
  // Nothing further to undo.
  log.lines.clear();
  // The loaded stones were never moves, so a second undo finds nothing and sends no event.
  b.TakeBackMove();
  EXPECT_TRUE(log.lines.empty());
}

TEST(GoBoardUndo, RestoredStonesShowTheirNumbersWhenNumbering) {
  TGoBoard b;
  Load(b, {"..O..", ".....", "....."});  // (3,1) was never a move
  // With start 0 and base 0 a stone's mark equals its move number, so move 1 shows 1 and move 7
  // shows 7.
  b.SetNumbering({0, 0, 1});
  b.MakeMove(2, 1);  // 1 B
  b.MakeMove(1, 1);  // 2 W
  b.MakeMove(4, 1);  // 3 B, atari on (3,1)
  b.MakePass();      // 4 W
  b.MakeMove(1, 2);  // 5 B takes (1,1)
  b.MakePass();      // 6 W
  b.MakeMove(3, 2);  // 7 B takes (3,1)
  EXPECT_EQ(b.Mark(2, 1), 1);
  EXPECT_EQ(b.Mark(3, 2), 7);
  // Undoing move 7 puts the white stone at (3,1) back; it gets no number because it came from
  // Load.
  b.TakeBackMove();
  EXPECT_EQ(b.Stone(3, 1), TStone::White);
  EXPECT_EQ(b.Mark(3, 1), 0);  // no move on that point
  EXPECT_EQ(b.Mark(3, 2), 0);
  // These undo the pass at move 6 and the capture at move 5, which brings back White's move-2
  // stone at (1,1) together with its number.
  b.TakeBackMove();
  b.TakeBackMove();
  EXPECT_EQ(b.Stone(1, 1), TStone::White);
  EXPECT_EQ(b.Mark(1, 1), 2);
  EXPECT_EQ(b.WhiteCaptures + b.BlackCaptures, 0);
}

TEST(GoBoardUndo, LastMoveSignFollowsMovesUndoAndPass) {
  TGoBoard b;
  b.MakeMove(4, 4);
  b.MakeMove(16, 16);
  EXPECT_EQ(SignedPoints(b), (std::vector<std::pair<int, int>>{{16, 16}}));
  // Undo hands the sign back to the stone of the move before.
  b.TakeBackMove();
  EXPECT_EQ(SignedPoints(b), (std::vector<std::pair<int, int>>{{4, 4}}));
  // A pass has no point, so it leaves no sign anywhere.
  b.MakePass();
  EXPECT_TRUE(SignedPoints(b).empty());
  b.MakeMove(16, 4);
  EXPECT_EQ(SignedPoints(b), (std::vector<std::pair<int, int>>{{16, 4}}));
  b.TakeBackMove();  // back to the pass: no sign anywhere
  EXPECT_TRUE(SignedPoints(b).empty());
}

TEST(GoBoardRedo, ReplaysPassesAndStopsAtTheLimit) {
  TGoBoard b;
  b.MakeMove(4, 4);
  b.MakePass();
  b.MakeMove(16, 16);
  b.TakeBackMove();
  b.TakeBackMove();
  // Three moves with two undone leave one move and White to play, while the pass and (16,16) stay
  // stored for redo.
  ASSERT_EQ(b.GetMoveCount(), 1);
  EXPECT_EQ(b.GetTurn(), TStone::White);
  EventLog log;
  log.Attach(b);
  // The first redo replays the stored pass, which sends only a move event.
  EXPECT_TRUE(b.RedoMove());
  EXPECT_EQ(log.lines.back(), "M 0 0 2 0 0 B F");
  EXPECT_TRUE(b.RedoMove());
  EXPECT_EQ(b.Stone(16, 16), TStone::Black);
  EXPECT_FALSE(b.RedoMove());
  EXPECT_EQ(b.GetMoveCount(), 3);
  EXPECT_EQ(b.GetRedoLimit(), 3);
}

TEST(GoBoardRedo, RedoCapturesAgainAndKeepsBaseMove) {
  TGoBoard b;
  Load(b, {".XX..", "XOOX.", ".X..."});
  b.SetNumbering({0, 0, 1});
  b.MakeMove(3, 3);
  b.TakeBackMove();
  // The base is changed between undo and redo; RedoMove keeps this BaseMove of 5 and captures the
  // two white stones again.
  b.SetNumbering({0, 5, 1});
  EXPECT_TRUE(b.RedoMove());
  EXPECT_EQ(b.BaseMove, 5);
  EXPECT_EQ(b.BlackCaptures, 2);
  EXPECT_EQ(Rows(b, 3, 5), (std::vector<std::string>{".XX..", "X..X.", ".XX.."}));
}

TEST(GoBoardRedo, AfterUndoTwoAndPassTheStoredMoveFollows) {
  {
    TGoBoard b;
    b.MakeMove(4, 4);
    b.MakeMove(16, 16);
    b.MakeMove(4, 16);
    b.TakeBackMove();
    b.TakeBackMove();
    // A new move after undo keeps the later stored move: the limit stays 3, and redo plays move 3
    // at (4,16) for Black.
    b.MakePass();  // White passes in place of (16,16)
    EXPECT_EQ(b.GetRedoLimit(), 3);
    EXPECT_TRUE(b.RedoMove());
    EXPECT_EQ(b.Stone(4, 16), TStone::Black);
    EXPECT_EQ(b.Stone(16, 16), TStone::Empty);
    EXPECT_FALSE(b.RedoMove());
  }
  {
    TGoBoard b;
    b.MakeMove(4, 4);
    b.MakeMove(16, 16);
    b.MakeMove(4, 16);
    b.TakeBackMove();
    b.TakeBackMove();
    b.MakePass();
    // With the stored point occupied, redo refuses, sends no event and leaves the count at 2.
    b.SetStone(4, 16, TStone::White);  // the stored point is taken now
    EventLog log;
    log.Attach(b);
    EXPECT_FALSE(b.RedoMove());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(b.GetMoveCount(), 2);
  }
}

// One row of the handicap table: the stone count, the corner flag and the points in the order they
// are expected to be placed.
struct HandicapCase {
  int n;
  // The flag changes only the third and fourth stones here: for 3 stones (16,16) replaces (4,4),
  // and for 4 the last two swap.
  bool corner;
  std::vector<std::pair<int, int>> stones;  // in placing order
};

// The four points on the 4 and 16 lines in the order used without the flag; Four appends further
// points after them.
const std::vector<std::pair<int, int>> kFour = {{16, 4}, {4, 16}, {4, 4}, {16, 16}};
std::vector<std::pair<int, int>> Four(std::vector<std::pair<int, int>> more) {
  auto v = kFour;
  v.insert(v.end(), more.begin(), more.end());
  return v;
}
// Eight stones add the four side points on the 10 lines.
const std::vector<std::pair<int, int>> kEight = Four({{4, 10}, {16, 10}, {10, 4}, {10, 16}});
// Twelve adds four points on the 7 and 13 lines to the eight.
std::vector<std::pair<int, int>> Twelve() {
  auto v = kEight;
  v.insert(v.end(), {{7, 7}, {7, 13}, {13, 7}, {13, 13}});
  return v;
}

TEST(GoBoardHandicap, StonesTable) {
  // Counts 5, 7 and 9 include the center (10,10), and every count from 10 up, 13 and 19 included,
  // places the same twelve stones.
  const HandicapCase cases[] = {
      {2, false, {{16, 4}, {4, 16}}},
      {3, false, {{16, 4}, {4, 16}, {4, 4}}},
      {3, true, {{16, 4}, {4, 16}, {16, 16}}},
      {4, false, kFour},
      {4, true, {{16, 4}, {4, 16}, {16, 16}, {4, 4}}},
      {5, false, Four({{10, 10}})},
      {6, false, Four({{4, 10}, {16, 10}})},
      {7, false, Four({{10, 10}, {4, 10}, {16, 10}})},
      {8, false, kEight},
      {9, false, Four({{10, 10}, {4, 10}, {16, 10}, {10, 4}, {10, 16}})},
      {10, false, Twelve()},
      {13, false, Twelve()},
      {19, false, Twelve()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    TGoBoard b;
    EventLog log;
    log.Attach(b);
    b.SetHandicap(c.n, c.corner);
    std::vector<std::string> want;
    // Each handicap stone arrives as one point event carrying 0 and B, and no move event follows.
    for (auto [x, y] : c.stones) want.push_back("P " + std::to_string(x) + " " + std::to_string(y) + " 0 B");
    EXPECT_EQ(log.lines, want);
    int stones = 0;
    for (int y = 1; y <= 19; ++y)
      for (int x = 1; x <= 19; ++x) stones += b.Stone(x, y) == TStone::Black;
    EXPECT_EQ(stones, static_cast<int>(c.stones.size()));
    // After the handicap stones White is to move and the move count stays 0.
    EXPECT_EQ(b.GetTurn(), TStone::White);
    EXPECT_EQ(b.GetHandicap(), c.n);
    EXPECT_EQ(b.GetMoveCount(), 0);
    b.TakeBackMove();  // handicap stones are not moves
    EXPECT_EQ(b.Stone(16, 4), TStone::Black);
  }
  EXPECT_EQ(TGoBoard().HandicapText(), HandicapName(0));
}

TEST(GoBoardHandicap, EvenAndNoKomiOnlyStoreTheValue) {
  // Counts 0 and 1, and values outside the table such as 20 and -3, are only stored: no stones, no
  // events, and Black still moves first.
  for (int n : {0, 1, 20, -3}) {
    TGoBoard b;
    EventLog log;
    log.Attach(b);
    b.SetHandicap(n, true);
    EXPECT_EQ(b.GetHandicap(), n);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(b.GetTurn(), TStone::Black);
  }
}

TEST(GoBoardHandicap, HandicapNamesInCp949) {
  EXPECT_EQ(HandicapName(0), "\xC8\xA3\xBC\xB1");
  EXPECT_EQ(HandicapName(1), "\xC1\xA4\xBC\xB1");
  EXPECT_EQ(HandicapName(2), "2\xC1\xA1 \xC1\xA2\xB9\xD9\xB5\xCF");
  EXPECT_EQ(HandicapName(9), "9\xC1\xA1 \xC1\xA2\xB9\xD9\xB5\xCF");
  // Every value outside 0 to 9, negatives included, gets the same text, which begins with 13.
  for (int n : {10, 13, 19, -1, 100}) EXPECT_EQ(HandicapName(n), "13 \xC1\xA1 \xC1\xA2\xB9\xD9\xB5\xCF");
}

TEST(GoBoardNumbering, NumbersFollowBaseAndStart) {
  TGoBoard b;
  b.MakeMove(1, 1);
  b.MakeMove(2, 2);
  b.MakeMove(3, 3);
  // With start 1 and base 3, move n shows n - 3 + 1.
  b.SetNumbering({1, 3, 1});
  b.MakeMove(4, 4);
  b.MakeMove(5, 5);
  EXPECT_EQ(b.Mark(4, 4), 2);  // 4 - 3 + 1
  EXPECT_EQ(b.Mark(5, 5), 3);
  EXPECT_EQ(b.Mark(3, 3), LastMoveMark);  // numbering came on after it: the sign stays
  // Stepping back before the base lowers it on the next move.
  b.TakeBackMove();
  b.TakeBackMove();
  b.TakeBackMove();
  // Five moves with three undone leave a count of 2, so this is move 3; BaseMove drops to 2 and
  // the mark is 3 - 2 + 1 = 2.
  b.MakeMove(6, 6);
  EXPECT_EQ(b.BaseMove, 2);
  EXPECT_EQ(b.Mark(6, 6), 2);
  // Switching numbering off: the next move clears the latest mark and signs itself.
  b.SetShowNumbers(false);
  b.MakeMove(7, 7);
  EXPECT_EQ(b.Mark(6, 6), 0);
  EXPECT_EQ(b.Mark(7, 7), LastMoveMark);
}

TEST(GoBoardNumbering, NegativeStartIsClampedToZero) {
  TGoBoard b;
  // Both negative values become 0 rather than being kept.
  b.SetNumbering({-4, -7, 1});
  EXPECT_EQ(b.StartNumber, 0);
  EXPECT_EQ(b.BaseMove, 0);
  // Undoing a capture looks the restored stone's number up from the base down.
  Load(b, {".X...", "XO...", "....."});
  // Black plays (3,2) and later (2,3), taking the loaded white stone at (2,2); the undo restores
  // it with mark 0 because no move was ever played there.
  b.MakeMove(3, 2);
  b.MakePass();
  b.MakeMove(2, 3);
  b.TakeBackMove();
  EXPECT_EQ(b.Stone(2, 2), TStone::White);
  EXPECT_EQ(b.Mark(2, 2), 0);
  // The constructor that takes numbering and a state clamps in the same way.
  TGoBoard c(TNumbering{-1, -1, 0}, [] {
    TBoardState s;
    InitBoardState(s);
    return s;
  }());
  EXPECT_EQ(c.StartNumber, 0);
  EXPECT_EQ(c.BaseMove, 0);
}

TEST(GoBoardNumbering, NumberAllMovesShowsStonesStillThere) {
  TGoBoard b;
  // Loaded with White to move, so the odd moves are White's.
  Load(b, {".X...", "XO...", "....."}, TStone::White);
  b.MakeMove(10, 10);  // 1 W
  b.MakeMove(3, 2);    // 2 B
  b.MakePass();        // 3 W
  b.MakeMove(2, 3);    // 4 B takes (2,2)
  b.MakeMove(2, 2);    // 5 W plays into the hole? suicide: refused
  TMarkGrid a;
  // NumberAllMoves fills a grid indexed [y-1][x-1] with the number of each move whose stone still
  // stands, and sets StartNumber, BaseMove and ShowNumbers to 1.
  b.NumberAllMoves(a);
  EXPECT_EQ(a[9][9], 1);
  EXPECT_EQ(a[1][2], 2);
  EXPECT_EQ(a[2][1], 4);
  // (2,2) was captured at move 4, so its cell stays 0.
  EXPECT_EQ(a[1][1], 0);
  EXPECT_EQ(a[0][1], 0);  // a loaded stone has no number
  EXPECT_EQ(b.StartNumber, 1);
  EXPECT_EQ(b.BaseMove, 1);
  EXPECT_EQ(b.ShowNumbers, 1);
}

// Numbers shown while moves are played stop at 500: the stones after it carry none.
TEST(GoBoardNumbering, ShownNumbersStopAtFiveHundred) {
  TGoBoard b;
  b.SetShowNumbers(true);
  // The 499 passes use moves 1 to 499, so the next stone is move 500, which is White's, and the
  // one after it is Black's move 501.
  for (int i = 0; i < 499; ++i) b.MakePass();
  b.MakeMove(4, 4);   // 500
  b.MakeMove(16, 16);  // 501
  EXPECT_EQ(b.Mark(4, 4), 500);
  EXPECT_EQ(b.Mark(16, 16), 0);
  EXPECT_EQ(b.Stone(16, 16), TStone::Black);  // move 501
}

TEST(GoBoardState, SaveThenLoadGivesTheSameBoard) {
  TGoBoard a;
  a.SetHandicap(2, false);
  // After the handicap, Load gives Black the move; the capture at (3,3), the pass and two more
  // stones bring the move count to 4.
  Load(a, {".XX..", "XOOX.", ".X..."}, TStone::Black);
  a.MakeMove(3, 3);
  a.MakePass();
  a.MakeMove(10, 10);
  a.MakeMove(11, 10);
  TBoardState s;
  InitBoardState(s);
  // A marker value in HandicapFlag shows whether SaveState writes that field.
  s.HandicapFlag = 7;
  a.SaveState(s);
  EXPECT_EQ(s.HandicapFlag, 7);  // not the board's to fill

  TGoBoard b;
  b.SetNumbering({3, 4, 1});
  EventLog log;
  log.Attach(b);
  // Loading sends one point event, for the last move's stone at (11,10), while points, marks, move
  // list, turn and counts all come over.
  b.LoadState(s);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"P 11 10 501 W"}));
  EXPECT_EQ(b.Points, a.Points);
  EXPECT_EQ(b.Marks, a.Marks);
  EXPECT_EQ(b.MoveCount, 4);
  EXPECT_EQ(b.GetRedoLimit(), 4);
  EXPECT_EQ(b.SideToMove, a.SideToMove);
  EXPECT_EQ(b.Opponent, a.Opponent);
  EXPECT_EQ(b.BlackCaptures, 2);
  EXPECT_EQ(b.WhiteCaptures, 0);
  EXPECT_EQ(b.Captured.Count, 2);
  for (int i = 0; i <= 4; ++i) {
    EXPECT_EQ(b.Moves[i].X, a.Moves[i].X);
    EXPECT_EQ(b.Moves[i].Y, a.Moves[i].Y);
    EXPECT_EQ(b.Moves[i].Color, a.Moves[i].Color);
  }
  EXPECT_EQ(b.StartNumber, 3);  // numbering stays the board's own
  // The loaded board undoes through the capture like the original.
  b.TakeBackMove();
  b.TakeBackMove();
  b.TakeBackMove();
  b.TakeBackMove();
  EXPECT_EQ(Rows(b, 3, 5), (std::vector<std::string>{".XX..", "XOOX.", ".X..."}));
  EXPECT_EQ(b.BlackCaptures, 0);
}

TEST(GoBoardState, CreateAndReset) {
  TGoBoard a;
  a.MakeMove(4, 4);
  a.MakeMove(5, 5);
  TBoardState s;
  InitBoardState(s);
  a.SaveState(s);
  // BlackCaptures is changed in the snapshot to see whether the constructor reads it; the check
  // below shows it does not.
  s.BlackCaptures = 9;
  TGoBoard b(TNumbering{1, 0, 1}, s);
  EXPECT_EQ(b.GetMoveCount(), 2);
  EXPECT_EQ(b.GetRedoLimit(), 2);
  EXPECT_EQ(b.BlackCaptures, 0);  // the counts start afresh
  EXPECT_EQ(b.ShowNumbers, 1);
  EventLog log;
  log.Attach(b);
  // ResetState clears the board, the moves and the redo limit without sending events, keeps
  // ShowNumbers and sets Moves[0].X to -1.
  b.ResetState();
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(b.GetMoveCount(), 0);
  EXPECT_EQ(b.GetRedoLimit(), 0);
  EXPECT_EQ(b.Stone(4, 4), TStone::Empty);
  EXPECT_EQ(b.Mark(5, 5), 0);
  EXPECT_EQ(b.GetTurn(), TStone::Black);
  EXPECT_EQ(b.Opponent, TStone::White);
  EXPECT_EQ(b.ShowNumbers, 1);
  EXPECT_EQ(b.Moves[0].X, -1);
}

TEST(GoBoardState, DamagedSnapshotCountsAreKeptInsideTheLists) {
  TBoardState s;
  InitBoardState(s);
  // Out-of-range counts in a snapshot: MoveCount 9000 is cut to kMaxMoves, and a negative
  // Captured.Count becomes 0.
  s.MoveCount = 9000;
  s.Captured.Count = -5;
  TGoBoard b;
  b.LoadState(s);
  EXPECT_EQ(b.GetMoveCount(), kMaxMoves);
  EXPECT_EQ(b.Captured.Count, 0);
}

}  // namespace
}  // namespace bax

namespace bax {
namespace {

// Random games from a fixed seed: every undo gives back the position of that
// move count exactly, and redo to the limit gives back that position (a pass
// leaves the limit at the last stone move).
TEST(GoBoardUndo, SeededRandomGamesUndoAndRedoExactly) {
  std::uint32_t seed = 12345;
  // Each call steps the seed and reduces it to 0..360, one value for each board point.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % 361;
  };
  for (int game = 0; game < 20; ++game) {
    TGoBoard b;
    std::vector<TPointGrid> seen{b.Points};
    std::vector<std::pair<int, int>> counts{{0, 0}};
    while (b.GetMoveCount() < 300) {
      const int before = b.GetMoveCount();
      const std::uint32_t r = next();
      // Values below 4 pass; the rest map to x = r % 19 + 1 and y = r / 19 + 1, both in 1..19.
      if (r < 4)
        b.MakePass();
      else
        b.MakeMove(static_cast<int>(r % 19) + 1, static_cast<int>(r / 19) + 1);
      // Refused moves leave the count unchanged and are not recorded, so seen[n] and counts[n]
      // hold the position and the capture counts after exactly n moves.
      if (b.GetMoveCount() != before) {
        seen.push_back(b.Points);
        counts.emplace_back(b.BlackCaptures, b.WhiteCaptures);
      }
    }
    // The redo limit is read before undoing, so that the redo loop can be checked against it.
    const int limit = b.GetRedoLimit();
    for (int n = 299; n >= 0; --n) {
      b.TakeBackMove();
      ASSERT_EQ(b.GetMoveCount(), n);
      ASSERT_EQ(b.Points, seen[n]) << "game " << game << " move " << n;
      ASSERT_EQ(std::make_pair(b.BlackCaptures, b.WhiteCaptures), counts[n]);
    }
    // Once every move is undone, no captured stones remain stored.
    EXPECT_EQ(b.Captured.Count, 0);
    // Redo runs until it refuses, which must happen at the saved limit and with that position.
    while (b.RedoMove()) {
    }
    EXPECT_EQ(b.GetMoveCount(), limit);
    EXPECT_EQ(b.Points, seen[limit]);
  }
}

}  // namespace
}  // namespace bax
