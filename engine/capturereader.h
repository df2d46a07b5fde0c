// The capture reader: a tiny rules engine of its own that the territory estimator
// asks whether a group can be taken at once or in a ladder. It never sees the
// board model; every question starts by loading a fresh position.
#pragma once

#include <array>
#include <utility>

namespace bax {

// A board of characters, [row][column] from 1: 'B', 'W' or '-'.
// Points are also named by an index 1..361: (row - 1) * 19 + column.
struct TCharBoard {
  std::array<char, 361> Cells;

  TCharBoard() { Cells.fill('-'); }

  static constexpr bool OnBoard(int row, int column) {
    return row >= 1 && row <= 19 && column >= 1 && column <= 19;
  }
  static constexpr int Index(int row, int column) { return (row - 1) * 19 + column; }

  // Callers keep row and column within 1..19.
  char& operator()(int row, int column) { return Cells[(row - 1) * 19 + column - 1]; }
  char operator()(int row, int column) const { return Cells[(row - 1) * 19 + column - 1]; }
  // Point index 1..361.
  char& P(int point) { return Cells[point - 1]; }
  char P(int point) const { return Cells[point - 1]; }
  // Reads that may fall off the board give 0.
  char At(int row, int column) const { return OnBoard(row, column) ? (*this)(row, column) : '\0'; }

  bool operator==(const TCharBoard&) const = default;
};

// "W" for "B", "B" for anything else.
constexpr char OpponentChar(char colour) { return colour == 'B' ? 'W' : 'B'; }

// Point index to (column, row).
constexpr std::pair<int, int> PointToColRow(int point) {
  return {(point - 1) % 19 + 1, (point - 1) / 19 + 1};
}

class TCaptureReader {
 public:
  static constexpr int kMaxLiberties = 20;
  static constexpr int kMoveStackTop = 180;   // moves above the start entry
  static constexpr int kCaptureStackSize = 200;
  static constexpr int kCandidateStackSize = 400;
  // A ladder that needs more moves than this is read as a failed ladder; it keeps
  // a pathological position from stalling the judgement.
  static constexpr int kLadderNodeBudget = 5000;

  TCaptureReader();

  // Liberties a stone of Colour on Point would have, counting the groups it joins;
  // at most Limit. Sets LastLiberty to the last liberty found.
  int CountLiberties(int point, int limit, char colour, TCharBoard board);
  // Liberties of the group on (row, column), at most kMaxLiberties, in the order found.
  int CollectLiberties(int row, int column, TCharBoard board, std::array<int, kMaxLiberties>& list);
  // One point of every opposing group that touches the group on (row, column).
  int CollectAdjacentGroups(int row, int column, TCharBoard board, std::array<int, 361>& list);

  void SetPosition(char side, const TCharBoard& board);
  bool PlayMove(int column, int row, char colour);
  void UndoMove();

  // Tighter limits for a reading; values outside the stacks' room are clipped.
  void SetLimits(int nodeBudget, int depthCap);

  bool IsGroupCapturable(int row, int column);
  bool IsCapturable(int row, int column, const TCharBoard& board);

  // What the reading leaves behind, for its own checks.
  const TCharBoard& Board() const { return board_; }
  char Side() const { return side_; }
  int MoveTop() const { return moveTop_; }
  int CaptureTop() const { return captureTop_; }
  int LastLiberty() const { return lastLiberty_; }
  int TopKoPoint() const { return moves_[moveTop_].KoPoint; }
  // Moves tried by the last ladder reading, and whether it stopped at a limit.
  int LadderNodes() const { return nodes_; }
  bool LadderCutOff() const { return cutOff_; }

 private:
  struct MoveEntry {
    int Point;
    int KoPoint;
  };
  struct CaptureEntry {
    int MoveNumber;
    int Point;
  };
  struct Candidate {
    int Depth;
    int Point;
  };

  bool ReadLadder(int row, int column, const std::array<int, kMaxLiberties>& libs);
  bool PushCandidate(int point);
  bool PushAttackerCandidates(int count, const std::array<int, kMaxLiberties>& libs, char groupColour);
  bool PushDefenderCandidates(int row, int column, int count,
                              const std::array<int, kMaxLiberties>& libs, char attacker);
  // Does the group of the stone on Point (on board_) reach an empty point?
  bool GroupHasLiberty(int point, char colour, std::array<int, 361>* stones, int* count);

  TCharBoard board_;
  char side_ = 'B';
  char opponent_ = 'W';
  std::array<MoveEntry, kMoveStackTop + 1> moves_{};
  int moveTop_ = 0;
  std::array<CaptureEntry, kCaptureStackSize + 1> captures_{};  // entries 1..200
  int captureTop_ = 0;
  int movePoint_ = 0;
  int koPoint_ = 0;
  std::array<int, 360> captureList_{};
  int captureCount_ = 0;
  int lastLiberty_ = 0;
  bool stackFull_ = false;  // the last refused move had no room on a stack

  std::array<Candidate, kCandidateStackSize + 1> candidates_{};  // entries 1..400
  std::array<int, kCandidateStackSize + 1> heightAt_{};           // per depth 0..400
  int height_ = 0;
  int nodes_ = 0;
  bool cutOff_ = false;
  int nodeBudget_ = kLadderNodeBudget;
  int depthCap_ = kMoveStackTop;
};

}  // namespace bax
