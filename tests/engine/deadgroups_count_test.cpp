// The territory count and the board's move codes.
#include <gtest/gtest.h>

#include "engine/codes.h"
#include "engine/goboard.h"
#include "tests/engine/goboard_test_util.h"

namespace bax {
namespace {

using testutil::EventLog;
using testutil::StateFrom;

// Builds n rows of 19 points and fills each listed 1-based column with its colour on every row;
// Columns(19, {{3, 'X'}}) is a full black wall on the third column.
std::vector<std::string> Columns(int n, const std::vector<std::pair<int, char>>& cols) {
  std::vector<std::string> rows(n, std::string(19, '.'));
  for (auto [x, c] : cols)
    for (auto& r : rows) r[x - 1] = c;
  return rows;
}

// The expected totals are empty points owned plus the prisoners loaded into the state.
struct CountCase {
  const char* name;
  std::vector<std::string> rows;
  int blackPrisoners, whitePrisoners;
  int black, white;
};

TEST(Territory, CountTable) {
  // In the two-walls case, black owns columns 1–2 (2 × 19 = 38) plus 3 prisoners, and white owns
  // columns 5–19 (15 × 19) plus 2. When the walls are on 3 and 5, column 4 touches both colours
  // and counts for nobody.
  const CountCase cases[] = {
      {"empty board: only prisoners", {}, 4, 7, 4, 7},
      {"one black stone owns the rest", {"X"}, 0, 0, 360, 0},
      {"two walls split the board", Columns(19, {{3, 'X'}, {4, 'O'}}), 3, 2, 38 + 3, 15 * 19 + 2},
      // One wall between two regions of its own colour borders both.
      {"a wall between two own regions", Columns(19, {{10, 'X'}}), 0, 0, 342, 0},
      {"a region touching both counts for nobody", Columns(19, {{3, 'X'}, {5, 'O'}}), 0, 1, 38, 14 * 19 + 1},
      {"a living stone spoils the corner", {"O.X", "..X", "XXX"}, 0, 0, 361 - 9, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBoardState s = StateFrom(c.rows);
    s.BlackCaptures = c.blackPrisoners;
    s.WhiteCaptures = c.whitePrisoners;
    // Each case is counted with and without a log attached, so the log must not change the totals.
    for (bool watched : {false, true}) {
      TGoBoard b;
      b.LoadState(s);
      EventLog log;
      if (watched) log.Attach(b);
      int black = -1, white = -1;
      b.CountTerritory(black, white);
      EXPECT_EQ(black, c.black);
      EXPECT_EQ(white, c.white);
      if (watched) {
        // The log gets one line per area point, so its length is each total less its prisoners.
        EXPECT_EQ(static_cast<int>(log.lines.size()), c.black - c.blackPrisoners + c.white - c.whitePrisoners);
      }
      EXPECT_EQ(b.Marks, s.Marks);  // the count only reports its area points
    }
  }
}

TEST(Territory, AreaPointsAreReportedWithTheirMark) {
  TGoBoard b;
  b.LoadState(StateFrom(Columns(19, {{2, 'X'}, {3, 'O'}})));
  EventLog log;
  log.Attach(b);
  int black = 0, white = 0;
  b.CountTerritory(black, white);
  // Only column 1 lies behind the black wall, which gives 19 points.
  EXPECT_EQ(black, 19);
  EXPECT_EQ(log.lines.front(), "P 1 1 650 E");
  EXPECT_EQ(log.lines.back().substr(log.lines.back().size() - 5), "651 E");
}

TEST(Territory, RemovedDeadStonesCountAsPrisonersAndArea) {
  // Starts from an empty dead-stone list.
  DeadStones.Clear();
  TGoBoard b;
  b.LoadState(StateFrom({"O.X", "..X", "XXX"}));
  int black = 0, white = 0;
  b.CountTerritory(black, white);
  EXPECT_EQ(black, 352);  // the corner touches both colours
  // The first toggle only marks the group. The second, checked below, takes it off the board.
  b.ToggleDeadGroup(1, 1, true);
  b.CountTerritory(black, white);
  EXPECT_EQ(black, 352);  // marked only: still on the board
  b.ToggleDeadGroup(1, 1, true);
  b.CountTerritory(black, white);
  // The corner's 3 × 3 block less its five black stones leaves four points, one of them the white
  // stone, and that stone adds one prisoner.
  EXPECT_EQ(black, 352 + 4 + 1);  // the corner's four points and one prisoner
  EXPECT_EQ(white, 0);
}

// Replays a record code on a fresh board, the way another client reads it.
TGoBoard FromRecordCode(const std::string& code) {
  TGoBoard b;
  // The first letter less 'A' is the handicap. The next three letters are the move count's decimal
  // digits, so "ABCD" is 123. Each move then takes two letters, and (0, 0) is a pass.
  b.SetHandicap(static_cast<unsigned char>(code[0]) - 65, false);
  const int count = (code[1] - 65) * 100 + (code[2] - 65) * 10 + (code[3] - 65);
  for (int i = 0; i < count; ++i) {
    const int x = LetterToInt(code.substr(4 + 2 * i)), y = LetterToInt(code.substr(5 + 2 * i));
    if (x == 0 && y == 0)
      b.MakePass();
    else
      b.MakeMove(x, y);
  }
  return b;
}

void PlaySome(TGoBoard& b) {
  // The last move captures (10,11).
  const int moves[][2] = {{4, 4}, {16, 16}, {0, 0}, {3, 3}, {10, 10}, {10, 11},
                          {9, 11}, {0, 0}, {11, 11}, {0, 0}, {10, 12}};
  for (auto& m : moves) {
    if (m[0] == 0)
      b.MakePass();
    else
      b.MakeMove(m[0], m[1]);
  }
  ASSERT_EQ(b.GetMoveCount(), 11);
  ASSERT_EQ(b.Stone(10, 11), TStone::Empty);
}

TEST(BoardCodes, RecordCodeRoundTrip) {
  {
    TGoBoard b;
    std::string code;
    b.RecordCode(code);
    EXPECT_EQ(code, "AAAA");
  }
  TGoBoard a;
  a.SetHandicap(2, false);
  PlaySome(a);
  std::string code;
  a.RecordCode(code);
  // "C" is handicap 2, "ABB" is the count 011, and "EE" is (4, 4).
  EXPECT_EQ(code.substr(0, 6), "CABBEE");  // handicap 2, 11 moves, then (4,4)
  EXPECT_EQ(code.substr(8, 2), "AA");      // the pass
  TGoBoard b = FromRecordCode(code);
  EXPECT_EQ(b.Points, a.Points);
  EXPECT_EQ(b.GetMoveCount(), a.GetMoveCount());

  TGoBoard many;
  for (int i = 0; i < 123; ++i) many.MakePass();
  many.RecordCode(code);
  EXPECT_EQ(code.substr(0, 4), "ABCD");
  EXPECT_EQ(code.size(), 4u + 2 * 123);
}

TEST(BoardCodes, MovesFromCodeBringsABoardUpToDate) {
  TGoBoard a;
  PlaySome(a);
  std::string code;
  a.MovesFromCode(a.GetMoveCount(), code);
  // Asking from the current move count gives an empty code, with no count in front.
  EXPECT_EQ(code, "");
  for (int n : {0, 4, 10}) {
    SCOPED_TRACE(n);
    std::string all;
    a.RecordCode(all);
    TGoBoard b;
    for (int i = 0; i < n; ++i) {
      // Replays the first n moves from the full record code. The code from n must then carry the
      // rest, behind a two-letter count.
      const int x = all[4 + 2 * i] - 65, y = all[5 + 2 * i] - 65;
      x == 0 ? b.MakePass() : b.MakeMove(x, y);
    }
    a.MovesFromCode(n, code);
    const int count = Code2ToInt(code);
    ASSERT_EQ(count, a.GetMoveCount() - n);
    ASSERT_EQ(code.size(), 2u + 2 * count);
    for (int i = 0; i < count; ++i) {
      const int x = code[2 + 2 * i] - 65, y = code[3 + 2 * i] - 65;
      x == 0 ? b.MakePass() : b.MakeMove(x, y);
    }
    EXPECT_EQ(b.Points, a.Points);
  }
  std::string fromZero, fromNegative;
  a.MovesFromCode(0, fromZero);
  a.MovesFromCode(-3, fromNegative);
  // A negative start reads as the first move.
  EXPECT_EQ(fromNegative, fromZero);
}

TEST(BoardCodes, MovesTextColoursFollowParityAndHandicap) {
  TGoBoard even;
  even.MakeMove(3, 4);
  even.MakePass();
  std::string text;
  even.MovesText(text);
  // Each move is one line ended by CR LF. Without handicap the first move is B and the next W;
  // with handicap the first move is W.
  EXPECT_EQ(text, "PMABBDEED\r\nPMACWAAAA\r\n");
  TGoBoard handicap;
  handicap.SetHandicap(2, false);
  handicap.MakeMove(17, 3);
  handicap.MovesText(text);
  EXPECT_EQ(text, "PMABWRDDR\r\n");
  TGoBoard none;
  none.MovesText(text);
  EXPECT_EQ(text, "");
}

TEST(BoardCodes, RecentMovesCode) {
  TGoBoard b;
  b.MakeMove(4, 4);
  b.MakeMove(5, 5);
  std::string code;
  b.RecentMovesCode(code);
  EXPECT_EQ(code, "ABAD@AEEFF");  // from the start entry
  b.SetNumbering({1, 1, 0});
  b.RecentMovesCode(code);
  EXPECT_EQ(code, "ACACEEFF");
  b.SetNumbering({1, 5, 0});
  b.RecentMovesCode(code);
  EXPECT_EQ(code, IntToCode2(6) + IntToCode2(-2));
}

}  // namespace
}  // namespace bax
