// Link maps, region maps and eye spaces: the shape of a position as the group
// judgement sees it.
#include "engine/estimator.h"
#include "engine/estimator_detail.h"

namespace bax {

using estimator_detail::FloodStack;
using estimator_detail::NeighbourTable;

namespace estimator_detail {

// Built once on the first call; entry 0 stays all zeros, and each entry lists left, right, up,
// down as SetNeighbours does.
const std::array<std::array<int, 4>, 362>& NeighbourTable() {
  static const auto table = [] {
    std::array<std::array<int, 4>, 362> t{};
    for (int r = 1; r <= 19; ++r)
      for (int c = 1; c <= 19; ++c) t[TCharBoard::Index(r, c)] = SetNeighbours(c, r);
    return t;
  }();
  return table;
}

}  // namespace estimator_detail

// Off-board coordinates give all zeros; plus or minus 1 is the next column and plus or minus 19
// the next row.
std::array<int, 4> SetNeighbours(int column, int row) {
  std::array<int, 4> n{};
  if (!TCharBoard::OnBoard(row, column)) return n;
  const int p = TCharBoard::Index(row, column);
  n[0] = column > 1 ? p - 1 : 0;
  n[1] = column < 19 ? p + 1 : 0;
  n[2] = row > 1 ? p - 19 : 0;
  n[3] = row < 19 ? p + 19 : 0;
  return n;
}

namespace {

// Covers the 21x21 link map: the board plus its ring.
bool OnMap(int r, int c) { return r >= 0 && r <= 20 && c >= 0 && c <= 20; }
bool OnBoard(int r, int c) { return TCharBoard::OnBoard(r, c); }

// Writes link grades of colour k into m against opponent q. Lower keeps the smallest character, so
// a point holds its strongest link. Stones 'B' and 'W' sort below every lower-case grade and are
// never overwritten, while 'z' for empty sorts above all of them.
struct LinkBuilder {
  TLinkMap& m;
  char k, q;

  bool Holds(int r, int c, char ch) const { return OnMap(r, c) && m[r][c] == ch; }
  void Lower(int r, int c, char grade) {
    if (OnMap(r, c) && m[r][c] > grade) m[r][c] = grade;
  }
  // A block between two stones that a knight's link needs clear of every stone.
  bool BlockClear(int r0, int r1, int c0, int c1) const {
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        if (Holds(r, c, k) || Holds(r, c, q)) return false;
    return true;
  }
  void LowerBlock(int r0, int r1, int c0, int c1, char grade) {
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) Lower(r, c, grade);
  }
  // Wide jumps are cut by an opposing stone beside the path.
  bool NoOpponent(int r0, int r1, int c0, int c1) const {
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        if (OnBoard(r, c) && m[r][c] == q) return false;
    return true;
  }
  // Both ends on the board and holding the colour.
  bool BoardPartner(int r, int c, int pr, int pc) const {
    return OnBoard(r, c) && OnBoard(pr, pc) && m[pr][pc] == k;
  }
  // A straight link may reach the ring, but not run along it.
  bool StraightPartner(int r, int c, int pr, int pc) const {
    // Ring points hold the colour, so a jump between a board stone and the ring counts, while one
    // between two ring points does not.
    return OnMap(pr, pc) && m[pr][pc] == k && (OnBoard(r, c) || OnBoard(pr, pc));
  }

