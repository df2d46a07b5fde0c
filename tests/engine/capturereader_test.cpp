#include "engine/capturereader.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/engine/estimator_testutil.h"

using namespace bax;
using bax::testing::Diagram;
using bax::testing::Draw;
using bax::testing::Pt;

TEST(CaptureReader, SmallRoutines) {
  EXPECT_EQ(OpponentChar('B'), 'W');
  EXPECT_EQ(OpponentChar('W'), 'B');
  EXPECT_EQ(OpponentChar('-'), 'B');
  EXPECT_EQ(PointToColRow(1), std::make_pair(1, 1));
  EXPECT_EQ(PointToColRow(19), std::make_pair(19, 1));
  EXPECT_EQ(PointToColRow(20), std::make_pair(1, 2));
  EXPECT_EQ(PointToColRow(361), std::make_pair(19, 19));
  EXPECT_EQ(PointToColRow(Pt(4, 16)), std::make_pair(16, 4));
}

TEST(CaptureReader, LibertyCountsAndLists) {
  TCaptureReader reader;
  TCharBoard chain = Diagram(10, 5, {"BBBBBBBBBB"});
  std::array<int, TCaptureReader::kMaxLiberties> libs;
  EXPECT_EQ(reader.CollectLiberties(10, 5, chain, libs), 20);  // of 22
  EXPECT_EQ(reader.CountLiberties(Pt(10, 5), 5, 'B', chain), 5);
  EXPECT_EQ(reader.CountLiberties(Pt(10, 5), 30, 'B', chain), 22);

  TCharBoard empty;
  EXPECT_EQ(reader.CountLiberties(Pt(10, 10), 10, 'B', empty), 4);
  EXPECT_EQ(reader.CountLiberties(Pt(1, 1), 10, 'W', empty), 2);
  EXPECT_EQ(reader.CountLiberties(Pt(10, 5), 10, 'W', chain), 0);  // opposing stone
  EXPECT_EQ(reader.CountLiberties(0, 10, 'B', empty), 0);
  EXPECT_EQ(reader.CountLiberties(362, 10, 'B', empty), 0);
  EXPECT_EQ(reader.CollectLiberties(10, 10, empty, libs), 0);
  EXPECT_EQ(reader.CollectLiberties(0, 10, chain, libs), 0);
  EXPECT_EQ(reader.CollectLiberties(20, 20, chain, libs), 0);

  // A stone played next to its group counts the joined group's liberties; the last one
  // found is the first pushed neighbour (up) of the start point.
  TCharBoard two = Diagram(5, 5, {"B"});
  EXPECT_EQ(reader.CountLiberties(Pt(5, 6), 10, 'B', two), 6);
  EXPECT_EQ(reader.CountLiberties(Pt(10, 10), 1, 'B', empty), 1);
  EXPECT_EQ(reader.LastLiberty(), Pt(10, 11));  // right neighbour is popped first

  // The liberty list follows the search order: right, down, left, up of a lone stone.
  EXPECT_EQ(reader.CollectLiberties(5, 5, two, libs), 4);
  EXPECT_EQ(libs[0], Pt(5, 6));
  EXPECT_EQ(libs[1], Pt(6, 5));
  EXPECT_EQ(libs[2], Pt(5, 4));
  EXPECT_EQ(libs[3], Pt(4, 5));
}

TEST(CaptureReader, AdjacentGroupsAreListedOnce) {
  TCaptureReader reader;
  TCharBoard b = Diagram(5, 5, {
                                   ".WW.",
                                   "WBB.",
                                   ".BW.",
                                   "..W.",
                               });
  std::array<int, 361> groups;
  const int n = reader.CollectAdjacentGroups(6, 6, b, groups);
  ASSERT_EQ(n, 3);  // the top pair, the left stone and the lower pair
  EXPECT_EQ(reader.CollectAdjacentGroups(1, 1, b, groups), 0);
}

