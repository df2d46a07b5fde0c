// Printed pages on a 600 dpi PDF printer, read back with poppler.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QFontMetrics>
#include <QLocale>
#include <QRadioButton>
#include <QTemporaryDir>
#include <set>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "gamewindow/kervform.h"
#include "gamewindow/printdraw.h"
#include "engine/codes.h"
#include "gamewindow/printrecord.h"
#include "platform/codec.h"
#include "platform/printer.h"
#include "printtest_util.h"
#include "tests/platform/until.h"

namespace bax {
namespace {
using namespace printtest;

class PrintPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    PrintOptionInfo = FirstRunPrintOptionInfo();
    RecordFileName = "/home/player/gibo/game.bax";
  }
  void TearDown() override {
    platform::SetCurrentPrinter(nullptr);
    PrintOptionInfo = FirstRunPrintOptionInfo();
    InitBaxGlobal();
  }
  // Prints with the dialog answered by `choose`, then OK.
  void Print(platform::Printer& printer, const TGiboList* list, int handicap,
             std::function<void(TKervForm&)> choose) {
    platform::SetCurrentPrinter(&printer);
    ui->Push("KervForm", [choose](QDialog& d) {
      auto& f = static_cast<TKervForm&>(d);
      f.Now = FixedNow;
      choose(f);
      f.OkBtnClick();
      return platform::kMrOk;
    });
    TPrintSource src;
    src.Handicap = handicap;
    src.List = list;
    src.SetStatusText = [this](const std::string& t) { status.push_back(t); };
    PrintRecord(src);
  }
  platform::ScopedScriptedUi ui;
  std::vector<std::string> status;
};


// The scene page's board: below the frame and the five information lines.
QRect SceneBoard(const platform::Printer& p, int grid) {
  const int ht = 20 * 600 / 72, hx = 12 * 600 / 72;
  const int hb = 2 * ht + 6 * (hx + hx / 2);
  const int L = 400, T = 500;
  return QRect(L + (p.PageWidth() - 2 * L - 19 * grid) / 2, T + 100 + hb + 50, 19 * grid + 2, 19 * grid);
}

std::multiset<int> GridNumbers(const LDispGGrid& g, int cols) {
  std::multiset<int> out;
  for (int r = 0; r < 19; ++r)
    for (int c = 0; c < cols; ++c)
      if (g.GetColor(r, c) != 2 && g.GetLetter(r, c) == 0 && g.GetNumber(r, c) >= 0) out.insert(g.GetNumber(r, c));
  return out;
}

TEST_F(PrintPagesTest, WholeRecordPage) {
  const QString pdf = PdfPath("whole300");
  platform::Printer printer(pdf, 600);
  const auto moves = RandomGame(300, 7);
  auto list = RecordOf(moves, "\xC8\xE6\xB5\xB9\xC0\xCC\\#White\\#AAAG\\#2026-12-15\\#Vey Bax\xB4\xEB\xB1\xB9\\#"
                              "\xB9\xE9 \xBD\xC2\\#");
  Print(printer, list.get(), 0, [](TKervForm& f) { f.rbTotal->click(); });
  EXPECT_FALSE(Printing);
  EXPECT_EQ(status, (std::vector<std::string>{"\xB1\xE2\xBA\xB8 \xC0\xCE\xBC\xE2\xC1\xDF...", ""}));
  ASSERT_EQ(PdfPages(pdf), 1);
  const QString text = PdfText(pdf, 1);
  for (const char* want : {"Vey Bax대국", "흑돌이", "White", "호선(흑 6집 반 공제)", "백 승", "2026-12-15",
                           "총보 : 1 ~ 300", "game.bax", "VeyBax"})
    EXPECT_TRUE(Shows(text, QString::fromUtf8(want))) << want;
  EXPECT_FALSE(Shows(text, "/home/player"));  // the bare file name

  const TPrintMoves pm = GetPrintMoves(list.get());
  LDispGGrid board, notes;
  BuildFigure(28, 1, 300, 0, 0, pm, board, notes);
  const QRect at = SceneBoard(printer, 185);
  // Every number on the board, read back from the board's box.
  std::vector<int> read = Numbers(PdfText(pdf, 1, at));
  EXPECT_EQ(std::multiset<int>(read.begin(), read.end()), GridNumbers(board, 19));
  // The notes below it.
  const QRect notesAt(at.x() + 92, at.y() + 19 * 185 + 123, 28 * 123, 19 * 123);
  read = Numbers(PdfText(pdf, 1, notesAt));
  EXPECT_EQ(std::multiset<int>(read.begin(), read.end()), GridNumbers(notes, 28));
  EXPECT_FALSE(GridNumbers(notes, 28).empty());

  const QImage got = PdfRaster(pdf, 1, at, QString::fromUtf8(BAX_BIN_DIR "/print_whole300_board"));
  EXPECT_EQ(Mismatches(ReferenceBoard(board, 185), got), 0);
  // The comparison sees a figure that is not this one.
  EXPECT_GT(Mismatches(ReferenceBoard(notes, 185), got), 10000);
}

