// Board model: undo and redo, handicap stones, numbering and snapshots.
#include "engine/goboard.h"

#include <algorithm>

namespace bax {

// Copies a snapshot into the board but leaves the prisoner counters alone, so each caller sets
// them: LoadState copies them and ResetState zeroes them.
void TGoBoard::TakeOverState(const TBoardState& State) {
  SideToMove = State.SideToMove;
  Opponent = OtherColor(SideToMove);
  // A damaged snapshot must not lead past the lists.
  MoveCount = std::clamp(State.MoveCount, 0, kMaxMoves);
  Handicap = State.Handicap;
  Captured = State.Captured;
  Captured.Count = std::clamp(Captured.Count, 0, kMaxCaptured);
  Moves = State.Moves;
  Points = State.Points;
  Marks = State.Marks;
  // The redo limit drops to the loaded count, so any moves past it can no longer be redone.
  RedoLimit = MoveCount;
}

void TGoBoard::SaveState(TBoardState& State) const {
  State.SideToMove = SideToMove;
  State.BlackCaptures = BlackCaptures;
  State.WhiteCaptures = WhiteCaptures;
  State.MoveCount = MoveCount;
  State.Handicap = Handicap;
  State.Captured = Captured;
  State.Moves = Moves;
  State.Points = Points;
  State.Marks = Marks;
}

void TGoBoard::LoadState(const TBoardState& State) {
  TakeOverState(State);
  BlackCaptures = State.BlackCaptures;
  WhiteCaptures = State.WhiteCaptures;
  // Moves is 1-based, so entry MoveCount is the last move played; Opponent is the colour that
  // played it, because SideToMove is the side to play next.
  if (MoveCount > 0 && OnPointChange) {
    const TMoveEntry& e = Moves[MoveCount];
    OnPointChange(this, e.X, e.Y, LastMoveMark, Opponent);
  }
}

void TGoBoard::ResetState() {
  TBoardState s;
  InitBoardState(s);
  TakeOverState(s);
  BlackCaptures = 0;
  WhiteCaptures = 0;
  X = Y = KoX = KoY = 0;
  NextMark = 0;
}

void TGoBoard::LastMove(int& OutX, int& OutY) const {
  OutX = Moves[MoveCount].X;
  OutY = Moves[MoveCount].Y;
}

void TGoBoard::ExportStones(TExportGrid& Out) const {
  for (int y = 0; y < kBoardSize; ++y)
    for (int x = 0; x < kBoardSize; ++x) {
      const TStone s = Points[y][x];
      // Black exports as 0, White as 1 and any other content as 2, each with -1 in the first
      // field.
      Out[y][x] = TExportedPoint{-1, s == TStone::Black ? 0 : s == TStone::White ? 1 : 2};
    }
}

// Searches newest first, so a point played more than once gets its latest number, and moves at or
// before BaseMove are never numbered; for example, BaseMove 10, StartNumber 1 and a match at move
// 12 give number 3, and no match leaves NextMark 0.
void TGoBoard::NumberOf(int AX, int AY) {
  NextMark = 0;
  for (int i = MoveCount; i > std::max(BaseMove, 0); --i) {
    if (Moves[i].X == AX && Moves[i].Y == AY) {
      NextMark = NumberMark(i - BaseMove + StartNumber);
      return;
    }
  }
}

void TGoBoard::TakeBackMove() {
  // Nothing is taken back at the start of the game, or when the latest entry has a negative X.
  if (MoveCount == 0 || Moves[MoveCount].X < 0) return;
  X = Moves[MoveCount].X;
  Y = Moves[MoveCount].Y;
  --MoveCount;
  // A pass has X 0, so it has no stone to clear, but the turn still swaps below.
  if (X > 0 && InBoard(X, Y)) {
    ClearPoint(X, Y);
    int restored = 0;
    // SideToMove is still the colour that lost these stones.
    while (Captured.Count > 0 && Captured.Items[Captured.Count - 1].MoveNo == MoveCount) {
      const TCapturedStone c = Captured.Items[--Captured.Count];
      if (ShowNumbers)
        NumberOf(c.X, c.Y);
      else
        NextMark = 0;
      PlaceStone(c.X, c.Y, SideToMove);
      ++restored;
    }
    // The restored stones belong to SideToMove, so the other colour's prisoner count drops by the
    // same number.
    if (SideToMove == TStone::Black)
      WhiteCaptures -= restored;
    else
      BlackCaptures -= restored;
  }
  SwapTurn();
  // X and Y now point at the move before, so the last-move mark can go on it.
  X = Moves[MoveCount].X;
  Y = Moves[MoveCount].Y;
  if (!ShowNumbers && X > 0) SetMark(X, Y, LastMoveMark);
  FireMoved(false);
}

bool TGoBoard::RedoMove() {
  // Only entries kept above MoveCount after takebacks can be replayed, up to RedoLimit.
  if (MoveCount >= RedoLimit || MoveCount >= kMaxMoves) return false;
  const TMoveEntry e = Moves[MoveCount + 1];
  // An entry of (0, 0) is a pass.
  if (e.X == 0 && e.Y == 0) {
    MakePass();
    return true;
  }
  KoX = KoY = 0;
  X = e.X;
  Y = e.Y;
  // If PlayPoint refuses the point, nothing else changes and false is returned.
  if (!PlayPoint()) return false;
  ClearLastMarker();
  PlaceStone(X, Y, SideToMove);
  // Captures are removed before the move is appended, so they are tagged with the count from
  // before this move, which is what TakeBackMove expects.
  RemoveCaptured();
  AppendMove();
  SwapTurn();
  FireMoved(true);
  return true;
}

void TGoBoard::SetHandicap(int N, bool CornerFlag) {
  Handicap = N;
  // Handicap is stored even when N is out of range. N of 10 or more places the same twelve stones,
  // and only 5, 7 and 9 take the centre.
  if (N < 2 || N > 19) return;
  NextMark = 0;
  SwapTurn();  // White, the side without stones, moves first
  SetStone(16, 4, TStone::Black);
  SetStone(4, 16, TStone::Black);
  const int first = CornerFlag ? 16 : 4;
  const int second = CornerFlag ? 4 : 16;
  if (N >= 3) SetStone(first, first, TStone::Black);
  if (N >= 4) SetStone(second, second, TStone::Black);
  if (N == 5 || N == 7 || N == 9) SetStone(10, 10, TStone::Black);
  if (N >= 6) {
    SetStone(4, 10, TStone::Black);
    SetStone(16, 10, TStone::Black);
  }
  if (N >= 8) {
    SetStone(10, 4, TStone::Black);
    SetStone(10, 16, TStone::Black);
  }
  if (N >= 10) {
    SetStone(7, 7, TStone::Black);
    SetStone(7, 13, TStone::Black);
    SetStone(13, 7, TStone::Black);
    SetStone(13, 13, TStone::Black);
  }
}

// A negative start would number moves before the first one and read before the list.
void TGoBoard::SetNumbering(const TNumbering& N) {
  StartNumber = std::max(N.StartNumber, 0);
  BaseMove = std::max(N.BaseMove, 0);
  ShowNumbers = N.ShowNumbers;
}

void TGoBoard::NumberAllMoves(TMarkGrid& Out) {
  for (auto& row : Out) row.fill(0);
  for (int i = 1; i <= MoveCount; ++i) {
    const TMoveEntry& e = Moves[i];
    // A later move on the same point overwrites an earlier number, and points whose stone has gone
    // stay 0.
    if (InBoard(e.X, e.Y) && Points[e.Y - 1][e.X - 1] != TStone::Empty) Out[e.Y - 1][e.X - 1] = NumberMark(i);
  }
  // Numbering from here on counts from move 1, shown as 1.
  StartNumber = 1;
  BaseMove = 1;
  ShowNumbers = 1;
}

}  // namespace bax
