// EstimateTerritory on full-board positions: ten midgame positions (about 120 moves)
// and ten endgame positions (about 230 moves), each from a seeded playout that plays
// near the stones already on the board and never fills its own eyes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/estimator.h"

namespace {

using bax::TCaptureReader;
using bax::TCharBoard;

// A point counts as an own eye only if no orthogonal neighbour is empty ('-') or the other colour;
// neighbours that At reads as '\0' do not break it.
bool OwnEye(const TCharBoard& b, int r, int c, char colour) {
  const int d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& s : d) {
    const char ch = b.At(r + s[0], c + s[1]);
    if (ch != '\0' && ch != colour) return false;
  }
  return true;
}

// Looks for a stone of either colour in the 5 x 5 square centred on (r, c), the point itself
// included.
bool NearStone(const TCharBoard& b, int r, int c) {
  for (int i = r - 2; i <= r + 2; ++i)
    for (int j = c - 2; j <= c + 2; ++j) {
      const char ch = b.At(i, j);
      if (ch == 'B' || ch == 'W') return true;
    }
  return false;
}

// Draws random points until `moves` moves are accepted or moves * 200 draws are spent, so the
// board can hold fewer moves than asked. For example, moves 110 allows at most 22,000 draws. The
// side changes only after an accepted move.
TCharBoard Playout(unsigned seed, int moves) {
  std::mt19937 rng(seed);
  TCaptureReader reader;
  TCharBoard b;
  char side = 'B';
  for (int played = 0, tries = 0; played < moves && tries < moves * 200; ++tries) {
    const int r = 1 + static_cast<int>(rng() % 19);
    const int c = 1 + static_cast<int>(rng() % 19);
    if (b(r, c) != '-' || OwnEye(b, r, c, side)) continue;
    // Early moves go to the third and fourth lines; later ones stay near stones.
    if (played < 8) {
      // A point passes if its row or its column lies in any of the four bands 3-4 or 16-17.
      if (!(r >= 3 && r <= 4) && !(c >= 3 && c <= 4) && !(r >= 16 && r <= 17) && !(c >= 16 && c <= 17))
        continue;
    } else if (!NearStone(b, r, c) && rng() % 10 != 0) {
      continue;
    }
    // The reader is reloaded with the current board before each try, and a refused move leaves `b`
    // untouched. PlayMove takes the column before the row.
    reader.SetPosition(side, b);
    if (!reader.PlayMove(c, r, side)) continue;
    b = reader.Board();
    side = bax::OpponentChar(side);
    ++played;
  }
  return b;
}

const std::vector<TCharBoard>& Positions() {
  // Built once and shared by every run. Indices 0-9 ask for 110 to 146 moves and indices 10-19 for
  // 210 to 264.
  static const std::vector<TCharBoard> positions = [] {
    std::vector<TCharBoard> v;
    for (unsigned i = 0; i < 10; ++i) v.push_back(Playout(1000 + i, 110 + 4 * static_cast<int>(i)));
    for (unsigned i = 0; i < 10; ++i) v.push_back(Playout(2000 + i, 210 + 6 * static_cast<int>(i)));
    return v;
  }();
  return positions;
}

void BM_EstimatePosition(benchmark::State& state) {
  const TCharBoard& b = Positions()[static_cast<size_t>(state.range(0))];
  // Even indices estimate for Black and odd ones for White.
  const char side = state.range(0) % 2 ? 'W' : 'B';
  for (auto _ : state) {
    bax::ResetEstimator();
    bax::EstimateTerritory(b, side);
    benchmark::DoNotOptimize(bax::TerritoryMap);
  }
  // Counts every cell that is not '-' as a stone.
  int stones = 0;
  for (char ch : b.Cells) stones += ch != '-';
  state.counters["stones"] = stones;
  state.counters["passes"] = bax::SharedEstimator().Passes;
}
BENCHMARK(BM_EstimatePosition)->DenseRange(0, 19)->Unit(benchmark::kMicrosecond);

void BM_CaptureReaderLadder(benchmark::State& state) {
  TCharBoard b;
  // One black stone at (10, 10) with white stones at (9, 10), (10, 9) and (11, 11).
  b(9, 10) = 'W';
  b(10, 9) = 'W';
  b(11, 11) = 'W';
  b(10, 10) = 'B';
  TCaptureReader reader;
  for (auto _ : state) benchmark::DoNotOptimize(reader.IsCapturable(10, 10, b));
  state.counters["nodes"] = reader.LadderNodes();
}
BENCHMARK(BM_CaptureReaderLadder)->Unit(benchmark::kMicrosecond);

}  // namespace
