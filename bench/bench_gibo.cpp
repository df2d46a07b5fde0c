// Loading a long record and replaying it on a board; the goal is under 1 ms a record.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/gibo.h"
#include "engine/goboard.h"

using namespace bax;

namespace {

const std::string kRecord = std::string(BAX_TEST_DATA) + "/gibo/game450.bax";

void BM_LoadRecord(benchmark::State& state) {
  for (auto _ : state) {
    TGiboList list;
    list.ReadFile(kRecord, kLoaderDropsUpTo);
    benchmark::DoNotOptimize(list.Head->Prev);
  }
}
BENCHMARK(BM_LoadRecord)->Unit(benchmark::kMicrosecond);

void BM_LoadAndReplayRecord(benchmark::State& state) {
  int moves = 0;
  for (auto _ : state) {
    TGiboList list;
    list.ReadFile(kRecord, kLoaderDropsUpTo);
    TRecordHeader h = ParseHeader(list.Head->Data);
    TRecordMethod m = ParseMethodCode(NormalizeMethodCode(h.Method));
    TGoBoard board;
    board.SetHandicap(m.Handicap, false);
    list.Current = list.Head;
    while (list.NextMove()) {
      if (list.Col == 0 && list.Row == 0)
        board.MakePass();
      else
        board.MakeMove(list.Col, list.Row);
    }
    moves = board.GetMoveCount();
    benchmark::DoNotOptimize(moves);
  }
  state.counters["moves"] = moves;
}
BENCHMARK(BM_LoadAndReplayRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// 80,000 commentary lines of one number after a move of another: each is placed
// right after the one before.
void BM_PlaceManyCommentaries(benchmark::State& state) {
  std::vector<std::string> lines = {"PMAABDDDD", "PMABWDDDD", "PMACBDDDD"};
  for (int i = 0; i < 80000; ++i) lines.push_back("VHADAA\\#" + std::to_string(i) + "\\!:: n");
  for (auto _ : state) {
    TGiboList list;
    for (const std::string& l : lines) list.AddLine(l);
    benchmark::DoNotOptimize(list.Head->Prev);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}
BENCHMARK(BM_PlaceManyCommentaries)->Unit(benchmark::kMillisecond);

}  // namespace
