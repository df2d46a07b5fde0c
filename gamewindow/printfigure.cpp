#include "gamewindow/printfigure.h"

#include <QPaintDevice>
#include <algorithm>
#include <vector>

#include "engine/codes.h"
#include "engine/gibo.h"
#include "engine/goboard.h"
#include "platform/fonts.h"

namespace bax {

// ---- grid

namespace {
constexpr uint32_t kNewCell = (static_cast<uint32_t>(static_cast<uint16_t>(-1)) << 8) | LDispGGrid::kEmpty;

uint32_t Pack(int colour, int number, char letter) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(letter)) << 24) |
         (static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(number))) << 8) |
         (static_cast<uint32_t>(colour) & 3u);
}
}  // namespace

LDispGGrid::LDispGGrid() {
  for (auto& row : cells_) row.fill(kNewCell);
}

void LDispGGrid::SetCell(int Row, int Col, int Colour, int Number, char Letter) {
  if (!Inside(Row, Col)) return;
  const char keep = Letter != 0 ? Letter : GetLetter(Row, Col);
  cells_[Row][Col] = Pack(Colour, Number, keep);
}

void LDispGGrid::SetLetter(int Row, int Col, char Letter) {
  if (!Inside(Row, Col)) return;
  cells_[Row][Col] = Pack(GetColor(Row, Col), GetNumber(Row, Col), Letter);
}

uint32_t LDispGGrid::GetCell(int Row, int Col) const { return Inside(Row, Col) ? cells_[Row][Col] : kNewCell; }
int LDispGGrid::GetColor(int Row, int Col) const { return static_cast<int>(GetCell(Row, Col) & 3u); }
int LDispGGrid::GetNumber(int Row, int Col) const {
  return static_cast<int16_t>(static_cast<uint16_t>((GetCell(Row, Col) >> 8) & 0xFFFFu));
}
char LDispGGrid::GetLetter(int Row, int Col) const { return static_cast<char>(GetCell(Row, Col) >> 24); }

int NotesRowCount(const LDispGGrid& Notes) {
  int rows = 0;
  while (rows < LDispGGrid::kRows && Notes.GetColor(rows, 0) != LDispGGrid::kEmpty) ++rows;
  return rows;
}

LDispGGrid NotesRows(const LDispGGrid& Notes, int First, int Count) {
  LDispGGrid out;
  for (int r = 0; r < Count && First + r < LDispGGrid::kRows; ++r)
    for (int c = 0; c < LDispGGrid::kCols; ++c) {
      const int row = First + r;
      out.SetCell(r, c, Notes.GetColor(row, c), Notes.GetNumber(row, c), Notes.GetLetter(row, c));
    }
  return out;
}

// ---- fonts

LFontDesc::LFontDesc(std::string AName, int ASize, unsigned AStyle)
    : Name(std::move(AName)), Size(ASize < 0 ? -ASize : ASize), Style(AStyle) {}

int LFontDesc::PixelHeight(const QPaintDevice& DC) const { return Size * DC.logicalDpiY() / 72; }

QFont LFontDesc::MakeFont(const QPaintDevice& DC) const {
  QFont f = platform::MakeFont(QString::fromStdString(Name), PixelHeight(DC));
  f.setBold(Style & Bold);
  f.setItalic(Style & Italic);
  f.setUnderline(Style & Underline);
  f.setStrikeOut(Style & StrikeOut);
  return f;
}

// ---- the record's moves and header

TPrintMoves GetPrintMoves(const TGiboList* List) {
  TPrintMoves out;
  if (!List) return out;
  const TGoNode* head = List->Head;
  // The last line's number, passing over damaged numbers no record can hold.
  for (const TGoNode* n = head->Prev; n != head; n = n->Prev) {
    if (n->Seq >= 1 && n->Seq <= kMaxPrintMoves) {
      out.Count = n->Seq;
      break;
    }
  }
  for (const TGoNode* n = head->Next; n != head; n = n->Next) {
    if (n->Kind != kMoveNode || n->Seq < 1 || n->Seq > kMaxPrintMoves) continue;
    const std::string_view d = n->Data;
    out.Moves[n->Seq] = PrintMoveFromLetters(d.size() > 1 ? d[1] : 'A', d.size() > 2 ? d[2] : 'A');
  }
  return out;
}

TPrintMove PrintMoveFromLetters(char Col, char Row) {
  // A letter off the board stays off it (the replay refuses it), not a pass.
  auto byte = [](char l) {
    const int v = static_cast<unsigned char>(l) - 'A';
    return static_cast<uint8_t>(v >= 0 && v <= kBoardSize ? v : 255);
  };
  return {byte(Col), byte(Row)};
}

std::string GetPrintHeader(const TGiboList* List, const std::string& FileName) {
  // "Vey Bax대국" as the title of a record with no header.
  if (!List) return "\\#\\#\\#AAAG\\#\\#Vey Bax\xB4\xEB\xB1\xB9\\#\\#";
  // A name holding the field end would shift every field after it.
  return FieldText(FileName) + "\\#" + List->Head->Data;
}

// ---- the figure builder

