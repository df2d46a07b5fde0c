// Board model: points and markers, the rules and playing a move or a pass.
#include "engine/goboard.h"

#include <utility>

namespace bax {

TStack DeadStones;

void TStack::Push(int first, int second) {
  if (count_ >= kStackSize) return;
  items_[count_++] = {first, second};
}

bool TStack::Pop(int& first, int& second) {
  if (count_ == 0) return false;
  --count_;
  first = items_[count_].first;
  second = items_[count_].second;
  return true;
}

void InitNumbering(TNumbering& N) { N = TNumbering{0, 0, 0}; }

void ClearPoints(TPointGrid& P) {
  for (auto& row : P) row.fill(TStone::Empty);
}

void InitBoardState(TBoardState& S) {
  S.SideToMove = TStone::Black;
  S.BlackCaptures = 0;
  S.WhiteCaptures = 0;
  S.Handicap = 0;
  S.HandicapFlag = 1;
  S.MoveCount = 0;
  S.Captured.Count = 0;
  S.Captured.Items.fill(TCapturedStone{});
  S.Moves.fill(TMoveEntry{TStone::Empty, -1, 0, 0, 0});
  ClearPoints(S.Points);
  for (auto& row : S.Marks) row.fill(0);
}

std::string HandicapName(int n) {
  // CP949: "호선", "정선", "점 접바둑".
  static const char kEven[] = "\xC8\xA3\xBC\xB1";
  static const char kNoKomi[] = "\xC1\xA4\xBC\xB1";
  static const char kStones[] = "\xC1\xA1 \xC1\xA2\xB9\xD9\xB5\xCF";
  if (n == 0) return kEven;
  if (n == 1) return kNoKomi;
  // Digits 2..9 prefix the stones text; any other n, negatives and 10 upward alike, gives the 13
  // text.
  if (n >= 2 && n <= 9) return std::string(1, static_cast<char>('0' + n)) + kStones;
  return std::string("13 ") + kStones;
}

namespace {

// Maps a 1-based point to its row-major index: (1, 1) is 0, (3, 2) is 19 + 2 = 21, and (19, 19) is
// 360.
inline int Index(int x, int y) { return (y - 1) * kBoardSize + (x - 1); }
inline TStone& At(TPointGrid& g, int p) { return g[p / kBoardSize][p % kBoardSize]; }

// Pushes the on-board neighbours of p in the searches' order: up, left, down, right.
template <typename Push>
inline void ForNeighbours(int p, Push&& push) {
  // The column and row checks stop wrap-around: p = 19 is column 0, so its p - 1 = 18, which lies
  // on the row above, is not pushed.
  const int x = p % kBoardSize, y = p / kBoardSize;
  if (y > 0) push(p - kBoardSize);
  if (x > 0) push(p - 1);
  if (y < kBoardSize - 1) push(p + kBoardSize);
  if (x < kBoardSize - 1) push(p + 1);
}

}  // namespace

TGoBoard::TGoBoard() : TGoBoard(TNumbering{}, [] {
                          TBoardState s;
                          InitBoardState(s);
                          return s;
                        }()) {}

TGoBoard::TGoBoard(const TNumbering& Numbering, const TBoardState& State) {
  work_.reserve(4 * kBoardSize * kBoardSize + 4);
  group_.reserve(kBoardSize * kBoardSize);
  captures_.reserve(kBoardSize * kBoardSize);
  SetNumbering(Numbering);
  TakeOverState(State);
  // The capture counts start at zero whatever the taken-over state held.
  BlackCaptures = 0;
  WhiteCaptures = 0;
}

// The point steps are open to owners (commentary letters come from other
// clients), so a point off the board is ignored.
void TGoBoard::SetMark(int AX, int AY, int AMark) {
  if (!InBoard(AX, AY)) return;
  Marks[AY - 1][AX - 1] = AMark;
  if (OnPointChange) OnPointChange(this, AX, AY, AMark, Points[AY - 1][AX - 1]);
}

void TGoBoard::SetStone(int AX, int AY, TStone S) {
  if (!InBoard(AX, AY)) return;
  Points[AY - 1][AX - 1] = S;
  if (OnPointChange) OnPointChange(this, AX, AY, NextMark, S);
}

void TGoBoard::PlaceStone(int AX, int AY, TStone S) {
  if (!InBoard(AX, AY)) return;
  Points[AY - 1][AX - 1] = S;
  SetMark(AX, AY, NextMark);
}

void TGoBoard::ClearPoint(int AX, int AY) {
  if (!InBoard(AX, AY)) return;
  Marks[AY - 1][AX - 1] = 0;
  Points[AY - 1][AX - 1] = TStone::Empty;
  if (OnPointChange) OnPointChange(this, AX, AY, 0, TStone::Empty);
}

void TGoBoard::ClearLastMarker() {
  if (ShowNumbers) {
    // With numbers on, the next stone is marked with its number: StartNumber 1, BaseMove 9 and
    // MoveCount 9 give 9 + 1 - 9 + 1 = 2.
    NextMark = NumberMark(MoveCount + 1 - BaseMove + StartNumber);
    return;
  }
  const TMoveEntry& e = Moves[MoveCount];
  // Otherwise the previous move's marker is taken off if it has one, and the next stone gets the
  // last-move marker; a pass entry has X 0 and is skipped.
  if (e.X > 0 && InBoard(e.X, e.Y) && Marks[e.Y - 1][e.X - 1] > 0) {
    Marks[e.Y - 1][e.X - 1] = 0;
    if (OnPointChange) OnPointChange(this, e.X, e.Y, 0, e.Color);
  }
  NextMark = LastMoveMark;
}

TMoveInfo TGoBoard::GetMoveInfo() const {
  return TMoveInfo{X, Y, MoveCount, WhiteCaptures, BlackCaptures, SideToMove};
}

void TGoBoard::FireMoved(bool Forward) {
  if (!OnMoved) return;
  TMoveInfo info = GetMoveInfo();
  OnMoved(this, info, Forward);
}

void TGoBoard::SwapTurn() { std::swap(SideToMove, Opponent); }

void TGoBoard::AppendMove() {
  ++MoveCount;
  // Stores the single captured stone found by IsLegal, else 0, 0.
  Moves[MoveCount] = TMoveEntry{SideToMove, X, Y, KoX, KoY};
}

void TGoBoard::RemoveCaptured() {
  if (captures_.empty()) return;
  const int n = static_cast<int>(captures_.size());
  // The side still to move made the capture, so this must run before SwapTurn.
  if (SideToMove == TStone::Black)
    BlackCaptures += n;
  else
    WhiteCaptures += n;
  // Captures is a stack: the stones come off in the reverse order of finding.
  while (!captures_.empty()) {
    const int p = captures_.back();
    captures_.pop_back();
    const int cx = p % kBoardSize + 1, cy = p / kBoardSize + 1;
    // MoveNo is the count before AppendMove raises it; HasRoomFor has already checked that the log
    // has room.
    Captured.Items[Captured.Count++] = TCapturedStone{cx, cy, MoveCount};
    ClearPoint(cx, cy);
  }
}

bool TGoBoard::FindCaptures() {
  // The searches run on a copy, so Check marks never reach Points.
  copy_ = Points;
  captures_.clear();
  const int here = Index(X, Y);
  auto flood = [&](int start) {
    if (At(copy_, start) != Opponent) return;
    work_.clear();
    group_.clear();
    work_.push_back(static_cast<std::int16_t>(start));
    bool liberty = false;
    while (!work_.empty()) {
      const int p = work_.back();
      work_.pop_back();
      const TStone s = At(copy_, p);
      if (s == TStone::Empty) {
        liberty = true;
        break;
      }
      if (s != Opponent) continue;
      group_.push_back(static_cast<std::int16_t>(p));
      At(copy_, p) = TStone::Check;
      ForNeighbours(p, [&](int q) { work_.push_back(static_cast<std::int16_t>(q)); });
    }
    if (liberty) {
      // Reached stones become Empty in the copy: a later flood starting on one returns at once,
      // and one meeting them finds a liberty, both right for a living group.
      for (int p : group_) At(copy_, p) = TStone::Empty;
    } else {
      // A group without a liberty is captured; a group flanking the new stone on two sides is
      // gathered once, since its stones are Check when the second flood starts.
      captures_.insert(captures_.end(), group_.begin(), group_.end());
    }
  };
  if (X > 1) flood(here - 1);
  if (X < kBoardSize) flood(here + 1);
  if (Y > 1) flood(here - kBoardSize);
  if (Y < kBoardSize) flood(here + kBoardSize);
  return !captures_.empty();
}

// Called only when nothing is captured, so true means the new stone's group, the stone included,
// has no liberty, which makes the move suicide.
bool TGoBoard::IsSurrounded() {
  copy_ = Points;
  work_.clear();
  work_.push_back(static_cast<std::int16_t>(Index(X, Y)));
  while (!work_.empty()) {
    const int p = work_.back();
    work_.pop_back();
    const TStone s = At(copy_, p);
    if (s == TStone::Empty) return false;
    if (s != SideToMove) continue;
    At(copy_, p) = TStone::Check;
    ForNeighbours(p, [&](int q) { work_.push_back(static_cast<std::int16_t>(q)); });
  }
  return true;
}

bool TGoBoard::IsKo() const {
  const TMoveEntry& e = Moves[MoveCount];
  // Ko: the previous move captured just the stone on this point and was played on the stone this
  // move takes, e.g. previous move (4,4) capturing (5,4), now (5,4) taking (4,4).
  return e.X == KoX && e.Y == KoY && e.KoX == X && e.KoY == Y;
}

bool TGoBoard::IsLegal() {
  captures_.clear();
  if (!InBoard(X, Y) || Points[Y - 1][X - 1] != TStone::Empty) return false;
  // A point with a free neighbour and no enemy next to it is always playable.
  bool freeNeighbour = false, enemyNeighbour = false;
  ForNeighbours(Index(X, Y), [&](int q) {
    const TStone s = Points[q / kBoardSize][q % kBoardSize];
    if (s == TStone::Empty) freeNeighbour = true;
    if (s == Opponent) enemyNeighbour = true;
  });
  if (freeNeighbour && !enemyNeighbour) return true;

  // The stone stands on the point only for the search and is taken off below; captures_ stays
  // filled for MakeMove.
  Points[Y - 1][X - 1] = SideToMove;
  bool legal;
  if (FindCaptures()) {
    if (captures_.size() == 1) {
      KoX = captures_[0] % kBoardSize + 1;
      KoY = captures_[0] / kBoardSize + 1;
      legal = !IsKo();
    } else {
      legal = true;
    }
  } else {
    legal = !IsSurrounded();
  }
  Points[Y - 1][X - 1] = TStone::Empty;
  return legal;
}

// A move that would not fit the lists is refused like an illegal one, so both
// boards of a game stay in step.
bool TGoBoard::HasRoomFor(int CapturedStones) const {
  // E.g. with 675 moves made, or with the capture log one stone from full and two stones to
  // remove, the move is refused.
  return MoveCount < kMaxMoves && Captured.Count + CapturedStones <= kMaxCaptured;
}

bool TGoBoard::PlayPoint() {
  if (!IsLegal() || !HasRoomFor(static_cast<int>(captures_.size()))) {
    captures_.clear();
    return false;
  }
  return true;
}

void TGoBoard::MakeMove(int AX, int AY) {
  // Cleared first, so a move that captures no stones or several logs 0, 0.
  KoX = KoY = 0;
  X = AX;
  Y = AY;
  if (PlayPoint()) {
    if (MoveCount < BaseMove) BaseMove = MoveCount;
    // ClearLastMarker reads the previous move's entry, so it runs before AppendMove.
    ClearLastMarker();
    PlaceStone(X, Y, SideToMove);
    RemoveCaptured();
    AppendMove();
    SwapTurn();
    FireMoved(true);
  }
  // Even a refused move ends the stored continuation.
  RedoLimit = MoveCount;
}

void TGoBoard::MakePass() {
  if (!HasRoomFor(0)) return;
  // X = Y = 0 is the pass entry; a pass needs only room in the move list.
  X = Y = KoX = KoY = 0;
  ClearLastMarker();
  AppendMove();
  SwapTurn();
  FireMoved(true);
}

}  // namespace bax
