// Marking dead groups by clicks and by codes, and removing them as prisoners.
#include <gtest/gtest.h>

#include "engine/goboard.h"
#include "tests/engine/goboard_test_util.h"

namespace bax {
namespace {

using testutil::EventLog;
using testutil::Load;
using testutil::Rows;

// Black encloses the top-left corner, which holds two white stones that touch
// only through empty points; a third white stone stands outside the wall.
const std::vector<std::string> kCorner = {
    "O..X...",  //
    ".O.X...",  //
    "...X.O.",  //
    "XXXX...",  //
};

class DeadGroups : public ::testing::Test {
 protected:
  void SetUp() override { DeadStones.Clear(); }
  void TearDown() override { DeadStones.Clear(); }
};

TEST_F(DeadGroups, OneClickMarksTheWholeEnclosedGroupAndASecondUnmarksIt) {
  TGoBoard b;
  Load(b, kCorner);
  EventLog log;
  log.Attach(b);
  EXPECT_TRUE(b.ToggleDeadGroup(1, 1, false));
  EXPECT_EQ(b.Mark(1, 1), BlackAreaMark);
  EXPECT_EQ(b.Mark(2, 2), BlackAreaMark);
  EXPECT_EQ(b.Mark(6, 3), 0);  // outside the wall
  EXPECT_EQ(log.lines, (std::vector<std::string>{"P 1 1 650 W", "P 2 2 650 W"}));
  EXPECT_EQ(log.Moved(), 0);

  // Either stone's mark decides for the whole group.
  EXPECT_FALSE(b.ToggleDeadGroup(2, 2, false));
  EXPECT_EQ(b.Mark(1, 1), 0);
  EXPECT_EQ(b.Mark(2, 2), 0);
  EXPECT_EQ(b.Stone(1, 1), TStone::White);  // without Apply nothing is removed

  // A black stone is marked for White; the wall reaches through the open board.
  EXPECT_TRUE(b.ToggleDeadGroup(4, 4, false));
  EXPECT_EQ(b.Mark(1, 4), WhiteAreaMark);
  EXPECT_EQ(b.Mark(4, 1), WhiteAreaMark);
  EXPECT_EQ(b.Mark(6, 3), 0);
}

TEST_F(DeadGroups, EmptyAndOffBoardPointsChangeNothing) {
  TGoBoard b;
  Load(b, kCorner);
  EventLog log;
  log.Attach(b);
  EXPECT_FALSE(b.ToggleDeadGroup(2, 1, true));
  EXPECT_FALSE(b.ToggleDeadGroup(0, 1, true));
  EXPECT_FALSE(b.ToggleDeadGroup(1, 20, true));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(Rows(b, 4, 7), kCorner);
}

// A black group of five inside white's area; removing it must work whether or
// not the owner watches the points.
TEST_F(DeadGroups, ApplyOnAMarkedGroupRemovesItAsPrisoners) {
  const std::vector<std::string> pos = {
      "XXX.O..",  //
      "XX..O..",  //
      "...O...",  //
      "OOO....",  //
  };
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched);
    TGoBoard b;
    Load(b, pos);
    EventLog log;
    if (watched) log.Attach(b);
    int moved = 0;
    b.OnMoved = [&](TGoBoard*, TMoveInfo& i, bool fwd) {
      ++moved;
      EXPECT_FALSE(fwd);
      EXPECT_EQ(i.WhiteCaptures, 5);
    };
    EXPECT_TRUE(b.ToggleDeadGroup(1, 1, true));  // not marked yet: Apply only marks
    EXPECT_EQ(b.Stone(2, 2), TStone::Black);
    EXPECT_EQ(moved, 0);
    EXPECT_FALSE(b.ToggleDeadGroup(2, 2, true));
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(b.WhiteCaptures, 5);
    EXPECT_EQ(b.BlackCaptures, 0);
    EXPECT_EQ(Rows(b, 4, 7), (std::vector<std::string>{"....O..", "....O..", "...O...", "OOO...."}));
    for (int x = 1; x <= 3; ++x) EXPECT_EQ(b.Mark(x, 1), 0);
    if (watched) {
      ASSERT_EQ(log.lines.size(), 10u);
      EXPECT_EQ(log.lines[0], "P 1 1 651 B");
      EXPECT_EQ(log.lines[5], "P 2 2 0 E");
    }
  }
}

TEST_F(DeadGroups, CodeOfClicksRoundTrips) {
  TGoBoard a;
  Load(a, kCorner);
  // The corner group is marked, the wall marked and unmarked again, then both
  // stones of the corner group are clicked off and on once more (still marked).
  const int clicks[][2] = {{1, 1}, {4, 4}, {4, 1}, {2, 2}, {1, 1}};
  for (auto& c : clicks) {
    DeadStones.Push(c[0], c[1]);
    a.ToggleDeadGroup(c[0], c[1], false);
  }
  ASSERT_EQ(a.Mark(2, 2), BlackAreaMark);
  std::string code;
  a.DeadStonesCode(code);
  // Latest click first, one point per marked group, unmarked points skipped.
  EXPECT_EQ(code, "BB");
  EXPECT_EQ(DeadStones.Count(), 0);

  TGoBoard b;
  Load(b, kCorner);
  DeadStones.Push(9, 9);
  b.MarkDeadFromCode(code, false);
  EXPECT_EQ(DeadStones.Count(), 0);
  EXPECT_EQ(b.Marks, a.Marks);  // the opponent sees the proposal as it was made

  // Agreed: both boards remove the same stones.
  a.MarkDeadFromCode(code, true);
  b.MarkDeadFromCode(code, true);
  EXPECT_EQ(a.Points, b.Points);
  EXPECT_EQ(a.BlackCaptures, 2);
  EXPECT_EQ(b.BlackCaptures, 2);
  EXPECT_EQ(a.Stone(1, 1), TStone::Empty);
}

TEST_F(DeadGroups, CodeNamesEachMarkedGroupOnce) {
  TGoBoard a;
  Load(a, kCorner);
  DeadStones.Push(1, 1);
  a.ToggleDeadGroup(1, 1, false);
  DeadStones.Push(6, 3);
  a.ToggleDeadGroup(6, 3, false);
  DeadStones.Push(2, 2);  // a further click only into the stack
  std::string code;
  a.DeadStonesCode(code);
  EXPECT_EQ(code, "CCGD");
}

TEST_F(DeadGroups, ATwiceClickedGroupGivesAnEmptyCode) {
  TGoBoard b;
  Load(b, kCorner);
  for (int i = 0; i < 2; ++i) {
    DeadStones.Push(1, 1);
    b.ToggleDeadGroup(1, 1, false);
  }
  std::string code = "junk";
  b.DeadStonesCode(code);
  EXPECT_EQ(code, "");
}

TEST_F(DeadGroups, MalformedCodesOnlyClearTheStack) {
  for (const std::string& code : {std::string("BBA"), std::string(), std::string("AA"), std::string("BU"),
                                 std::string("\xC1\xA1"), std::string("\0B", 2), std::string("ab")}) {
    TGoBoard b;
    Load(b, kCorner);
    DeadStones.Push(1, 1);
    EventLog log;
    log.Attach(b);
    b.MarkDeadFromCode(code, true);
    EXPECT_EQ(DeadStones.Count(), 0);
    EXPECT_TRUE(log.lines.empty());
  }
  TGoBoard b;
  Load(b, kCorner);
  b.MarkDeadFromCode("BBAA", false);  // the pass-like pair is skipped, the point is taken
  EXPECT_EQ(b.Mark(1, 1), BlackAreaMark);
}

}  // namespace
}  // namespace bax
