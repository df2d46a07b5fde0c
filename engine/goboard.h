// The 19x19 Go board of a game or a record: rules (captures, no suicide, simple
// ko), the move list with undo and redo, handicap stones, move numbering,
// snapshots, dead-group marking, the territory count and the board's text codes.
// Owners learn about every changed point and every played move through two events.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bax {

// The content of a board point. Check only appears in the searches' private copies.
enum class TStone : std::uint8_t { Empty = 0, Black = 1, White = 2, Check = 3 };

// White for Black, Black for anything else.
constexpr TStone OtherColor(TStone c) { return c == TStone::Black ? TStone::White : TStone::Black; }

constexpr int kBoardSize = 19;
// Move entries 1..675: as many as a two-letter move number counts, so the board
// holds every move a move message, a record string or a record file can carry.
constexpr int kMaxMoves = 675;
// Every captured stone was played or placed as a handicap stone, so the log of
// captured stones never fills.
constexpr int kMaxCaptured = kMaxMoves + kBoardSize;
constexpr int kStackSize = 500;    // pairs a TStack holds

// Mark values of a point, shared with the board view and printing: 1..500 a move
// number, 600..625 the letters A..Z (commentaries set those, never the board).
// A move numbered above 500 shows no number: its value would read as a sign.
constexpr int kMaxNumberMark = 500;
constexpr int NumberMark(int n) { return n >= 1 && n <= kMaxNumberMark ? n : 0; }
constexpr int LastMoveMark = 501;
constexpr int BlackAreaMark = 650;
constexpr int WhiteAreaMark = 651;

// A fixed stack of at most 500 integer pairs; a push beyond that is ignored.
class TStack {
 public:
  TStack() = default;
  int Count() const { return count_; }
  void Push(int first, int second);
  // Leaves the variables as they were when empty; true when a pair was taken.
  bool Pop(int& first, int& second);
  void Clear() { count_ = 0; }
  int TopX() const { return count_ > 0 ? items_[count_ - 1].first : -1; }
  int TopY() const { return count_ > 0 ? items_[count_ - 1].second : -1; }

 private:
  struct Pair {
    int first;
    int second;
  };
  std::array<Pair, kStackSize> items_{};
  int count_ = 0;
};

// The points (column, row) the local player clicked while dead groups are marked.
// The game channel pushes the clicks; the board's dead-group operations empty it.
extern TStack DeadStones;

// A move m is shown with the number m - BaseMove + StartNumber.
struct TNumbering {
  int StartNumber = 0;
  int BaseMove = 0;
  int ShowNumbers = 0;  // 0 or 1
};
void InitNumbering(TNumbering& N);

// Handed to OnMoved. X, Y: the move just made (0, 0 a pass); after an undo the now
// latest move.
struct TMoveInfo {
  int X = 0;
  int Y = 0;
  int MoveCount = 0;
  int WhiteCaptures = 0;  // black stones lost
  int BlackCaptures = 0;  // white stones lost
  TStone SideToMove = TStone::Black;
};

struct TCapturedStone {
  int X = 0;
  int Y = 0;
  int MoveNo = 0;  // move count before the capturing move
};

struct TCapturedList {
  int Count = 0;
  std::array<TCapturedStone, kMaxCaptured> Items{};
};

// Entry 0 is the start (X = -1); entry i is move i. KoX, KoY: the single stone the
// move captured, else 0, 0. X = Y = 0 is a pass.
struct TMoveEntry {
  TStone Color = TStone::Empty;
  int X = 0;
  int Y = 0;
  int KoX = 0;
  int KoY = 0;
};

using TMoveList = std::array<TMoveEntry, kMaxMoves + 1>;
// Row-major grids, indexed [Y - 1][X - 1] for the point (X, Y).
using TPointGrid = std::array<std::array<TStone, kBoardSize>, kBoardSize>;
using TMarkGrid = std::array<std::array<int, kBoardSize>, kBoardSize>;

void ClearPoints(TPointGrid& P);

// A snapshot of a board: saved positions and the simultaneous-game slots.
struct TBoardState {
  TStone SideToMove = TStone::Black;
  int BlackCaptures = 0;
  int WhiteCaptures = 0;
  int Handicap = 0;  // 0 even game, 1 no komi, 2..19 handicap stones
  std::uint8_t HandicapFlag = 1;  // kept for the slots; no board operation reads it
  int MoveCount = 0;
  TCapturedList Captured;
  TMoveList Moves{};
  TPointGrid Points{};
  TMarkGrid Marks{};
};
void InitBoardState(TBoardState& S);

// One point as printing takes it: {-1, code}, code 0 Black, 1 White, 2 Empty.
struct TExportedPoint {
  int First = -1;
  int Code = 2;
};
using TExportGrid = std::array<std::array<TExportedPoint, kBoardSize>, kBoardSize>;

