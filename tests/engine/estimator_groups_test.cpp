#include <gtest/gtest.h>

#include <vector>

#include "engine/estimator.h"
#include "tests/engine/estimator_testutil.h"

using namespace bax;
using bax::testing::Diagram;
using bax::testing::Draw;
using bax::testing::Pt;

namespace {

// Runs one pass's maps and judgement on B with Side to move.
void Judge(TEstimator& e, const TCharBoard& b, char side) {
  e.GroupIndexMap.fill(0);
  e.DeadMap.Cells.fill('x');
  e.MarkEyeSpaces(b, side);
  e.RebuildMaps(b);
  e.JudgeGroupsOf(side, e.OwnEyeMap, e.OwnGroups, e.OwnGroupCount);
  e.JudgeGroupsOf(OpponentChar(side), e.OppEyeMap, e.OppGroups, e.OppGroupCount);
}

const TGroupRec& GroupAt(const TEstimator& e, int r, int c, bool own) {
  const int slot = e.GroupIndexMap[Pt(r, c) - 1];
  return own ? e.OwnGroups[slot] : e.OppGroups[slot];
}

// Eye points drawn with 'I'; everything else is empty.
double EyeTotal(std::initializer_list<std::string_view> rows) {
  TCharBoard e;
  e.Cells.fill('z');
  std::vector<int> list;
  int r = 8;
  for (std::string_view row : rows) {
    for (int i = 0; i < static_cast<int>(row.size()); ++i) {
      if (row[i] == 'I') {
        e(r, 8 + i) = 'I';
        list.push_back(Pt(r, 8 + i));
      }
    }
    ++r;
  }
  TEstimator est;
  return est.CountGroupEyes(e, static_cast<int>(list.size()), 'B', list.data());
}

}  // namespace

