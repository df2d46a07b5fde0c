// What the two text views share: the character cell, the ring of lines that
// left the screen, the rule that cuts a row into drawn pieces, and the copies
// between their off-screen pictures.
#pragma once

#include <QImage>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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

// A ring of Slots line slots that keeps at most Slots - 1 lines; the scroll bar's
// maximum is the number kept.
template <int Slots>
class TRowHistory {
 public:
  // Keeps a copy of the row as the newest line. False when the oldest line was
  // dropped to make room (the count stays).
  bool Push(const TTermRow& row) {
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

 private:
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
