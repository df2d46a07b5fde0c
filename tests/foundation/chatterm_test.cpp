#include "foundation/chatterm.h"

#include <QScrollBar>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "platform/clock.h"
#include "platform/codec.h"

namespace bax {
namespace {

uint32_t Rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
uint32_t PaletteRgb(int index) { return platform::ToArgb(Palette[index]) & 0xFFFFFF; }

class ChatTermTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitBaxGlobal();
    InitFontInfo(BAX_BIN_DIR);
    renderer_ = new TBackDraw();
  }
  static void TearDownTestSuite() {
    delete renderer_;
    renderer_ = nullptr;
  }

  // 80 columns and 10 rows unless a test asks for another size.
  void SetUp() override { Make(660, 160); }

  void Make(int w, int h) {
    term_ = std::make_unique<TChatTerm>();
    term_->Renderer = renderer_;
    term_->resize(w, h);
    term_->show();
  }

  std::string RowText(int r) const {
    std::string s;
    for (int x = 0; x < term_->Cols(); ++x) s += static_cast<char>(term_->ScreenRow(r)[x].Char);
    while (!s.empty() && s.back() == 0) s.pop_back();
    return s;
  }
  static std::string Text(const TTermRow& row) {
    std::string s;
    for (const TTermCell& c : row) s += static_cast<char>(c.Char);
    while (!s.empty() && s.back() == 0) s.pop_back();
    return s;
  }
  static std::string Line(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "L%04d", n);
    return buf;
  }
  QScrollBar* Bar() const { return term_->findChild<QScrollBar*>(); }

  // The view as it stands, against the picture a full redraw from the cells gives.
  bool ViewMatchesCells() {
    const QImage shown = term_->View().copy();
    term_->PaintBoxPaint();
    return shown == term_->View();
  }

  platform::ScopedFakeClock clock_;
  static TBackDraw* renderer_;
  std::unique_ptr<TChatTerm> term_;
};

TBackDraw* ChatTermTest::renderer_ = nullptr;

TEST_F(ChatTermTest, GeometryFollowsThePanel) {
  EXPECT_EQ(term_->Cols(), 80);
  EXPECT_EQ(term_->Rows(), 10);
  EXPECT_EQ(term_->PaintBoxWidth(), 642);
  term_->resize(178, 100);
  EXPECT_EQ(term_->Cols(), 20);
  EXPECT_EQ(term_->Rows(), 6);
  term_->resize(1000, 1700);  // taller than 100 rows
  EXPECT_EQ(term_->Cols(), 80);
  EXPECT_EQ(term_->Rows(), 100);
  EXPECT_EQ(Bar()->pageStep(), 100);
}

// The game channel may write before the window is first shown.
// The pictures of a view never shown are made when first read, as the
// constructor would have made them (a later palette change does not colour them).
TEST_F(ChatTermTest, AViewNeverShownMakesItsPicturesWhenFirstRead) {
  const uint32_t bg = PaletteRgb(10);
  TChatTerm hidden;
  const platform::TColor keep = Palette[10];
  Palette[10] = 0x00FF00;
  const QImage& v = hidden.View();
  Palette[10] = keep;
  ASSERT_EQ(v.size(), QSize(642, 800));
  EXPECT_EQ(v.pixel(0, 0) & 0xFFFFFF, bg);
  EXPECT_EQ(v.pixel(641, 799) & 0xFFFFFF, bg);

  TChatTerm written;
  written.Renderer = renderer_;
  written.WriteText("abc", true);
  EXPECT_EQ(written.View().size(), QSize(642, 800));
  EXPECT_EQ(written.View().pixel(600, 700) & 0xFFFFFF, bg);
}

