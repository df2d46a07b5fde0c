// Where the printed pages put things, measured from what is drawn on them (a
// recording printer, no pixels of fonts): for every figures-per-page choice,
// grid size and margin the print dialog offers, on short and long records,
// every item lies between the margins and inside the bars, no figure reaches
// into another's part of the page or under its own board, and every number and
// letter of a figure is drawn once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "gamewindow/kervform.h"
#include "gamewindow/printdraw.h"
#include "gamewindow/printrecord.h"
#include "platform/codec.h"
#include "platform/ui.h"
#include "printtest_util.h"
#include "recordingprinter.h"

namespace bax {
namespace {
using namespace printtest;

struct TSheet {
  int W, H, T, L;
};

// A box with the pixel of slack that whole-pixel text advances leave.
struct TBox {
  double left, top, right, bottom;
  bool Holds(const QRectF& r) const {
    return r.left() >= left - 1 && r.top() >= top - 1 && r.right() <= right + 1 && r.bottom() <= bottom + 1;
  }
};

std::string Describe(const TDrawn& d) {
  const char* kinds[] = {"fill", "shape", "text"};
  return QString("page %1 %2 (%3, %4)-(%5, %6) \"%7\"")
      .arg(d.page)
      .arg(kinds[d.kind])
      .arg(d.box.left())
      .arg(d.box.top())
      .arg(d.box.right())
      .arg(d.box.bottom())
      .arg(d.text)
      .toStdString();
}

// The part of the page each figure of a page owns, in slot order, when
// `present` of them are on it: a figure with no figure below it owns that
// part too, and an empty part holds nothing.
std::vector<TBox> Parts(const TSheet& s, int figures, int present) {
  const double mid = s.T + (s.H - 2 * s.T) / 2, half = s.W / 2.0;
  const double l = s.L, r = s.W - s.L, t = s.T, b = s.H - s.T;
  std::vector<TBox> parts;
  if (figures == 2) parts = {{l, t, r, mid}, {l, mid, r, b}};
  if (figures == 4) parts = {{l, t, half, mid}, {half, t, r, mid}, {l, mid, half, b}, {half, mid, r, b}};
  if (parts.empty()) return {{l, t, r, b}};
  const int columns = figures / 2;
  for (int k = 0; k < columns; ++k)
    if (k < present && k + columns >= present) parts[k].bottom = b;
  for (int k = present; k < figures; ++k) parts[k] = {0, 0, 0, 0};
  return parts;
}

// The texts a figure's grids show: every number and letter of the board and
// of the notes rows in use.
std::multiset<std::string> CellTexts(const LDispGGrid& board, const LDispGGrid& notes) {
  std::multiset<std::string> out;
  auto add = [&](const LDispGGrid& g, int rows, int cols) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const char letter = g.GetLetter(r, c);
        const QString t = letter ? LetterText(letter, g.GetNumber(r, c))
                          : g.GetNumber(r, c) >= 0 ? QString::number(g.GetNumber(r, c))
                                                   : QString();
        if (!t.isEmpty()) out.insert(t.toStdString());
      }
  };
  add(board, 19, 19);
  add(notes, NotesRowCount(notes), LDispGGrid::kCols);
  return out;
}

// One figure as a print lays it out: its moves and where it is.
struct TFigure {
  int from, to;
  int page, slot;
  LDispGGrid board, notes;
  bool known = true;  // the grids are this figure's, to compare its texts with
};

