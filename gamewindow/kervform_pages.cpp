// The print job and the page layouts of the printing dialog. Every position is
// in printer pixels.
#include <QPainter>
#include <algorithm>
#include <span>
#include <vector>

#include "foundation/baxstatus.h"
#include "gamewindow/kervform.h"
#include "gamewindow/printdraw.h"
#include "platform/codec.h"
#include "platform/printer.h"

namespace bax {
namespace {

TGPOPTION Options(int cell, bool fullGrid) {
  TGPOPTION o;
  o.SetDefaults();
  o.CellSize = cell;
  o.FullGrid = fullGrid;
  return o;
}

// A part of a page, right and bottom edge excluded.
struct TArea {
  int left, top, right, bottom;
};

// Where one figure goes: its board's top-left corner and cell, its caption's
// bottom-left corner, its notes' top-left corner and cell, and the part of the
// page it owns. Nothing of the figure is drawn outside its area, on its page or
// on the pages that carry its notes on.
struct TPlace {
  int x = 0, y = 0, cell = 1;
  int captionX = 0, captionY = 0;
  int notesX = 0, notesY = 0, notesCell = 1;
  TArea area{};
};

// Notes are set in `want`, or smaller where a row of `perRow` cells from `x`
// would pass `right`.
int NotesCell(int want, int x, int right, int perRow) { return std::max(1, std::min(want, (right - x) / perRow)); }

// Notes rows from `first` on at (x, y), as many as end half a cell above
// `bottom`; gives the first row left over.
int DrawNotesRows(QPainter& dc, const LDispGGrid& notes, int first, int x, int y, int cell, int bottom) {
  const int n = std::clamp((bottom - cell / 2 - y) / cell, 0, NotesRowCount(notes) - first);
  if (n > 0) DrawDiagram(dc, NotesRows(notes, first, n), y, Options(cell, false), x);
  return first + n;
}

// What a figure sets under and beside its board that may go on over the next
// pages: its notes rows and, for a commentary, its text in a column right of
// the board, from `textY` down on the first page.
struct TCarry {
  const LDispGGrid* notes = nullptr;
  TPlace at;
  QStringList text;
  QFont font;
  int textX = 0, textY = 0, textWidth = 0;
};

// Every figure's notes under its board and its text beside it. What does not
// fit in the figure's area goes on over the next pages (`next` turns the page
// and draws its frame), in the same area from one notes cell under its top: a
// long game's notes or a long commentary never run over another figure, the
// footer or off the sheet.
void DrawCarried(QPainter& dc, const std::vector<TCarry>& figures, const std::function<void()>& next) {
  std::vector<int> rowsDone, linesDone;
  auto textPart = [&](const TCarry& f, int top, int first) {
    if (first >= f.text.size()) return first;
    dc.save();
    dc.setFont(f.font);
    dc.setPen(Qt::black);
    const int done = DrawTextLines(dc, QRect(f.textX, top, f.textWidth, f.at.area.bottom - top), f.text, first);
    dc.restore();
    return done;
  };
  auto rows = [](const TCarry& f) { return f.notes ? NotesRowCount(*f.notes) : 0; };
  bool left = false;
  for (const TCarry& f : figures) {
    rowsDone.push_back(
        f.notes ? DrawNotesRows(dc, *f.notes, 0, f.at.notesX, f.at.notesY, f.at.notesCell, f.at.area.bottom) : 0);
    linesDone.push_back(textPart(f, f.textY, 0));
    left = left || rowsDone.back() < rows(f) || linesDone.back() < f.text.size();
  }
  while (left) {
    next();
    bool drawn = false;
    left = false;
    for (size_t k = 0; k < figures.size(); ++k) {
      const TCarry& f = figures[k];
      const int top = f.at.area.top + f.at.notesCell;
      const int wasRows = rowsDone[k], wasLines = linesDone[k];
      if (wasRows < rows(f))
        rowsDone[k] = DrawNotesRows(dc, *f.notes, wasRows, f.at.notesX, top, f.at.notesCell, f.at.area.bottom);
      linesDone[k] = textPart(f, top, wasLines);
      drawn = drawn || rowsDone[k] > wasRows || linesDone[k] > wasLines;
      left = left || rowsDone[k] < rows(f) || linesDone[k] < f.text.size();
    }
    if (!drawn) return;  // no page holds a row or a line
  }
}

// A page of two rows of figures: a figure of the upper row whose neighbour
// below has no figure on this page owns that part too, so that its notes and
// text use it before they go on over a new sheet.
void TakeEmptyBelow(std::span<TPlace> at, int columns, const std::function<bool(int)>& present) {
  for (int k = 0; k < columns && k + columns < static_cast<int>(at.size()); ++k)
    if (present(k) && !present(k + columns)) at[k].area.bottom = at[k + columns].area.bottom;
}

// The board cell the grid setting gives, no wider than the margins allow.
int BoardCell(int grid, int W, int L) { return std::max(1, std::min(grid, (W - 2 * L) / 19)); }

// The figures of a split page: one, two or four.
std::array<TPlace, 4> SplitPlaces(int figures, int grid, int W, int H, int T, int L) {
  std::array<TPlace, 4> at{};
  const int mid = T + (H - 2 * T) / 2;
  const TArea upper{L, T, W - L, mid}, lower{L, mid, W - L, H - T};
  if (figures == 1) {
    TPlace& p = at[0];
    p.cell = BoardCell(grid, W, L);
    const int c = p.cell / 2;
    // Half a cell right of the middle, as far as the right margin lets it.
    p.x = std::min(L + (W - 2 * L - 19 * p.cell) / 2 + c, W - L - 19 * p.cell);
    p.y = T + 800;
    p.captionX = std::max(L, p.x - c);
    p.captionY = p.y - c;
    p.notesX = p.x + c;
    p.notesCell = NotesCell(3 * p.cell / 4, p.notesX, W - L, 28);
    p.notesY = p.y + 19 * p.cell + p.notesCell;
    p.area = {L, T, W - L, H - T};
  } else if (figures == 2) {
    const int cell = std::min(115, (W - 2 * L) / 20), c = cell / 2;
    const int x = L + (W - 2 * L - 19 * cell) / 2 + c;
    const int ys[2] = {T + 300, mid + 200};
    for (int k = 0; k < 2; ++k) {
      TPlace& p = at[k];
      p.cell = cell;
      p.x = x;
      p.y = ys[k];
      p.captionX = x + c;
      p.captionY = p.y - c;
      p.notesX = x + c;
      p.notesCell = NotesCell(86, p.notesX, W - L, 25);
      p.notesY = p.y + 19 * cell + p.notesCell;
      p.area = k == 0 ? upper : lower;
    }
  } else {
    // Two columns of boards two cells apart, the right one's notes half a cell
    // in: the largest cell up to 105 that keeps them between the margins.
    auto notesCell = [](int cell) { return (3 * cell + 2) / 4; };
    auto width = [&](int cell) { return 21 * cell + cell / 2 + 25 * notesCell(cell); };
    int cell = 105;
    while (cell > 1 && width(cell) > W - 2 * L) --cell;
    const int c = cell / 2, x0 = (W - 44 * cell) / 2;
    int xl = x0 + 2 * cell + c;
    const int over = xl + width(cell) - (W - L);
    if (over > 0) xl -= over;
    const int xs[2] = {xl, xl + 21 * cell}, split = xl + 20 * cell;
    const int ys[2] = {T + 400, mid + 300};
    for (int k = 0; k < 4; ++k) {
      TPlace& p = at[k];
      p.cell = cell;
      p.x = xs[k % 2];
      p.y = ys[k / 2];
      p.captionX = p.x + c;
      p.captionY = p.y - c;
      const TArea& row = k < 2 ? upper : lower;
      p.area = k % 2 == 0 ? TArea{L, row.top, split, row.bottom} : TArea{split, row.top, W - L, row.bottom};
      p.notesX = p.x + c;
      p.notesCell = NotesCell(notesCell(cell), p.notesX, p.area.right, 25);
      p.notesY = p.y + 19 * cell + p.notesCell;
    }
  }
  return at;
}

}  // namespace

QPainter& TKervForm::DC() { return printer_.Canvas(); }

void TKervForm::BeginPrint() { printer_.BeginDoc(QString::fromLatin1(kPrintJobTitle)); }
void TKervForm::NextPage() { printer_.NewPage(); }
void TKervForm::EndPrint() { printer_.EndDoc(); }

void TKervForm::PrintScene(const LDispGGrid& BoardGrid, const LDispGGrid& NotesGrid, int From, int To) {
  BeginPrint();
  try {
    QPainter& dc = DC();
    const int W = dc.device()->width(), H = dc.device()->height();
    const int T = PrintOptionInfo.tmargin, L = PrintOptionInfo.lmargin;
    const int kind = From == 1 && To == Count ? 1 : 0;
    auto frame = [&] { DrawPageFrame(DC(), Header, T, L, From, To, kind, Now()); };
    frame();
    const int hb = DrawGameInfo(dc, Header, T + 100, L, LFontDesc(kPrintFace, 20), LFontDesc(kPrintFace, 12));
    TPlace at;
    at.area = {L, T, W - L, H - T};
    at.cell = BoardCell(PrintOptionInfo.gogrid, W, L);
    at.x = L + (W - 2 * L - 19 * at.cell) / 2;
    at.y = T + 100 + hb + 50;
    at.notesX = at.x + at.cell / 2;
    at.notesCell = NotesCell(2 * at.cell / 3, at.notesX, W - L, 28);
    at.notesY = at.y + 19 * at.cell + at.notesCell;
    DrawDiagram(dc, BoardGrid, at.y, Options(at.cell, true), at.x);
    TCarry carry;
    carry.notes = &NotesGrid;
    carry.at = at;
    DrawCarried(dc, {carry}, [&] {
      NextPage();
      frame();
    });
  } catch (...) {
    try {
      EndPrint();
    } catch (...) {
    }
    throw;
  }
  EndPrint();
}

void TKervForm::PrintSplitPage(int PerPage, int First, const TFigureSlots& Slots, int N) {
  QPainter& dc = DC();
  const int W = dc.device()->width(), H = dc.device()->height();
  const int T = PrintOptionInfo.tmargin, L = PrintOptionInfo.lmargin;
  auto frame = [&] { DrawPageFrame(DC(), Header, T, L, 0, 0, -1, Now()); };
  frame();
  const int figures = PerPage >= 4 ? 4 : PerPage == 2 ? 2 : 1;
  std::array<TPlace, 4> at = SplitPlaces(figures, PrintOptionInfo.gogrid, W, H, T, L);
  if (figures > 1)
    TakeEmptyBelow(std::span(at).first(figures), figures / 2, [&](int k) { return Slots[k].BoardGrid != nullptr; });
  const int points = figures == 1 ? 14 : figures == 2 ? 11 : 10;
  dc.save();
  dc.setFont(LFontDesc(kPrintFace, points).MakeFont(*dc.device()));
  dc.setPen(Qt::black);
  for (int k = 0; k < figures; ++k) {
    const int f = First + k * N;
    if (Slots[k].BoardGrid) DrawRangeCaption(dc, at[k].captionY, at[k].captionX, f, f + N - 1, Count);
  }
  dc.restore();
  std::vector<TCarry> notes;
  for (int k = 0; k < figures; ++k) {
    if (!Slots[k].BoardGrid) continue;
    DrawDiagram(dc, *Slots[k].BoardGrid, at[k].y, Options(at[k].cell, true), at[k].x);
    TCarry& carry = notes.emplace_back();
    carry.notes = Slots[k].NotesGrid.get();
    carry.at = at[k];
  }
  DrawCarried(dc, notes, [&] {
    NextPage();
    frame();
  });
}

void TKervForm::PrintReferencePage(const TFigureSlots& Slots) {
  QPainter& dc = DC();
  const int W = dc.device()->width(), H = dc.device()->height();
  const int T = PrintOptionInfo.tmargin, L = PrintOptionInfo.lmargin;
  auto frame = [&] { DrawPageFrame(DC(), Header, T, L, 0, 0, -1, Now()); };
  frame();
  constexpr int cell = 115, c = 57, x = 400, tx = 21 * 115 + 400;
  const int mid = T + (H - 2 * T) / 2;
  const int ys[2] = {T + 400, mid + 300};
  std::array<TPlace, 2> at{};
  for (int k = 0; k < 2; ++k) {
    TPlace& p = at[k];
    p.cell = cell;
    p.x = x;
    p.y = ys[k];
    p.notesX = x + c;
    p.notesCell = NotesCell(86, p.notesX, tx, 25);
    p.notesY = p.y + 19 * cell + p.notesCell;
    p.area = k == 0 ? TArea{L, T, W - L, mid} : TArea{L, mid, W - L, H - T};
  }
  TakeEmptyBelow(at, 1, [&](int k) { return Slots[k].BoardGrid != nullptr; });
  const QFont font = LFontDesc(kPrintFace, 11).MakeFont(*dc.device());
  dc.save();
  dc.setFont(font);
  dc.setPen(Qt::black);
  for (int k = 0; k < 2; ++k)
    if (Slots[k].BoardGrid) DrawReferenceCaption(dc, ys[k] - c, x + c, Slots[k].MoveNo);
  dc.restore();
  // The text starts beside the board and runs on down its column, then over
  // the next pages: every commentary is printed whole.
  std::vector<TCarry> carried;
  for (int k = 0; k < 2; ++k) {
    if (!Slots[k].BoardGrid) continue;
    DrawDiagram(dc, *Slots[k].BoardGrid, ys[k], Options(cell, true), x);
    TCarry& f = carried.emplace_back();
    f.notes = Slots[k].NotesGrid.get();
    f.at = at[k];
    f.text = TextLines(platform::Cp949ToUnicode(WrapCommentary(Slots[k].Text, 32)));
    f.font = font;
    f.textX = tx;
    f.textY = ys[k] + c;
    f.textWidth = std::min(2000, W - L - tx);
  }
  DrawCarried(dc, carried, [&] {
    NextPage();
    frame();
  });
}

}  // namespace bax