// A view laid out and shown with nothing in it paints its background without
// making the pictures; the first text makes them and shows as it always did,
// and so does a scroll back to text written before.
TEST_F(ChatTermTest, AnEmptyShownViewPaintsWithoutItsPictures) {
  const uint32_t bg = PaletteRgb(10);
  term_->resize(300, 120);
  const QImage empty = term_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_FALSE(term_->PicturesMade());
  ASSERT_GE(empty.width(), term_->PaintBoxWidth());
  EXPECT_EQ(Rgb(empty, 0, 0), bg);
  EXPECT_EQ(Rgb(empty, term_->PaintBoxWidth() - 1, term_->PaintBoxHeight() - 1), bg);
  // The same pixels as the pictures, once made, show.
  TChatTerm made;
  made.Renderer = renderer_;
  made.resize(300, 120);
  made.show();
  made.View();
  ASSERT_TRUE(made.PicturesMade());
  EXPECT_EQ(made.grab().toImage().convertToFormat(QImage::Format_RGB32), empty);

  term_->WriteText("first", true);
  EXPECT_TRUE(term_->PicturesMade());
  EXPECT_TRUE(ViewMatchesCells());
  EXPECT_NE(term_->grab().toImage().convertToFormat(QImage::Format_RGB32), empty);

  // A palette change before anything is written is drawn as a redraw draws it.
  Make(300, 120);
  term_->RecolorScreen(15, 12);
  term_->PaintBoxPaint();
  EXPECT_EQ(Rgb(term_->grab().toImage(), 10, 10), PaletteRgb(12));
}

TEST_F(ChatTermTest, AViewNotYetShownKeepsWholeRows) {
  TChatTerm hidden;
  hidden.Renderer = renderer_;
  hidden.WriteText("before the first layout", true);
  EXPECT_EQ(Text(hidden.ScreenRow(1)), "before the first layout");
  EXPECT_EQ(hidden.CsrYPos(), 2);
}

// A panel lower than one row still has one: the cursor needs a row to stand on.
TEST_F(ChatTermTest, ALowPanelKeepsOneRow) {
  Make(660, 10);
  EXPECT_EQ(term_->Rows(), 1);
  term_->WriteText("first", true);
  term_->WriteText("second", true);
  term_->WriteText("third", false);
  EXPECT_EQ(term_->CsrYPos(), 1);
  EXPECT_EQ(RowText(1), "third");
  EXPECT_EQ(term_->GetSBarMax(), 2);
  term_->SetSBarPos(1);
  EXPECT_EQ(Text(term_->DisplayRow(1)), "second");
}

TEST_F(ChatTermTest, RowsWrapAtTheLastColumn) {
  struct Case {
    int cols_px;  // panel width
    std::string text;
    std::vector<std::string> rows;
    int x, y;
  } cases[] = {
      // The last column is written; the next character starts the next row.
      {660, std::string(80, 'a'), {std::string(80, 'a')}, 81, 1},
      {660, std::string(81, 'a'), {std::string(80, 'a'), "a"}, 2, 2},
      // A double-byte character ends on the last column, or moves when it would pass it.
      {660, std::string(78, 'a') + "\xB0\xA1", {std::string(78, 'a') + "\xB0\xA1"}, 81, 1},
      {660, std::string(79, 'a') + "\xB0\xA1", {std::string(79, 'a'), "\xB0\xA1"}, 3, 2},
      {178, std::string(25, 'b'), {std::string(20, 'b'), std::string(5, 'b')}, 6, 2},
  };
  for (const Case& c : cases) {
    Make(c.cols_px, 160);
    term_->WriteText(c.text, false);
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(RowText(static_cast<int>(r) + 1), c.rows[r]) << c.text;
    EXPECT_EQ(term_->CsrXPos(), c.x) << c.text;
    EXPECT_EQ(term_->CsrYPos(), c.y) << c.text;
  }
}

TEST_F(ChatTermTest, ControlBytesAreCharactersAndOnlyNewLineEndsARow) {
  term_->WriteText("a\r\nb\x1B[1m", false);
  EXPECT_EQ(RowText(1), "a\r\nb\x1B[1m");
  EXPECT_EQ(term_->CsrYPos(), 1);
  term_->WriteText("c", true);
  EXPECT_EQ(term_->CsrXPos(), 1);
  EXPECT_EQ(term_->CsrYPos(), 2);
  EXPECT_EQ(term_->PrevX(), 10);
  // Every cell takes the two default colours; a run is marked where it began.
  const TTermRow& row = term_->ScreenRow(1);
  EXPECT_EQ(row[0], (TTermCell{'a', 1, 15, 10}));
  EXPECT_EQ(row[8], (TTermCell{'c', 1, 15, 10}));
  EXPECT_EQ(row[1].RunMark, 0);
}

