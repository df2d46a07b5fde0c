// The print job and the page layouts of the printing dialog. Every position is
// in printer pixels.
#include <QPainter>
#include <algorithm>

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

// A notes grid from (x, y) down to the page's bottom bar (T above the sheet's
// foot). Rows that would reach the bar go on over the next pages (`next` turns
// the page and draws its frame), from one cell under the top bar: a long game's
// notes never run over the footer or off the sheet.
void DrawNotes(QPainter& dc, const LDispGGrid& notes, int x, int y, int cell, int T,
               const std::function<void()>& next) {
  const int bar = dc.device()->height() - T;
  const int rows = NotesRowCount(notes);
  bool fresh = false;
  for (int first = 0;;) {
    // Half a cell of air above the bar.
    const int n = std::clamp((bar - cell / 2 - y) / cell, 0, rows - first);
    if (n > 0) DrawDiagram(dc, NotesRows(notes, first, n), y, Options(cell, false), x);
    first += n;
    if (first >= rows || (fresh && n == 0)) return;  // done, or no page holds a row
    next();
    y = T + cell;
    fresh = true;
  }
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
    const int W = dc.device()->width();
    const int T = PrintOptionInfo.tmargin, L = PrintOptionInfo.lmargin;
    const int grid = std::max(PrintOptionInfo.gogrid, 1);
    const int kind = From == 1 && To == Count ? 1 : 0;
    DrawPageFrame(dc, Header, T, L, From, To, kind, Now());
    const int hb = DrawGameInfo(dc, Header, T + 100, L, LFontDesc(kPrintFace, 20), LFontDesc(kPrintFace, 12));
    const int x = L + (W - 2 * L - 19 * grid) / 2;
    const int y = T + 100 + hb + 50;
    DrawDiagram(dc, BoardGrid, y, Options(grid, true), x);
    const int notes = 2 * grid / 3;
    DrawNotes(dc, NotesGrid, x + grid / 2, y + 19 * grid + notes, notes, T, [&] {
      NextPage();
      DrawPageFrame(DC(), Header, T, L, From, To, kind, Now());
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
  DrawPageFrame(dc, Header, T, L, 0, 0, -1, Now());
  const int figures = PerPage >= 4 ? 4 : PerPage == 2 ? 2 : 1;
  const int cell = figures == 1 ? std::max(PrintOptionInfo.gogrid, 1) : figures == 2 ? 115 : 105;
  const int c = cell / 2;
  struct TPlace {
    int x, y, cx, cy, nx, ny;
  };
  std::array<TPlace, 4> at{};
  int notesCell = 0;
  if (figures == 1) {
    notesCell = 3 * cell / 4;
    const int x = L + (W - 2 * L - 19 * cell) / 2 + c, y = T + 800;
    at[0] = {x, y, x - c, y - c, x + c, y + 19 * cell + notesCell};
  } else if (figures == 2) {
    notesCell = 86;
    const int x = L + (W - 2 * L - 19 * cell) / 2 + c;
    const int ys[2] = {T + 300, T + (H - 2 * T) / 2 + 200};
    for (int k = 0; k < 2; ++k) at[k] = {x, ys[k], x + c, ys[k] - c, x + 57, ys[k] + 19 * 115 + 86};
  } else {
    notesCell = 79;  // three quarters of 105, rounded
    const int x0 = (W - 44 * 105) / 2;
    const int xs[2] = {x0 + 2 * 105 + 52, x0 + 23 * 105 + 52};
    const int ys[2] = {T + 400, T + (H - 2 * T) / 2 + 300};
    for (int k = 0; k < 4; ++k) {
      const int x = xs[k % 2], y = ys[k / 2];
      at[k] = {x, y, x + c, y - c, x + 52, y + 19 * 105 + 79};
    }
  }
  const int points = figures == 1 ? 14 : figures == 2 ? 11 : 10;
  dc.save();
  dc.setFont(LFontDesc(kPrintFace, points).MakeFont(*dc.device()));
  dc.setPen(Qt::black);
  for (int k = 0; k < figures; ++k) {
    const int f = First + k * N;
    if (Slots[k].BoardGrid) DrawRangeCaption(dc, at[k].cy, at[k].cx, f, f + N - 1, Count);
  }
  dc.restore();
  for (int k = 0; k < figures; ++k)
    if (Slots[k].BoardGrid) DrawDiagram(dc, *Slots[k].BoardGrid, at[k].y, Options(cell, true), at[k].x);
  // A figure alone on its page continues its notes as the whole record does.
  if (figures == 1 && Slots[0].BoardGrid && Slots[0].NotesGrid) {
    DrawNotes(dc, *Slots[0].NotesGrid, at[0].nx, at[0].ny, notesCell, T, [&] {
      NextPage();
      DrawPageFrame(DC(), Header, T, L, 0, 0, -1, Now());
    });
    return;
  }
  for (int k = 0; k < figures; ++k)
    if (Slots[k].BoardGrid && Slots[k].NotesGrid)
      DrawDiagram(dc, *Slots[k].NotesGrid, at[k].ny, Options(notesCell, false), at[k].nx);
}

void TKervForm::PrintReferencePage(const TFigureSlots& Slots) {
  QPainter& dc = DC();
  const int H = dc.device()->height();
  const int T = PrintOptionInfo.tmargin, L = PrintOptionInfo.lmargin;
  DrawPageFrame(dc, Header, T, L, 0, 0, -1, Now());
  constexpr int cell = 115, c = 57, x = 400, tx = 21 * 115 + 400;
  const int ys[2] = {T + 400, T + (H - 2 * T) / 2 + 300};
  dc.save();
  dc.setFont(LFontDesc(kPrintFace, 11).MakeFont(*dc.device()));
  dc.setPen(Qt::black);
  for (int k = 0; k < 2; ++k) {
    if (!Slots[k].BoardGrid) continue;
    DrawReferenceCaption(dc, ys[k] - c, x + c, Slots[k].MoveNo);
    const QRect box(tx, ys[k] + c, 2000, 19 * 115 - c);
    DrawTextLines(dc, box, platform::Cp949ToUnicode(WrapCommentary(Slots[k].Text, 32)));
  }
  dc.restore();
  for (int k = 0; k < 2; ++k)
    if (Slots[k].BoardGrid) DrawDiagram(dc, *Slots[k].BoardGrid, ys[k], Options(cell, true), x);
  for (int k = 0; k < 2; ++k)
    if (Slots[k].BoardGrid && Slots[k].NotesGrid)
      DrawDiagram(dc, *Slots[k].NotesGrid, ys[k] + 19 * 115 + 86, Options(86, false), 457);
}

}  // namespace bax
