/*
 * Checks the estimator's building blocks on a 19×19 char board: neighbour lists, the 21×21 link
 * map that grades how stones of one colour connect (diagonals, jumps, knight's moves and links to
 * the edge, each cut by nearby opposing stones), the per-colour regions built from those links,
 * and the eye-space marks. Each test draws a position with Diagram or by direct cell writes,
 * builds one map and reads single cells back. A lower grade letter is a stronger link, and 'z'
 * means no link.
 */
#include <gtest/gtest.h>

#include "engine/estimator.h"
#include "tests/engine/estimator_testutil.h"

using namespace bax;
using bax::testing::Diagram;
using bax::testing::Draw;

// Points are numbered (row-1)*19+column, so (10,10) is 181, and its neighbours come back as left,
// right, up, down: 180, 182, 162, 200. A side that falls off the board gives 0, and an off-board
// point gets four zeros.
TEST(EstimatorMaps, NeighbourOrder) {
  EXPECT_EQ(SetNeighbours(10, 10), (std::array<int, 4>{180, 182, 162, 200}));
  EXPECT_EQ(SetNeighbours(1, 1), (std::array<int, 4>{0, 2, 0, 20}));
  EXPECT_EQ(SetNeighbours(19, 19), (std::array<int, 4>{360, 0, 342, 0}));
  EXPECT_EQ(SetNeighbours(0, 5), (std::array<int, 4>{0, 0, 0, 0}));
}

// The link map is one cell wider than the board on each side; the ring of cells 0 and 20 is filled
// with the side's colour so that links to the edge can be graded against it.
TEST(EstimatorMaps, RingAndStones) {
  TCharBoard b;
  b(10, 10) = 'W';
  const TLinkMap m = BuildLinkMap(b, 'B');
  for (int i = 0; i <= 20; ++i) {
    EXPECT_EQ(m[0][i], 'B');
    EXPECT_EQ(m[20][i], 'B');
    EXPECT_EQ(m[i][0], 'B');
    EXPECT_EQ(m[i][20], 'B');
  }
  EXPECT_EQ(m[10][10], 'W');
  EXPECT_EQ(m[5][5], 'z');
  EXPECT_EQ(m[1][1], 'z');  // the ring alone links nothing
}

TEST(EstimatorMaps, DiagonalLinks) {
  TCharBoard b = Diagram(2, 2, {
                                   "B.",
                                   ".B",
                               });
  // Diagonal stones link through both shared points; an opposing stone on one of them keeps its
  // own letter there, while the other point still links.
  TLinkMap m = BuildLinkMap(b, 'B');
  EXPECT_EQ(m[2][3], 'a');
  EXPECT_EQ(m[3][2], 'a');
  b(2, 3) = 'W';
  m = BuildLinkMap(b, 'B');
  EXPECT_EQ(m[2][3], 'W');
  EXPECT_EQ(m[3][2], 'a');
}

TEST(EstimatorMaps, EdgeLinksByLine) {
  struct {
    int row;
    const char* grades;  // rows 1..4 of the stone's column
  } cases[] = {{2, "bB zz"}, {3, "ddBz"}, {4, "fffB"}, {5, "zzzz"}};
  for (const auto& c : cases) {
    TCharBoard b;
    b(c.row, 10) = 'B';
    const TLinkMap m = BuildLinkMap(b, 'B');
    std::string got;
    for (int r = 1; r <= 4; ++r) got += m[r][10];
    std::string want = c.grades;
    // The space in an expected string only lines it up with the stone's row and is dropped before
    // comparing.
    want.erase(std::remove(want.begin(), want.end(), ' '), want.end());
    EXPECT_EQ(got, want) << "line " << c.row;
  }
  // The same on the left edge and at the far edges.
  TCharBoard b;
  b(10, 3) = 'B';
  b(18, 10) = 'B';
  b(5, 16) = 'B';
  const TLinkMap m = BuildLinkMap(b, 'B');
  EXPECT_EQ(m[10][1], 'd');
  EXPECT_EQ(m[10][2], 'd');
  EXPECT_EQ(m[19][10], 'b');
  EXPECT_EQ(m[5][17], 'f');
  EXPECT_EQ(m[5][19], 'f');
  // An opposing stone beside the path cuts a wide jump to the edge.
  b(2, 11) = 'W';
  b(4, 10) = 'B';
  // The stone on (4,10) alone would grade (1,10) 'f', but White on (2,11) beside its path leaves
  // 'z'.
  EXPECT_EQ(BuildLinkMap(b, 'B')[1][10], 'z');
}