TEST_F(ChatTermTest, HistoryKeeps749Lines) {
  // Nine new lines bring the cursor to the last row; each further one scrolls a line out.
  for (int n = 1; n <= 9 + 749; ++n) term_->WriteText(Line(n), true);
  EXPECT_EQ(term_->GetSBarMax(), 749);
  EXPECT_EQ(term_->GetSBarPos(), 749);
  term_->SetSBarPos(0);
  EXPECT_EQ(Text(term_->DisplayRow(1)), Line(1));
  term_->WriteText(Line(759), true);  // the 750th line drops the first
  EXPECT_EQ(term_->GetSBarMax(), 749);
  term_->SetSBarPos(0);
  EXPECT_EQ(Text(term_->DisplayRow(1)), Line(2));
  EXPECT_EQ(Text(term_->DisplayRow(10)), Line(11));
}

TEST_F(ChatTermTest, ScrollingBackShowsHistoryAboveTheScreen) {
  for (int n = 1; n <= 15; ++n) term_->WriteText(Line(n), true);
  // Lines 1..6 left the screen; rows 1..9 hold 7..15, row 10 is the empty cursor row.
  ASSERT_EQ(term_->GetSBarMax(), 6);
  Bar()->setValue(3);  // as the user drags it
  EXPECT_EQ(Text(term_->DisplayRow(1)), Line(4));
  EXPECT_EQ(Text(term_->DisplayRow(3)), Line(6));
  EXPECT_EQ(Text(term_->DisplayRow(4)), Line(7));
  EXPECT_EQ(Text(term_->DisplayRow(10)), Line(13));
  // The view shows the scrolled-back rows, as a full redraw does.
  EXPECT_TRUE(ViewMatchesCells());
  QImage back = term_->View().copy();
  term_->SetSBarPos(6);
  EXPECT_NE(term_->View(), back);
  EXPECT_EQ(Text(term_->DisplayRow(1)), Line(7));
  // Positions outside the scroll-back are ignored.
  term_->SetSBarPos(7);
  term_->SetSBarPos(-1);
  EXPECT_EQ(term_->GetSBarPos(), 6);
}

// A scrolled-back view returns to the live screen when text arrives, so the new
// text is never drawn over old lines.
TEST_F(ChatTermTest, WritingReturnsTheViewToTheLiveScreen) {
  for (int n = 1; n <= 15; ++n) term_->WriteText(Line(n), true);
  term_->SetSBarPos(0);
  term_->WriteText("live", false);
  EXPECT_EQ(term_->GetSBarPos(), term_->GetSBarMax());
  EXPECT_EQ(RowText(10), "live");
  EXPECT_TRUE(ViewMatchesCells());
}

TEST_F(ChatTermTest, ClearScreenKeepsTheScrollBack) {
  for (int n = 1; n <= 12; ++n) term_->WriteText(Line(n), true);
  const int max = term_->GetSBarMax();
  term_->ClearScreen();
  EXPECT_EQ(term_->CsrXPos(), 1);
  EXPECT_EQ(term_->CsrYPos(), 1);
  for (int r = 1; r <= term_->Rows(); ++r) EXPECT_EQ(RowText(r), "");
  EXPECT_EQ(term_->GetSBarMax(), max);
  EXPECT_EQ(Rgb(term_->View(), 4, 4), PaletteRgb(10));
  term_->SetSBarPos(0);
  EXPECT_EQ(Text(term_->DisplayRow(1)), Line(1));
  EXPECT_EQ(Text(term_->DisplayRow(3)), Line(3));
  EXPECT_EQ(Text(term_->DisplayRow(4)), "");
}

TEST_F(ChatTermTest, CursorWritesPastTheScreenScrollOneLine) {
  term_->WriteText("top", false);
  term_->SetCsrYPos(term_->Rows() + 1);
  EXPECT_EQ(term_->CsrYPos(), 10);
  EXPECT_EQ(term_->GetSBarMax(), 1);
  term_->SetCsrYPos(50);  // far past the screen: still one line, never outside the rows
  EXPECT_EQ(term_->CsrYPos(), 10);
  EXPECT_EQ(term_->GetSBarMax(), 2);
  term_->SetCsrXPos(-3);  // a column left of the first counts as the first
  term_->WriteText("x", false);
  EXPECT_EQ(RowText(10), "x");
  term_->SetCsrXPos(200);  // past the last: the next character wraps
  term_->WriteText("y", false);
  EXPECT_EQ(RowText(10), "y");
  EXPECT_EQ(term_->GetSBarMax(), 3);
}

