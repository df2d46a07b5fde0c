// The bounds of the move and capture lists: a game as long as the move codes
// can count is kept whole, and a move or capture past the lists is refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/codes.h"
#include "engine/goboard.h"
#include "tests/engine/goboard_test_util.h"
#include "tests/engine/longgame.h"

namespace bax {
namespace {

using testutil::EventLog;

TEST(GoBoardLimits, AGameOfAllTheMovesACodeCountsIsKeptWhole) {
  TGoBoard b;
  const auto moves = testutil::LongGame(kMaxMoves, 7, &b);
  ASSERT_EQ(b.GetMoveCount(), kMaxMoves);
  const int stones = int(std::count_if(moves.begin(), moves.end(), [](auto m) { return m.first > 0; }));
  EXPECT_GT(stones, 600);  // stones, not passes, past move 500
  EXPECT_GT(b.Captured.Count, 0);

  // The same moves on a second board, each position kept.
  TGoBoard again;
  std::vector<TPointGrid> positions{again.Points};
  for (auto [x, y] : moves) {
    x == 0 ? again.MakePass() : again.MakeMove(x, y);
    positions.push_back(again.Points);
  }
  ASSERT_EQ(again.GetMoveCount(), kMaxMoves);
  EXPECT_EQ(again.Points, b.Points);

  // The texts carry every move.
  std::string code, text, tail;
  b.RecordCode(code);
  EXPECT_EQ(code.size(), size_t(4 + 2 * kMaxMoves));
  EXPECT_EQ(code.substr(1, 3), "GHF");  // 675 in decimal letters
  b.MovesText(text);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kMaxMoves);
  EXPECT_NE(text.find("PMZZ"), std::string::npos);  // the last move's number
  b.MovesFromCode(500, tail);
  EXPECT_EQ(tail.size(), size_t(2 + 2 * 175));
  EXPECT_EQ(Code2ToInt(tail.substr(0, 2)), 175);

  // A move numbered above 500 shows no number (its value would read as a sign).
  TMarkGrid marks{};
  b.NumberAllMoves(marks);
  for (const auto& row : marks)
    for (int m : row) {
      EXPECT_GE(m, 0);
      EXPECT_LE(m, kMaxNumberMark);
    }

  // Taken back to the start through every position, and played again.
  for (int n = kMaxMoves; n > 0; --n) {
    b.TakeBackMove();
    ASSERT_EQ(b.GetMoveCount(), n - 1);
    ASSERT_EQ(b.Points, positions[n - 1]) << "after taking back move " << n;
  }
  EXPECT_EQ(b.Captured.Count, 0);
  while (b.RedoMove()) {
  }
  EXPECT_EQ(b.GetMoveCount(), kMaxMoves);
  EXPECT_EQ(b.Points, positions.back());
}

TEST(GoBoardLimits, AMoveBeyondTheListsEndIsRefused) {
  TGoBoard b;
  for (int i = 0; i < kMaxMoves - 1; ++i) b.MakePass();
  b.MakeMove(4, 4);
  ASSERT_EQ(b.GetMoveCount(), kMaxMoves);
  b.TakeBackMove();
  b.TakeBackMove();
  b.RedoMove();
  EventLog log;
  log.Attach(b);
  ASSERT_TRUE(b.RedoMove());
  ASSERT_EQ(b.GetMoveCount(), kMaxMoves);
  log.lines.clear();
  b.SetRedoLimit(kMaxMoves + 1);
  EXPECT_FALSE(b.RedoMove());
  b.MakePass();
  b.MakeMove(10, 10);
  EXPECT_EQ(b.GetMoveCount(), kMaxMoves);
  EXPECT_EQ(b.Stone(10, 10), TStone::Empty);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(b.GetRedoLimit(), kMaxMoves);  // refused like an illegal move
}

TEST(GoBoardLimits, ACaptureThatWouldOverflowTheLogIsRefused) {
  TBoardState s = testutil::StateFrom({".X.X.", "XO.OX", ".X.X."});
  s.Captured.Count = kMaxCaptured - 1;
  TGoBoard b;
  b.LoadState(s);
  b.MakeMove(3, 2);  // would log two stones
  EXPECT_EQ(b.GetMoveCount(), 0);
  EXPECT_EQ(b.Stone(2, 2), TStone::White);
  s.Captured.Count = kMaxCaptured - 2;
  b.LoadState(s);
  b.MakeMove(3, 2);
  EXPECT_EQ(b.GetMoveCount(), 1);
  EXPECT_EQ(b.Captured.Count, kMaxCaptured);
}

}  // namespace
}  // namespace bax
