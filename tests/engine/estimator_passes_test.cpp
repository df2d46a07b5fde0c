/*
 * Runs the whole territory estimate and checks its outputs: TerritoryMap values from -4 (White) to
 * 4 (Black), dead-stone marks in DeadMap, and the influence sums and edge weighting behind them.
 * Most tests go through Estimate, which resets the shared estimator first, because influence adds
 * up across runs without a reset. A seeded random sweep checks value ranges and sign rules on many
 * positions.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/estimator.h"
#include "tests/engine/estimator_testutil.h"

using namespace bax;
using bax::testing::Diagram;
using bax::testing::Draw;

namespace {

// Returns a copy of the global TerritoryMap, so a later estimate cannot change what the caller
// compares.
TTerritoryMap Estimate(const TCharBoard& b, char side = 'B') {
  ResetEstimator();
  EstimateTerritory(b, side);
  return TerritoryMap;
}

}  // namespace

TEST(EstimatorPasses, EmptyBoardIsNeutral) {
  const TTerritoryMap m = Estimate(TCharBoard());
  for (int v : m.Values) EXPECT_EQ(v, 0);
}

// A lone centre stone scores 4 on its point, 1 on the eight points around it and 0 beyond, so
// influence alone does not claim the second ring.
TEST(EstimatorPasses, LoneStoneInTheCentre) {
  TCharBoard b;
  b(10, 10) = 'B';
  const TTerritoryMap m = Estimate(b);
  for (int r = 1; r <= 19; ++r) {
    for (int c = 1; c <= 19; ++c) {
      const int d = std::max(std::abs(r - 10), std::abs(c - 10));
      const int want = d == 0 ? 4 : d == 1 ? 1 : 0;
      EXPECT_EQ(m(r, c), want) << r << "," << c;
    }
  }
}

// Near the corner the edge factors raise the same stone's influence: (3,3) scores 3, and points
// within two lines score 2 or 1 where the centre stone gave 0.
TEST(EstimatorPasses, EdgeWeightingLiftsTheCorner) {
  TCharBoard b;
  b(4, 4) = 'B';
  TTerritoryMap want;
  want(4, 4) = 4;
  want(3, 3) = 3;
  for (auto [r, c] : {std::pair{1, 3}, {2, 2}, {2, 3}, {2, 4}, {3, 1}, {3, 2}, {3, 4}, {4, 2}, {4, 3}})
    want(r, c) = 2;
  for (auto [r, c] : {std::pair{1, 1}, {1, 2}, {1, 4}, {2, 1}, {2, 5}, {3, 5}, {4, 1}, {4, 5}, {5, 2},
                      {5, 3}, {5, 4}, {5, 5}})
    want(r, c) = 1;
  const TTerritoryMap m = Estimate(b);
  for (int r = 1; r <= 19; ++r)
    for (int c = 1; c <= 19; ++c) EXPECT_EQ(m(r, c), want(r, c)) << r << "," << c;

  // The same by colour: White's stone gives the negated map.
  TCharBoard w;
  w(4, 4) = 'W';
  const TTerritoryMap n = Estimate(w, 'W');
  for (int p = 0; p < 361; ++p) EXPECT_EQ(n.Values[p], -want.Values[p]) << p;
}

// Black on (4,4) with three white neighbours is taken off: it scores -3, while White's stones keep
// -4.
TEST(EstimatorPasses, StoneInAtariIsTakenOff) {
  TCharBoard b = Diagram(3, 3, {
                                   ".W.",
                                   "WB.",
                                   ".W.",
                               });
  const TTerritoryMap m = Estimate(b);
  EXPECT_EQ(SharedEstimator().DeadMap(4, 4), 'D');
  EXPECT_EQ(m(4, 4), -3);
  for (auto [r, c] : {std::pair{3, 4}, {5, 4}, {4, 3}}) EXPECT_EQ(m(r, c), -4);
}

TEST(EstimatorPasses, InfluenceAddsUpWithoutReset) {
  TCharBoard b;
  b(10, 10) = 'B';
  b(10, 19) = 'W';
  // A TEstimator that is not reset keeps adding to InfluenceMap, so a second Estimate doubles
  // every entry.
  TEstimator e;
  e.Estimate(b, 'B');
  const auto once = e.InfluenceMap;
  const TTerritoryMap first = e.Territory;
  e.Estimate(b, 'B');
  for (int p = 0; p < 361; ++p) EXPECT_EQ(e.InfluenceMap[p], 2 * once[p]);
  EXPECT_EQ(once[TCharBoard::Index(10, 10) - 1], 1024);
  // (10,11) gets Black's 1024 less 16 from White's stone eight columns away; (9,8), one row and
  // two columns off, gets InfluenceKernel[1][2] = 204.
  EXPECT_EQ(once[TCharBoard::Index(10, 11) - 1], 1024 - 16);
  EXPECT_EQ(once[TCharBoard::Index(9, 8) - 1], 204);
  EXPECT_EQ(once[TCharBoard::Index(1, 1) - 1], 0);
  EXPECT_NE(e.Territory, first);  // twice the influence reaches further
  // Reset clears the sums, so the next run repeats the first one exactly.
  e.Reset();
  e.Estimate(b, 'B');
  EXPECT_EQ(e.InfluenceMap, once);
  EXPECT_EQ(e.Territory, first);
}

// Pins the default thresholds and the sample kernel weights that the worked influence numbers here
// rely on; the kernel is indexed by row and column distance.
TEST(EstimatorPasses, KernelAndThresholds) {
  TEstimator e;
  EXPECT_EQ(e.HighThreshold, 450);
  EXPECT_EQ(e.LowThreshold, 250);
  EXPECT_EQ(e.InfluenceKernel[0][0], 1024);
  EXPECT_EQ(e.InfluenceKernel[0][1], 1024);
  EXPECT_EQ(e.InfluenceKernel[1][1], 512);
  EXPECT_EQ(e.InfluenceKernel[0][2], 256);
  EXPECT_EQ(e.InfluenceKernel[2][2], 128);
  EXPECT_EQ(e.InfluenceKernel[1][2], 204);
  EXPECT_EQ(e.InfluenceKernel[8][8], 8);
}

TEST(EstimatorPasses, EdgeProductsRoundHalfToEven) {
  TEstimator e;
  TEstimator::TInfluenceMap inf{};
  auto at = [](TEstimator::TInfluenceMap& m, int r, int c) -> int& { return m[(r - 1) * 19 + c - 1]; };
  struct {
    int r, c, in, out;
  } cases[] = {
      {10, 1, 101, 252},     // 252.5
      {10, 19, -101, -252},  // -252.5
      {10, 2, 111, 250},     // 249.75
      {4, 10, 167, 250},     // 250.5
      {16, 10, 169, 254},    // 253.5
      {1, 1, 73, 455},       // 182.5 -> 182, then * 2.5
      {2, 2, 89, 450},       // 200.25 -> 200, then * 2.25
      {2, 4, 3, 9},          // * 1.5 first (4.5 -> 4), then * 2.25
      {10, 10, 77, 77},
  };
  // The column factor comes first: for (2,4), 3 × 1.5 = 4.5 rounds to 4 and 4 × 2.25 = 9, whereas
  // row first would give 6.75 → 7, then 10.5 → 10.
  for (const auto& c : cases) at(inf, c.r, c.c) = c.in;
  e.ClassifyTerritory(TCharBoard(), inf);
  for (const auto& c : cases) EXPECT_EQ(at(e.WeightedInfluence, c.r, c.c), c.out) << c.r << "," << c.c;
}

// A full black wall on row 4 makes rows 1 to 3 Black's; White's lone stone inside is marked dead,
// which takes at least a second pass, and its point then counts for Black whichever side moves.
TEST(EstimatorPasses, DeadStoneInsideABigTerritory) {
  TCharBoard b;
  for (int c = 1; c <= 19; ++c) b(4, c) = 'B';
  b(2, 10) = 'W';
  for (char side : {'B', 'W'}) {
    const TTerritoryMap m = Estimate(b, side);
    EXPECT_EQ(SharedEstimator().DeadMap(2, 10), 'D') << side;
    EXPECT_GE(SharedEstimator().Passes, 2) << side;
    EXPECT_GT(m(2, 10), 0) << side;
    for (int c = 1; c <= 19; ++c) {
      EXPECT_EQ(m(4, c), 4);
      for (int r = 1; r <= 3; ++r) EXPECT_GT(m(r, c), 0) << r << "," << c;
    }
  }
  // A living white group there is kept: two eyes behind its own wall.
  TCharBoard alive = b;
  Draw(alive, 1, 8, {
                        "W.W.W",
                        "WWWWW",
                    });
  alive(2, 10) = 'W';
  const TTerritoryMap m = Estimate(alive, 'B');
  EXPECT_EQ(m(2, 10), -4);
  EXPECT_EQ(SharedEstimator().DeadMap(2, 10), 'x');
}

TEST(EstimatorPasses, RandomPositionsKeepTheInvariants) {
  // The fixed seed keeps the 120 positions repeatable; stone density runs from 10 to 89 percent,
  // split evenly between the colours.
  std::mt19937 rng(4242);
  for (int round = 0; round < 120; ++round) {
    TCharBoard b;
    const int density = 10 + static_cast<int>(rng() % 80);
    for (char& ch : b.Cells) {
      const int v = static_cast<int>(rng() % 100);
      ch = v < density / 2 ? 'B' : v < density ? 'W' : '-';
    }
    const char side = rng() % 2 ? 'B' : 'W';
    const TTerritoryMap m = Estimate(b, side);
    const TEstimator& e = SharedEstimator();
    ASSERT_GE(e.Passes, 1);
    ASSERT_LE(e.Passes, 3);
    for (int p = 1; p <= 361; ++p) {
      const int v = m.Values[p - 1];
      ASSERT_GE(v, -4);
      ASSERT_LE(v, 4);
      const char ch = b.P(p);
      // Empty points and dead stones never reach ±4; only living stones hold the full value of
      // their colour.
      if (ch == '-') {
        ASSERT_LT(std::abs(v), 4) << round << " " << p;
      } else if (e.DeadMap.P(p) != 'D') {
        ASSERT_EQ(v, ch == 'B' ? 4 : -4) << round << " " << p;  // living stones keep their sign
      } else {
        ASSERT_LT(std::abs(v), 4) << round << " " << p;
      }
    }
    ASSERT_LE(e.OwnGroupCount, TEstimator::kMaxGroups);
    ASSERT_LE(e.OppGroupCount, TEstimator::kMaxGroups);
  }
}

// Characters other than 'B' and 'W' read as empty, and '?' as the side to move is read as Black.
TEST(EstimatorPasses, OddInputIsReadAsEmptyAndBlackToMove) {
  TCharBoard b;
  b(10, 10) = 'B';
  TCharBoard odd = b;
  odd(3, 3) = 'C';
  odd(5, 5) = 'I';
  odd(7, 7) = 'x';
  ResetEstimator();
  EstimateTerritory(odd, '?');
  const TTerritoryMap m = TerritoryMap;
  EXPECT_EQ(m, Estimate(b, 'B'));
}
