// Any bytes fed to the lobby terminal, at one of several sizes, in chunks, with
// the pointer moving over it. Inputs up to 64 KiB: the first byte picks the size,
// the first kilobyte goes in small chunks, the rest in chunks of up to 4 KiB as
// the main window hands them over.
#include <QApplication>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/terminal.h"
#include "fuzz/fuzzapp.h"

namespace {

struct Size {
  int cols, rows;
};
// The last ones: more rows than the tables hold, and a paint box so low that the
// desktop's font stands in for the bitmap fonts.
constexpr Size kSizes[] = {{80, 20}, {80, 5}, {47, 12}, {30, 9}, {79, 25}, {80, 70}, {80, 3}};

// Made once and never freed: the process ends with them.
bax::TTerminal& Term() {
  static bax::TTerminal* term = nullptr;
  if (!term) {
    bax::MakeFuzzApplication();
    bax::InitBaxGlobal();
    bax::InitFontInfo(BAX_BIN_DIR);
    try {
      bax::SharedBackDraw = new bax::TBackDraw();
    } catch (const std::exception&) {
    }
    term = new bax::TTerminal();
    if (bax::SharedBackDraw) term->Renderer = bax::SharedBackDraw;
    term->show();
  }
  return *term;
}

void Check(const bax::TTerminal& t) {
  if (t.CsrXPos() < 1 || t.CsrXPos() > 80 || t.CsrYPos() < 1 || t.CsrYPos() > t.Rows()) std::abort();
  if (t.Rows() < 5 || t.Rows() > bax::TTerminal::kMaxRows) std::abort();
  if ((t.Rows() + 1) * t.CellH() > bax::TTerminal::kImageH) std::abort();
  if (t.RegionBottom() > t.Rows()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bax::TTerminal& t = Term();
  if (size == 0) return 0;
  size = std::min<size_t>(size, 64 * 1024);
  const Size s = kSizes[data[0] % std::size(kSizes)];
  if (t.width() != bax::TTerminal::kScrollBarW + s.cols * 8 || t.height() != s.rows * 16)
    t.resize(bax::TTerminal::kScrollBarW + s.cols * 8, s.rows * 16);
  Check(t);
  uint8_t lead = 0;
  size_t at = 1;
  for (int chunk = 0; at < size; ++chunk) {
    const size_t n = at < 1024 ? 1 + data[at] % 64 : 1 + (data[at] * 16 + data[(at + 1) % size]) % 4096;
    std::string_view text(reinterpret_cast<const char*>(data) + at, std::min(n, size - at));
    bax::WriteTerminalText(t, text, lead);
    at += n;
    Check(t);
    if (chunk % 4 == 0) {
      int x = static_cast<int>(data[at % size]) * 3, y = static_cast<int>(data[(at + 1) % size]) * 4;
      t.PaintBoxMouseMove(x, y);
      if (data[at % size] & 1) {
        t.PaintBoxMouseDown(Qt::LeftButton, x, y);
        t.PaintBoxMouseUp(Qt::LeftButton);
      }
    }
    if (chunk % 16 == 15 && t.GetSBarMax() > 0) t.ScrollBarScroll(data[at % size] % (t.GetSBarMax() + 1));
  }
  if (t.View().isNull()) std::abort();
  t.PaintBoxPaint();
  return 0;
}
