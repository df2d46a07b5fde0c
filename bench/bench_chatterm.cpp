// Writing chat lines into the game window's chat view: one renderer call per
// line and one picture copy per scroll.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <random>
#include <string>
#include <vector>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/chatterm.h"

namespace {

std::vector<std::string> ChatLines(int count) {
  std::mt19937 rng(11);
  const std::string words[] = {"\xB9\xD9\xB5\xCF", "\xB4\xEB\xB1\xB9", "hello", "5K", "\xB0\xA1\xB3\xAA\xB4\xD9",
                               "go", "\xC8\xE6\xB9\xE9", "ok!", "\xA4\xD0\xA4\xD0"};
  std::vector<std::string> lines;
  for (int k = 0; k < count; ++k) {
    std::string s = "nick [5K] : ";
    int n = 3 + rng() % 12;
    for (int i = 0; i < n; ++i) s += words[rng() % 9] + " ";
    lines.push_back(s);
  }
  return lines;
}

// The widgets need one application for the whole run.
void EnsureApp() {
  static int argc = 1;
  static char arg0[] = "bench";
  static char* argv[] = {arg0};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  (void)app;
}

void BM_WriteChatLines(benchmark::State& state) {
  EnsureApp();
  bax::InitBaxGlobal();
  bax::InitFontInfo(BAX_BIN_DIR);
  bax::TBackDraw renderer;
  bax::TChatTerm term;
  term.Renderer = &renderer;
  term.resize(bax::TChatTerm::kScrollBarW + 640, 20 * 16);
  term.show();
  const std::vector<std::string> lines = ChatLines(1000);
  size_t i = 0;
  for (auto _ : state) {
    term.WriteText(lines[i], true);
    i = (i + 1) % lines.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteChatLines);

// A full redraw from the cells, as every paint and every scroll-back move does.
void BM_RedrawView(benchmark::State& state) {
  EnsureApp();
  bax::InitBaxGlobal();
  bax::InitFontInfo(BAX_BIN_DIR);
  bax::TBackDraw renderer;
  bax::TChatTerm term;
  term.Renderer = &renderer;
  term.resize(bax::TChatTerm::kScrollBarW + 640, 20 * 16);
  term.show();
  for (const std::string& l : ChatLines(40)) term.WriteText(l, true);
  for (auto _ : state) term.PaintBoxPaint();
}
BENCHMARK(BM_RedrawView);

}  // namespace

