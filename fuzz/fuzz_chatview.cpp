// Other users' texts in the game window's chat view and in a memo window: any
// bytes, cut into lines (each ended or not by the writer's new line) and
// written into a chat view of one of several sizes, the scroll bar moved now and
// then; every line also goes to a memo window as a received memo. The cursor
// stays on the screen and the memo keeps no more lines than it may.
#include <QApplication>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/chatterm.h"
#include "lobby/windows/memoform.h"
#include "fuzz/fuzzapp.h"

namespace {

struct Views {
  bax::TChatTerm* chat = nullptr;
  bax::TMemoForm* memo = nullptr;
};

struct Size {
  int w, h;
};
// Wide and narrow, tall and as low as the splitter lets it get.
constexpr Size kSizes[] = {{658, 400}, {330, 120}, {140, 20}, {658, 1700}, {60, 60}};

// Made once and never freed: the process ends with them.
Views& TheViews() {
  static Views* v = nullptr;
  if (!v) {
    bax::MakeFuzzApplication();
    bax::InitBaxGlobal();
    bax::InitFontInfo(BAX_BIN_DIR);
    try {
      bax::SharedBackDraw = new bax::TBackDraw();
    } catch (const std::exception&) {
    }
    v = new Views;
    v->chat = new bax::TChatTerm();
    v->chat->Renderer = bax::SharedBackDraw;
    v->chat->show();
    v->memo = new bax::TMemoForm();
    v->memo->StartMemo(2, "opp");
  }
  return *v;
}

void Check(const bax::TChatTerm& t) {
  if (t.Cols() < 1 || t.Cols() > bax::TChatTerm::kMaxCols || t.Rows() < 1 || t.Rows() > bax::TChatTerm::kMaxRows)
    std::abort();
  // After a narrowing the cursor may stand past the last column; the next character wraps.
  if (t.CsrXPos() < 1 || t.CsrXPos() > bax::TChatTerm::kMaxCols + 1 || t.CsrYPos() < 1 || t.CsrYPos() > t.Rows()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Views& v = TheViews();
  if (size == 0) return 0;
  size = std::min<size_t>(size, 64 * 1024);
  const Size s = kSizes[data[0] % std::size(kSizes)];
  if (v.chat->width() != s.w || v.chat->height() != s.h) v.chat->resize(s.w, s.h);
  Check(*v.chat);
  std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (int n = 0; !in.empty(); ++n) {
    const size_t end = in.find('\n');
    const std::string_view line = in.substr(0, end);
    in = end == std::string_view::npos ? std::string_view() : in.substr(end + 1);
    // A line that ends in a tab is written without the new line.
    const bool newLine = line.empty() || line.back() != '\t';
    v.chat->WriteText(line, newLine);
    Check(*v.chat);
    if (n % 8 == 7 && v.chat->GetSBarMax() > 0) v.chat->ScrollBarScroll(uint8_t(line.empty() ? 0 : line[0]) % (v.chat->GetSBarMax() + 1));
    v.memo->AddReceived(std::string(line));
  }
  if (v.chat->View().isNull()) std::abort();
  v.chat->PaintBoxPaint();
  if (QPlainTextEdit* box = v.memo->findChild<QPlainTextEdit*>())
    if (box->blockCount() > bax::TMemoForm::kMaxLines) std::abort();
  return 0;
}