// Everything drawn on a print's pages, checked against the sheet: the frame
// above the top bar and below the bottom bar, the rest between the margins and
// the bars in the part of its figure; each figure's caption above its board,
// its notes below it, and its numbers and letters drawn once. `figures` are the
// figures in print order; `perPage` of them share a page; `textBeside` lets the
// commentary's text stand right of its board.
void CheckPrint(const RecordingPrinter& printer, const TSheet& s, int perPage, std::vector<TFigure>& figures,
                bool textBeside, const std::string& caption) {
  std::vector<std::string> wrong;
  auto fail = [&](const std::string& what, const TDrawn& d) {
    if (wrong.size() < 12) wrong.push_back(what + ": " + Describe(d));
  };
  // The pages that start a group of figures (with their captions; the first
  // page of a print without them): the last group may leave parts empty.
  std::vector<int> boardPages;
  for (int p = 1; p <= printer.pages; ++p) {
    bool captions = p == 1 && caption.empty() && !textBeside;
    for (const TDrawn& d : printer.drawn)
      captions = captions || (d.page == p && d.kind == TDrawn::Text && d.text.contains('[') &&
                              d.box.top() > s.T && d.box.bottom() < s.H - s.T);
    if (captions) boardPages.push_back(p);
  }
  const int lastGroup = boardPages.empty() ? 1 : boardPages.back();
  const int inLast = static_cast<int>(figures.size()) - (static_cast<int>(boardPages.size()) - 1) * perPage;
  auto partsOf = [&](int page) { return Parts(s, perPage, page >= lastGroup ? inLast : perPage); };
  const size_t partCount = partsOf(1).size();
  // Content by page and part.
  std::vector<std::vector<std::vector<TDrawn>>> content(printer.pages + 1,
                                                        std::vector<std::vector<TDrawn>>(partCount));
  std::vector<std::vector<TDrawn>> top(printer.pages + 1), bottom(printer.pages + 1);
  const TBox sheetTop{s.L / 2.0, 0, s.W - s.L / 2.0, double(s.T)};
  const TBox sheetBottom{s.L / 2.0, double(s.H - s.T), s.W - s.L / 2.0, double(s.H)};
  const TBox inside{double(s.L), double(s.T), double(s.W - s.L), double(s.H - s.T)};
  for (const TDrawn& d : printer.drawn) {
    if (d.page < 1 || d.page > printer.pages) {
      fail("off the pages", d);
      continue;
    }
    if (d.box.bottom() <= s.T) {
      if (!sheetTop.Holds(d.box)) fail("past the top bar's ends", d);
      top[d.page].push_back(d);
    } else if (d.box.top() >= s.H - s.T) {
      if (!sheetBottom.Holds(d.box)) fail("past the bottom bar's ends", d);
      bottom[d.page].push_back(d);
    } else if (!inside.Holds(d.box)) {
      fail("outside the margins and bars", d);
    } else {
      const std::vector<TBox> parts = partsOf(d.page);
      size_t k = 0;
      while (k < parts.size() && !parts[k].Holds(d.box)) ++k;
      if (k == parts.size())
        fail("across two figures' parts", d);
      else
        content[d.page][k].push_back(d);
    }
  }
  for (int p = 1; p <= printer.pages; ++p) {
    // The frame: a bar and the date, file name and range above; a bar and the footer below.
    int fills = 0;
    QString footer;
    for (const TDrawn& d : bottom[p]) {
      fills += d.kind == TDrawn::Fill;
      if (d.kind == TDrawn::Text) footer += d.text;
    }
    EXPECT_EQ(fills, 1) << "page " << p;
    EXPECT_EQ(footer, "Printed by VeyBax") << "page " << p;
    fills = 0;
    for (size_t i = 0; i < top[p].size(); ++i) {
      fills += top[p][i].kind == TDrawn::Fill;
      for (size_t j = i + 1; j < top[p].size(); ++j) {
        const QRectF both = top[p][i].box.intersected(top[p][j].box);
        if (both.width() > 0.5 && both.height() > 0.5) fail("over another frame item", top[p][j]);
      }
    }
    EXPECT_EQ(fills, 1) << "page " << p;
  }

  // The figures in print order, each group on the next page with captions;
  // the pages between carry notes and text on.
  const size_t pagesOfFigures = (figures.size() + perPage - 1) / perPage;
  EXPECT_EQ(boardPages.size(), pagesOfFigures);
  boardPages.push_back(printer.pages + 1);
  for (size_t g = 0; g + 1 < boardPages.size(); ++g) {
    // The figures of this page, and the pages after it that carry their notes on.
    const int first = boardPages[g], last = boardPages[g + 1] - 1;
    std::vector<QRectF> drawnOf(partCount);
    for (size_t k = 0; k < partCount; ++k) {
      const size_t f = g * perPage + k;
      std::vector<TDrawn>& here = content[first][k];
      if (f >= figures.size()) {
        for (const TDrawn& d : here) fail("in an empty part", d);
        continue;
      }
      TFigure& fig = figures[f];
      fig.page = first;
      fig.slot = static_cast<int>(k);
      // The board: its lines (the only fills of a figure) and its stones, the
      // largest shapes; notes stones are set in a cell of three quarters or less.
      QRectF board;
      double stone = 0;
      for (const TDrawn& d : here)
        if (d.kind == TDrawn::Shape) stone = std::max(stone, d.box.width());
      for (const TDrawn& d : here)
        if (d.kind == TDrawn::Fill || (d.kind == TDrawn::Shape && d.box.width() >= 0.9 * stone))
          board = board.isNull() ? d.box : board.united(d.box);
      if (board.isNull()) {
        ADD_FAILURE() << "figure " << fig.from << " has no board on page " << first << " part " << k;
        continue;
      }
      // A letter's disc on an empty outer point reaches a little past the lines.
      const double rim = 0.45 * std::max(stone / 0.95, board.width() / 19);
      board.adjust(-rim, -rim, rim, rim);
      QString above;
      std::multiset<std::string> shown;
      std::vector<const TDrawn*> aboveItems;
      for (const TDrawn& d : here) {
        drawnOf[k] = drawnOf[k].isNull() ? d.box : drawnOf[k].united(d.box);
        if (board.contains(d.box)) {
          if (d.kind == TDrawn::Text) shown.insert(d.text.toStdString());
        } else if (d.box.bottom() <= board.top()) {
          if (d.kind == TDrawn::Text) aboveItems.push_back(&d);
        } else if (d.box.top() >= board.bottom()) {
          if (d.kind == TDrawn::Text && !(textBeside && d.box.left() >= board.right()))
            shown.insert(d.text.toStdString());
        } else if (!(textBeside && d.kind == TDrawn::Text && d.box.left() >= board.right())) {
          fail("beside its board", d);
        }
      }
      std::sort(aboveItems.begin(), aboveItems.end(), [](auto* a, auto* b) { return a->box.left() < b->box.left(); });
      for (const TDrawn* d : aboveItems) above += d->text;
      if (!caption.empty()) {
        const QString want = QString::fromStdString(caption).arg(fig.from).arg(fig.to);
        EXPECT_TRUE(Shows(above, want)) << above.toStdString() << " for " << want.toStdString();
      }
      // The commentary's text goes on in its column, right of where the board was.
      for (int p = first + 1; p <= last; ++p)
        for (const TDrawn& d : content[p][k]) {
          if (d.kind == TDrawn::Text && !(textBeside && d.box.left() >= board.right()))
            shown.insert(d.text.toStdString());
        }
      if (fig.known) {
        const std::multiset<std::string> want = CellTexts(fig.board, fig.notes);
        EXPECT_EQ(shown, want) << "figure " << fig.from << "-" << fig.to << ": " << shown.size() << " texts drawn, "
                               << want.size() << " in its grids";
      }
    }
    // No two figures' drawings meet.
    for (size_t a = 0; a < partCount; ++a)
      for (size_t b = a + 1; b < partCount; ++b)
        EXPECT_FALSE(drawnOf[a].intersects(drawnOf[b])) << "page " << first << " parts " << a << " and " << b;
  }
  for (const std::string& w : wrong) ADD_FAILURE() << w;
}

class PrintLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    PrintOptionInfo = FirstRunPrintOptionInfo();
  }
  void TearDown() override {
    platform::SetCurrentPrinter(nullptr);
    PrintOptionInfo = FirstRunPrintOptionInfo();
    InitBaxGlobal();
  }
  // The print command with the settings as they are, answered with OK.
  void Print(platform::Printer& printer, const TGiboList* list) {
    platform::SetCurrentPrinter(&printer);
    ui->Push("KervForm", [](QDialog& d) {
      auto& f = static_cast<TKervForm&>(d);
      f.Now = FixedNow;
      f.OkBtnClick();
      return platform::kMrOk;
    });
    TPrintSource src;
    src.List = list;
    PrintRecord(src);
  }
  platform::ScopedScriptedUi ui;
};

struct TRecord {
  const char* name;
  std::function<std::unique_ptr<TGiboList>()> make;
  std::string file;
};

std::unique_ptr<TGiboList> ReadRecord(const char* name) {
  auto list = std::make_unique<TGiboList>();
  list->ReadFile(std::string(BAX_TEST_DATA "/gibo/") + name);
  return list;
}

// Players, title and result far longer than a line.
std::string LongHeader() {
  std::string black, title;
  for (int i = 0; i < 40; ++i) black += "\xC8\xE6\xB5\xB9\xC0\xCC";  // "흑돌이"
  for (int i = 0; i < 20; ++i) title += "Vey Bax\xB4\xEB\xB1\xB9 ";  // "Vey Bax대국"
  return black + "\\#" + std::string(200, 'W') + "\\#AAAG\\#2026-12-15\\#" + title + "\\#" + std::string(100, 'R') +
         "\\#";
}

