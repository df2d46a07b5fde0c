/*
 * Answers whether the group on a point can be taken at once or by a ladder, by playing moves on a
 * private copy of the position. PlayMove and UndoMove keep the board, a move stack and a capture
 * stack in step, so a reading can back out every move it made. The flood helpers take their board
 * by value and mark it freely, leaving board_ untouched. ReadLadder runs a depth-first search from
 * its own candidate stack, one level per move: the attacker moves at even distances from the
 * start, the defender at odd ones. SetPosition must come before any move.
 */
#include "engine/capturereader.h"

namespace bax {
namespace {

// A point is pushed at most once from each neighbour, so four entries per point
// plus the start are always enough; Push still refuses past the end.
template <int N>
struct PointStack {
  int Items[N];
  int Count = 0;
  bool Push(int p) {
    if (Count >= N) return false;
    Items[Count++] = p;
    return true;
  }
  // Callers check Empty() first; Pop on an empty stack is not guarded.
  int Pop() { return Items[--Count]; }
  bool Empty() const { return Count == 0; }
};
using SearchStack = PointStack<4 * 361 + 4>;

// Neighbours in the order the searches push them: up, left, down, right.
int SearchNeighbours(int point, int out[4]) {
  const auto [c, r] = PointToColRow(point);
  int n = 0;
  // A step of 19 is one row; the bounds checks keep every neighbour inside 1..361, so no point at
  // an edge wraps round to the far side.
  if (r > 1) out[n++] = point - 19;
  if (c > 1) out[n++] = point - 1;
  if (r < 19) out[n++] = point + 19;
  if (c < 19) out[n++] = point + 1;
  return n;
}

// Neighbours in the order a move tests for captures: left, right, up, down.
int CaptureNeighbours(int point, int out[4]) {
  const auto [c, r] = PointToColRow(point);
  int n = 0;
  if (c > 1) out[n++] = point - 1;
  if (c < 19) out[n++] = point + 1;
  if (r > 1) out[n++] = point - 19;
  if (r < 19) out[n++] = point + 19;
  return n;
}

bool ValidPoint(int point) { return point >= 1 && point <= 361; }

// Floods the group of `colour` from `start` over the (copied) board and hands each
// liberty it reaches to `liberty`, stopping after `limit` of them. Gives the count.
template <typename F>
int FloodLiberties(int start, char colour, TCharBoard& board, int limit, F&& liberty) {
  const char opp = OpponentChar(colour);
  SearchStack stack;
  stack.Push(start);
  int count = 0;
  // The count < limit test stops the flood early: with limit 2, a group with five liberties gives
  // 2.
  while (!stack.Empty() && count < limit) {
    const int p = stack.Pop();
    const char ch = board.P(p);
    if (ch == colour) {
      // Every visited point, stone or liberty, is overwritten with 'C', so each liberty is
      // reported once. Opposing stones are never entered, so the flood stays inside the group.
      board.P(p) = 'C';
      int nb[4];
      const int n = SearchNeighbours(p, nb);
      for (int i = 0; i < n; ++i) {
        const char t = board.P(nb[i]);
        if (t != opp && t != 'C') stack.Push(nb[i]);
      }
    } else if (ch == '-') {
      board.P(p) = 'C';
      liberty(count++, p);
    }
  }
  return count;
}

}  // namespace

TCaptureReader::TCaptureReader() { SetPosition('B', TCharBoard()); }

int TCaptureReader::CountLiberties(int point, int limit, char colour, TCharBoard board) {
  // An empty point or an own stone gets the stone placed, so the count covers every group the
  // stone would join.
  if (!ValidPoint(point) || board.P(point) == OpponentChar(colour)) return 0;
  board.P(point) = colour;
  // Only the last liberty reported is kept; PushDefenderCandidates reads it after asking with
  // limit 2.
  return FloodLiberties(point, colour, board, limit, [this](int, int p) { lastLiberty_ = p; });
}

int TCaptureReader::CollectLiberties(int row, int column, TCharBoard board,
                                     std::array<int, kMaxLiberties>& list) {
  if (!TCharBoard::OnBoard(row, column)) return 0;
  const char colour = board(row, column);
  if (colour != 'B' && colour != 'W') return 0;
  return FloodLiberties(TCharBoard::Index(row, column), colour, board, kMaxLiberties,
                        [&list](int i, int p) { list[i] = p; });
}

int TCaptureReader::CollectAdjacentGroups(int row, int column, TCharBoard board,
                                          std::array<int, 361>& list) {
  if (!TCharBoard::OnBoard(row, column)) return 0;
  const char colour = board(row, column);
  if (colour != 'B' && colour != 'W') return 0;
  const char opp = OpponentChar(colour);
  SearchStack stack;
  stack.Push(TCharBoard::Index(row, column));
  int count = 0;
  while (!stack.Empty()) {
    const int p = stack.Pop();
    const char ch = board.P(p);
    int nb[4];
    if (ch == colour) {
      board.P(p) = 'C';
      const int n = SearchNeighbours(p, nb);
      for (int i = 0; i < n; ++i) {
        const char t = board.P(nb[i]);
        // Own and opposing stones are both pushed; the colour found on popping decides whether it
        // extends the group or is an adjacent group.
        if (t != '-' && t != 'C') stack.Push(nb[i]);
      }
    } else if (ch == opp) {
      // Only the first stone reached of each opposing group is listed.
      if (count < 361) list[count++] = p;
      // Mark the whole touching group so it is listed once.
      SearchStack group;
      board.P(p) = 'C';
      group.Push(p);
      while (!group.Empty()) {
        const int q = group.Pop();
        const int n = SearchNeighbours(q, nb);
        for (int i = 0; i < n; ++i) {
          if (board.P(nb[i]) == opp) {
            board.P(nb[i]) = 'C';
            group.Push(nb[i]);
          }
        }
      }
    }
  }
  return count;
}

void TCaptureReader::SetPosition(char side, const TCharBoard& board) {
  captureTop_ = 0;
  moveTop_ = 0;
  side_ = side;
  opponent_ = OpponentChar(side);
  board_ = board;
  // Entry 0 has no point and no ko, giving the ko test in PlayMove something to compare on the
  // first move.
  moves_[0] = {0, 0};
}

bool TCaptureReader::GroupHasLiberty(int point, char colour, std::array<int, 361>* stones,
                                     int* count) {
  // A seen array stands in for 'C' marks because this searches board_ itself, which must stay
  // unchanged.
  bool seen[362] = {};
  SearchStack stack;
  stack.Push(point);
  int n = 0;
  while (!stack.Empty()) {
    const int p = stack.Pop();
    const char ch = board_.P(p);
    // Returns at the first empty point, so stones and count are complete only when the result is
    // false, the only case PlayMove reads them.
    if (ch == '-') return true;
    if (ch != colour || seen[p]) continue;
    seen[p] = true;
    if (stones) (*stones)[n++] = p;
    int nb[4];
    const int k = SearchNeighbours(p, nb);
    for (int i = 0; i < k; ++i) stack.Push(nb[i]);
  }
  if (count) *count = n;
  return false;
}

bool TCaptureReader::PlayMove(int column, int row, char colour) {
  stackFull_ = false;
  if (!TCharBoard::OnBoard(row, column) || board_(row, column) != '-') return false;
  const int point = TCharBoard::Index(row, column);
  const char opp = OpponentChar(colour);
  // The stone goes down first so that it fills the neighbour groups' liberty. It is lifted again
  // before any refusal, so a refused move leaves board_ as it was.
  board_.P(point) = colour;
  koPoint_ = 0;
  movePoint_ = point;

  captureCount_ = 0;
  // Two neighbours can belong to one group; inList keeps its stones from being listed twice.
  bool inList[362] = {};
  int nb[4];
  const int k = CaptureNeighbours(point, nb);
  for (int i = 0; i < k; ++i) {
    if (board_.P(nb[i]) != opp) continue;
    std::array<int, 361> stones;
    int n = 0;
    if (GroupHasLiberty(nb[i], opp, &stones, &n)) continue;
    for (int j = 0; j < n; ++j) {
      if (inList[stones[j]] || captureCount_ >= static_cast<int>(captureList_.size())) continue;
      inList[stones[j]] = true;
      captureList_[captureCount_++] = stones[j];
    }
  }
  bool suicide = false;
  if (captureCount_ == 1) koPoint_ = captureList_[0];
  // Suicide is tested only when nothing is taken, since a capture always frees a liberty next to
  // the new stone.
  if (captureCount_ == 0) suicide = !GroupHasLiberty(point, colour, nullptr, nullptr);
  board_.P(point) = '-';
  if (suicide) return false;

  const MoveEntry& top = moves_[moveTop_];
  // Ko: if the previous move at 42 took only 43 (KoPoint 43), a move at 43 taking only 42 gives
  // movePoint 43 and koPoint 42, matching, and is refused.
  if (top.KoPoint == movePoint_ && top.Point == koPoint_) return false;

  // A line of play longer than the stacks is given up, not written past them.
  if (moveTop_ >= depthCap_ || captureTop_ + captureCount_ > kCaptureStackSize) {
    stackFull_ = true;
    return false;
  }

  board_.P(point) = colour;
  for (int i = 0; i < captureCount_; ++i) {
    // Captures carry moveTop_ from before the increment, the value UndoMove compares after
    // popping.
    captures_[++captureTop_] = {moveTop_, captureList_[i]};
    board_.P(captureList_[i]) = '-';
  }
  moves_[++moveTop_] = {movePoint_, koPoint_};
  std::swap(side_, opponent_);
  return true;
}

void TCaptureReader::UndoMove() {
  if (moveTop_ <= 0) return;  // nothing played since SetPosition
  const MoveEntry e = moves_[moveTop_--];
  if (ValidPoint(e.Point)) board_.P(e.Point) = '-';
  while (captureTop_ > 0 && captures_[captureTop_].MoveNumber == moveTop_) {
    // Stones come back in side_'s colour. The move swapped the sides, so side_ is the captured
    // player whenever the move was played as side_, as ReadLadder plays them.
    board_.P(captures_[captureTop_].Point) = side_;
    --captureTop_;
  }
  std::swap(side_, opponent_);
}

bool TCaptureReader::PushCandidate(int point) {
  if (height_ >= kCandidateStackSize) return false;
  ++height_;
  // heightAt_ keeps the candidate stack's top for the current depth, which is where ReadLadder
  // resumes that depth.
  heightAt_[moveTop_] = height_;
  candidates_[height_] = {moveTop_, point};
  return true;
}

bool TCaptureReader::PushAttackerCandidates(int count, const std::array<int, kMaxLiberties>& libs,
                                            char groupColour) {
  if (count == 1) return PushCandidate(libs[0]);
  // No liberties: nothing to push, and not a failure.
  if (count < 2) return true;
  const int l1 = libs[0];
  const int l2 = libs[1];
  // Each liberty is rated by how many liberties the chased group would get by extending there,
  // capped at 5. The attacker tries first where that is higher: a = 3, b = 2 sets l1First.
  const int a = CountLiberties(l1, 5, groupColour, board_);
  const int b = CountLiberties(l2, 5, groupColour, board_);
  bool l1First;
  if (a != b) {
    l1First = a > b;
  } else {
    auto empties = [this](int p) {
      int nb[4];
      const int n = SearchNeighbours(p, nb);
      int e = 0;
      for (int i = 0; i < n; ++i) e += board_.P(nb[i]) == '-';
      return e;
    };
    // A tie goes by empty neighbours; a further tie tries l2 first.
    l1First = empties(l1) > empties(l2);
  }
  // The one tried first goes on top.
  if (l1First) return PushCandidate(l2) && PushCandidate(l1);
  return PushCandidate(l1) && PushCandidate(l2);
}

bool TCaptureReader::PushDefenderCandidates(int row, int column, int count,
                                            const std::array<int, kMaxLiberties>& libs,
                                            char attacker) {
  // The extension goes on first, so capturing moves pushed after it are tried before it.
  if (count >= 1 && !PushCandidate(libs[0])) return false;
  std::array<int, 361> groups;
  const int n = CollectAdjacentGroups(row, column, board_, groups);
  for (int i = 0; i < n; ++i) {
    // CountLiberties on a point holding an attacker stone counts that group's liberties; 1 means
    // it is in atari, and lastLiberty_ is the capturing move.
    if (CountLiberties(groups[i], 2, attacker, board_) == 1 && !PushCandidate(lastLiberty_))
      return false;
  }
  return true;
}

bool TCaptureReader::ReadLadder(int row, int column, const std::array<int, kMaxLiberties>& libs) {
  // Distance from start decides the mover: even for the attacker, odd for the defender.
  const int start = moveTop_;
  const int chased = TCharBoard::Index(row, column);
  const char groupColour = board_.P(chased);
  const char attacker = OpponentChar(groupColour);
  // The reading is paired moves from the attacker's first; with the defender to
  // move, its undo pairs would reach below the start and take earlier moves.
  const char side = side_, opponent = opponent_;
  side_ = attacker;
  opponent_ = groupColour;
  height_ = 0;
  nodes_ = 0;
  cutOff_ = false;
  bool result = false;
  if (!PushAttackerCandidates(2, libs, groupColour)) {
    cutOff_ = true;
  } else {
    for (;;) {
      if (moveTop_ < start) break;
      const int depth = moveTop_;
      int candidate = 0;
      height_ = heightAt_[depth];
      // The top entry serves this depth only if its Depth matches; otherwise this depth has
      // nothing left to try.
      if (height_ > 0 && candidates_[height_].Depth == depth) {
        candidate = candidates_[height_].Point;
        candidates_[height_] = {0, 0};
        --height_;
        heightAt_[depth] = height_;
      }
      if (candidate == 0) {
        // With nothing left here, the move that led here wins, so two undos return to this side's
        // earlier depth to try its next candidate. At distance 0 the attacker has run out and the
        // ladder fails.
        if (depth - start >= 2) {
          UndoMove();
          UndoMove();
          continue;
        }
        result = depth - start == 1;  // the defender has run out of answers
        break;
      }
      // nodes_ counts every candidate taken, illegal ones included, and the budget is checked
      // before playing.
      if (++nodes_ > nodeBudget_) {
        cutOff_ = true;
        break;
      }
      const auto [c, r] = PointToColRow(candidate);
      if (!PlayMove(c, r, side_)) {
        if (stackFull_) {
          cutOff_ = true;
          break;
        }
        // An illegal candidate, such as a ko retake or suicide, is dropped and the next one at
        // this depth is tried.
        continue;
      }
      if (board_.P(chased) == '-') {  // captured: the defence before it failed
        UndoMove();
        UndoMove();
        continue;
      }
      // A depth reached afresh has no candidates of its own yet.
      heightAt_[moveTop_] = height_;
      std::array<int, kMaxLiberties> now;
      const int n = CollectLiberties(row, column, board_, now);
      bool pushed = true;
      if (side_ == attacker) {
        // After a defence, fewer than three liberties lets the attacker go on. Three or more means
        // that defence escaped, and two undos send the attacker to its next try.
        if (n < 3) {
          pushed = PushAttackerCandidates(n, now, groupColour);
        } else {  // escaped
          UndoMove();
          UndoMove();
        }
      } else {
        // After an attack the group must be in atari; otherwise one undo gives the attacker its
        // next candidate at the same depth.
        if (n <= 1) {
          pushed = PushDefenderCandidates(row, column, n, now, attacker);
        } else {  // no atari
          UndoMove();
        }
      }
      if (!pushed) {
        cutOff_ = true;
        break;
      }
    }
  }
  // A reading stopped at a limit counts as a failed ladder, whatever it had found.
  if (cutOff_) result = false;
  while (moveTop_ > start) UndoMove();
  side_ = side;
  opponent_ = opponent;
  return result;
}

void TCaptureReader::SetLimits(int nodeBudget, int depthCap) {
  nodeBudget_ = nodeBudget < 0 ? 0 : nodeBudget;
  // SetLimits(-3, 500) gives budget 0 and cap 180. A budget of 0 cuts off at the first candidate,
  // so every ladder then reads as failed.
  depthCap_ = depthCap < 0 ? 0 : depthCap > kMoveStackTop ? kMoveStackTop : depthCap;
}

bool TCaptureReader::IsGroupCapturable(int row, int column) {
  nodes_ = 0;
  cutOff_ = false;
  if (!TCharBoard::OnBoard(row, column)) return false;
  const char colour = board_(row, column);
  if (colour != 'B' && colour != 'W') return false;
  std::array<int, kMaxLiberties> libs;
  const int n = CollectLiberties(row, column, board_, libs);
  // One liberty or none needs no reading, two go to the ladder reader, and three or more count as
  // safe.
  if (n <= 1) return true;
  if (n == 2) return ReadLadder(row, column, libs);
  return false;
}

bool TCaptureReader::IsCapturable(int row, int column, const TCharBoard& board) {
  if (!TCharBoard::OnBoard(row, column)) return false;
  // The group's opponent is set to move. An empty point makes that 'B', and IsGroupCapturable then
  // returns false.
  SetPosition(OpponentChar(board(row, column)), board);
  return IsGroupCapturable(row, column);
}

}  // namespace bax
