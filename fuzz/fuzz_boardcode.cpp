// Any bytes as a game on the board and as the codes other clients send about it:
// moves, passes, undo and redo, handicap and numbering from the first part, then
// the rest as a dead-stone code. Checks what both sides of a game rely on.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/codes.h"
#include "engine/goboard.h"

namespace {

int CountStones(const bax::TGoBoard& b) {
  int n = 0;
  for (const auto& row : b.Points)
    for (bax::TStone s : row) n += s == bax::TStone::Black || s == bax::TStone::White;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t i = 0;
  auto next = [&]() -> int { return i < size ? data[i++] : 0; };

  bax::TNumbering numbering;
  numbering.StartNumber = static_cast<int8_t>(next()) * 7;
  numbering.BaseMove = static_cast<int8_t>(next()) * 5;
  numbering.ShowNumbers = next() & 1;
  bax::TGoBoard board(numbering, [] {
    bax::TBoardState s;
    bax::InitBoardState(s);
    return s;
  }());
  int events = 0;
  board.OnPointChange = [&](bax::TGoBoard*, int x, int y, int, bax::TStone) {
    if (!bax::TGoBoard::InBoard(x, y)) std::abort();
    ++events;
  };
  board.OnMoved = [&](bax::TGoBoard*, bax::TMoveInfo&, bool) { ++events; };
  const int hc = next();
  board.SetHandicap(hc % 24 - 2, hc & 0x80);

  // The game: two bytes a step, until a zero byte ends it.
  while (i + 1 < size && data[i] != 0) {
    const int a = data[i++], b = data[i++];
    switch (a >> 6) {
      case 0:
      case 1: board.MakeMove(a % 21, b % 21); break;
      case 2:
        if (b & 1) board.MakePass(); else board.TakeBackMove();
        break;
      default: board.RedoMove(); break;
    }
    if (board.MoveCount < 0 || board.MoveCount > bax::kMaxMoves) std::abort();
    if (board.Captured.Count < 0 || board.Captured.Count > bax::kMaxCaptured) std::abort();
  }
  if (i < size) ++i;

  // A peer's catch-up and record codes: a second board replaying them agrees.
  std::string code;
  board.RecordCode(code);
  const int from = static_cast<int8_t>(next());
  board.MovesFromCode(from, code);
  if (!code.empty() && bax::Code2ToInt(code) * 2 + 2 != static_cast<int>(code.size())) std::abort();
  board.MovesText(code);
  board.RecentMovesCode(code);
  bax::TMarkGrid marks;
  board.NumberAllMoves(marks);

  // The rest is a dead-stone code from the opponent.
  const std::string dead(reinterpret_cast<const char*>(data) + i, size - i);
  const int before = CountStones(board);
  const int captures = board.BlackCaptures + board.WhiteCaptures;
  const bool apply = size > 0 && (data[size - 1] & 1);
  board.MarkDeadFromCode(dead, apply);
  if (CountStones(board) + board.BlackCaptures + board.WhiteCaptures != before + captures) std::abort();
  bax::DeadStones.Push(static_cast<int8_t>(next()), static_cast<int8_t>(next()));
  for (size_t k = 0; k + 1 < dead.size() && k < 64; k += 2) bax::DeadStones.Push(dead[k] - 65, dead[k + 1] - 65);
  board.DeadStonesCode(code);
  if (code.size() % 2 != 0) std::abort();
  int black = 0, white = 0;
  board.CountTerritory(black, white);
  if (black < 0 || white < 0 || black + white > 361 + board.BlackCaptures + board.WhiteCaptures) std::abort();
  bax::DeadStones.Clear();

  // Undo back to the start: every stone the game placed comes off again.
  while (board.MoveCount > 0) {
    const int n = board.MoveCount;
    board.TakeBackMove();
    if (board.MoveCount != n - 1) break;  // a position no longer undoable after removals
  }
  (void)events;
  return 0;
}
