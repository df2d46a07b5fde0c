// Group judgement: liberties, eye points and eye shapes, shut-in groups, and the
// review that spares or kills the dead candidates.
#include "engine/estimator.h"
#include "engine/estimator_detail.h"

namespace bax {

using estimator_detail::ColOf;
using estimator_detail::FloodStack;
using estimator_detail::NeighbourTable;
using estimator_detail::RowOf;

namespace {

// IsShutIn gives up and calls a group open once its flood has reached this many points, counting
// the start.
constexpr int kShutInLimit = 50;
// The most points one eye space may hold in CountGroupEyes, and so the room of ShapeValue's inner
// list.
constexpr int kEyeSpaceList = 50;
// Room for the spacing points CanRescue collects; once it is full, further points are not added.
constexpr int kRescueCandidates = 380;

bool IsStone(char ch) { return ch == 'B' || ch == 'W'; }

// Up, down, left, right: the order of the floods that do not walk the neighbour list.
int UpDownLeftRight(int p, int out[4]) {
  // Built from row and column, so an edge point gets fewer than four entries and never a zero; the
  // count returned is 2, 3 or 4.
  const int r = RowOf(p), c = ColOf(p);
  int n = 0;
  if (r > 1) out[n++] = p - 19;
  if (r < 19) out[n++] = p + 19;
  if (c > 1) out[n++] = p - 1;
  if (c < 19) out[n++] = p + 1;
  return n;
}

// Counts the orthogonal neighbours marked 'I' in the eye map, from 0 to 4.
int CountEyeNeighbours(const TCharBoard& e, int p) {
  int nb[4];
  const int k = UpDownLeftRight(p, nb);
  int n = 0;
  for (int i = 0; i < k; ++i) n += e.P(nb[i]) == 'I';
  return n;
}

// With P filled, do the eye points next to it fall apart into two or more spaces?
bool IsCutPoint(const TCharBoard& e, int p) {
  // P is marked seen first, so no flood crosses it, as if a stone stood there; each unseen 'I'
  // neighbour then starts one flood that takes its whole connected space. For the middle of a
  // straight row of three eye points, the left and right floods stay apart, spaces is 2 and the
  // point is a cut point.
  const auto& nbs = NeighbourTable();
  std::array<bool, 362> seen{};
  seen[p] = true;
  int spaces = 0;
  for (int n : nbs[p]) {
    if (n == 0 || e.P(n) != 'I' || seen[n]) continue;
    ++spaces;
    FloodStack stack;
    seen[n] = true;
    stack.Push(n);
    while (!stack.Empty()) {
      const int q = stack.Pop();
      for (int m : nbs[q]) {
        if (m != 0 && !seen[m] && e.P(m) == 'I') {
          seen[m] = true;
          stack.Push(m);
        }
      }
    }
  }
  return spaces >= 2;
}

// Extra eye value (0, 0.5 or 1) of one connected space of K eye points. Ends have one eye
// neighbour; every other point goes on the inner list. cutRule gives 0, 0.5 or 1 for none, one or
// several inner cut points. innerWith counts, among the first inner entries, those with exactly
// the given number of eye neighbours, or with at least atLeast when exactly is 0.
double ShapeValue(const TCharBoard& e, int k, const int* points, const int* eyeNeighbours) {
  int ends = 0;
  int inner[kEyeSpaceList];
  int innerCount = 0;
  for (int i = 0; i < k; ++i) {
    if (eyeNeighbours[i] == 1) {
      ++ends;
    } else {
      inner[innerCount++] = i;
    }
  }
  auto cutRule = [&] {
    int cuts = 0;
    for (int i = 0; i < innerCount; ++i) cuts += IsCutPoint(e, points[inner[i]]);
    return cuts == 0 ? 0.0 : cuts == 1 ? 0.5 : 1.0;
  };
  auto innerWith = [&](int atLeast, int exactly, int first) {
    int n = 0;
    for (int i = 0; i < innerCount && i < first; ++i) {
      const int v = eyeNeighbours[inner[i]];
      n += exactly ? v == exactly : v >= atLeast;
    }
    return n;
  };
  // Up to four points with at most two inner ones, the cut rule decides: a straight three has one
  // inner cut point and gets 0.5, and a straight four has two and gets 1. A square four has four
  // inner points and gets 0.
  if (k <= 4) return innerCount <= 2 ? cutRule() : 0.0;
  if (k == 5) {
    // Exactly one inner point with three or more eye neighbours gives 0.5.
    if (innerWith(3, 0, kEyeSpaceList) == 1) return 0.5;
    return innerCount > 1 ? cutRule() : 0.0;
  }
  if (k == 6) {
    // Exactly one inner point touching four eye points gives 0.5; otherwise a six-point space with
    // two ends goes by the cut rule, and any other gets 1.
    if (innerWith(0, 4, kEyeSpaceList) == 1) return 0.5;
    return ends == 2 ? cutRule() : 1.0;
  }
  // Seven or more points: only the first ten inner entries are checked for a point with four eye
  // neighbours.
  return innerWith(0, 4, 10) == 1 ? 0.5 : 1.0;
}

}  // namespace

// Groups are numbered from 1 upward in row-major order of their first stone. The visited array is
// shared by all groups, and each flood runs through 'I' and 'O' points. So stones joined through
// such points form one group, and an eye point goes to the first group that reaches it.
void TEstimator::JudgeGroupsOf(char colour, const TCharBoard& eyeMap, TGroupTable& table, int& counter) {
  counter = 0;
  table[0] = TGroupRec{};
  std::array<bool, 362> visited{};
  for (int r = 1; r <= 19; ++r) {
    for (int c = 1; c <= 19; ++c) {
      const int p = TCharBoard::Index(r, c);
      if (visited[p] || eyeMap.P(p) != colour) continue;
      if (counter < kMaxGroups) {
        ++counter;
        JudgeGroup(r, c, counter, visited, eyeMap, table[counter], true);
      } else {
        // No room left in the table: the group is walked so that its points are taken,
        // numbered 0 and never judged, so it counts as alive.
        TGroupRec scratch;
        JudgeGroup(r, c, 0, visited, eyeMap, scratch, false);
      }
    }
  }
}

// Floods the group from its first point. It numbers each stone in GroupIndexMap, counts each
// distinct non-stone neighbour once as a liberty and counts eye points; with judge set, it then
// decides Enclosed and Dead.
void TEstimator::JudgeGroup(int row, int column, int number, std::array<bool, 362>& visited,
                            const TCharBoard& e, TGroupRec& rec, bool judge) {
  const auto& nbs = NeighbourTable();
  const int start = TCharBoard::Index(row, column);
  rec = TGroupRec{};
  rec.Point = start;
  const char colour = e.P(start);
  const TLinkMap& links = colour == 'B' ? BlackLinks : WhiteLinks;
  std::array<bool, 362> libertyCounted{};
  int eyeList[kMaxEyePoints];

  auto takeStone = [&](int p) {
    GroupIndexMap[p - 1] = number;
    for (int n : nbs[p]) {
      if (n != 0 && !IsStone(e.P(n)) && !libertyCounted[n]) {
        libertyCounted[n] = true;
        ++rec.Liberties;
      }
    }
  };
  // An 'I' point counts as an eye point unless an orthogonal neighbour that is neither the colour
  // nor 'I' carries link grade 'f' or 'g' in the colour's link map. Only the first 50 are listed;
  // the count goes on.
  auto testEyePoint = [&](int p) {
    int nb[4];
    const int k = UpDownLeftRight(p, nb);
    int weak = 0;
    for (int i = 0; i < k; ++i) {
      const char ch = e.P(nb[i]);
      const char link = links[RowOf(nb[i])][ColOf(nb[i])];
      if (ch != colour && ch != 'I' && (link == 'f' || link == 'g')) ++weak;
    }
    if (weak == 0) {
      ++rec.EyePoints;
      if (rec.EyePoints <= kMaxEyePoints) eyeList[rec.EyePoints - 1] = p;
    }
  };

  takeStone(start);
  visited[start] = true;
  FloodStack stack;
  stack.Push(start);
  while (!stack.Empty()) {
    const int p = stack.Pop();
    for (int n : nbs[p]) {
      if (n == 0 || visited[n]) continue;
      // Marked visited whatever it holds, so a point that stops this flood is also skipped by the
      // later groups of the same scan.
      visited[n] = true;
      const char ch = e.P(n);
      if (ch == colour) {
        takeStone(n);
        stack.Push(n);
      } else if (ch == 'I') {
        testEyePoint(n);
        stack.Push(n);
      } else if (ch == 'O') {
        stack.Push(n);
      }
    }
  }
  // Groups past the table only need their points numbered 0 and taken.
  if (!judge) return;

  rec.Enclosed = IsShutIn(start, colour);
  // With fewer than two eye points, the group is dead exactly when shut in. From two to 50, the
  // eye spaces must also value below 2. Above 50, Dead stays false.
  if (rec.EyePoints < 2) {
    rec.Dead = rec.Enclosed;
  } else if (rec.EyePoints <= kMaxEyePoints) {
    rec.Dead = rec.Enclosed && CountGroupEyes(e, rec.EyePoints, colour, eyeList) < 2;
  }
}

// Floods a copy of the colour's region map from the group, through every point not yet 'x'; the
// other colour's stones and links are 'x' there. The group is shut in when the flood ends below 50
// points without meeting a stone of the colour with a different GroupIndexMap number.
bool TEstimator::IsShutIn(int start, char colour) const {
  TCharBoard region = colour == 'B' ? BlackRegion : WhiteRegion;
  const int number = GroupIndexMap[start - 1];
  region.P(start) = 'x';
  int count = 1;
  FloodStack stack;
  stack.Push(start);
  while (!stack.Empty()) {
    const int p = stack.Pop();
    int nb[4];
    const int k = UpDownLeftRight(p, nb);
    for (int i = 0; i < k; ++i) {
      const int n = nb[i];
      const char ch = region.P(n);
      if (ch == 'x') continue;
      region.P(n) = 'x';
      if (++count >= kShutInLimit) return false;
      if (ch == colour && GroupIndexMap[n - 1] != number) return false;
      stack.Push(n);
    }
  }
  return true;
}

// Values the eye spaces one by one in listed order. Each connected space of 'I' points (up to 50)
// adds 1, plus ShapeValue when it has three or more points; a space of seven or more first sets
// the total to 2. Example: two single-point spaces give 1 + 1 = 2, while one straight three alone
// gives 1 + 0.5 = 1.5. Stops as soon as the total reaches 2.
double TEstimator::CountGroupEyes(const TCharBoard& e, int count, char /*colour*/,
                                  const int* eyePoints) const {
  // JudgeGroup stored only the first 50 eye points.
  if (count > kMaxEyePoints) count = kMaxEyePoints;
  double total = 0;
  std::array<bool, 362> valued{};
  for (int i = 0; i < count; ++i) {
    const int start = eyePoints[i];
    if (start < 1 || start > 361 || valued[start]) continue;
    // The eye space: the connected eye points around this one, the first 50 of them.
    int points[kEyeSpaceList];
    int eyeNeighbours[kEyeSpaceList];
    int k = 0;
    std::array<bool, 362> reached{};
    FloodStack stack;
    reached[start] = true;
    stack.Push(start);
    while (!stack.Empty() && k < kEyeSpaceList) {
      const int p = stack.Pop();
      points[k] = p;
      eyeNeighbours[k] = CountEyeNeighbours(e, p);
      ++k;
      int nb[4];
      const int m = UpDownLeftRight(p, nb);
      for (int j = 0; j < m; ++j) {
        if (!reached[nb[j]] && e.P(nb[j]) == 'I') {
          reached[nb[j]] = true;
          stack.Push(nb[j]);
        }
      }
    }
    total += 1;
    if (k >= 3) {
      if (k >= 7) total = 2;
      total += ShapeValue(e, k, points, eyeNeighbours);
    }
    // Points of a valued space are not valued again when reached from a later listed eye point.
    for (int j = 0; j < k; ++j) valued[points[j]] = true;
    if (total >= 2) break;
  }
  return total;
}

// For each dead candidate, own groups first: one that wins a capture race keeps its Dead flag, but
// its stones are not marked. One that CanRescue finds room for is revived. The rest go into
// DeadMap and set GroupsChanged, which makes Estimate run another pass. Revivals in the first loop
// change the Dead flags that WinsRace reads in the second.
void TEstimator::ReviewDeadGroups() {
  GroupsChanged = false;
  for (int i = 1; i <= OwnGroupCount; ++i) {
    TGroupRec& g = OwnGroups[i];
    if (!g.Dead || WinsRace(true, g.Point, OwnEyeMap)) continue;
    if (CanRescue(g.Point, OwnEyeMap)) {
      g.Dead = false;
    } else {
      GroupsChanged = true;
      MarkGroupDead(g.Point, OwnEyeMap);
    }
  }
  for (int i = 1; i <= OppGroupCount; ++i) {
    TGroupRec& g = OppGroups[i];
    if (!g.Dead || WinsRace(false, g.Point, OppEyeMap)) continue;
    if (CanRescue(g.Point, OppEyeMap)) {
      g.Dead = false;
    } else {
      GroupsChanged = true;
      MarkGroupDead(g.Point, OppEyeMap);
    }
  }
}

// True when the group, flooding through its stones and 'I' and 'O' points, touches an opposing
// stone whose group is a dead candidate with fewer liberties. Groups numbered 0 or past the count
// never win.
bool TEstimator::WinsRace(bool own, int point, const TCharBoard& map) const {
  const TGroupTable& mine = own ? OwnGroups : OppGroups;
  const int mineCount = own ? OwnGroupCount : OppGroupCount;
  const TGroupTable& theirs = own ? OppGroups : OwnGroups;
  const int theirCount = own ? OppGroupCount : OwnGroupCount;
  const int g = GroupIndexMap[point - 1];
  if (g < 1 || g > mineCount) return false;
  const int liberties = mine[g].Liberties;
  const char colour = map.P(point);
  const char opp = OpponentChar(colour);
  const auto& nbs = NeighbourTable();
  TCharBoard m = map;
  FloodStack stack;
  stack.Push(point);
  while (!stack.Empty()) {
    const int p = stack.Pop();
    for (int n : nbs[p]) {
      if (n == 0) continue;
      const char ch = m.P(n);
      // Empty points already hold 'z' in the eye map, so they stop the flood exactly like visited
      // points.
      if (ch == 'z') continue;
      m.P(n) = 'z';
      if (ch == colour || ch == 'I' || ch == 'O') {
        stack.Push(n);
      } else if (ch == opp) {
        const int o = GroupIndexMap[n - 1];
        if (o >= 1 && o <= theirCount && theirs[o].Dead && theirs[o].Liberties < liberties) return true;
      }
    }
  }
  return false;
}

// Collects spacing points two steps from each stone of the group, inside rows and columns 3 to 17,
// whose 3x3 block holds no stone and no earlier spacing point. Rescue is possible when, two steps
// past some spacing point, an inner point that is not a spacing point has a block free of opposing
// stones, spacing points and stones of this group.
bool TEstimator::CanRescue(int point, const TCharBoard& map) const {
  const char colour = map.P(point);
  const char opp = OpponentChar(colour);
  const int number = GroupIndexMap[point - 1];
  std::array<bool, 362> isCandidate{};
  std::array<int, kRescueCandidates> candidates;
  int candidateCount = 0;
  // Keeping block centres within 3..17 keeps every 3x3 block on the board.
  auto inner = [](int r, int c) { return r >= 3 && r <= 17 && c >= 3 && c <= 17; };
  auto blockHolds = [&](int r, int c, auto&& test) {
    for (int i = r - 1; i <= r + 1; ++i)
      for (int j = c - 1; j <= c + 1; ++j)
        if (test(TCharBoard::Index(i, j))) return true;
    return false;
  };
  auto collectFrom = [&](int stone) {
    const int r = RowOf(stone), c = ColOf(stone);
    const int steps[4][2] = {{0, -2}, {0, 2}, {-2, 0}, {2, 0}};
    for (const auto& s : steps) {
      const int qr = r + s[0], qc = c + s[1];
      if (!inner(qr, qc)) continue;
      const int q = TCharBoard::Index(qr, qc);
      if (isCandidate[q]) continue;
      if (blockHolds(qr, qc, [&](int x) { return IsStone(map.P(x)) || isCandidate[x]; })) continue;
      if (candidateCount >= kRescueCandidates) continue;
      isCandidate[q] = true;
      candidates[candidateCount++] = q;
    }
  };

  const auto& nbs = NeighbourTable();
  std::array<bool, 362> visited{};
  visited[point] = true;
  collectFrom(point);
  FloodStack stack;
  stack.Push(point);
  while (!stack.Empty()) {
    const int p = stack.Pop();
    for (int n : nbs[p]) {
      if (n == 0 || visited[n]) continue;
      const char ch = map.P(n);
      if (ch != colour && ch != 'I' && ch != 'O') continue;
      visited[n] = true;
      if (ch == colour) collectFrom(n);
      stack.Push(n);
    }
  }

  for (int i = 0; i < candidateCount; ++i) {
    const int r = RowOf(candidates[i]), c = ColOf(candidates[i]);
    const int steps[4][2] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}};
    for (const auto& s : steps) {
      const int qr = r + s[0], qc = c + s[1];
      if (!inner(qr, qc) || isCandidate[TCharBoard::Index(qr, qc)]) continue;
      const bool blocked = blockHolds(qr, qc, [&](int x) {
        const char ch = map.P(x);
        return ch == opp || isCandidate[x] || (ch == colour && GroupIndexMap[x - 1] == number);
      });
      if (!blocked) return true;
    }
  }
  return false;
}

// Marks the start point, and every stone of its colour reached through its stones and 'I' or 'O'
// points, as 'D'. Empty points, holding 'z', stop the flood. The next RemoveDeadStones takes these
// stones off.
void TEstimator::MarkGroupDead(int point, const TCharBoard& map) {
  const char colour = map.P(point);
  const auto& nbs = NeighbourTable();
  TCharBoard m = map;
  DeadMap.P(point) = 'D';
  FloodStack stack;
  stack.Push(point);
  while (!stack.Empty()) {
    const int p = stack.Pop();
    for (int n : nbs[p]) {
      if (n == 0) continue;
      const char ch = m.P(n);
      if (ch == 'z') continue;
      m.P(n) = 'z';
      if (ch == colour) {
        DeadMap.P(n) = 'D';
        stack.Push(n);
      } else if (ch == 'I' || ch == 'O') {
        stack.Push(n);
      }
    }
  }
}

}  // namespace bax
