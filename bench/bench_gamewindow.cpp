// The game window's record view: loading a 450-move record and going to its end
// at cell 30, and one step forward or back with its redraw.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/gopaintbox.h"
#include "platform/codec.h"

namespace {

// The application is made on the first call and never freed; argc and argv are static because Qt
// needs them valid for as long as the application lives.
void EnsureApp() {
  static QApplication* app = [] {
    static int argc = 1;
    static char arg0[] = "bench_gamewindow";
    static char* argv[] = {arg0, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  (void)app;
}

// The install path and the record file name are set before the window is made. Cell 30 gives a
// board width of 30 * 19 = 570.
std::unique_ptr<bax::TBaxGoMainForm> MakeWindow() {
  EnsureApp();
  bax::InitBaxGlobal();
  bax::CriticalInfo.baxpath = BAX_BIN_DIR;
  bax::RecordFileName = std::string(BAX_TEST_DATA) + "/gibo/game450.bax";
  auto form = std::make_unique<bax::TBaxGoMainForm>();
  form->GoPaintBox->SetszBoard(30 * 19);
  bax::TBoardState empty;
  bax::InitBoardState(empty);
  form->EnterMode(bax::TWindowMode::RecordView, empty);
  return form;
}

void BM_LoadGame450AndGoToItsEnd(benchmark::State& state) {
  auto form = MakeWindow();
  for (auto _ : state) {
    // Each iteration reloads the whole record before going to its end. The counter is read after
    // the last load.
    form->LoadRecordFile(bax::MyId, true);
    form->Navigate(bax::TNavigation::Last);
    benchmark::DoNotOptimize(form->Board.GetMoveCount());
  }
  state.counters["moves"] = form->Board.GetMoveCount();
}
BENCHMARK(BM_LoadGame450AndGoToItsEnd)->Unit(benchmark::kMillisecond);

void BM_OneStepForwardAndBack(benchmark::State& state) {
  auto form = MakeWindow();
  form->LoadRecordFile(bax::MyId, true);
  // Two forward jumps first, so the steps run from inside the record.
  form->Navigate(bax::TNavigation::ForwardSteps);
  form->Navigate(bax::TNavigation::ForwardSteps);
  for (auto _ : state) {
    // Forward then back returns to the same position, so every iteration starts alike. That is why
    // each iteration counts as two items.
    form->Navigate(bax::TNavigation::ForwardOne);
    form->Navigate(bax::TNavigation::BackOne);
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_OneStepForwardAndBack)->Unit(benchmark::kMicrosecond);

}  // namespace