// A game of 450 moves has more notes rows than the space under its board holds:
// they go on over the next page, and nothing lies past the bottom bar but the
// footer, on the whole record's page and on a split of one figure a page.
TEST_F(PrintPagesTest, ALongGamesNotesGoOnOverTheNextPage) {
  auto list = std::make_unique<TGiboList>();
  list->ReadFile(BAX_TEST_DATA "/gibo/game450.bax");
  RecordFileName = BAX_TEST_DATA "/gibo/game450.bax";
  const TPrintMoves pm = GetPrintMoves(list.get());
  ASSERT_EQ(pm.Count, 450);
  const struct {
    const char* name;
    std::function<void(TKervForm&)> choose;
    int boardY, cell, notesCell;
  } cases[] = {
      {"whole", [](TKervForm& f) { f.rbTotal->click(); }, 500 + 100 + 2 * 166 + 6 * 150 + 50, 185, 123},
      {"split", [](TKervForm& f) {
         f.rbSplit->click();
         f.edDNum->setText("450");
         f.cbNDiv->setCurrentIndex(0);
       }, 500 + 800, 185, 130},  // three quarters of the grid, 138, would pass the right margin
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pdf = PdfPath(std::string("long_") + c.name);
    platform::Printer printer(pdf, 600);
    Print(printer, list.get(), 0, c.choose);
    LDispGGrid board, notes;
    BuildFigure(28, 1, 450, 0, 0, pm, board, notes);
    const int W = printer.PageWidth(), H = printer.PageHeight(), T = 500;
    const int notesY = c.boardY + 19 * c.cell + c.notesCell;
    // With half a cell of air above the bar.
    ASSERT_GT(notesY + NotesRowCount(notes) * c.notesCell, H - T - c.notesCell / 2)
        << "the notes must not fit one page";
    ASSERT_EQ(PdfPages(pdf), 2);
    const int bar = H - T;
    for (int page = 1; page <= 2; ++page) {
      SCOPED_TRACE(page);
      // Half a notes cell of air above the bar, and below it only the footer at the right.
      const TPastTheBar past = PastTheBar(pdf, page, W, H, T, c.notesCell, std::string("long_") + c.name);
      EXPECT_EQ(past.above, 0);
      EXPECT_EQ(past.below, 0);
      EXPECT_EQ(Squeezed(past.text), "PrintedbyVeyBax");
    }
    // Every note once: under the board, then between the next page's bars.
    std::vector<int> read = Numbers(PdfText(pdf, 1, QRect(0, notesY, W, bar - notesY)));
    const std::vector<int> rest = Numbers(PdfText(pdf, 2, QRect(0, T, W, H - 2 * T)));
    ASSERT_FALSE(rest.empty());
    read.insert(read.end(), rest.begin(), rest.end());
    EXPECT_EQ(std::multiset<int>(read.begin(), read.end()), GridNumbers(notes, 28));
    // The next page has the frame.
    EXPECT_TRUE(Shows(PdfText(pdf, 2), QStringLiteral("game450.bax")));
  }
}

