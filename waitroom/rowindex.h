// The index the two waiting-room lists keep beside their row tables: for each
// room or user, the row that lists it, so a change finds its row at once.
#pragma once

#include <algorithm>
#include <vector>

namespace bax {

// The row of the first `count` rows that lists `id`, -1 when none does.
inline int IndexedRow(const std::vector<int>& rowOf, const std::vector<int>& rows, int count, int id) {
  if (id < 0 || id >= int(rowOf.size())) return -1;
  int r = rowOf[id];
  return r >= 0 && r < count && rows[r] == id ? r : -1;
}

// The index made anew from the first `count` rows; an id listed twice gets its first row.
inline void IndexAllRows(std::vector<int>& rowOf, const std::vector<int>& rows, int count) {
  std::fill(rowOf.begin(), rowOf.end(), -1);
  for (int i = count - 1; i >= 0; --i)
    if (rows[i] >= 0 && rows[i] < int(rowOf.size())) rowOf[rows[i]] = i;
}

// The selected row after row `removed` was taken out by moving the last row
// (`last`) into its place: the selection stays with what it selected, and is
// cleared when that is what went (never left on a row past the list's end).
inline int SelectionAfterRemoval(int selected, int removed, int last) {
  if (selected == removed || selected > last) return -1;
  return selected == last ? removed : selected;
}

}  // namespace bax
