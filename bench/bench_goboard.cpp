// Board model speed: random legal games without handlers, and snapshot round trips.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/goboard.h"

namespace {

struct XorShift {
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  std::uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<std::uint32_t>(s >> 32);
  }
};

// Plays one random game: up to 40 tries for a legal point per turn, else a pass;
// the game ends at two passes in a row or at the move list's end.
std::int64_t PlayRandomGame(bax::TGoBoard& b, XorShift& rng) {
  b.ResetState();
  std::int64_t moves = 0;
  int passes = 0;
  while (b.GetMoveCount() < bax::kMaxMoves && passes < 2) {
    const int before = b.GetMoveCount();
    for (int t = 0; t < 40 && b.GetMoveCount() == before; ++t) {
      const std::uint32_t r = rng.Next() % 361;
      const int x = static_cast<int>(r % 19) + 1, y = static_cast<int>(r / 19) + 1;
      if (b.IsEmptyPoint(x, y)) b.MakeMove(x, y);
    }
    if (b.GetMoveCount() == before) {
      b.MakePass();
      ++passes;
    } else {
      passes = 0;
      ++moves;
    }
  }
  return moves;
}

void BM_RandomGames(benchmark::State& state) {
  bax::TGoBoard b;
  XorShift rng;
  std::int64_t moves = 0;
  for (auto _ : state) {
    moves += PlayRandomGame(b, rng);
    benchmark::DoNotOptimize(b.BlackCaptures);
  }
  state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomGames);

void BM_SnapshotRoundTrip(benchmark::State& state) {
  bax::TGoBoard b;
  XorShift rng;
  PlayRandomGame(b, rng);
  bax::TGoBoard other;
  bax::TBoardState s;
  bax::InitBoardState(s);
  for (auto _ : state) {
    b.SaveState(s);
    other.LoadState(s);
    benchmark::DoNotOptimize(other.MoveCount);
  }
}
BENCHMARK(BM_SnapshotRoundTrip);

}  // namespace
