// DrawString of one full 80-column terminal line, mixed Korean and ASCII, in each
// raster mode, and cut by each edge of the target. Goal: under 6 microseconds a
// line in every mode and every cut.
#include <benchmark/benchmark.h>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "platform/codec.h"

namespace {

std::string Line() {
  std::string s = platform::Utf8ToCp949("[대국실 3] 흑 5K 홍길동 : 잘 부탁드립니다~ 좋은 바둑 둡시다 (komi 6.5) ");
  while (s.size() < 80) s += '.';
  if (s.size() > 80) s.resize(80);
  return s;
}

void BM_DrawString(benchmark::State& state) {
  static bax::TBackDraw* bd = [] {
    bax::InitBaxGlobal();
    bax::InitFontInfo(BAX_BIN_DIR);
    return new bax::TBackDraw();
  }();
  platform::TBitmap target(640, 16);
  const std::string line = Line();
  const int mode = static_cast<int>(state.range(0));
  for (auto _ : state) {
    bd->DrawString(target.Canvas(), 0, 0, mode, 7, 10, line);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawString)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

// The same line cut by an edge of the target: 0 the left, 1 the top, 2 the right.
void BM_DrawStringCut(benchmark::State& state) {
  static bax::TBackDraw* bd = [] {
    bax::InitBaxGlobal();
    bax::InitFontInfo(BAX_BIN_DIR);
    return new bax::TBackDraw();
  }();
  const int edge = static_cast<int>(state.range(1));
  platform::TBitmap target(edge == 2 ? 600 : 640, 16);
  const std::string line = Line();
  const int mode = static_cast<int>(state.range(0));
  for (auto _ : state) {
    bd->DrawString(target.Canvas(), edge == 0 ? -4 : 0, edge == 1 ? -5 : 0, mode, 7, 10, line);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawStringCut)->ArgsProduct({{1, 2, 3, 4}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

}  // namespace
