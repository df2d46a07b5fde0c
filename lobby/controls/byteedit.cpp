/*
 * Keeps a line edit's text within a CP949 byte limit. Each text change is measured by encoding the
 * text to CP949. A text that is too long is replaced by its longest prefix that fits, and the
 * cursor stays where it can.
 */
#include "lobby/controls/byteedit.h"

#include "engine/cp949.h"
#include "platform/codec.h"

namespace bax {

QString CutToBytes(const QString& text, int maxBytes) {
  const std::string bytes = platform::UnicodeToCp949(text);
  if (int(bytes.size()) <= maxBytes) return text;
  return platform::Cp949ToUnicode(CutCp949(bytes, size_t(maxBytes < 0 ? 0 : maxBytes)));
}

TByteLimitEdit::TByteLimitEdit(int maxBytes, QWidget* parent) : QLineEdit(parent), max_bytes_(maxBytes) {
  connect(this, &QLineEdit::textChanged, this, [this] { Cut(); });
}

void TByteLimitEdit::Cut() {
  // setText below emits textChanged again, and this flag stops that second call from cutting anew.
  if (cutting_) return;
  const QString t = text();
  const QString cut = CutToBytes(t, max_bytes_);
  if (cut == t) return;
  cutting_ = true;
  const int pos = std::min<int>(cursorPosition(), cut.size());
  setText(cut);
  setCursorPosition(pos);
  cutting_ = false;
}

std::string TByteLimitEdit::Bytes() const { return platform::UnicodeToCp949(text()); }

void TByteLimitEdit::SetBytes(const std::string& bytes) { setText(platform::Cp949ToUnicode(bytes)); }

}  // namespace bax