// Titles and header lines of any length stay between the left and right margins.
TEST_F(PrintPagesTest, LongTitlesStayInsideTheMargins) {
  const std::string longTitle(60, 'W'), longer(130, 'W'), endless(400, 'W');
  const struct {
    const char* name;
    std::string title, black;
    bool whole;  // the title shows whole (set smaller), else it is cut with a mark
  } cases[] = {
      {"fits smaller", longTitle, "Black", true},
      {"fits smaller still", longer, "Black", true},  // more than half again the line at the text's size
      {"cut", endless, std::string(300, 'B'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pdf = PdfPath(std::string("title_") + std::to_string(c.title.size()));
    platform::Printer printer(pdf, 600);
    auto list = RecordOf(RandomGame(20, 3), c.black + "\\#White\\#AAAG\\#2026-12-15\\#" + c.title + "\\#Result\\#");
    Print(printer, list.get(), 0, [](TKervForm& f) { f.rbTotal->click(); });
    ASSERT_EQ(PdfPages(pdf), 1);
    const int W = printer.PageWidth(), L = 400, ht = 20 * 600 / 72, hx = 12 * 600 / 72;
    // From the top bar to the board: the title and the five lines.
    const QRect info(0, 501, W, 100 + 2 * ht + 6 * (hx + hx / 2));
    EXPECT_EQ(Dark(pdf, 1, QRect(0, info.y(), L, info.height()), "title_left"), 0);
    EXPECT_EQ(Dark(pdf, 1, QRect(W - L, info.y(), L, info.height()), "title_right"), 0);
    EXPECT_GT(Dark(pdf, 1, QRect(L, info.y(), W - 2 * L, 2 * ht + 100), "title_band"), 1000);
    const QString title = Squeezed(PdfText(pdf, 1, QRect(0, 600, W, 2 * ht)));
    if (c.whole) {
      EXPECT_EQ(title, QString::fromStdString(c.title));
    } else {
      EXPECT_TRUE(title.endsWith(QChar(0x2026))) << title.toStdString();
      EXPECT_GT(title.size(), 40);
    }
  }
}

// The page head keeps the date and the file name's end: a long name is set
// smaller first, then cut in its middle.
TEST_F(PrintPagesTest, ALongFileNameKeepsItsEndInThePageHead) {
  for (int length : {80, 400}) {
    SCOPED_TRACE(length);
    RecordFileName = "/home/player/gibo/" + std::string(length, 'm') + "_end.bax";
    const QString pdf = PdfPath("head_" + std::to_string(length));
    platform::Printer printer(pdf, 600);
    auto list = RecordOf(RandomGame(20, 3));
    Print(printer, list.get(), 0, [](TKervForm& f) { f.rbTotal->click(); });
    ASSERT_EQ(PdfPages(pdf), 1);
    const QString head = Squeezed(PdfText(pdf, 1, QRect(0, 0, printer.PageWidth(), 500)));
    EXPECT_TRUE(head.endsWith(QStringLiteral("_end.bax"))) << head.toStdString();
    // The date and time whole, in the system's formats.
    const QLocale loc = QLocale::system();
    const QString stamp = loc.toString(FixedNow().date(), QLocale::ShortFormat) +
                          loc.toString(FixedNow().time(), QLocale::LongFormat);
    EXPECT_TRUE(head.contains(Squeezed(stamp))) << head.toStdString();
    EXPECT_TRUE(head.startsWith(QStringLiteral("총보:1~20"))) << head.toStdString();
    if (length == 80) {
      EXPECT_TRUE(head.contains(QString(length, 'm'))) << head.toStdString();
    }
    // Nothing of it past the bar's end (but for an italic glyph's lean).
    EXPECT_EQ(Dark(pdf, 1, QRect(printer.PageWidth() - 195, 0, 195, 500), "head_right"), 0);
  }
}

TEST_F(PrintPagesTest, RangeKeepsRecordNumbersAndLabelsEarlierStones) {
  const QString pdf = PdfPath("range");
  platform::Printer printer(pdf, 600);
  // Move 3 takes the stone of move 2; move 5 plays where move 2 stood.
  auto list = RecordOf({{2, 1}, {1, 1}, {1, 2}, {10, 10}, {1, 1}, {12, 12}});
  Print(printer, list.get(), 0, [](TKervForm& f) {
    f.rbRange->click();
    f.edSPos->setText("3");
    f.edEPos->setText("5");
  });
  ASSERT_EQ(PdfPages(pdf), 1);
  const QString text = PdfText(pdf, 1);
  EXPECT_TRUE(Shows(text, QStringLiteral("부분보 : 3 ~ 5"))) << text.toStdString();
  const QRect at = SceneBoard(printer, 185);
  const std::vector<int> read = Numbers(PdfText(pdf, 1, at));
  EXPECT_EQ(std::multiset<int>(read.begin(), read.end()), (std::multiset<int>{3, 4}));
  const QString notes = PdfText(pdf, 1, QRect(at.x(), at.bottom(), at.width(), 800));
  EXPECT_TRUE(Shows(notes, QStringLiteral("가-5"))) << notes.toStdString();
  // The same label on the board.
  EXPECT_TRUE(Shows(PdfText(pdf, 1, QRect(at.x(), at.y(), 185, 185)), QStringLiteral("가")));
}

TEST_F(PrintPagesTest, SplitPrintsOneFigurePerPage) {
  struct {
    int moves;
    std::vector<std::string> captions;
  } cases[] = {
      {120, {"[부분보 : 1 수 ~ 50 수]", "[부분보 : 51 수 ~ 100 수]", "[부분보 : 101 수 ~ 120 수]"}},
      {101, {"[부분보 : 1 수 ~ 50 수]", "[부분보 : 51 수 ~ 100 수]", "[부분보 : 101 수 ~ 101 수]"}},
  };
  for (const auto& t : cases) {
    const QString pdf = PdfPath("split" + std::to_string(t.moves) + "_50");
    platform::Printer printer(pdf, 600);
    auto list = RecordOf(RandomGame(t.moves, 3));
    Print(printer, list.get(), 0, [](TKervForm& f) {
      f.rbSplit->click();
      f.edDNum->setText("50");
      f.cbNDiv->setCurrentIndex(0);
    });
    ASSERT_EQ(PdfPages(pdf), 3) << t.moves;
    for (int page = 1; page <= 3; ++page) {
      const QString text = PdfText(pdf, page);
      EXPECT_TRUE(Shows(text, QString::fromStdString(t.captions[page - 1]))) << text.toStdString();
      EXPECT_FALSE(Shows(text, QStringLiteral("총보")));
    }
    // The board of the last page holds the moves from 101 on and nothing else.
    const int grid = 185, c = 92;
    const QRect at(400 + (printer.PageWidth() - 800 - 19 * grid) / 2 + c, 500 + 800, 19 * grid, 19 * grid);
    const std::vector<int> read = Numbers(PdfText(pdf, 3, at));
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(*std::min_element(read.begin(), read.end()), 101);
    EXPECT_EQ(*std::max_element(read.begin(), read.end()), t.moves);
    LDispGGrid board, notes;
    BuildFigure(28, 101, 150, 0, 0, GetPrintMoves(list.get()), board, notes);
    const QImage got = PdfRaster(pdf, 3, QRect(at.x(), at.y(), at.width() + 2, at.height()),
                                 QString::fromUtf8(BAX_BIN_DIR "/print_split_last_board"));
    EXPECT_EQ(Mismatches(ReferenceBoard(board, grid), got), 0) << t.moves;
  }
}

TEST_F(PrintPagesTest, FourFiguresAPageLeaveTheLastQuarterEmpty) {
  // Margins narrow enough for four figures of 105 pixels a point.
  PrintOptionInfo.lmargin = 200;
  const QString pdf = PdfPath("split4");
  platform::Printer printer(pdf, 600);
  auto list = RecordOf(RandomGame(70, 5));  // figures of 10: four, then three
  Print(printer, list.get(), 0, [](TKervForm& f) {
    f.rbSplit->click();
    f.edDNum->setText("10");
    f.cbNDiv->setCurrentIndex(2);
  });
  ASSERT_EQ(PrintOptionInfo.lmargin, 200);
  ASSERT_EQ(PdfPages(pdf), 2);
  const QString text = PdfText(pdf, 2);
  for (const char* want : {"[부분보 : 41 수 ~ 50 수]", "[부분보 : 51 수 ~ 60 수]", "[부분보 : 61 수 ~ 70 수]"})
    EXPECT_TRUE(Shows(text, QString::fromUtf8(want))) << want;
  EXPECT_FALSE(Shows(text, QStringLiteral("71 수")));
  const int W = printer.PageWidth(), H = printer.PageHeight(), T = 500;
  const int x0 = (W - 44 * 105) / 2, xl = x0 + 2 * 105 + 52, xr = x0 + 23 * 105 + 52;
  const int y1 = T + 400, y2 = T + (H - 2 * T) / 2 + 300;
  // The third figure shows its own moves.
  const std::vector<int> third = Numbers(PdfText(pdf, 2, QRect(xl, y2, 19 * 105, 19 * 105)));
  ASSERT_FALSE(third.empty());
  EXPECT_GE(*std::min_element(third.begin(), third.end()), 61);
  EXPECT_LE(*std::max_element(third.begin(), third.end()), 70);
  // The fourth quarter is white.
  const QImage empty = PdfRaster(pdf, 2, QRect(xr - 60, y2 - 200, 19 * 105 + 60, H - T - y2), QString::fromUtf8(BAX_BIN_DIR "/print_split4_q4"));
  ASSERT_FALSE(empty.isNull());
  int dark = 0;
  for (int y = 0; y < empty.height(); ++y)
    for (int x = 0; x < empty.width(); ++x) dark += empty.constScanLine(y)[x] < 128;
  EXPECT_EQ(dark, 0);
  // The first page's top-left figure against its reference.
  const TPrintMoves pm = GetPrintMoves(list.get());
  LDispGGrid board, notes;
  BuildFigure(25, 1, 10, 0, 0, pm, board, notes);
  const QImage got = PdfRaster(pdf, 1, QRect(xl, y1, 19 * 105 + 2, 19 * 105), QString::fromUtf8(BAX_BIN_DIR "/print_split4_q1"));
  EXPECT_EQ(Mismatches(ReferenceBoard(board, 105), got), 0);
}

// Three commentaries: on move 2 (a variation of two moves and the letters "B"
// on its first stone and "A" off the board), on move 3, on move 4.
std::unique_ptr<TGiboList> CommentedRecord() {
  auto list = RecordOf({{4, 4}, {16, 16}, {16, 4}, {4, 16}});
  const std::string heading = "<< \xC7\xD8 \xBC\xB3 >>  \\!";
  list->AddLine("VHAC" + std::string("AD") + "DDKKLL\\#AC" + "KK" + IntToCode2(601) + "TA" + IntToCode2(600) +
                "\\#" + heading + "first note\\!:: writer");
  list->AddLine("VHAD" + std::string("AB") + "PP\\#AA\\#" + heading + "second note\\!:: writer");
  list->AddLine("VHAE" + std::string("AC") + "PDCC\\#AA\\#third note without heading\\!:: writer");
  list->AddLine("VHAF" + std::string("AC") + "PDC\\#AA\\#a malformed one\\!");
  return list;
}

TEST_F(PrintPagesTest, CommentariesPrintTwoAPage) {
  const QString pdf = PdfPath("commentaries");
  platform::Printer printer(pdf, 600);
  auto list = CommentedRecord();
  Print(printer, list.get(), 0, [](TKervForm& f) { f.rbAHelp->click(); });
  ASSERT_EQ(PdfPages(pdf), 2);
  const QString p1 = PdfText(pdf, 1), p2 = PdfText(pdf, 2);
  for (const char* want : {"[2 번째 수에 대한 참고도]", "[3 번째 수에 대한 참고도]", "<< 해설 >>", "first note",
                           "second note", ":: writer"})
    EXPECT_TRUE(Shows(p1, QString::fromUtf8(want))) << want;
  EXPECT_TRUE(Shows(p2, QStringLiteral("[4 번째 수에 대한 참고도]")));
  // Only the editor's heading is dropped, not the start of a text without it.
  EXPECT_TRUE(Shows(p2, QStringLiteral("third note without heading")));
  EXPECT_EQ(Squeezed(p1).count(QStringLiteral("<<해설>>")), 2);  // the editor's heading went
  EXPECT_FALSE(Shows(p2, QStringLiteral("malformed")));
  EXPECT_FALSE(Shows(p2, QStringLiteral("[5 번째")));
  // The first diagram: move 1 of the record stands unnumbered, the variation is
  // numbered from 1, and its first stone shows the letter "B" instead.
  const int T = 500;
  const std::vector<int> read = Numbers(PdfText(pdf, 1, QRect(400, T + 400, 19 * 115, 19 * 115)));
  EXPECT_EQ(read, std::vector<int>{2});
  EXPECT_TRUE(Shows(PdfText(pdf, 1, QRect(400, T + 400, 19 * 115, 19 * 115)), "B"));
  // Its stones and lines: the record's first move, then the variation's two.
  TPrintMoves copy = GetPrintMoves(list.get());
  copy.Moves[2] = {10, 10};
  copy.Moves[3] = {11, 11};
  LDispGGrid board, notes;
  BuildFigure(25, 2, 3, -1, 0, copy, board, notes);
  const QImage got = PdfRaster(pdf, 1, QRect(400, T + 400, 19 * 115 + 2, 19 * 115),
                               QString::fromUtf8(BAX_BIN_DIR "/print_commentary_board"));
  EXPECT_EQ(Mismatches(ReferenceBoard(board, 115), got), 0);
}

TEST_F(PrintPagesTest, AnyCommentaryLinePrintsSafely) {
  const QString pdf = PdfPath("random_commentaries");
  platform::Printer printer(pdf, 600);
  auto list = RecordOf(RandomGame(40, 9));
  std::mt19937 rng(77);
  for (int i = 0; i < 60; ++i) list->AddLine("VH" + RandomBody(rng));
  Print(printer, list.get(), 0, [](TKervForm& f) { f.rbAHelp->click(); });
  EXPECT_FALSE(Printing);
  EXPECT_GE(PdfPages(pdf), 1);
}

TEST_F(PrintPagesTest, EmptyRecordsAndJobsWithoutPages) {
  {
    const QString pdf = PdfPath("empty_handicap");
    platform::Printer printer(pdf, 600);
    Print(printer, nullptr, 4, [](TKervForm& f) { f.rbTotal->click(); });
    ASSERT_EQ(PdfPages(pdf), 1);
    EXPECT_TRUE(Shows(PdfText(pdf, 1), QStringLiteral("Vey Bax대국")));
    LDispGGrid board, notes;
    BuildFigure(28, 1, 0, 0, 4, TPrintMoves(), board, notes);
    const QImage got = PdfRaster(pdf, 1, SceneBoard(printer, 185), QString::fromUtf8(BAX_BIN_DIR "/print_empty_board"));
    EXPECT_EQ(Mismatches(ReferenceBoard(board, 185), got), 0);
  }
  // No commentary, and a split of no moves: nothing is printed at all.
  for (int kind : {kPrintAllHelp, kPrintSplit}) {
    const QString pdf = PdfPath("nothing");
    platform::Printer printer(pdf, 600);
    auto list = RecordOf({});
    Print(printer, list.get(), 0, [kind](TKervForm& f) { (kind == kPrintSplit ? f.rbSplit : f.rbAHelp)->click(); });
    EXPECT_FALSE(QFile::exists(pdf)) << kind;
    EXPECT_FALSE(Printing);
  }
}

// The rows of a raster that hold ink, as bands of consecutive rows.
std::vector<std::pair<int, int>> InkBands(const QImage& img) {
  std::vector<std::pair<int, int>> bands;
  for (int y = 0; y < img.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < img.width() && !ink; ++x) ink = img.constScanLine(y)[x] < 128;
    if (!ink) continue;
    if (!bands.empty() && bands.back().second == y - 1)
      bands.back().second = y;
    else
      bands.emplace_back(y, y);
  }
  return bands;
}

// A commentary of Hangul words only, so that every printed line has the
// height of the face.
// The text of a commentary of `words` words, as the editor writes it.
std::string HangulText(int words) {
  static const char* kWords[] = {"손을 ", "빼면 ", "여기가 ", "급소 ", "백이 ", "끊는다 "};
  std::string text = "<< \xC7\xD8 \xBC\xB3 >>  \\!";
  for (int i = 0; i < words; ++i) text += platform::Utf8ToCp949(kWords[i % 6]);
  return text + "\\!:: writer";
}
std::string HangulCommentary(int words) { return "VHAC" + std::string("AB") + "DD\\#AA\\#" + HangulText(words); }

// The text column of the first reference diagram: from its box's top to the
// second diagram's caption.
constexpr int kRefT = 500, kRefTextX = 21 * 115 + 400, kRefBoxTop = kRefT + 400 + 57,
              kRefBoxBottom = kRefT + 400 + 19 * 115;

TEST_F(PrintPagesTest, CommentaryLinesKeepTheFaceLineSpacing) {
  const QString pdf = PdfPath("commentary_leading");
  platform::Printer printer(pdf, 600);
  auto list = RecordOf({{4, 4}, {16, 16}, {16, 4}});
  list->AddLine(HangulCommentary(24));  // one paragraph of several lines
  Print(printer, list.get(), 0, [](TKervForm& f) { f.rbAHelp->click(); });
  ASSERT_EQ(PdfPages(pdf), 1);
  const QImage img = PdfRaster(pdf, 1, QRect(kRefTextX, kRefBoxTop, 2000, kRefBoxBottom - kRefBoxTop),
                               QString::fromUtf8(BAX_BIN_DIR "/print_commentary_leading"));
  const auto bands = InkBands(img);
  // The heading, then at least four lines of the paragraph and the author.
  ASSERT_GE(bands.size(), 6u);
  // 11 points at 600 dpi are a cell of 91 pixels; a fifth of it lies between
  // the lines, so the glyphs of two lines never meet.
  for (size_t i = 1; i < bands.size(); ++i)
    EXPECT_GE(bands[i].first - bands[i - 1].second, 18) << "line " << i;
  // The lines of the paragraph are evenly spaced.
  for (size_t i = 3; i + 2 < bands.size(); ++i)
    EXPECT_NEAR(bands[i].first - bands[i - 1].first, bands[i - 1].first - bands[i - 2].first, 2) << i;
}

// Every commentary is printed whole: its text uses the column down to its
// part of the page, then goes on over the next pages, as the notes do.
TEST_F(PrintPagesTest, ALongCommentaryIsPrintedWhole) {
  // How many lines the page's faces set in the box that stood beside the
  // board, and in the column down to the page's middle.
  QImage sheet(1, 1, QImage::Format_Mono);
  sheet.setDotsPerMeterX(23622);  // 600 dpi
  sheet.setDotsPerMeterY(23622);
  QPainter measure(&sheet);
  measure.setFont(LFontDesc(kPrintFace, 11).MakeFont(sheet));
  const int step = LineStep(measure), cellHeight = QFontMetrics(measure.font(), &sheet).height();
  measure.end();
  auto fit = [&](int height) { return (height - cellHeight) / step + 1; };
  auto lines = [](int words) {
    return TextLines(platform::Cp949ToUnicode(WrapCommentary(MarksToLineBreaks(HangulText(words)), 32))).size();
  };
  const int mid = kRefT + (7016 - 2 * kRefT) / 2;
  int half = 1;  // just more than the box held
  while (static_cast<int>(lines(half)) <= fit(kRefBoxBottom - kRefBoxTop)) ++half;
  ASSERT_LE(static_cast<int>(lines(half)), fit(mid - kRefBoxTop));
  const struct {
    const char* name;
    int words;   // of HangulCommentary
    bool second;  // another commentary shares the page
    int pages;
  } cases[] = {
      {"a page's half of it", half, true, 1},
      {"many pages of it", 3000, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pdf = PdfPath(std::string("commentary_whole_") + (c.second ? "half" : "pages"));
    platform::Printer printer(pdf, 600);
    auto list = RecordOf({{4, 4}, {16, 16}, {16, 4}});
    list->AddLine(HangulCommentary(c.words));
    if (c.second) list->AddLine("VHAD" + std::string("AB") + "EE\\#AA\\#second");
    Print(printer, list.get(), 0, [](TKervForm& f) { f.rbAHelp->click(); });
    const int pages = PdfPages(pdf);
    if (c.pages) {
      EXPECT_EQ(pages, c.pages);
    } else {
      EXPECT_GT(pages, 5);
    }
    QString all;
    for (int p = 1; p <= pages; ++p) all += PdfText(pdf, p);
    // Every word (a word may be split over two pages; its syllables are not),
    // the author line once, and no mark of a cut.
    EXPECT_EQ(all.count(QStringLiteral("끊")), c.words / 6);
    EXPECT_EQ(Squeezed(all).count(QStringLiteral("::writer")), 1);
    EXPECT_FALSE(all.contains(QChar(0x2026)));
    // Page 1's column runs on below the board, its lines whole: as tall as the others.
    const int bottom = c.second ? kRefT + (7016 - 2 * kRefT) / 2 : 7016 - kRefT;
    const QImage img = PdfRaster(pdf, 1, QRect(kRefTextX, kRefBoxTop, 2000, bottom - kRefBoxTop),
                                 QString::fromUtf8(BAX_BIN_DIR "/print_commentary_whole"));
    const auto bands = InkBands(img);
    ASSERT_GE(bands.size(), 10u);
    EXPECT_GT(bands.back().second, kRefBoxBottom - kRefBoxTop);
    const int height = bands[3].second - bands[3].first;
    EXPECT_GE(height, 60);
    for (size_t i = 3; i + 1 < bands.size(); ++i)
      EXPECT_NEAR(bands[i].second - bands[i].first, height, 6) << "line " << i;
  }
}

TEST_F(PrintPagesTest, AShortRecordKeepsTheChosenMovesPerFigure) {
  PrintOptionInfo.method = kPrintSplit;
  PrintOptionInfo.perpage = 2;
  {
    const QString pdf = PdfPath("split_short");
    platform::Printer printer(pdf, 600);
    auto list = RecordOf(RandomGame(7, 3));
    // The dialog as it opens, 50 moves a figure, and the user leaves the edit.
    Print(printer, list.get(), 0, [](TKervForm& f) {
      EXPECT_EQ(f.edDNum->text(), "50");
      f.edDNumExit();
      EXPECT_EQ(f.edDNum->text(), "7");
    });
    ASSERT_EQ(PdfPages(pdf), 1);
    EXPECT_TRUE(Shows(PdfText(pdf, 1), QStringLiteral("[부분보 : 1 수 ~ 7 수]")));
    EXPECT_EQ(PrintOptionInfo.splitno, 50);
  }
  // The next, long record prints 50 moves a figure again.
  const QString pdf = PdfPath("split_after_short");
  platform::Printer printer(pdf, 600);
  auto list = RecordOf(RandomGame(120, 3));
  Print(printer, list.get(), 0, [](TKervForm& f) { EXPECT_EQ(f.edDNum->text(), "50"); });
  ASSERT_EQ(PdfPages(pdf), 1);
  const QString text = PdfText(pdf, 1);
  for (const char* want : {"[부분보 : 1 수 ~ 50 수]", "[부분보 : 51 수 ~ 100 수]", "[부분보 : 101 수 ~ 120 수]"})
    EXPECT_TRUE(Shows(text, QString::fromUtf8(want))) << want;
  EXPECT_EQ(PrintOptionInfo.splitno, 50);
  // A number typed for a short record is kept as typed.
  auto shortList = RecordOf(RandomGame(7, 3));
  platform::Printer again(PdfPath("split_short_typed"), 600);
  Print(again, shortList.get(), 0, [](TKervForm& f) { f.edDNum->setText("30"); });
  EXPECT_EQ(PrintOptionInfo.splitno, 30);
}

// A printer that fails when asked for page 2, or runs a handler there.
class TroublePrinter : public platform::Printer {
 public:
  using platform::Printer::Printer;
  std::function<void()> onNewPage;
  void NewPage() override {
    if (onNewPage) onNewPage();
    platform::Printer::NewPage();
  }
};

TEST_F(PrintPagesTest, PrinterFailureEndsTheJobAndResetsTheState) {
  const QString pdf = PdfPath("fails_on_page2");
  TroublePrinter printer(pdf, 600);
  printer.onNewPage = [] { throw platform::PrinterError("paper jam"); };
  auto list = RecordOf(RandomGame(120, 3));
  Print(printer, list.get(), 0, [](TKervForm& f) {
    f.rbSplit->click();
    f.edDNum->setText("50");
    f.cbNDiv->setCurrentIndex(0);
  });
  EXPECT_EQ(ui->errors, std::vector<QString>{"paper jam"});
  EXPECT_FALSE(Printing);
  EXPECT_FALSE(printer.InDoc());
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), "");
  EXPECT_EQ(PdfPages(pdf), 1);  // the page done before the failure
}

