// Small helpers for the board tests: positions drawn as text, and an event log.
#pragma once

#include <string>
#include <vector>

#include "engine/goboard.h"

namespace bax::testutil {

// Rows from the top (row 1); 'X' black, 'O' white, anything else empty.
inline TBoardState StateFrom(const std::vector<std::string>& rows, TStone toMove = TStone::Black) {
  TBoardState s;
  InitBoardState(s);
  s.SideToMove = toMove;
  for (size_t y = 0; y < rows.size() && y < 19; ++y)
    for (size_t x = 0; x < rows[y].size() && x < 19; ++x) {
      const char c = rows[y][x];
      s.Points[y][x] = c == 'X' ? TStone::Black : c == 'O' ? TStone::White : TStone::Empty;
    }
  return s;
}

inline void Load(TGoBoard& b, const std::vector<std::string>& rows, TStone toMove = TStone::Black) {
  b.LoadState(StateFrom(rows, toMove));
}

// The first rows of the board as text, in the same letters.
inline std::vector<std::string> Rows(const TGoBoard& b, int height, int width) {
  std::vector<std::string> out;
  for (int y = 1; y <= height; ++y) {
    std::string r;
    for (int x = 1; x <= width; ++x) {
      const TStone s = b.Stone(x, y);
      r += s == TStone::Black ? 'X' : s == TStone::White ? 'O' : '.';
    }
    out.push_back(r);
  }
  return out;
}

inline const char* Name(TStone s) {
  switch (s) {
    case TStone::Empty: return "E";
    case TStone::Black: return "B";
    case TStone::White: return "W";
    default: return "C";
  }
}

// Every event as one text: "P x y mark stone" or "M x y count wc bc side fwd".
struct EventLog {
  std::vector<std::string> lines;
  void Attach(TGoBoard& b) {
    b.OnPointChange = [this](TGoBoard*, int x, int y, int mark, TStone s) {
      lines.push_back("P " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(mark) + " " +
                      Name(s));
    };
    b.OnMoved = [this](TGoBoard*, TMoveInfo& i, bool fwd) {
      lines.push_back("M " + std::to_string(i.X) + " " + std::to_string(i.Y) + " " + std::to_string(i.MoveCount) +
                      " " + std::to_string(i.WhiteCaptures) + " " + std::to_string(i.BlackCaptures) + " " +
                      Name(i.SideToMove) + (fwd ? " F" : " B"));
    };
  }
  int Moved() const {
    int n = 0;
    for (auto& l : lines) n += l[0] == 'M';
    return n;
  }
};

}  // namespace bax::testutil
