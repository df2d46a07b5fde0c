// Feeding the lobby terminal: chat lines of Korean and ASCII with colour escapes,
// drawn through the bitmap-font renderer, and the view brought up to date after
// every chunk as a paint would. Goal: at least 8 MiB/s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <random>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/terminal.h"

namespace {

std::string ChatText(size_t bytes) {
  std::mt19937 rng(7);
  const std::string words[] = {"\xB9\xD9\xB5\xCF", "\xB4\xEB\xB1\xB9", "hello", "5K", "\xB0\xA1\xB3\xAA\xB4\xD9",
                               "go", "\xC8\xE6\xB9\xE9", "ok!", "\xA4\xD0\xA4\xD0"};
  const std::string colours[] = {"\x1b[1;33m", "\x1b[0m", "\x1b[32m", "\x1b[36;44m", ""};
  std::string s;
  while (s.size() < bytes) {
    s += colours[rng() % 5];
    s += "nick [5K] : ";
    int n = 3 + rng() % 8;
    for (int i = 0; i < n; ++i) s += words[rng() % 9] + " ";
    s += "\x1b[0m\r\n";
  }
  return s;
}

void BM_FeedChat(benchmark::State& state) {
  int argc = 1;
  char arg0[] = "bench";
  char* argv[] = {arg0};
  static QApplication* app = [&] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  (void)app;
  bax::InitBaxGlobal();
  bax::InitFontInfo(BAX_BIN_DIR);
  bax::TBackDraw renderer;
  bax::TTerminal term;
  term.Renderer = &renderer;
  term.resize(bax::TTerminal::kScrollBarW + 640, 25 * 16);
  term.show();
  const std::string text = ChatText(1 << 20);
  uint8_t lead = 0;
  for (auto _ : state) {
    // The writer takes at most 10,241 bytes a call, as the main window hands them over.
    for (size_t at = 0; at < text.size(); at += 10241) {
      bax::WriteTerminalText(term, std::string_view(text).substr(at, 10241), lead);
      benchmark::DoNotOptimize(term.View().constBits());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_FeedChat)->Unit(benchmark::kMillisecond);

// Escapes that a hostile server repeats: 1,000 times "ESC [ 9999 E" (with and
// without a scroll region) and 1,000 times "ESC [ 2 J", on a full screen. They
// should cost about what one of them costs to see.
void BM_RepeatedEscapes(benchmark::State& state) {
  bax::InitBaxGlobal();
  bax::InitFontInfo(BAX_BIN_DIR);
  bax::TBackDraw renderer;
  bax::TTerminal term;
  term.Renderer = &renderer;
  term.resize(bax::TTerminal::kScrollBarW + 640, 25 * 16);
  term.show();
  const char* escapes[] = {"\x1b[9999E", "\x1b[2J"};
  std::string text = state.range(1) ? "\x1b[3;10r" : "\x1b[r";
  for (int i = 0; i < 1000; ++i) text += escapes[state.range(0)];
  const std::string screen = ChatText(4000);
  uint8_t lead = 0;
  for (auto _ : state) {
    bax::WriteTerminalText(term, screen, lead);
    bax::WriteTerminalText(term, text, lead);
    benchmark::DoNotOptimize(term.View().constBits());
  }
}
BENCHMARK(BM_RepeatedEscapes)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Unit(benchmark::kMillisecond);

}  // namespace