TEST_F(ChatTermTest, ResizingLowerPushesTheTopRowsToTheHistory) {
  for (int n = 1; n <= 8; ++n) term_->WriteText(Line(n), true);  // cursor on row 9
  term_->resize(660, 96);                                       // 6 rows
  EXPECT_EQ(term_->Rows(), 6);
  EXPECT_EQ(term_->CsrYPos(), 6);
  EXPECT_EQ(term_->GetSBarMax(), 3);
  EXPECT_EQ(RowText(1), Line(4));
  term_->resize(660, 160);  // the rows that come back are blank
  EXPECT_EQ(RowText(7), "");
  EXPECT_TRUE(ViewMatchesCells());
}

TEST_F(ChatTermTest, RecolorTakesCellsInTheOldDefaults) {
  term_->WriteText("abc", true);
  term_->RecolorScreen(15, 12);
  EXPECT_EQ(term_->EmulBGC, 12);
  EXPECT_EQ(term_->ScreenRow(1)[0], (TTermCell{'a', 1, 15, 12}));
  EXPECT_EQ(term_->ScreenRow(5)[79].Bg, 12);
  term_->PaintBoxPaint();
  EXPECT_EQ(Rgb(term_->View(), 300, 100), PaletteRgb(12));
  term_->WriteText("d", false);
  EXPECT_EQ(term_->ScreenRow(2)[0], (TTermCell{'d', 1, 15, 12}));
}

// The picture is kept up to date run by run and scroll batch by scroll batch;
// once text has been written it must equal a full redraw from the cells. (A
// scroll of a closing new line is shown with the next text.)
TEST_F(ChatTermTest, TheViewAlwaysMatchesTheCells) {
  const std::string hangul = platform::Utf8ToCp949("대국을 신청합니다");
  struct Step {
    std::string text;
    bool newline;
    int times;
  };
  const std::vector<std::vector<Step>> scripts = {
      {{"one line", false, 1}},
      {{"short", true, 1}, {hangul, true, 1}, {"after", false, 1}},
      {{"", true, 3}, {"after blank lines", false, 1}},
      {{std::string(170, 'w'), true, 1}},
      {{"x", true, 12}, {"on the last row", false, 1}},
      {{"", true, 120}, {"past what the picture holds", true, 1}, {hangul, false, 1}},
      {{hangul + hangul + hangul + hangul + hangul, true, 30}, {"end", false, 1}},
  };
  for (size_t i = 0; i < scripts.size(); ++i) {
    Make(660, 168);  // 10 rows and a strip of 8 pixels below them
    for (const Step& s : scripts[i])
      for (int k = 0; k < s.times; ++k) term_->WriteText(s.text, s.newline);
    EXPECT_TRUE(ViewMatchesCells()) << "script " << i;
  }
}

TEST_F(ChatTermTest, ScreenshotShowsTheTextInWhiteOnTheBackground) {
  const std::string text = platform::Utf8ToCp949("흑 5K: 안녕하세요");
  for (int n = 1; n <= 10; ++n) term_->WriteText(Line(n), true);
  term_->WriteText(text, false);
  QImage shot = term_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  shot.save(QString(BAX_BIN_DIR) + "/chatterm_screenshot.png");
  ASSERT_GE(shot.width(), 642);
  // The first row now shows the second line, the cursor row the Korean text.
  platform::TBitmap want(642, 16);
  want.Canvas().Brush.Color = Palette[10];
  want.Canvas().FillRect({0, 0, 642, 16});
  renderer_->DrawString(want.Canvas(), 0, 0, 1, 15, 10, Line(2));
  EXPECT_EQ(shot.copy(0, 0, 642, 16), want.Image());
  want.Canvas().FillRect({0, 0, 642, 16});
  renderer_->DrawString(want.Canvas(), 0, 0, 1, 15, 10, text);
  EXPECT_EQ(shot.copy(0, 9 * 16, 642, 16), want.Image());
  int white = 0;
  for (int y = 9 * 16; y < 10 * 16; ++y)
    for (int x = 0; x < 8 * 20; ++x) white += Rgb(shot, x, y) == 0xFFFFFF;
  EXPECT_GT(white, 100);
  EXPECT_EQ(Rgb(shot, 600, 5), PaletteRgb(10));
}

}  // namespace
}  // namespace bax
