// Games as long as the move codes can count: every move kept, taken back and
// played again, written and numbered.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/codes.h"
#include "engine/goboard.h"
#include "tests/engine/longgame.h"

namespace bax {
namespace {

TEST(GoBoardLong, AGameOfAllTheMovesACodeCountsIsKeptWhole) {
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

// Numbers shown while moves are played stop at 500: the stones after it carry none.
TEST(GoBoardLong, ShownNumbersStopAtFiveHundred) {
  TGoBoard b;
  b.SetShowNumbers(true);
  for (int i = 0; i < 499; ++i) b.MakePass();
  b.MakeMove(4, 4);   // 500
  b.MakeMove(16, 16);  // 501
  EXPECT_EQ(b.Mark(4, 4), 500);
  EXPECT_EQ(b.Mark(16, 16), 0);
  EXPECT_EQ(b.Stone(16, 16), TStone::Black);  // move 501
}

}  // namespace
}  // namespace bax