TEST(CaptureReader, KoAndSuicide) {
  TCaptureReader reader;
  TCharBoard ko = Diagram(5, 5, {
                                    ".BW.",
                                    "BW.W",
                                    ".BW.",
                                });
  reader.SetPosition('B', ko);
  ASSERT_TRUE(reader.PlayMove(7, 6, 'B'));  // takes the white stone on (6, 6)
  EXPECT_EQ(reader.Board()(6, 6), '-');
  EXPECT_EQ(reader.TopKoPoint(), Pt(6, 6));
  EXPECT_EQ(reader.Side(), 'W');
  EXPECT_FALSE(reader.PlayMove(6, 6, 'W'));  // immediate retake
  ASSERT_TRUE(reader.PlayMove(1, 1, 'W'));
  EXPECT_TRUE(reader.PlayMove(6, 6, 'W'));  // legal once another move is on top
  EXPECT_EQ(reader.Board()(6, 7), '-');

  // Undo puts captured stones back in the colour of the side then to move.
  reader.SetPosition('B', ko);
  ASSERT_TRUE(reader.PlayMove(7, 6, 'B'));
  reader.UndoMove();
  EXPECT_EQ(reader.Board(), ko);
  EXPECT_EQ(reader.MoveTop(), 0);
  EXPECT_EQ(reader.CaptureTop(), 0);
  EXPECT_EQ(reader.Side(), 'B');

  // Nothing to undo: nothing happens.
  reader.UndoMove();
  EXPECT_EQ(reader.Board(), ko);
  EXPECT_EQ(reader.MoveTop(), 0);
  EXPECT_EQ(reader.Side(), 'B');

  TCharBoard corner = Diagram(1, 1, {
                                        ".W",
                                        "W.",
                                    });
  reader.SetPosition('B', corner);
  EXPECT_FALSE(reader.PlayMove(1, 1, 'B'));  // suicide
  EXPECT_FALSE(reader.PlayMove(2, 1, 'B'));  // occupied
  EXPECT_FALSE(reader.PlayMove(0, 1, 'B'));
  EXPECT_FALSE(reader.PlayMove(1, 20, 'B'));
  Draw(corner, 1, 3, {"B"});
  Draw(corner, 2, 2, {"B"});
  Draw(corner, 3, 1, {"B"});
  reader.SetPosition('B', corner);
  ASSERT_TRUE(reader.PlayMove(1, 1, 'B'));  // now it takes two stones
  EXPECT_EQ(reader.Board()(1, 2), '-');
  EXPECT_EQ(reader.Board()(2, 1), '-');
  EXPECT_EQ(reader.TopKoPoint(), 0);
  EXPECT_EQ(reader.CaptureTop(), 2);
  reader.UndoMove();
  EXPECT_EQ(reader.Board(), corner);
}

namespace {

// A black stone on (10, 10) chased up and to the right.
TCharBoard LadderStart() {
  TCharBoard b;
  Draw(b, 9, 9, {
                    ".W.",
                    "WB.",
                    "..W",
                });
  return b;
}

}  // namespace

TEST(CaptureReader, CapturableGroups) {
  TCaptureReader reader;
  struct Case {
    const char* name;
    TCharBoard board;
    int row, column;
    bool capturable;
  };
  TCharBoard atari = Diagram(9, 9, {".W.", "WB.", ".W."});
  TCharBoard three = Diagram(9, 9, {".W.", ".B.", "..."});
  // White can chase up and right or down and left; a breaker on one path leaves the other.
  TCharBoard oneBreaker = LadderStart();
  Draw(oneBreaker, 4, 17, {"B"});
  TCharBoard breakers = oneBreaker;
  Draw(breakers, 16, 5, {"B"});
  TCharBoard whiteNear = breakers;  // a white stone beside the path does not help Black
  Draw(whiteNear, 5, 3, {"W"});
  TCharBoard farStone = LadderStart();
  Draw(farStone, 18, 18, {"B"});
  // Two liberties inside a wall: White throws in, Black takes, White takes back.
  TCharBoard snapback = Diagram(17, 1, {
                                           "WWWW",
                                           "BBBW",
                                           "..BW",
                                       });
  // The same shape opened on the right: Black has room and nothing is read.
  TCharBoard noSnap = Diagram(17, 1, {
                                         "WWW.",
                                         "BBBB",
                                         "..B.",
                                     });
  const Case cases[] = {
      {"one liberty", atari, 10, 10, true},
      {"three liberties", three, 10, 10, false},
      {"working ladder", LadderStart(), 10, 10, true},
      {"one path broken", oneBreaker, 10, 10, true},
      {"both paths broken", breakers, 10, 10, false},
      {"white stone off the paths", whiteNear, 10, 10, false},
      {"stone off the path", farStone, 10, 10, true},
      {"snapback", snapback, 18, 1, true},
      {"snapback from another stone", snapback, 19, 3, true},
      {"open shape", noSnap, 18, 1, false},
      {"empty point", TCharBoard(), 10, 10, false},
      {"off the board", atari, 0, 10, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reader.IsCapturable(c.row, c.column, c.board), c.capturable) << c.name;
    EXPECT_EQ(reader.MoveTop(), 0) << c.name;
    if (TCharBoard::OnBoard(c.row, c.column)) {
      EXPECT_EQ(reader.Board(), c.board) << c.name;
    }
    EXPECT_FALSE(reader.LadderCutOff()) << c.name;
  }
  // The white wall side: the black throw-in stones are not a threat.
  EXPECT_FALSE(reader.IsCapturable(17, 1, snapback));
}