TEST(EstimatorGroups, EyeShapeValues) {
  struct {
    const char* name;
    std::initializer_list<std::string_view> shape;
    double total;
  } cases[] = {
      {"one", {"I"}, 1},
      {"two", {"II"}, 1},
      {"straight three", {"III"}, 1.5},
      {"bent three", {"II", ".I"}, 1.5},
      {"straight four", {"IIII"}, 2},
      {"bent four", {"III", "..I"}, 2},
      {"zigzag four", {"II.", ".II"}, 2},
      {"T four", {"III", ".I."}, 1.5},
      {"square four", {"II", "II"}, 1},
      {"cross five", {".I.", "III", ".I."}, 1.5},
      {"bulky five", {"II.", "III"}, 1.5},
      {"straight five", {"IIIII"}, 2},
      {"rabbity six", {".I.", "III", ".II"}, 1.5},
      {"rectangular six", {"III", "III"}, 2},
      {"straight six", {"IIIIII"}, 2},
      {"seven", {"IIIIIII"}, 3},
      {"big cross", {"..I..", "..I..", "IIIII", "..I..", "..I.."}, 2.5},
      {"two separate eyes", {"I.I"}, 2},
      {"one eye and a three", {"I.III"}, 2.5},  // stops after the space that reaches 2
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(EyeTotal(c.shape), c.total) << c.name;
}

TEST(EstimatorGroups, ShutInGroupsByEyeShape) {
  struct {
    const char* name;
    std::initializer_list<std::string_view> corner;
    int row, column;  // a stone of the group
    int eyePoints;
    bool dead;
  } cases[] = {
      {"one eye", {".BW", "BBW", "WWW"}, 2, 1, 1, true},
      {"two one-point eyes", {".B.BW", "BBBBW", "WWWWW"}, 2, 1, 2, false},
      {"straight three", {"...BW", "BBBBW", "WWWWW"}, 2, 1, 3, true},
      {"straight four", {"....BW", "BBBBBW", "WWWWWW"}, 2, 1, 4, false},
      {"square four", {"..BW", "..BW", "BBBW", "WWWW"}, 3, 3, 4, true},
  };
  for (const auto& c : cases) {
    TEstimator e;
    TCharBoard b = Diagram(1, 1, c.corner);
    Judge(e, b, 'B');
    const TGroupRec& g = GroupAt(e, c.row, c.column, true);
    EXPECT_TRUE(g.Enclosed) << c.name;
    EXPECT_EQ(g.EyePoints, c.eyePoints) << c.name;
    EXPECT_EQ(g.Dead, c.dead) << c.name;

    // Without the white wall the same black shape is open and never a candidate.
    TCharBoard open;
    for (int p = 1; p <= 361; ++p) open.P(p) = b.P(p) == 'B' ? 'B' : '-';
    Judge(e, open, 'W');
    const TGroupRec& o = GroupAt(e, c.row, c.column, false);
    EXPECT_FALSE(o.Enclosed) << c.name;
    EXPECT_FALSE(o.Dead) << c.name;
  }
}

TEST(EstimatorGroups, RaceSparesTheGroupWithMoreLiberties) {
  // Black's corner group (one eye, two liberties) against White's group around it
  // (no eye, three liberties), both shut in by Black's outer wall.
  TCharBoard b = Diagram(1, 1, {
                                   "..BW.B",
                                   "BBBW.B",
                                   "WWWW.B",
                                   "BBBBBB",
                               });
  TEstimator e;
  Judge(e, b, 'B');
  const TGroupRec& inner = GroupAt(e, 2, 1, true);
  const TGroupRec& white = GroupAt(e, 3, 1, false);
  const TGroupRec& outer = GroupAt(e, 4, 1, true);
  EXPECT_TRUE(inner.Dead);
  EXPECT_EQ(inner.Liberties, 2);
  EXPECT_TRUE(white.Dead);
  EXPECT_EQ(white.Liberties, 3);
  EXPECT_FALSE(outer.Dead);
  e.ReviewDeadGroups();
  EXPECT_TRUE(e.GroupsChanged);
  EXPECT_EQ(e.DeadMap(2, 1), 'D');
  EXPECT_EQ(e.DeadMap(1, 3), 'D');
  EXPECT_EQ(e.DeadMap(3, 1), 'x');  // spared by the race
  EXPECT_EQ(e.DeadMap(1, 4), 'x');
  EXPECT_EQ(e.DeadMap(4, 1), 'x');

  // The whole estimate: Black's inner stones come off, White's group lives in the corner.
  for (char side : {'B', 'W'}) {
    ResetEstimator();
    EstimateTerritory(b, side);
    EXPECT_EQ(TerritoryMap(3, 1), -4) << side;
    EXPECT_EQ(TerritoryMap(1, 4), -4) << side;
    EXPECT_EQ(TerritoryMap(4, 6), 4) << side;
    EXPECT_LE(TerritoryMap(2, 1), 0) << side;
    EXPECT_EQ(SharedEstimator().DeadMap(2, 2), 'D') << side;
  }
}

TEST(EstimatorGroups, RoomToMakeEyesRescuesAGroup) {
  // A lone black stone inside a loose white box of 49 points: shut in without eyes,
  // but there is room in the middle of the board.
  TCharBoard b;
  for (int i = 6; i <= 14; i += 2) {
    b(6, i) = b(14, i) = 'W';
    b(i, 6) = b(i, 14) = 'W';
  }
  b(10, 10) = 'B';
  TEstimator e;
  Judge(e, b, 'B');
  const TGroupRec& g = GroupAt(e, 10, 10, true);
  EXPECT_TRUE(g.Enclosed);
  EXPECT_EQ(g.EyePoints, 0);
  EXPECT_TRUE(g.Dead);
  e.ReviewDeadGroups();
  EXPECT_FALSE(e.GroupsChanged);
  EXPECT_FALSE(GroupAt(e, 10, 10, true).Dead);
  EXPECT_EQ(e.DeadMap(10, 10), 'x');

  // A box one line larger holds 64 points: the stone is not shut in at all.
  TCharBoard wide;
  for (int i = 5; i <= 13; i += 2) {
    wide(5, i) = wide(14, i) = 'W';
    wide(i, 5) = wide(i, 14) = 'W';
  }
  wide(14, 14) = 'W';
  wide(10, 10) = 'B';
  Judge(e, wide, 'B');
  EXPECT_FALSE(GroupAt(e, 10, 10, true).Enclosed);

  // The same stone shut in near the corner has no such room.
  TCharBoard corner = Diagram(1, 1, {
                                        "...W",
                                        ".B.W",
                                        "...W",
                                        "WWWW",
                                    });
  Judge(e, corner, 'B');
  EXPECT_TRUE(GroupAt(e, 2, 2, true).Dead);
  e.ReviewDeadGroups();
  EXPECT_TRUE(e.GroupsChanged);
  EXPECT_EQ(e.DeadMap(2, 2), 'D');
}

TEST(EstimatorGroups, TablesStopAtTheirSize) {
  // A full chequerboard: every stone is a group of its own, 181 black and 180 white.
  TCharBoard b;
  for (int r = 1; r <= 19; ++r)
    for (int c = 1; c <= 19; ++c) b(r, c) = (r + c) % 2 == 0 ? 'B' : 'W';
  TEstimator e;
  Judge(e, b, 'B');
  EXPECT_EQ(e.OwnGroupCount, TEstimator::kMaxGroups);
  EXPECT_EQ(e.OppGroupCount, TEstimator::kMaxGroups);
  EXPECT_FALSE(e.OwnGroups[0].Dead);
  EXPECT_FALSE(e.OppGroups[0].Dead);
  // Black's 50th group is the second stone of row 6; later groups carry number 0.
  EXPECT_EQ(e.GroupIndexMap[Pt(6, 4) - 1], 50);
  EXPECT_EQ(e.GroupIndexMap[Pt(6, 6) - 1], 0);
  EXPECT_EQ(e.GroupIndexMap[Pt(19, 19) - 1], 0);
  e.ReviewDeadGroups();
  EXPECT_EQ(e.DeadMap(1, 1), 'D');
  EXPECT_EQ(e.DeadMap(19, 19), 'x');  // never judged, so not marked

  ResetEstimator();
  EstimateTerritory(b, 'W');
  for (int v : TerritoryMap.Values) {
    EXPECT_GE(v, -4);
    EXPECT_LE(v, 4);
  }
}
