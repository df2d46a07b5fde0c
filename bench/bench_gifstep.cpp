// One animation step of the picture control on the largest screen it takes
// (1024 x 1024) with a small moving frame, shown stretched in a banner-sized
// control: the cost follows the frame and the control, not the screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>

#include "foundation/gifimage.h"
#include "tests/foundation/gif_fixtures.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_gifstep";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

void BM_StepOnALargeScreen(benchmark::State& state) {
  App();
  giffix::Frame full = giffix::Solid(0, 0, 1024, 1024, 3);
  giffix::Frame dot = giffix::Solid(500, 500, 16, 16, 1);
  dot.control = true;
  dot.disposal = 2;
  giffix::Frame other = dot;
  other.left = 520;
  const std::string file = giffix::Gif("89a", 1024, 1024, giffix::Rgbk(), {full, dot, other});
  bax::TGIFImage g;
  g.resize(180, 40);
  g.SetStretch(true);
  g.LoadFromBytes(QByteArray(file.data(), static_cast<qsizetype>(file.size())));
  int frame = 2;
  for (auto _ : state) {
    frame = 5 - frame;  // 2, 3, 2, ...: the small frames after the full one
    g.SetCurrentFrame(frame);
  }
  benchmark::DoNotOptimize(g.Canvas().constBits());
}
BENCHMARK(BM_StepOnALargeScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