TEST(CaptureReader, LimitsEndTheReadingAsNotCapturable) {
  TCaptureReader reader;
  const TCharBoard ladder = LadderStart();
  ASSERT_TRUE(reader.IsCapturable(10, 10, ladder));
  const int used = reader.LadderNodes();
  EXPECT_GT(used, 10);

  reader.SetLimits(used - 1, TCaptureReader::kMoveStackTop);
  EXPECT_FALSE(reader.IsCapturable(10, 10, ladder));
  EXPECT_TRUE(reader.LadderCutOff());
  EXPECT_EQ(reader.MoveTop(), 0);
  EXPECT_EQ(reader.Board(), ladder);

  reader.SetLimits(TCaptureReader::kLadderNodeBudget, 8);  // the ladder needs more moves
  EXPECT_FALSE(reader.IsCapturable(10, 10, ladder));
  EXPECT_TRUE(reader.LadderCutOff());
  EXPECT_EQ(reader.Board(), ladder);

  reader.SetLimits(TCaptureReader::kLadderNodeBudget, TCaptureReader::kMoveStackTop);
  EXPECT_TRUE(reader.IsCapturable(10, 10, ladder));
}

TEST(CaptureReader, RandomPositionsLeaveTheBoardAsItWas) {
  std::mt19937 rng(20261215);
  TCaptureReader reader;
  for (int round = 0; round < 150; ++round) {
    TCharBoard b;
    const int density = 20 + static_cast<int>(rng() % 60);
    for (char& ch : b.Cells) {
      const int v = static_cast<int>(rng() % 100);
      ch = v < density / 2 ? 'B' : v < density ? 'W' : '-';
    }
    for (int r = 1; r <= 19; r += 3) {
      for (int c = 1; c <= 19; c += 2) {
        reader.IsCapturable(r, c, b);
        ASSERT_EQ(reader.MoveTop(), 0);
        ASSERT_EQ(reader.CaptureTop(), 0);
        ASSERT_EQ(reader.Board(), b);
        ASSERT_LE(reader.LadderNodes(), TCaptureReader::kLadderNodeBudget + 1);
      }
    }
  }
}

// The reader's own side to move may be the chased group's colour (moves played
// before the question): the reading still starts with the attacker, answers as a
// fresh reading of that position does, and hands the position back with every
// earlier move, and the side to move, as it was.
TEST(CaptureReader, ReadingWithTheDefenderToMoveKeepsEarlierMoves) {
  struct Case {
    const char* name;
    TCharBoard board;
    int row, column;
  };
  const Case cases[] = {
      {"corner stone", Diagram(1, 1, {"W"}), 1, 1},
      {"working ladder", LadderStart(), 10, 10},
      {"three liberties", Diagram(9, 9, {".W.", ".B.", "..."}), 10, 10},
  };
  for (const Case& c : cases) {
    TCaptureReader reader;
    const char group = c.board(c.row, c.column);
    reader.SetPosition(group, c.board);
    ASSERT_TRUE(reader.PlayMove(19, 19, group));                // far away; the attacker to move
    ASSERT_TRUE(reader.PlayMove(19, 17, OpponentChar(group)));  // and now the group's side
    ASSERT_EQ(reader.Side(), group) << c.name;
    const TCharBoard before = reader.Board();
    TCaptureReader fresh;
    const bool want = fresh.IsCapturable(c.row, c.column, before);
    EXPECT_EQ(reader.IsGroupCapturable(c.row, c.column), want) << c.name;
    EXPECT_EQ(reader.MoveTop(), 2) << c.name;
    EXPECT_EQ(reader.Board(), before) << c.name;
    EXPECT_EQ(reader.Side(), group) << c.name;
    reader.UndoMove();
    reader.UndoMove();
    EXPECT_EQ(reader.Board(), c.board) << c.name;
  }
}
