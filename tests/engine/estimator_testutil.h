// Small helpers for the capture reader and estimator tests.
#pragma once

#include <initializer_list>
#include <string_view>

#include "engine/capturereader.h"

namespace bax::testing {

// Draws rows of 'B', 'W' and '.' onto Board, the first row at (top, left).
inline void Draw(TCharBoard& board, int top, int left, std::initializer_list<std::string_view> rows) {
  int r = top;
  for (std::string_view row : rows) {
    for (int i = 0; i < static_cast<int>(row.size()); ++i) {
      const int c = left + i;
      if (!TCharBoard::OnBoard(r, c)) continue;
      const char ch = row[i];
      board(r, c) = (ch == 'B' || ch == 'W') ? ch : '-';
    }
    ++r;
  }
}

inline TCharBoard Diagram(int top, int left, std::initializer_list<std::string_view> rows) {
  TCharBoard b;
  Draw(b, top, left, rows);
  return b;
}

inline int Pt(int row, int column) { return TCharBoard::Index(row, column); }

}  // namespace bax::testing