  // Looks only at partners below, to the right or down-left, so each pair is met once in the scan.
  // A diagonal pair with neither shared neighbour of the colour marks both 'a'. A one-point
  // straight jump marks its middle 'b'. A knight-shaped link two, three or four apart marks its
  // clear 2-by-n block 'c', 'e' or 'g'; for stones at (5,5) and (6,3), points (5,4) and (6,4) get
  // 'c'. Straight jumps of two and three points, with no opponent beside the path, mark their gap
  // 'd' or 'f'.
  void LinksFrom(int r, int c) {
    if (BoardPartner(r, c, r + 1, c - 1) && m[r][c - 1] != k && m[r + 1][c] != k) {
      Lower(r, c - 1, 'a');
      Lower(r + 1, c, 'a');
    }
    if (BoardPartner(r, c, r + 1, c + 1) && m[r][c + 1] != k && m[r + 1][c] != k) {
      Lower(r, c + 1, 'a');
      Lower(r + 1, c, 'a');
    }
    if (StraightPartner(r, c, r + 2, c)) Lower(r + 1, c, 'b');
    if (StraightPartner(r, c, r, c + 2)) Lower(r, c + 1, 'b');
    for (int n = 1; n <= 3; ++n) {
      if (BoardPartner(r, c, r + 1, c - n - 1) && BlockClear(r, r + 1, c - n, c - 1))
        LowerBlock(r, r + 1, c - n, c - 1, static_cast<char>('a' + 2 * n));
    }
    for (int n = 1; n <= 2; ++n) {
      if (StraightPartner(r, c, r + n + 2, c) && NoOpponent(r + 1, r + n + 1, c - 1, c + 1))
        LowerBlock(r + 1, r + n + 1, c, c, static_cast<char>('b' + 2 * n));
    }
    for (int n = 1; n <= 3; ++n) {
      if (BoardPartner(r, c, r + n + 1, c - 1) && BlockClear(r + 1, r + n, c - 1, c))
        LowerBlock(r + 1, r + n, c - 1, c, static_cast<char>('a' + 2 * n));
    }
    for (int n = 1; n <= 3; ++n) {
      if (BoardPartner(r, c, r + n + 1, c + 1) && BlockClear(r + 1, r + n, c, c + 1))
        LowerBlock(r + 1, r + n, c, c + 1, static_cast<char>('a' + 2 * n));
    }
    for (int n = 1; n <= 2; ++n) {
      if (StraightPartner(r, c, r, c + n + 2) && NoOpponent(r - 1, r + 1, c + 1, c + n + 1))
        LowerBlock(r, r, c + 1, c + n + 1, static_cast<char>('b' + 2 * n));
    }
    for (int n = 1; n <= 3; ++n) {
      if (BoardPartner(r, c, r + 1, c + n + 1) && BlockClear(r, r + 1, c + 1, c + n))
        LowerBlock(r, r + 1, c + 1, c + n, static_cast<char>('a' + 2 * n));
    }
  }
};

}  // namespace

// Ring points get the colour itself, and board points their stone or 'z'. Links are then spread
// from every point of the colour, ring included, with rows and columns 0 to 19 as starts.
TLinkMap BuildLinkMap(const TCharBoard& board, char colour) {
  TLinkMap m;
  for (int r = 0; r <= 20; ++r) {
    for (int c = 0; c <= 20; ++c) {
      if (!OnBoard(r, c)) {
        m[r][c] = colour;
      } else {
        const char ch = board(r, c);
        m[r][c] = (ch == 'B' || ch == 'W') ? ch : 'z';
      }
    }
  }
  LinkBuilder b{m, colour, OpponentChar(colour)};
  for (int r = 0; r <= 19; ++r)
    for (int c = 0; c <= 19; ++c)
      if (m[r][c] == colour) b.LinksFrom(r, c);
  return m;
}

// A point on the other colour's stone or link becomes 'x' in this colour's region map; elsewhere
// it keeps this colour's link map entry. A point that both colours link to is 'x' in both maps.
void TEstimator::RebuildMaps(const TCharBoard& board) {
  BlackLinks = BuildLinkMap(board, 'B');
  WhiteLinks = BuildLinkMap(board, 'W');
  for (int r = 1; r <= 19; ++r) {
    for (int c = 1; c <= 19; ++c) {
      const char b = BlackLinks[r][c];
      const char w = WhiteLinks[r][c];
      BlackRegion(r, c) = (w != 'B' && w != 'z') ? 'x' : b;
      WhiteRegion(r, c) = (b != 'W' && b != 'z') ? 'x' : w;
    }
  }
}

// Both eye maps start from the stones with 'z' for empty. The side to move's map is filled first,
// each using its own colour's and the other colour's link maps.
void TEstimator::MarkEyeSpaces(const TCharBoard& board, char side) {
  const TLinkMap black = BuildLinkMap(board, 'B');
  const TLinkMap white = BuildLinkMap(board, 'W');
  TCharBoard stones;
  for (int p = 1; p <= 361; ++p) {
    const char ch = board.P(p);
    stones.P(p) = (ch == 'B' || ch == 'W') ? ch : 'z';
  }
  const char other = OpponentChar(side);
  OwnEyeMap = stones;
  MarkEyeSpacesOf(side, side == 'B' ? black : white, side == 'B' ? white : black, OwnEyeMap);
  OppEyeMap = stones;
  MarkEyeSpacesOf(other, other == 'B' ? black : white, other == 'B' ? white : black, OppEyeMap);
}