namespace {

// Notes values: move numbers (from 1), labels above kLabelBase, and the two
// markers below 0, which no label count can reach.
constexpr int kLabelBase = 700;
constexpr int kSeparator = -800;
constexpr int kGroupEnd = -900;

void SetLabelCell(LDispGGrid& grid, int row, int col, int colour, int label) {
  if (label <= kSingleLabels)
    grid.SetCell(row, col, colour, -1, static_cast<char>('a' + label - 1));
  else
    grid.SetCell(row, col, colour, std::min(label, kMaxLabels), kLabelLetter);
}

struct TWorkPoint {
  int Number = -1;
  int Colour = 2;
};

struct TNote {
  int Colour;
  int Value;
};

void LayNote(LDispGGrid& grid, int row, int col, const TNote& e) {
  if (e.Value == kSeparator)
    grid.SetCell(row, col, 2, -1, '-');
  else if (e.Value == kGroupEnd)
    grid.SetCell(row, col, 2, -1);
  else if (e.Value > kLabelBase)
    SetLabelCell(grid, row, col, e.Colour, e.Value - kLabelBase);
  else
    grid.SetCell(row, col, e.Colour, e.Value);
}

// Whole groups go into rows of at most `perRow` cells, so the empty cell of each
// group end separates it from the next. A group longer than a row starts a row of
// its own and runs on over the next rows; its end is left out where it would
// open a row, since a row that starts empty ends the notes. Groups that no
// longer fit in the grid's rows are left out whole.
void LayNotes(const std::vector<TNote>& notes, int perRow, LDispGGrid& grid) {
  perRow = std::clamp(perRow, 1, LDispGGrid::kCols - 1);
  int row = 0, col = 0;
  size_t start = 0;
  while (start < notes.size()) {
    size_t end = start;
    while (end < notes.size() && notes[end].Value != kGroupEnd) ++end;
    const int size = static_cast<int>(std::min(end + 1, notes.size()) - start);
    int r = row, c = col;
    if (c + size > perRow && c > 0) {
      ++r;
      c = 0;
    }
    int cells = size;
    if (cells > 1 && notes[start + cells - 1].Value == kGroupEnd && (c + cells - 1) % perRow == 0) --cells;
    const int rowsNeeded = (c + cells + perRow - 1) / perRow;
    if (r + rowsNeeded <= LDispGGrid::kRows) {
      for (int k = 0; k < cells; ++k) {
        if (c == perRow) {
          ++r;
          c = 0;
        }
        LayNote(grid, r, c++, notes[start + k]);
      }
      row = r;
      col = c;
    }
    start += size;
  }
}

}  // namespace

void BuildFigure(int NotesPerRow, int From, int To, int NumberOffset, int Handicap, const TPrintMoves& Moves,
                 LDispGGrid& BoardGrid, LDispGGrid& NotesGrid) {
  // Move numbers start at 1; the list holds no more than its capacity.
  From = std::max(From, 1);
  To = std::min({To, Moves.Count, kMaxPrintMoves});

  TNumbering numbering;
  InitNumbering(numbering);
  TBoardState state;
  InitBoardState(state);
  std::array<std::array<TWorkPoint, kBoardSize>, kBoardSize> work;
  int colour;
  {
    TGoBoard board(numbering, state);
    board.SetHandicap(Handicap, false);
    for (int i = 1; i < From && i <= kMaxPrintMoves; ++i) {
      const TPrintMove m = Moves.Moves[i];
      if (m.Col == 0)
        board.MakePass();
      else
        board.MakeMove(m.Col, m.Row);
    }
    TExportGrid exported;
    board.ExportStones(exported);
    for (int y = 0; y < kBoardSize; ++y)
      for (int x = 0; x < kBoardSize; ++x) work[y][x] = {-1, exported[y][x].Code};
    colour = board.GetTurn() == TStone::Black ? 0 : 1;
  }

  std::vector<TNote> notes;
  int label = kLabelBase;
  for (int i = From; i <= To; ++i, colour = 1 - colour) {
    const int c = Moves.Moves[i].Col, r = Moves.Moves[i].Row;
    if (c < 1 || c > kBoardSize || r < 1 || r > kBoardSize) continue;
    TWorkPoint& p = work[r - 1][c - 1];
    const int number = i + NumberOffset;
    if (p.Colour == 2) {
      p = {number, colour};
      continue;
    }
    if (p.Number < 0) p.Number = ++label;
    auto base = std::find_if(notes.begin(), notes.end(), [&](const TNote& e) { return e.Value == p.Number; });
    if (base == notes.end()) {
      notes.insert(notes.end(), {{p.Colour, p.Number}, {2, kSeparator}, {colour, number}, {2, kGroupEnd}});
    } else {
      auto end = std::find_if(base + 1, notes.end(), [](const TNote& e) { return e.Value == kGroupEnd; });
      notes.insert(end, {colour, number});
    }
  }

  for (int y = 0; y < kBoardSize; ++y)
    for (int x = 0; x < kBoardSize; ++x) {
      const TWorkPoint& p = work[y][x];
      if (p.Number <= kLabelBase)
        BoardGrid.SetCell(y, x, p.Colour, p.Number);
      else
        SetLabelCell(BoardGrid, y, x, p.Colour, p.Number - kLabelBase);
    }
  LayNotes(notes, NotesPerRow, NotesGrid);
}

std::string MethodDescription(const std::string& Code) {
  const std::string code = NormalizeMethodCode(Code);
  if (code.empty()) return {};
  TRecordMethod m = ParseMethodCode(code);
  m.Handicap = static_cast<unsigned char>(code[0]) - 'A';
  return MethodText(m);
}

}  // namespace bax
