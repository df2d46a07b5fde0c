// Any bytes fed to the lobby terminal, in chunks, with the pointer moving over it.
#include <QApplication>
#include <cstdint>
#include <cstdlib>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/terminal.h"

namespace {

// Made once and never freed: the process ends with them.
bax::TTerminal& Term() {
  static bax::TTerminal* term = nullptr;
  if (!term) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char arg0[] = "fuzz";
    static char* argv[] = {arg0, nullptr};
    new QApplication(argc, argv);
    bax::InitBaxGlobal();
    bax::InitFontInfo(BAX_BIN_DIR);
    try {
      bax::SharedBackDraw = new bax::TBackDraw();
    } catch (const std::exception&) {
    }
    term = new bax::TTerminal();
    if (bax::SharedBackDraw) term->Renderer = bax::SharedBackDraw;
    term->resize(bax::TTerminal::kScrollBarW + 640, 20 * 16);
    term->show();
  }
  return *term;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bax::TTerminal& t = Term();
  size = std::min<size_t>(size, 1024);
  uint8_t lead = 0;
  size_t at = 0;
  while (at < size) {
    size_t n = 1 + data[at] % 64;
    std::string_view chunk(reinterpret_cast<const char*>(data) + at, std::min(n, size - at));
    bax::WriteTerminalText(t, chunk, lead);
    at += n;
    int x = static_cast<int>(data[at % size]) * 3, y = static_cast<int>(data[(at + 1) % size]) * 2;
    t.PaintBoxMouseMove(x, y);
    if (data[at % size] & 1) {
      t.PaintBoxMouseDown(Qt::LeftButton, x, y);
      t.PaintBoxMouseUp(Qt::LeftButton);
    }
    if (t.CsrXPos() < 1 || t.CsrXPos() > 80 || t.CsrYPos() < 1 || t.CsrYPos() > t.Rows()) std::abort();
  }
  return 0;
}
