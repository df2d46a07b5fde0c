// The rows of the waiting room's two lists: each list's table of rows (room
// or user indexes, -1 an empty slot), the index beside it that finds the row
// of a room or user at once, and the row updates both lists make on their
// list box alike: a row appended at the end, a row removed by moving the last
// row into its place, the surplus strings trimmed, and rows held undrawn while
// the window reads a slice of packets.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace bax {

class TOwnerListBox;

// The selected row after row `removed` was taken out by moving the last row
// (`last`) into its place: the selection stays with what it selected, and is
// cleared when that is what went (never left on a row past the list's end).
inline int SelectionAfterRemoval(int selected, int removed, int last) {
  if (selected == removed || selected > last) return -1;
  return selected == last ? removed : selected;
}

// The row updates both lists share, over a list's row table (`rows`, the first
// `count` of them shown; -1 an empty slot). An id listed twice (rows are
// appended without a check) is found at its first row, and stays findable at
// the other once that one is removed.
class TRowIndex {
 public:
  // For ids 0..ids-1.
  void Reset(int ids) {
    row_of_.assign(static_cast<size_t>(std::max(0, ids)), -1);
    duplicate_ = false;
  }

  // The first of the shown rows that lists `id`, -1 when none does.
  int RowOf(const std::vector<int>& rows, int count, int id) const {
    if (id < 0 || id >= int(row_of_.size())) return -1;
    const int r = row_of_[id];
    return r >= 0 && r < count && rows[r] == id ? r : -1;
  }

  // Made anew from the shown rows (after a fill or a sort).
  void Rebuild(const std::vector<int>& rows, int count) {
    std::fill(row_of_.begin(), row_of_.end(), -1);
    duplicate_ = false;
    for (int i = count - 1; i >= 0; --i) {
      if (!Known(rows[i])) continue;
      if (row_of_[rows[i]] >= 0) duplicate_ = true;
      row_of_[rows[i]] = i;
    }
  }

  // `id` as a new last row; false when the table is full.
  bool Append(std::vector<int>& rows, int& count, int id) {
    if (count >= int(rows.size())) return false;
    const bool listed = RowOf(rows, count, id) >= 0;
    if (listed) duplicate_ = true;
    rows[count++] = id;
    if (Known(id) && !listed) row_of_[id] = count - 1;
    return true;
  }

  // Row `row` taken out by moving the last row into its place.
  void Remove(std::vector<int>& rows, int& count, int row) {
    if (row < 0 || row >= count) return;
    const int last = count - 1;
    const int gone = rows[row], moved = rows[last];
    rows[row] = moved;
    rows[last] = -1;
    count = last;
    if (duplicate_) {
      Rebuild(rows, count);
      return;
    }
    if (Known(gone) && row_of_[gone] == row) row_of_[gone] = -1;
    if (row < count && Known(moved)) row_of_[moved] = row;
  }

  // Rows a and b change places.
  void Swap(std::vector<int>& rows, int count, int a, int b) {
    std::swap(rows[a], rows[b]);
    Rebuild(rows, count);
  }

  // Some id stands in two of the shown rows.
  bool Duplicate() const { return duplicate_; }

 private:
  bool Known(int id) const { return id >= 0 && id < int(row_of_.size()); }
  std::vector<int> row_of_;  // id -> its first row, -1 when not listed
  bool duplicate_ = false;
};

// A list's row updates, over its row table (`rows`, the first `count` of them
// shown) and its list box. `redraw` draws one row anew.
class TListRows {
 public:
  TListRows(TOwnerListBox* list, std::vector<int>& rows, int& count, std::function<void(int row)> redraw)
      : list_(list), rows_(rows), count_(count), redraw_(std::move(redraw)) {}
  TListRows(const TListRows&) = delete;
  TListRows& operator=(const TListRows&) = delete;

  // For ids 0..ids-1, all rows empty.
  void Reset(int ids) {
    rows_.assign(static_cast<size_t>(std::max(0, ids)), -1);
    index_.Reset(ids);
  }
  int RowOf(int id) const { return index_.RowOf(rows_, count_, id); }
  // After the rows were filled or sorted anew.
  void Reindex() { index_.Rebuild(rows_, count_); }
  bool Duplicate() const { return index_.Duplicate(); }
  void Swap(int a, int b) { index_.Swap(rows_, count_, a, b); }

  // A new last row (and a string when the list box has no spare one), drawn.
  void Append(int id);
  // Row `row` goes: the last row moves into its place and is drawn there, the
  // selection stays with what it selected, the former last row is cleared.
  void Remove(int row);
  // Surplus strings go (from the front) once more than `spare` are left over.
  void Trim(int spare);
  int TopRow() const;
  void RestoreTop(int top);

  // While held, rows are kept up to date but not drawn.
  bool Held() const { return hold_; }
  // A drawing skipped while held: the list is repainted on release.
  void RepaintLater() { repaint_due_ = true; }
  // Holds or releases; true when the release owes the list a repaint.
  bool Hold(bool hold) {
    hold_ = hold;
    if (hold || !repaint_due_) return false;
    repaint_due_ = false;
    return true;
  }

 private:
  TOwnerListBox* list_;
  std::vector<int>& rows_;
  int& count_;
  std::function<void(int)> redraw_;
  TRowIndex index_;
  bool hold_ = false, repaint_due_ = false;
};

}  // namespace bax