TEST_F(PrintPagesTest, APrintWhilePrintingIsRefused) {
  const QString pdf = PdfPath("print_while_printing");
  TroublePrinter printer(pdf, 600);
  auto list = RecordOf(RandomGame(120, 3));
  int nested = 0;
  printer.onNewPage = [&] {
    ++nested;
    TPrintSource again;
    again.List = list.get();
    PrintRecord(again);
  };
  Print(printer, list.get(), 0, [](TKervForm& f) {
    f.rbSplit->click();
    f.edDNum->setText("50");
    f.cbNDiv->setCurrentIndex(0);
  });
  EXPECT_EQ(nested, 2);
  int notices = 0, dialogs = 0;
  for (const auto& s : ui->shown) {
    notices += s.name == "NotifyForm" && s.text.contains(QStringLiteral("인쇄중... 잠시후에 다시 시도하세요"));
    dialogs += s.name == "KervForm";
  }
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(PdfPages(pdf), 3);
  EXPECT_FALSE(Printing);
}

// A machine with no print service has no printer: the box says so before
// the dialog, once the look-up has come back.
TEST_F(PrintPagesTest, NoPrinterIsToldBeforeTheDialog) {
  QTemporaryDir dir;
  const QByteArray server = qgetenv("CUPS_SERVER");
  qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath("no-such-service.sock")));
  TPrintSource src;
  src.SetStatusText = [this](const std::string& t) { status.push_back(t); };
  PrintRecord(src);
  EXPECT_TRUE(platform::Until([] { return !Printing; }, 20000));
  if (server.isNull())
    qunsetenv("CUPS_SERVER");
  else
    qputenv("CUPS_SERVER", server);
  EXPECT_EQ(ui->errors, std::vector<QString>{QStringLiteral("설치된 프린터가 없습니다.")});
  EXPECT_TRUE(ui->shown.empty());
}

}  // namespace
}  // namespace bax
