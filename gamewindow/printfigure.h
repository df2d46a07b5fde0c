// Printed figures: a 19x19 diagram of the position before a range of moves with
// every move of the range numbered on its point, and a notes grid for the moves
// played on a point that already held a stone in the figure. Widget-free: the
// builder reads a record list and a move list, the drawing (printdraw.h) takes a
// QPainter.
#pragma once

#include <QFont>
#include <array>
#include <cstdint>
#include <string>

class QPaintDevice;

namespace bax {

class TGiboList;

// 19 rows by 29 columns of cells. A board figure uses columns 0..18; a notes grid
// up to 28 columns, and column 28 lets the drawing look one cell past column 27.
// A stone that stood before a figure's range and is played on again gets a
// label: the first kSingleLabels are the letters "a".."z" in its cell's letter;
// later ones carry kLabelLetter there and their label number (from 27) in the
// cell's number. No figure needs more than kMaxLabels (361 points).
inline constexpr int kSingleLabels = 26;
inline constexpr int kMaxLabels = kSingleLabels + 26 * 26;
inline constexpr char kLabelLetter = '\x80';

class LDispGGrid {
 public:
  static constexpr int kRows = 19;
  static constexpr int kCols = 29;
  // Cell colours.
  static constexpr int kBlack = 0;
  static constexpr int kWhite = 1;
  static constexpr int kEmpty = 2;

  LDispGGrid();
  // Sets colour and number; a Letter of 0 keeps the letter already there.
  void SetCell(int Row, int Col, int Colour, int Number, char Letter = 0);
  void SetLetter(int Row, int Col, char Letter);
  // The cell word: colour in bits 0-1, number (signed 16 bits) in bits 8-23,
  // letter in the top byte. Cells outside the grid read as new cells.
  uint32_t GetCell(int Row, int Col) const;
  int GetColor(int Row, int Col) const;
  int GetNumber(int Row, int Col) const;
  char GetLetter(int Row, int Col) const;

 private:
  static bool Inside(int Row, int Col) { return Row >= 0 && Row < kRows && Col >= 0 && Col < kCols; }
  std::array<std::array<uint32_t, kCols>, kRows> cells_;
};

// The rows of a notes grid in use: from the top, each starting with a stone.
int NotesRowCount(const LDispGGrid& Notes);
// Rows First.. First + Count - 1 of a notes grid at the top of a grid of their own,
// for notes set over more than one page.
LDispGGrid NotesRows(const LDispGGrid& Notes, int First, int Count);

struct TGPOPTION {
  bool FullGrid = true;  // board lines, star points and all 19x19 points; off: a notes grid
  bool PrintNumbers = true;
  bool PrintLetters = true;
  int CellSize = 100;  // printer pixels
  // Letters, one digit, two digits, three or more, in percent of CellSize.
  std::array<uint8_t, 4> FontPercent{85, 85, 70, 55};
  uint8_t LineWidthPercent = 3;  // a stone's outline
  void SetDefaults() { *this = TGPOPTION(); }
};

// A printer font: face, size in points (kept positive), style.
class LFontDesc {
 public:
  enum Style : unsigned { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
  LFontDesc(std::string Name, int Size, unsigned Style = 0);
  // The font at the device's vertical resolution: Size points high in pixels.
  QFont MakeFont(const QPaintDevice& DC) const;
  // The height MakeFont gives on DC, in pixels.
  int PixelHeight(const QPaintDevice& DC) const;

  std::string Name;  // UTF-8 face name as the forms write it
  int Size;
  unsigned Style;
};

// The record's moves by number. Line numbers are two letters, so 675 is the
// largest a record can hold; a damaged line outside 1..675 is left out.
inline constexpr int kMaxPrintMoves = 675;
struct TPrintMove {
  uint8_t Col = 0;  // 0 and 0 is a pass
  uint8_t Row = 0;
};
struct TPrintMoves {
  int Count = 0;  // the number of the record's last line
  std::array<TPrintMove, kMaxPrintMoves + 1> Moves{};  // entries 1..675
};

TPrintMoves GetPrintMoves(const TGiboList* List);
// A column and a row letter as a move entry; a letter off the board gives 255,
// which nothing lays and the replay refuses.
TPrintMove PrintMoveFromLetters(char Col, char Row);
// The record file's name and the header line's six fields, each ended by "\#".
std::string GetPrintHeader(const TGiboList* List, const std::string& FileName);

// Lays out the figure of moves From..To (cut at Moves.Count) on the position
// reached by moves 1..From-1 after the handicap stones. Numbers are written as
// move + NumberOffset. NotesPerRow: notes cells per row (28 or 25).
void BuildFigure(int NotesPerRow, int From, int To, int NumberOffset, int Handicap, const TPrintMoves& Moves,
                 LDispGGrid& BoardGrid, LDispGGrid& NotesGrid);

// The full method text of a method code: the game type and the komi.
std::string MethodDescription(const std::string& Code);

}  // namespace bax
