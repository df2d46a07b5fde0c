// Any bytes as a record file in the real game window (offscreen): loaded into its
// record view, walked to the end and back by moves, then node by node with board
// clicks (which show and end the commentaries on the way), and the view ended.
// One window, made at the first input, serves them all: each input's view
// ends before the next one loads its record into the same window.
#include <unistd.h>

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/gibo.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/recordviewer.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/ui.h"
#include "fuzz/fuzzapp.h"
#include "fuzz/fuzztemp.h"

namespace {

struct Window {
  platform::ScopedFakeClock clock{40'000'000};
  platform::ScopedScriptedUi ui;
  bax::TBaxGoMainForm* form = nullptr;
  std::string path;
};

// Made once and never freed: the process ends with them.
Window& TheWindow() {
  static Window* w = nullptr;
  if (!w) {
    bax::MakeFuzzApplication();
    bax::InitBaxGlobal();
    bax::GoMainFormInfo = bax::FirstRunGoMainFormInfo();
    bax::EnvSetInfo = bax::FirstRunEnvSetInfo();
    bax::CriticalInfo.baxpath = BAX_BIN_DIR;
    bax::CriticalInfo.gibodir = bax::FuzzTemp().Path().string();
    w = new Window;
    w->path = bax::FuzzTemp().File("recordview.bax");
    w->form = new bax::TBaxGoMainForm();
    w->form->resize(653, 519);
  }
  return *w;
}

// Clicks on the board until a click changes neither the cursor nor the mode.
void Walk(bax::TBaxGoMainForm& f, Qt::MouseButton button) {
  for (int guard = 0; guard < 4096; ++guard) {
    const bax::TGoNode* before = f.RecordList ? f.RecordList->Current : nullptr;
    const bax::TWindowMode mode = f.Mode;
    f.GPMouseDown(button, {}, 10, 10);
    if (f.Board.GetMoveCount() > bax::kMaxMoves) std::abort();
    if (f.Mode != bax::TWindowMode::ViewingCommentary && f.Mode != bax::TWindowMode::RecordView) std::abort();
    if ((f.RecordList ? f.RecordList->Current : nullptr) == before && f.Mode == mode) return;
  }
  std::abort();  // the record has fewer nodes than that
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Window& w = TheWindow();
  {
    std::ofstream out(w.path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(std::min<size_t>(size, 1 << 16)));
  }
  w.ui->errors.clear();
  bax::TBaxGoMainForm& f = *w.form;
  bax::OpenRecordView(f, w.path);
  if (f.Mode == bax::TWindowMode::RecordView && f.RecordList) {
    f.Navigate(bax::TNavigation::Last);
    f.Navigate(bax::TNavigation::First);
    Walk(f, Qt::LeftButton);
    Walk(f, Qt::RightButton);
    if (f.Mode == bax::TWindowMode::ViewingCommentary) f.GPMouseDown(Qt::RightButton, {}, 10, 10);
    // Back at the start: at most the first move on the board.
    if (f.Mode != bax::TWindowMode::RecordView || f.Board.GetMoveCount() > 1) std::abort();
    f.LeaveAllSubModes();
  }
  if (f.Mode != bax::TWindowMode::Live) std::abort();
  bax::GameWindowOpen = false;
  bax::CloseRecordView(f);
  // Everything the input made goes with it, not with the next one: the
  // fuzzer's leak check scans the whole heap after every input that leaves
  // more blocks than it found (a few runs a second). The record, and what
  // the event loop would have done meanwhile (repaints, deferred deletions,
  // the window system's answers to a show or hide), queued since no loop runs.
  f.RecordList.reset();
  QCoreApplication::processEvents();
  return 0;
}
