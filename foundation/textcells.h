// What the two text views share: the character cell, the scroll-back of lines
// that left the screen, the rule that cuts a row into drawn pieces, and the copies
// between their off-screen pictures.
#pragma once

#include <QImage>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace bax {

struct TTermCell {
  uint8_t Char = 0;  // 0 empty; a double-byte character: lead here, trail in the cell to the right
  uint8_t RunMark = 0;  // 1 where a drawn run of text begins
  uint8_t Fg = 15;
  uint8_t Bg = 10;
  bool operator==(const TTermCell&) const = default;
};
using TTermRow = std::array<TTermCell, 80>;

// The scroll-back of a text view: a ring of Slots line slots that keeps at most
// Slots - 1 lines that left the screen, and the scroll bar over them (its
// maximum the number kept; at the maximum the live screen shows). The view
// hears only of the user's moves of the bar, never of its own.
template <int Slots>
class TScrollBack {
 public:
  // The bar is made on `owner`; `scrolled` runs when the user moves it.
  TScrollBack(QWidget* owner, std::function<void(int pos)> scrolled) : bar_(new QScrollBar(Qt::Vertical, owner)) {
    bar_->setRange(0, 0);
    bar_->setSingleStep(1);
    bar_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(bar_, &QScrollBar::valueChanged, owner, [this, scrolled = std::move(scrolled)](int v) {
      if (!by_program_) scrolled(v);
    });
  }
  TScrollBack(const TScrollBack&) = delete;
  TScrollBack& operator=(const TScrollBack&) = delete;

  QScrollBar* Bar() const { return bar_; }
  int Max() const { return bar_->maximum(); }
  int Pos() const { return bar_->value(); }
  // The program's move of the bar.
  void SetBar(int max, int pos) {
    by_program_ = true;
    bar_->setMaximum(max);
    bar_->setValue(pos);
    by_program_ = false;
  }

  // Keeps a copy of the row as the newest line, and the bar goes to the live screen.
  void Push(const TTermRow& row) {
    Push(1, [&](int) -> const TTermRow& { return row; });
  }
  // The same for n rows, row(0) first; the bar is set once for all of them.
  template <typename Row>
  void Push(int n, Row&& row) {
    int max = Max();
    for (int i = 0; i < n; ++i)
      if (Keep(row(i))) ++max;
    SetBar(max, max);
  }

  // Rows 1..rows of `display` as the bar shows them: the kept lines above the
  // screen's first rows when scrolled back, else the screen itself.
  template <size_t N>
  void Show(std::array<TTermRow, N>& display, const std::array<TTermRow, N>& screen, int rows) const {
    const int max = Max(), pos = Pos();
    if (pos == max) {
      std::copy(screen.begin() + 1, screen.begin() + rows + 1, display.begin() + 1);
      return;
    }
    const int k = std::min(max - pos, rows);
    for (int i = 1; i <= k; ++i) display[i] = Line(pos, i);
    for (int i = k + 1; i <= rows; ++i) display[i] = screen[i - k];
  }

 private:
  // False when the oldest line was dropped to make room (the count stays).
  bool Keep(const TTermRow& row) {
    // The slots are made with the first line: a view that never scrolls needs none.
    if (!rows_) rows_ = std::make_unique<std::array<TTermRow, Slots>>();
    last_ = (last_ + 1) % Slots;
    bool grew = true;
    if (last_ == first_) {
      first_ = (first_ + 1) % Slots;
      grew = false;
    }
    (*rows_)[last_] = row;
    return grew;
  }
  // Line i (1-based) of those shown above the screen at scroll position pos.
  const TTermRow& Line(int pos, int i) const {
    static const TTermRow kEmpty{};
    return rows_ ? (*rows_)[((pos + first_) % Slots + i) % Slots] : kEmpty;
  }

  QScrollBar* bar_;
  bool by_program_ = false;
  std::unique_ptr<std::array<TTermRow, Slots>> rows_;
  int first_ = 0, last_ = 0;
};

// The renderer's mode for a run: 1 the default colours (white text over the
// background), 2 the defaults reversed, else 3 (fg on bg).
inline int RunMode(uint8_t fg, uint8_t bg, uint8_t defaultFg, uint8_t defaultBg) {
  if (bg == defaultBg && fg == defaultFg) return 1;
  if (fg == defaultBg && bg == defaultFg) return 2;
  return 3;
}

// Cuts columns 1..cols of a row into the pieces that are drawn: a piece begins
// at a run mark or at the first character after an empty cell, so every
// character is drawn at its own column. draw(first column from 0, text).
template <typename Draw>
void ForEachPiece(const TTermRow& row, int cols, Draw&& draw) {
  cols = std::clamp(cols, 0, static_cast<int>(row.size()));
  int x = 0;
  while (x < cols) {
    if (row[x].Char == 0) {
      ++x;
      continue;
    }
    int start = x;
    std::string text;
    do {
      text += static_cast<char>(row[x].Char);
      ++x;
    } while (x < cols && row[x].Char != 0 && row[x].RunMark == 0);
    draw(start, text);
  }
}

// Moves the pixel rows [from, from + height) of a 32-bit image up to row 0, width
// pixels of each. Plain memory moves: this runs once per batch of scrolled lines.
inline void ShiftImageUp(QImage& img, int from, int height, int width) {
  if (from <= 0) return;
  height = std::min(height, img.height() - from);
  width = std::min(width, img.width());
  for (int i = 0; i < height; ++i)
    std::memmove(img.scanLine(i), img.constScanLine(from + i), static_cast<size_t>(width) * 4);
}

// Copies height pixel rows of src from sy to dst at dy, width pixels from the
// left; both are 32-bit images. Clipped to both.
inline void CopyImageRows(QImage& dst, int dy, const QImage& src, int sy, int height, int width) {
  height = std::min({height, src.height() - sy, dst.height() - dy});
  width = std::min({width, src.width(), dst.width()});
  if (height <= 0 || width <= 0 || sy < 0 || dy < 0) return;
  for (int i = 0; i < height; ++i)
    std::memcpy(dst.scanLine(dy + i), src.constScanLine(sy + i), static_cast<size_t>(width) * 4);
}

}  // namespace bax