// The work map is the colour's link map with the other colour's stones and links as 'x'. groupSeen
// marks stones already taken into an area, so each connected area is processed once, from its
// lowest-numbered stone.
void TEstimator::MarkEyeSpacesOf(char colour, const TLinkMap& own, const TLinkMap& foreign,
                                 TCharBoard& eyeWork) {
  TCharBoard groupSeen;
  groupSeen.Cells.fill('x');
  TCharBoard work;
  for (int r = 1; r <= 19; ++r) {
    for (int c = 1; c <= 19; ++c) {
      const char f = foreign[r][c];
      work(r, c) = (f != colour && f != 'z') ? 'x' : own[r][c];
    }
  }
  for (int p = 1; p <= 361; ++p)
    if (groupSeen.P(p) == 'x' && work.P(p) == colour) ProcessArea(p, colour, work, eyeWork, groupSeen);
}

namespace {

// The largest empty region Enclosed floods before giving up.
constexpr int kRegionLimit = 100;

// Marks that bound an enclosed region: area stones 'M', area links 'm', and judged points 'I' and
// 'O'.
bool IsWall(char ch) { return ch == 'M' || ch == 'm' || ch == 'I' || ch == 'O'; }

// Floods the empty space at P; false as soon as it leaks past the group's area or
// grows past the limit. Region holds the empty points reached (without P).
bool Enclosed(int p, const TCharBoard& w, std::array<int, kRegionLimit + 1>& region, int& count) {
  const auto& nbs = NeighbourTable();
  std::array<bool, 362> seen{};
  seen[p] = true;
  count = 0;
  FloodStack stack;
  stack.Push(p);
  while (!stack.Empty()) {
    const int q = stack.Pop();
    for (int n : nbs[q]) {
      if (n == 0 || seen[n]) continue;
      seen[n] = true;
      const char ch = w.P(n);
      if (ch == 'z') {
        region[count++] = n;
        if (count > kRegionLimit) return false;
        stack.Push(n);
      } else if (!IsWall(ch)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

// First floods the area from the stone, through stones of the colour (marked 'M') and link grades
// (marked 'm'), listing each neighbour of the area once. Each listed point that is not an area
// stone or 'x' is then judged. An enclosed point becomes 'I' together with its region. A leaking
// non-empty point becomes 'O'. A leaking empty point marks its region done and turns region points
// off its row and column into 'x', which later floods treat as leaks. W is a copy, so only eyeWork
// carries marks out.
void TEstimator::ProcessArea(int start, char colour, TCharBoard w, TCharBoard& eyeWork,
                             TCharBoard& groupSeen) {
  const auto& nbs = NeighbourTable();
  std::array<bool, 362> visited{};
  std::array<bool, 362> listed{};
  std::array<int, 361> items;
  int itemCount = 0;

  visited[start] = true;
  w.P(start) = 'M';
  FloodStack stack;
  stack.Push(start);
  while (!stack.Empty()) {
    const int p = stack.Pop();
    for (int n : nbs[p]) {
      if (n == 0) continue;
      if (!listed[n]) {
        listed[n] = true;
        items[itemCount++] = n;
      }
      if (visited[n]) continue;
      visited[n] = true;
      const char ch = w.P(n);
      if (ch == colour) {
        w.P(n) = 'M';
        groupSeen.P(n) = 'o';
        stack.Push(n);
      } else if (ch >= 'a' && ch <= 'w') {
        w.P(n) = 'm';
        stack.Push(n);
      }
    }
  }

  std::array<bool, 362> done{};
  std::array<int, kRegionLimit + 1> region;
  for (int i = 0; i < itemCount; ++i) {
    const int p = items[i];
    const char ch = w.P(p);
    if (!done[p] && ch != 'M' && ch != 'x') {
      int count = 0;
      if (Enclosed(p, w, region, count)) {
        w.P(p) = eyeWork.P(p) = 'I';
        for (int j = 0; j < count; ++j) w.P(region[j]) = eyeWork.P(region[j]) = 'I';
      } else if (ch != 'z') {
        w.P(p) = eyeWork.P(p) = 'O';
      } else {
        const int pr = estimator_detail::RowOf(p), pc = estimator_detail::ColOf(p);
        for (int j = 0; j < count; ++j) {
          const int q = region[j];
          done[q] = true;
          if (estimator_detail::RowOf(q) != pr && estimator_detail::ColOf(q) != pc) w.P(q) = 'x';
        }
      }
    }
    done[p] = true;
  }
}

}  // namespace bax
