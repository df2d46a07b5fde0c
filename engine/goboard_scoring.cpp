// Board model: dead groups, the territory count and the board's text codes.
#include "engine/goboard.h"

#include <algorithm>
#include <array>

#include "engine/codes.h"

namespace bax {
namespace {

// Turns 1-based (x, y) into a 0-based flat index. ForNeighbours splits the index back into x and y
// and visits only the orthogonal neighbours that stay on the board; for example, p 0 visits only
// the points below and to the right.
inline int Index(int x, int y) { return (y - 1) * kBoardSize + (x - 1); }

template <typename Visit>
inline void ForNeighbours(int p, Visit&& visit) {
  const int x = p % kBoardSize, y = p / kBoardSize;
  if (y > 0) visit(p - kBoardSize);
  if (x > 0) visit(p - 1);
  if (y < kBoardSize - 1) visit(p + kBoardSize);
  if (x < kBoardSize - 1) visit(p + 1);
}

// Two letters, column first, then row.
std::string PointLetters(int x, int y) { return IntToLetter(x) + IntToLetter(y); }

}  // namespace

// Every stone of the clicked colour reachable through its own stones and empty
// points: the whole of it inside the region the other colour encloses.
void TGoBoard::CollectDeadGroup(int AX, int AY) {
  const TStone c = Points[AY - 1][AX - 1];
  TStone* copy = &copy_[0][0];
  // The walk marks visited points Check on this copy, so Points itself stays unchanged.
  copy_ = Points;
  work_.clear();
  group_.clear();
  const int start = Index(AX, AY);
  copy[start] = TStone::Check;
  work_.push_back(static_cast<std::int16_t>(start));
  group_.push_back(static_cast<std::int16_t>(start));
  while (!work_.empty()) {
    const int p = work_.back();
    work_.pop_back();
    ForNeighbours(p, [&](int q) {
      const TStone s = copy[q];
      // A stone of the other colour stops the walk; empty points are crossed but never added to
      // group_.
      if (s != c && s != TStone::Empty) return;
      copy[q] = TStone::Check;
      work_.push_back(static_cast<std::int16_t>(q));
      if (s == c) group_.push_back(static_cast<std::int16_t>(q));
    });
  }
}

bool TGoBoard::ToggleDeadGroup(int AX, int AY, bool Apply) {
  if (!InBoard(AX, AY)) return false;
  const TStone c = Points[AY - 1][AX - 1];
  if (c != TStone::Black && c != TStone::White) return false;
  const int clicked = Marks[AY - 1][AX - 1];
  // Clicking a group that already carries an area mark clears it; otherwise the group takes the
  // other colour's area mark, so a Black group becomes WhiteAreaMark.
  const int m = (clicked == BlackAreaMark || clicked == WhiteAreaMark) ? 0
                : c == TStone::Black                                   ? WhiteAreaMark
                                                                       : BlackAreaMark;

  CollectDeadGroup(AX, AY);

  // With Apply, clicking a marked group takes its stones off as prisoners; a first click only
  // marks them.
  const bool remove = Apply && m == 0;
  for (int p : group_) {
    const int gx = p % kBoardSize + 1, gy = p / kBoardSize + 1;
    Marks[gy - 1][gx - 1] = m;
    // The stones go as prisoners whether or not anyone watches the points.
    if (remove) {
      if (Points[gy - 1][gx - 1] == TStone::Black)
        ++WhiteCaptures;
      else
        ++BlackCaptures;
      Points[gy - 1][gx - 1] = TStone::Empty;
    }
    // The callback receives the new mark and what the point holds after any removal.
    if (OnPointChange) OnPointChange(this, gx, gy, m, Points[gy - 1][gx - 1]);
  }
  if (remove) FireMoved(false);
  // True when the group is now marked.
  return m != 0;
}

void TGoBoard::MarkDeadFromCode(const std::string& Code, bool Apply) {
  DeadStones.Clear();
  // A code of odd length is ignored whole. Each pair of bytes, less 65 each, gives x then y; for
  // example, "CD" names (2, 3).
  if (Code.size() % 2 != 0) return;
  for (size_t i = 0; i < Code.size(); i += 2) {
    const int cx = static_cast<unsigned char>(Code[i]) - 65;
    const int cy = static_cast<unsigned char>(Code[i + 1]) - 65;
    if (InBoard(cx, cy)) ToggleDeadGroup(cx, cy, Apply);
  }
}

// One point per marked group: the receiver toggles every point it reads, so two
// points of one group would show that group unmarked on the other side.
void TGoBoard::DeadStonesCode(std::string& Code) {
  Code.clear();
  std::array<bool, kBoardSize * kBoardSize> written{};
  int cx = 0, cy = 0;
  // Popping empties DeadStones, so the list is used up by one call.
  while (DeadStones.Pop(cx, cy)) {
    if (!InBoard(cx, cy) || written[Index(cx, cy)]) continue;
    const int m = Marks[cy - 1][cx - 1];
    if (m != BlackAreaMark && m != WhiteAreaMark) continue;
    if (Points[cy - 1][cx - 1] == TStone::Black || Points[cy - 1][cx - 1] == TStone::White) {
      CollectDeadGroup(cx, cy);
      // Every stone of the group counts as written, so later points of the same group are skipped.
      for (int p : group_) written[p] = true;
    }
    // A marked empty point is written on its own.
    written[Index(cx, cy)] = true;
    Code += PointLetters(cx, cy);
  }
}

// Each empty region is flood-filled. A region that borders stones of only one colour counts for
// that colour, and each of its points is reported with that colour's area mark. Stones that are
// marked dead but still on the board count as borders here.
void TGoBoard::CountTerritory(int& BlackTotal, int& WhiteTotal) {
  BlackTotal = 0;
  WhiteTotal = 0;
  // Only empty points are marked seen: a stone between two regions borders both.
  std::array<bool, kBoardSize * kBoardSize> seen{};
  const TStone* points = &Points[0][0];
  for (int start = 0; start < kBoardSize * kBoardSize; ++start) {
    if (seen[start] || points[start] != TStone::Empty) continue;
    bool touchesBlack = false, touchesWhite = false;
    group_.clear();
    work_.clear();
    seen[start] = true;
    work_.push_back(static_cast<std::int16_t>(start));
    while (!work_.empty()) {
      const int p = work_.back();
      work_.pop_back();
      group_.push_back(static_cast<std::int16_t>(p));
      ForNeighbours(p, [&](int q) {
        const TStone s = points[q];
        if (s == TStone::Black) {
          touchesBlack = true;
        } else if (s == TStone::White) {
          touchesWhite = true;
        } else if (!seen[q]) {
          seen[q] = true;
          work_.push_back(static_cast<std::int16_t>(q));
        }
      });
    }
    if (touchesBlack == touchesWhite) continue;  // both colours, or none
    int& total = touchesBlack ? BlackTotal : WhiteTotal;
    const int mark = touchesBlack ? BlackAreaMark : WhiteAreaMark;
    for (int p : group_) {
      ++total;
      if (OnPointChange) OnPointChange(this, p % kBoardSize + 1, p / kBoardSize + 1, mark, TStone::Empty);
    }
  }
  // Prisoners count on top; for example, three empty points bordered only by Black, plus
  // BlackCaptures 2, give BlackTotal 5.
  BlackTotal += BlackCaptures;
  WhiteTotal += WhiteCaptures;
}

void TGoBoard::RecordCode(std::string& Code) const {
  // One letter for the handicap, then the move count as three decimal digits, one letter each (123
  // gives the letters for 1, 2 and 3), then two letters per move.
  Code = IntToLetter(Handicap);
  Code += IntToLetter(MoveCount / 100 % 10);
  Code += IntToLetter(MoveCount / 10 % 10);
  Code += IntToLetter(MoveCount % 10);
  for (int i = 1; i <= MoveCount; ++i) Code += PointLetters(Moves[i].X, Moves[i].Y);
}

void TGoBoard::MovesFromCode(int N, std::string& Code) const {
  Code.clear();
  N = std::max(N, 0);  // a negative start would read before the list
  if (MoveCount <= N) return;
  // For example, MoveCount 50 and N 45 give a count of 5, then moves 46 to 50.
  Code = IntToCode2(MoveCount - N);
  for (int i = N + 1; i <= MoveCount; ++i) Code += PointLetters(Moves[i].X, Moves[i].Y);
}

void TGoBoard::MovesText(std::string& Text) const {
  Text.clear();
  for (int i = 1; i <= MoveCount; ++i) {
    const bool odd = i % 2 == 1;
    // With no handicap, odd moves are Black; with a handicap of 2 or more, White plays the odd
    // moves.
    const char colour = (Handicap < 2) == odd ? 'B' : 'W';
    const std::string col = IntToLetter(Moves[i].X), row = IntToLetter(Moves[i].Y);
    Text += "PM" + IntToCode2(i) + colour + col + row + row + col + "\r\n";
  }
}

void TGoBoard::RecentMovesCode(std::string& Code) const {
  const int base = std::max(BaseMove, 0);
  // The span starts at entry base itself, so the count is MoveCount - base + 1; for example,
  // BaseMove 3 and MoveCount 7 give a header of 4 and 5, then entries 3 to 7.
  Code = IntToCode2(base + 1) + IntToCode2(MoveCount - base + 1);
  for (int i = base; i <= MoveCount; ++i) Code += PointLetters(Moves[i].X, Moves[i].Y);
}

}  // namespace bax
