// The estimate itself: capture reading, the judging passes, influence and the final
// grading of every point.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/estimator.h"
#include "engine/estimator_detail.h"

namespace bax {

using estimator_detail::FloodStack;
using estimator_detail::NeighbourTable;

TTerritoryMap TerritoryMap;

// Built on first use and shared by the free functions.
TEstimator& SharedEstimator() {
  static TEstimator estimator;
  return estimator;
}

void ResetEstimator() { SharedEstimator().Reset(); }

void EstimateTerritory(TCharBoard board, char side) {
  TEstimator& e = SharedEstimator();
  e.Estimate(board, side);
  // Only the final grades are copied out; the working maps stay in the shared estimator.
  TerritoryMap = e.Territory;
}

TEstimator::TEstimator() { Reset(); }

// LowThreshold comes to 450 * 5 / 9 = 250 in integer arithmetic. The kernel is 1024 divided by the
// squared distance: 1024 for the point itself and its orthogonal neighbours, 512 diagonally, 256
// two steps straight and 8 at offset (8, 8). InfluenceMap is cleared only here, so estimates add
// up unless Reset runs between them.
void TEstimator::Reset() {
  HighThreshold = 450;
  LowThreshold = HighThreshold * 5 / 9;
  InfluenceMap.fill(0);
  DeadMap.Cells.fill('x');
  for (int dr = 0; dr <= 8; ++dr)
    for (int dc = 0; dc <= 8; ++dc)
      InfluenceKernel[dr][dc] = (dr == 0 && dc == 0) ? 1024 : 1024 / (dr * dr + dc * dc);
}

void TEstimator::Estimate(TCharBoard board, char side) {
  // Anything but a stone is an empty point, and anything but White's turn is Black's,
  // so no marker character of the searches can come in from outside.
  for (char& ch : board.Cells)
    if (ch != 'B' && ch != 'W') ch = '-';
  // Any side other than 'W' counts as Black.
  const char own = side == 'W' ? 'W' : 'B';
  const char opp = OpponentChar(own);
  OwnSide = own;

  OwnGroups = TGroupTable{};
  OppGroups = TGroupTable{};
  OwnGroupCount = OppGroupCount = 0;
  // GroupIndexMap is cleared once per estimate, not between passes.
  GroupIndexMap.fill(0);
  DeadMap.Cells.fill('x');

  MarkCapturable(board);
  TCharBoard b1 = RemoveDeadStones(board);
  // Each pass rebuilds the eye and link maps from the board without the stones DeadMap holds,
  // judges both colours and reviews them. Another pass runs only while the review marked new dead
  // groups, three passes at most. DeadMap only gains marks, so b1 can only lose stones from pass
  // to pass.
  Passes = 0;
  do {
    ++Passes;
    MarkEyeSpaces(b1, own);
    RebuildMaps(b1);
    JudgeGroupsOf(own, OwnEyeMap, OwnGroups, OwnGroupCount);
    JudgeGroupsOf(opp, OppEyeMap, OppGroups, OppGroupCount);
    ReviewDeadGroups();
    b1 = RemoveDeadStones(board);
  } while (GroupsChanged && Passes < 3);

  // Only stones still on b1 spread influence, and the points of dead stones are graded as empty.
  for (int r = 1; r <= 19; ++r)
    for (int c = 1; c <= 19; ++c)
      if (b1(r, c) == 'B' || b1(r, c) == 'W') AddInfluence(c, r, b1(r, c));
  ClassifyTerritory(b1, InfluenceMap);
}

void TEstimator::MarkCapturable(const TCharBoard& board) {
  const auto& nbs = NeighbourTable();
  TCharBoard asked;
  asked.Cells.fill('x');
  for (int r = 1; r <= 19; ++r) {
    for (int c = 1; c <= 19; ++c) {
      const int p = TCharBoard::Index(r, c);
      const char colour = board.P(p);
      if ((colour != 'B' && colour != 'W') || asked.P(p) != 'x') continue;
      // A group that can be taken is asked again from each of its stones, with the
      // same answer; one that cannot is asked once.
      const bool capturable = reader_.IsCapturable(r, c, board);
      std::array<bool, 362> seen{};
      seen[p] = true;
      FloodStack stack;
      stack.Push(p);
      while (!stack.Empty()) {
        const int q = stack.Pop();
        if (capturable) {
          DeadMap.P(q) = 'D';
        } else {
          // A group found not capturable is marked here, so the scan skips its other stones.
          asked.P(q) = 'o';
        }
        for (int n : nbs[q]) {
          if (n != 0 && !seen[n] && board.P(n) == colour) {
            seen[n] = true;
            stack.Push(n);
          }
        }
      }
    }
  }
}

TCharBoard TEstimator::RemoveDeadStones(const TCharBoard& board) const {
  TCharBoard out = board;
  for (int p = 1; p <= 361; ++p)
    if ((board.P(p) == 'B' || board.P(p) == 'W') && DeadMap.P(p) == 'D') out.P(p) = '-';
  return out;
}

// Adds the kernel, positive for Black and negative for White, over the square up to eight points
// away, clipped at the edges. A lone black stone at (10, 10) adds 1024 to (10, 10) and (10, 11),
// and 512 to (11, 11).
void TEstimator::AddInfluence(int column, int row, char stone) {
  if (!TCharBoard::OnBoard(row, column)) return;
  const int sign = stone == 'B' ? 1 : -1;
  for (int i = std::max(1, row - 8); i <= std::min(19, row + 8); ++i)
    for (int j = std::max(1, column - 8); j <= std::min(19, column + 8); ++j)
      InfluenceMap[(i - 1) * 19 + j - 1] += sign * InfluenceKernel[std::abs(row - i)][std::abs(column - j)];
}

void TEstimator::ClassifyTerritory(const TCharBoard& board, const TInfluenceMap& influence) {
  TInfluenceMap inf = influence;
  auto at = [&inf](int r, int c) -> int& { return inf[(r - 1) * 19 + c - 1]; };
  // Rows and columns 1-4 and 16-19 are scaled. A point lying in both a row band and a column band
  // is scaled twice, so the corner (1, 1) gets 2.5 twice, 6.25 in all before rounding.
  static constexpr int kBand[8] = {1, 2, 3, 4, 16, 17, 18, 19};
  static constexpr double kFactor[8] = {2.5, 2.25, 2, 1.5, 1.5, 2, 2.25, 2.5};
  // Points near the edges need more influence to count; halves go to the even side.
  auto weigh = [](int& v, double f) { v = static_cast<int>(std::nearbyint(v * f)); };
  for (int i = 1; i <= 19; ++i) {
    for (int k = 0; k < 8; ++k) weigh(at(i, kBand[k]), kFactor[k]);
    for (int k = 0; k < 8; ++k) weigh(at(kBand[k], i), kFactor[k]);
  }

  WeightedInfluence = inf;

  TTerritoryMap m;
  for (int r = 1; r <= 19; ++r) {
    for (int c = 1; c <= 19; ++c) {
      const char ch = board(r, c);
      const int v = at(r, c);
      // Stones get 4. Other points get 3 past HighThreshold, 2 past LowThreshold and 0 otherwise,
      // so this step never gives 1.
      int grade = 0;
      if (ch == 'B') {
        grade = 4;
      } else if (ch == 'W') {
        grade = -4;
      } else if (v > HighThreshold) {
        grade = 3;
      } else if (v < -HighThreshold) {
        grade = -3;
      } else if (v > LowThreshold) {
        grade = 2;
      } else if (v < -LowThreshold) {
        grade = -2;
      }
      m(r, c) = grade;
    }
  }

  // The smoothing reads the raw grades in m and writes Territory, so no result depends on the scan
  // order. Only points graded 2 or 3 of either colour change. value turns a grade to the point's
  // own sign, so an opposing stone counts as -4.
  Territory = m;
  auto value = [&m](int r, int c, int s) { return s * m(r, c); };
  for (int r = 1; r <= 19; ++r) {
    for (int c = 1; c <= 19; ++c) {
      const int v = m(r, c);
      const int s = v > 1 ? 1 : v < 0 ? -1 : 0;
      const int a = s * v;
      if (a != 2 && a != 3) continue;
      static constexpr int kDir[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      // m1 is the lowest signed grade among the on-board neighbours.
      int m1 = 5;
      for (const auto& d : kDir)
        if (TCharBoard::OnBoard(r + d[0], c + d[1])) m1 = std::min(m1, value(r + d[0], c + d[1], s));
      int result;
      if (a == 3) {
        // m2 is the lowest grade two steps away, looked at only past a neighbour that is not one's
        // own stone; it stays 5 when no direction qualifies.
        int m2 = 5;
        for (const auto& d : kDir) {
          const int r1 = r + d[0], c1 = c + d[1], r2 = r + 2 * d[0], c2 = c + 2 * d[1];
          if (TCharBoard::OnBoard(r1, c1) && value(r1, c1, s) < 4 && TCharBoard::OnBoard(r2, c2))
            m2 = std::min(m2, value(r2, c2, s));
        }
        // A grade-3 point whose neighbours are all 3, with points two away at least 3, stays 3. A
        // neighbour at 2, with the others and every point two away above 1, drops it to 2. A
        // neutral neighbour gives 1, and the other colour's area or stone gives 0.
        if (m1 > 3 || (m1 > 2 && m2 > 2)) {
          result = 3 * s;
        } else if (m1 > 2 || (m1 > 1 && m2 > 1)) {
          result = 2 * s;
        } else if (m1 >= 0) {
          result = s;
        } else {
          result = 0;
        }
      } else {
        // A point graded 2 ends at 1 of its colour, or at 0 when any neighbour is neutral or the
        // other colour's.
        result = m1 > 0 ? s : 0;
      }
      Territory(r, c) = result;
    }
  }
}

}  // namespace bax
