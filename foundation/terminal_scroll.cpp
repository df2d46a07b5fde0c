// Scrolling the terminal's rows: one line, or many at once at the cost of what
// is left to see. Regions are taken as the escapes give them; rows outside the
// screen count as blank and are never written.
#include <QScrollBar>
#include <algorithm>

#include "foundation/terminal.h"

namespace bax {

// The rows' side of k scrolls of a..b: the lines that leave go to the history,
// the rest move up and blank rows come in at b.
void TTerminal::ScrollCells(int a, int b, int k) {
  const TTermRow blank = BlankRow();
  const int n = std::max(b - a + 1, 1);
  // Past this many, every line that goes to the history is blank and the history
  // holds nothing else: more would change nothing.
  const int pushes = std::min(k, n + kHistorySlots);
  // The line that leaves is the one that has moved up to row a by then; an
  // inverted region moves nothing, so it is row a every time.
  back_.Push(pushes, [&](int i) -> const TTermRow& {
    return a > b ? RowOrBlank(a, blank) : a >= 1 && a + i <= b ? RowOrBlank(a + i, blank) : blank;
  });
  // As PushHistory leaves it, once for all of them.
  shown_pos_ = back_.Max();
  at_bottom_ = true;
  if (a > b) {
    // An inverted region: row a leaves, row b is blanked, nothing moves.
    if (b >= 1 && b <= rows_) screen_[b] = blank;
    return;
  }
  const int s = std::min(k, n);
  for (int r = std::max(a, 1); r <= std::min(b, rows_); ++r) screen_[r] = r + s <= b ? RowOrBlank(r + s, blank) : blank;
}

void TTerminal::ScrollUp(int a, int b) { ScrollUpMany(a, b, 1); }

void TTerminal::ScrollUpMany(int a, int b, int k) {
  if (k < 1) return;
  ScrollCells(a, b, k);
  if (a == 1 && b == rows_) {
    // Whole-screen scrolls are shown in batches; the picture must keep room for the
    // live rows below the pending ones. Of the rows that come in, only those still
    // on the screen at the end, or in the last batch shown on the way, are drawn.
    // Step j brings in the row of picture cell (start + j + Rows); a batch is
    // shown whenever the pending rows reach what the picture has room for.
    const int room = kImageH / cell_h_ - rows_;
    const int start = image_top_ + pending_scroll_;
    const int first_batch = std::max(0, room - pending_scroll_);
    const int last_batch = first_batch < k ? first_batch + (k - 1 - first_batch) / room * room : -1;
    auto fill = [&](int from, int to) {
      for (int j = std::max(from, 0); j < to; ++j) FillSlotCells((start + j + rows_) % ring_, 1, kMaxCols);
    };
    if (last_batch >= 0) {
      fill(last_batch - rows_, last_batch);
      image_top_ = (start + last_batch) % ring_;
      pending_scroll_ = 0;
      CopyRowsToView(1, rows_);
      pending_scroll_ = k - last_batch;
      fill(std::max(k - rows_, last_batch), k);
    } else {
      pending_scroll_ += k;
      fill(k - rows_, k);
    }
  } else {
    RefreshDisplay();
    RedrawRows(a, b);
  }
  if (OnChange)
    for (int j = 0; j < k; ++j) OnChange(this);
}

}  // namespace bax