// The game-type text (CP949): "호선", "정선", "n점 접바둑" for 2..9, else "13 점 접바둑".
std::string HandicapName(int n);

class TGoBoard;
using TPointChangeEvent = std::function<void(TGoBoard* Sender, int X, int Y, int Mark, TStone Stone)>;
using TMovedEvent = std::function<void(TGoBoard* Sender, TMoveInfo& Info, bool Forward)>;

class TGoBoard {
 public:
  TGoBoard(const TNumbering& Numbering, const TBoardState& State);
  TGoBoard();  // an empty game, numbering cleared

  // Snapshots. LoadState reports the latest move's point with LastMoveMark.
  void SaveState(TBoardState& State) const;
  void LoadState(const TBoardState& State);
  void ResetState();

  // Queries.
  static bool InBoard(int X, int Y) { return X >= 1 && X <= kBoardSize && Y >= 1 && Y <= kBoardSize; }
  bool IsEmptyPoint(int X, int Y) const { return InBoard(X, Y) && Stone(X, Y) == TStone::Empty; }
  TStone Stone(int X, int Y) const { return Points[Y - 1][X - 1]; }
  int Mark(int X, int Y) const { return Marks[Y - 1][X - 1]; }
  TStone GetTurn() const { return SideToMove; }
  bool IsTurn(TStone c) const { return c == SideToMove; }
  int GetHandicap() const { return Handicap; }
  std::string HandicapText() const { return HandicapName(Handicap); }
  int GetMoveCount() const { return MoveCount; }
  int GetRedoLimit() const { return RedoLimit; }
  void SetRedoLimit(int Limit) { RedoLimit = Limit; }
  void LastMove(int& OutX, int& OutY) const;
  void ExportStones(TExportGrid& Out) const;

  // Play. A refused move or pass fires nothing and leaves the board as it was.
  void MakeMove(int AX, int AY);
  void MakePass();
  void TakeBackMove();
  bool RedoMove();
  void SetHandicap(int N, bool CornerFlag);

  // Numbering. Neither setter redraws; callers do.
  void SetNumbering(const TNumbering& N);
  void SetShowNumbers(bool B) { ShowNumbers = B ? 1 : 0; }
  void NumberAllMoves(TMarkGrid& Out);

  // Dead groups and counting.
  bool ToggleDeadGroup(int AX, int AY, bool Apply);
  void MarkDeadFromCode(const std::string& Code, bool Apply);
  void DeadStonesCode(std::string& Code);
  void CountTerritory(int& BlackTotal, int& WhiteTotal);

  // Text codes of the moves.
  void RecordCode(std::string& Code) const;
  void MovesFromCode(int N, std::string& Code) const;
  void MovesText(std::string& Text) const;
  void RecentMovesCode(std::string& Code) const;

  // Point and marker steps; each reports through OnPointChange.
  void SetMark(int AX, int AY, int AMark);
  void SetStone(int AX, int AY, TStone S);
  void PlaceStone(int AX, int AY, TStone S);
  void ClearPoint(int AX, int AY);
  void ClearLastMarker();
  void NumberOf(int AX, int AY);
  TMoveInfo GetMoveInfo() const;

  TPointChangeEvent OnPointChange;
  TMovedEvent OnMoved;

  // The board's state; owners read it, the board alone writes it.
  TStone SideToMove = TStone::Black;
  TStone Opponent = TStone::White;
  int X = 0, Y = 0;      // the point being played
  int KoX = 0, KoY = 0;  // the single stone that point captures
  int NextMark = 0;
  int BlackCaptures = 0;
  int WhiteCaptures = 0;
  int MoveCount = 0;
  int Handicap = 0;
  TCapturedList Captured;
  TMoveList Moves{};
  TPointGrid Points{};
  TMarkGrid Marks{};
  int StartNumber = 0;
  int BaseMove = 0;
  int ShowNumbers = 0;
  int RedoLimit = 0;

 private:
  void TakeOverState(const TBoardState& State);
  void AppendMove();
  void RemoveCaptured();
  void SwapTurn();
  void FireMoved(bool Forward);
  bool IsLegal();
  bool FindCaptures();
  bool IsSurrounded();
  bool IsKo() const;
  bool HasRoomFor(int CapturedStones) const;
  bool PlayPoint();  // the shared body of a move and a redo
  void CollectDeadGroup(int AX, int AY);  // into group_

  // Work lists of the searches. A point expands at most once, so they never need
  // more than 4 * 361 + 1 entries; they are vectors so that no push is ever lost.
  std::vector<std::int16_t> work_;
  std::vector<std::int16_t> group_;
  std::vector<std::int16_t> captures_;  // stones the move being played captures
  TPointGrid copy_{};
};

}  // namespace bax
