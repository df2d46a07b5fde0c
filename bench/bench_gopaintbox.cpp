// The board view: a full redraw of a board of numbered stones at the largest
// sprite size, and the redraw of one point after a move.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "gamewindow/boardpictures.h"
#include "gamewindow/gopaintbox.h"

namespace {

// The widgets need one application for the whole run.
void EnsureApp() {
  static QApplication* app = [] {
    static int argc = 1;
    static char arg0[] = "bench_gopaintbox";
    static char* argv[] = {arg0, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
}

// 361 stones, numbered 1 to 361, at cell 39.
void FullBoard(bax::TGoPaintBox& view) {
  view.SetszBoard(39 * 19 + 1);
  view.SetszBoard(39 * 19);
  bax::TPointGrid stones{};
  bax::TMarkGrid marks{};
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 19; ++x) {
      stones[y][x] = (x + y) % 2 ? bax::TStone::White : bax::TStone::Black;
      marks[y][x] = y * 19 + x + 1;
    }
  view.SetStones(stones);
  view.SetMarks(marks);
}

void BM_FullRedraw361NumberedStonesCell39(benchmark::State& state) {
  EnsureApp();
  bax::TGoPaintBox view;
  view.SetBoardImage(bax::LoadBoardPicture(BAX_BIN_DIR, "GoBoard.bmp"));
  bax::LoadStonePictures(view, BAX_BIN_DIR);
  FullBoard(view);
  for (auto _ : state) {
    view.DrawBoard();
    benchmark::DoNotOptimize(view.Image().constBits());
  }
}
BENCHMARK(BM_FullRedraw361NumberedStonesCell39)->Unit(benchmark::kMillisecond);

void BM_OnePointRedrawCell39(benchmark::State& state) {
  EnsureApp();
  bax::TGoPaintBox view;
  view.SetBoardImage(bax::LoadBoardPicture(BAX_BIN_DIR, "GoBoard.bmp"));
  bax::LoadStonePictures(view, BAX_BIN_DIR);
  FullBoard(view);
  int n = 0;
  for (auto _ : state) {
    // A move with its number, then the stone taken off again (grid and star back).
    view.PutStone(bax::TStone::Black, 10, 10, 257);
    view.PutStone(bax::TStone::Empty, 4, 4, 0);
    ++n;
  }
  state.SetItemsProcessed(2 * n);
}
BENCHMARK(BM_OnePointRedrawCell39)->Unit(benchmark::kMicrosecond);

}  // namespace