TEST(EstimatorMaps, KnightsMovesAndStrongestGrade) {
  TCharBoard b = Diagram(10, 10, {
                                     "B..",
                                     "..B",
                                 });
  // A knight's move of one row and two columns marks the two points between its stones 'c'; a
  // stone on either point cuts it.
  TLinkMap m = BuildLinkMap(b, 'B');
  EXPECT_EQ(m[10][11], 'c');
  EXPECT_EQ(m[11][11], 'c');
  b(10, 11) = 'W';  // any stone in the block cuts it
  m = BuildLinkMap(b, 'B');
  EXPECT_EQ(m[11][11], 'z');

  TCharBoard far = Diagram(8, 8, {
                                     "B...",
                                     "...B",
                                 });
  // The knight's move stretched to three columns grades 'e', and to four columns 'g'.
  m = BuildLinkMap(far, 'B');
  EXPECT_EQ(m[8][9], 'e');
  EXPECT_EQ(m[9][10], 'e');
  TCharBoard farther = Diagram(8, 8, {
                                         "B....",
                                         "....B",
                                     });
  m = BuildLinkMap(farther, 'B');
  EXPECT_EQ(m[8][9], 'g');
  EXPECT_EQ(m[9][11], 'g');
  TCharBoard large = Diagram(8, 8, {
                                       "B..",
                                       "...",
                                       "...",
                                       "..B",
                                   });
  m = BuildLinkMap(large, 'B');
  EXPECT_EQ(m[9][8], 'z');  // three and two apart is no link
  TCharBoard e = Diagram(8, 8, {
                                   "B...",
                                   "....",
                                   "...B",
                               });
  m = BuildLinkMap(e, 'B');
  EXPECT_EQ(m[9][9], 'z');  // two and three apart is no link

  // One-space jump and a diagonal through the same point: the diagonal wins.
  TCharBoard two = Diagram(9, 10, {
                                      ".B.",
                                      "B.B",
                                  });
  // (10,11) is both the one-space jump between (10,10) and (10,12) and a shared diagonal point of
  // (9,11); the stronger 'a' is kept over 'b'.
  m = BuildLinkMap(two, 'B');
  EXPECT_EQ(m[10][11], 'a');
  TCharBoard jump = Diagram(10, 10, {"B.B"});
  EXPECT_EQ(BuildLinkMap(jump, 'B')[10][11], 'b');
  TCharBoard wide = Diagram(10, 10, {"B..B"});
  // A two-space jump grades 'd'; White on (11,12), next to the gap, cuts it.
  EXPECT_EQ(BuildLinkMap(wide, 'B')[10][11], 'd');
  wide(11, 12) = 'W';
  EXPECT_EQ(BuildLinkMap(wide, 'B')[10][11], 'z');
}

// RebuildMaps gives each colour a region map: its link points keep their grade, points taken by
// the other colour's stones or links become 'x', and unlinked points stay 'z'.
TEST(EstimatorMaps, RegionsGiveWayToTheOtherColour) {
  TCharBoard b = Diagram(10, 10, {"B.B..W.W"});
  TEstimator e;
  e.RebuildMaps(b);
  EXPECT_EQ(e.BlackRegion(10, 11), 'b');
  EXPECT_EQ(e.BlackRegion(10, 15), 'x');  // White's stone
  EXPECT_EQ(e.BlackRegion(10, 16), 'x');  // White's link
  EXPECT_EQ(e.WhiteRegion(10, 11), 'x');
  EXPECT_EQ(e.WhiteRegion(10, 16), 'b');
  EXPECT_EQ(e.BlackRegion(1, 1), 'z');
}

// Four stones around one point: the centre becomes eye 'I', the diagonal points between the stones
// are marked 'O', and the stones keep their letter.
TEST(EstimatorMaps, FourStonesAroundAnEye) {
  TCharBoard b = Diagram(9, 9, {
                                   ".B.",
                                   "B.B",
                                   ".B.",
                               });
  const TLinkMap m = BuildLinkMap(b, 'B');
  EXPECT_EQ(m[10][10], 'a');
  TEstimator e;
  e.MarkEyeSpaces(b, 'B');
  EXPECT_EQ(e.OwnEyeMap(10, 10), 'I');
  for (auto [r, c] : {std::pair{9, 9}, {9, 11}, {11, 9}, {11, 11}}) {
    EXPECT_EQ(m[r][c], 'a');
    EXPECT_EQ(e.OwnEyeMap(r, c), 'O') << r << "," << c;
  }
  EXPECT_EQ(e.OwnEyeMap(9, 10), 'B');
  EXPECT_EQ(e.OwnEyeMap(1, 1), 'z');
  // With White to move, Black's eye marks go to OppEyeMap, and OwnEyeMap is rewritten for White,
  // so the earlier 'I' is gone.
  e.MarkEyeSpaces(b, 'W');  // the same marks, now on the other side's map
  EXPECT_EQ(e.OppEyeMap(10, 10), 'I');
  EXPECT_EQ(e.OwnEyeMap(10, 10), 'z');
}

// An enclosed space counts as eye space only if it holds no opposing stone; one white stone spoils
// every point of it.
TEST(EstimatorMaps, SpaceTouchingTheOtherColourIsNoEye) {
  // Black's wall in the corner with a white stone inside its space.
  TCharBoard b = Diagram(1, 1, {
                                   "..W.B",
                                   "....B",
                                   "BBBBB",
                               });
  TEstimator e;
  e.MarkEyeSpaces(b, 'B');
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 4; ++c) EXPECT_NE(e.OwnEyeMap(r, c), 'I') << r << "," << c;
  // Without the white stone the corner is Black's eye space.
  b(1, 3) = '-';
  e.MarkEyeSpaces(b, 'B');
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(e.OwnEyeMap(r, c), 'I') << r << "," << c;
}

// The size limit lies between 101 and 102 points: six rows of 17 (102) are too large to be eye
// space, and filling (6,17) leaves 101, which is marked 'I'.
TEST(EstimatorMaps, LargeEnclosedSpaceIsNoEye) {
  // Rows 1..6 and columns 1..17 shut in by one black wall: 102 points.
  TCharBoard b;
  for (int c = 1; c <= 18; ++c) b(7, c) = 'B';
  for (int r = 1; r <= 7; ++r) b(r, 18) = 'B';
  TEstimator e;
  e.MarkEyeSpaces(b, 'B');
  EXPECT_EQ(e.OwnEyeMap(1, 1), 'z');
  EXPECT_EQ(e.OwnEyeMap(3, 9), 'z');
  // One point less (101) still counts as enclosed.
  b(6, 17) = 'B';
  e.MarkEyeSpaces(b, 'B');
  EXPECT_EQ(e.OwnEyeMap(1, 1), 'I');
  EXPECT_EQ(e.OwnEyeMap(6, 16), 'I');
}