const TRecord kRecords[] = {
    {"short", [] { return ReadRecord("record.bax"); }, "record.bax"},
    {"middle, long names", [] { return RecordOf(RandomGame(200, 5), LongHeader()); }, std::string(150, 'm') + ".bax"},
    {"long", [] { return ReadRecord("game450.bax"); }, "game450.bax"},
};

struct TMargins {
  const char* name;
  int top, left;
};
const TMargins kMargins[] = {{"default margins", 500, 400}, {"least margins", 200, 200}};

// The grid as the dialog takes it: 9999 becomes the largest it allows, in the
// unit it shows.
struct TGrid {
  const char* name;
  int pixels, unit;
};
const TGrid kGrids[] = {{"least grid", 90, 1}, {"default grid", 185, 0}, {"largest grid", 9999, 1},
                        {"largest grid in mm", 9999, 0}};

TEST_F(PrintLayoutTest, EveryFigureStaysInItsPartOfThePage) {
  for (const TRecord& rec : kRecords) {
    auto list = rec.make();
    RecordFileName = "/home/player/gibo/" + rec.file;
    const TPrintMoves pm = GetPrintMoves(list.get());
    ASSERT_GT(pm.Count, 0) << rec.name;
    for (const TMargins& m : kMargins)
      for (const TGrid& grid : kGrids)
        for (int perPage : {0, 1, 2, 4}) {  // 0: the whole record as one figure
          // Fifty moves a figure, and a page's share of the record a figure.
          const std::vector<int> splits =
              perPage == 0 ? std::vector<int>{pm.Count} : std::vector<int>{50, (pm.Count + perPage - 1) / perPage};
          for (int split : splits) {
            SCOPED_TRACE(std::string(rec.name) + ", " + m.name + ", " + grid.name + ", " + std::to_string(perPage) +
                         " a page, " + std::to_string(split) + " moves a figure");
            PrintOptionInfo = FirstRunPrintOptionInfo();
            PrintOptionInfo.tmargin = m.top;
            PrintOptionInfo.lmargin = m.left;
            PrintOptionInfo.gogrid = grid.pixels;
            PrintOptionInfo.dspunit = grid.unit;
            PrintOptionInfo.method = perPage == 0 ? kPrintWhole : kPrintSplit;
            PrintOptionInfo.perpage = perPage == 4 ? 2 : perPage == 2 ? 1 : 0;
            PrintOptionInfo.splitno = split;
            RecordingPrinter printer(PdfPath("layout"));
            Print(printer, list.get());
            ASSERT_GE(printer.pages, 1);
            EXPECT_EQ(PrintOptionInfo.tmargin, m.top);
            EXPECT_EQ(PrintOptionInfo.lmargin, m.left);
            const TSheet sheet{printer.PageWidth(), printer.PageHeight(), m.top, m.left};
            const int n = std::min(split, pm.Count);
            std::vector<TFigure> figures;
            for (int f = 1; f <= pm.Count; f += n) {
              TFigure& fig = figures.emplace_back();
              fig.from = f;
              fig.to = std::min(f + n - 1, pm.Count);
              BuildFigure(perPage <= 1 ? 28 : 25, f, f + n - 1, 0, 0, pm, fig.board, fig.notes);
            }
            CheckPrint(printer, sheet, std::max(perPage, 1), figures, false,
                       perPage == 0 ? "" : "[부분보 : %1 수 ~ %2 수]");
          }
        }
  }
}

