// The split of the largest download a server may announce (64 MiB over ten
// files) into the advertisement files: the step that runs after the last byte,
// inside one read event. Goal: well under a second.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "waitroom/advprotocol.h"

using namespace bax;

namespace {

void BM_SplitLargestDownload(benchmark::State& state) {
  QTemporaryDir dir;
  TAdvHeader h;
  h.hasFiles = true;
  h.fileCount = kAdvMaxFiles;
  h.sizes[1] = 1000;
  const int64_t rest = (kAdvMaxTotal - h.sizes[1]) / (kAdvMaxFiles - 1);
  for (int i = 2; i <= kAdvMaxFiles; ++i) h.sizes[i] = rest;
  for (int i = 1; i <= kAdvMaxFiles; ++i) h.total += h.sizes[i];
  std::vector<uint8_t> chunk(163840, 'x');
  for (auto _ : state) {
    state.PauseTiming();
    TAdvDataStream st;
    st.Begin(dir.path(), h);
    int64_t left = h.total;
    // Everything but the last byte, then the byte that starts the split.
    while (left > 1) {
      size_t n = size_t(std::min<int64_t>(left - 1, int64_t(chunk.size())));
      size_t used = 0;
      while (used < n) used += st.Feed(chunk.data() + used, n - used).used;
      left -= int64_t(n);
    }
    state.ResumeTiming();
    auto r = st.Feed(chunk.data(), 1);
    if (!r.complete) state.SkipWithError("the split did not run");
  }
}
BENCHMARK(BM_SplitLargestDownload)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