// A commentary's variation that keeps playing on two points has more notes
// than the space under its diagram, and a text longer than its column: both go
// on over the next pages, and the commentaries' pages keep to the same bounds.
TEST_F(PrintLayoutTest, CommentaryPagesStayInTheirParts) {
  auto list = ReadRecord("record.bax");
  auto longer = RecordOf(RandomGame(60, 2));
  std::string pairs;
  for (int i = 0; i < 300; ++i) pairs += i % 3 ? "DD" : "EE";
  // Its text is longer than its column too: it goes on over the next pages.
  std::string words;
  for (int i = 0; i < 300; ++i) words += "\xB1\xDE\xBC\xD2 ";  // "급소 "
  longer->AddLine("VH" + IntToCode2(10) + IntToCode2(301) + "CC" + pairs +
                  "\\#AA\\#<< \xC7\xD8 \xBC\xB3 >>  \\!ko " + words + "\\!:: w");
  longer->AddLine("VH" + IntToCode2(20) + "AC" + "QQRR\\#AA\\#short");
  longer->AddLine("VH" + IntToCode2(30) + IntToCode2(301) + "CC" + pairs + "\\#AA\\#again");
  const TGiboList* records[] = {list.get(), longer.get()};
  for (const TGiboList* rec : records)
    for (const TMargins& m : kMargins) {
      SCOPED_TRACE(std::string(rec == list.get() ? "record.bax, " : "long variations, ") + m.name);
      PrintOptionInfo = FirstRunPrintOptionInfo();
      PrintOptionInfo.tmargin = m.top;
      PrintOptionInfo.lmargin = m.left;
      PrintOptionInfo.method = kPrintAllHelp;
      RecordingPrinter printer(PdfPath("layout"));
      Print(printer, rec);
      const TSheet sheet{printer.PageWidth(), printer.PageHeight(), m.top, m.left};
      int commentaries = 0;
      for (const TGoNode* n = rec->Head->Next; n != rec->Head; n = n->Next) commentaries += n->Kind == kCommentaryNode;
      std::vector<TFigure> figures(commentaries);
      if (rec == list.get()) {
        for (TFigure& f : figures) f.known = false;
      } else {
        // Each variation laid on a copy of the record's moves, numbered from 1.
        const TPrintMoves pm = GetPrintMoves(rec);
        const struct {
          int v;
          std::string moves;
        } variations[] = {{10, "CC" + pairs}, {20, "QQRR"}, {30, "CC" + pairs}};
        ASSERT_EQ(figures.size(), std::size(variations));
        for (size_t i = 0; i < figures.size(); ++i) {
          const int v = variations[i].v, k = static_cast<int>(variations[i].moves.size()) / 2;
          TPrintMoves copy = pm;
          for (int p = 1; p < k; ++p)
            copy.Moves[v + p - 1] = PrintMoveFromLetters(variations[i].moves[2 * p], variations[i].moves[2 * p + 1]);
          copy.Count = std::max(copy.Count, v + k - 2);
          BuildFigure(25, v, v + k - 2, 1 - v, 0, copy, figures[i].board, figures[i].notes);
          figures[i].from = v;
        }
        ASSERT_GT(NotesRowCount(figures[0].notes), 3);  // more than the space under the diagram
      }
      CheckPrint(printer, sheet, 2, figures, true, "");
      if (rec == longer.get()) {
        EXPECT_GT(printer.pages, 2);  // notes carried on
      }
    }
}

}  // namespace
}  // namespace bax

namespace bax {
namespace {
using namespace printtest;

// The last page of a split print may hold fewer figures than the others: a
// figure with no figure below it sets its notes on down the empty part before
// they take a new sheet.
TEST_F(PrintLayoutTest, ALoneFigureUsesTheEmptyPartBelowIt) {
  auto list = ReadRecord("game450.bax");
  const TPrintMoves pm = GetPrintMoves(list.get());
  for (int perPage : {2, 4}) {
    int carried = 0;
    for (int n = 30; n <= 230; n += 4) {
      const int figures = (pm.Count + n - 1) / n;
      if (figures % perPage != 1) continue;  // the last sheet starts with a lone figure
      SCOPED_TRACE(std::to_string(perPage) + " a page, " + std::to_string(n) + " moves a figure");
      PrintOptionInfo = FirstRunPrintOptionInfo();
      PrintOptionInfo.method = kPrintSplit;
      PrintOptionInfo.perpage = perPage == 4 ? 2 : 1;
      PrintOptionInfo.splitno = n;
      RecordingPrinter printer(PdfPath("layout"));
      Print(printer, list.get());
      const int sheets = (figures + perPage - 1) / perPage;
      if (printer.pages == sheets) continue;
      ++carried;
      // Its notes went on to a new sheet: the lower part was filled first.
      const int mid = 500 + (printer.PageHeight() - 1000) / 2;
      int below = 0;
      for (const TDrawn& d : printer.drawn)
        below += d.page == sheets && d.kind == TDrawn::Shape && d.box.top() >= mid;
      EXPECT_GT(below, 0);
    }
    EXPECT_GT(carried, 0) << perPage << " a page";
  }
}

}  // namespace
}  // namespace bax
