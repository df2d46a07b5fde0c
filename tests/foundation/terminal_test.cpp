#include "foundation/terminal.h"

#include <QApplication>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <random>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"

using namespace bax;

namespace {

// A terminal of 80 columns by `rows` rows, fed through the lobby writer.
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    MakeTerm(20);
  }
  void MakeTerm(int rows) {
    term_ = std::make_unique<TTerminal>();
    term_->resize(TTerminal::kScrollBarW + 80 * 8, rows * 16);
    term_->show();
    term_->OnPacket = [this](void*, const std::string& l) { packets_.push_back(l); };
    term_->OnSend = [this](void*, const std::string& l) { sent_.push_back(l); };
  }
  void Feed(const std::string& s) { WriteTerminalText(*term_, s, lead_); }
  std::string RowText(int r) const {
    std::string s;
    for (const auto& c : term_->ScreenRow(r)) s += c.Char ? static_cast<char>(c.Char) : ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  const TTermCell& Cell(int row, int col) const { return term_->ScreenRow(row)[col - 1]; }
  // The row under the pointer: a move over column `col` of row `row`.
  void Hover(int row, int col) { term_->PaintBoxMouseMove((col - 1) * 8 + 3, (row - 1) * 16 + 5); }
  void Click(int row, int col, Qt::MouseButton b = Qt::LeftButton) {
    Hover(row, col);
    term_->PaintBoxMouseDown(b, (col - 1) * 8 + 3, (row - 1) * 16 + 5);
    term_->PaintBoxMouseUp(b);
  }

  std::unique_ptr<TTerminal> term_;
  uint8_t lead_ = 0;
  std::vector<std::string> packets_, sent_;
};

const std::string ESC = "\x1b";

}  // namespace

TEST_F(TerminalTest, Geometry) {
  EXPECT_EQ(term_->Cols(), 80);
  EXPECT_EQ(term_->Rows(), 20);
  EXPECT_EQ(term_->CellW(), 8);
  EXPECT_EQ(term_->CellH(), 16);
}

TEST_F(TerminalTest, GraphicRenditionColours) {
  struct {
    std::string seq;
    int fg, bg;
  } cases[] = {
      {ESC + "[1;33mA", 7, 10},
      {ESC + "[1m" + ESC + "[0m" + ESC + "[33mA", 7, 10},  // SGR 0 keeps bold
      {ESC + "[1m" + ESC + "[2m" + ESC + "[33mA", 8, 10},
      {ESC + "[42mA", 15, 6},
      {ESC + "[31;44mA", 4, 10},
      {ESC + "[31;42;7mA", 6, 4},  // reverse swaps
      {ESC + "[41;8mA", 4, 4},     // hidden: text in the background colour
      {ESC + "[33;5;6;99mA", 8, 10},
      {ESC + "[31;42m" + ESC + "[mA", 15, 10},
      {ESC + "[1;2;3;4;31mA", 15, 10},  // a fifth parameter is dropped
  };
  for (const auto& c : cases) {
    SetUp();
    Feed(c.seq);
    EXPECT_EQ(Cell(1, 1).Char, 'A') << c.seq.substr(1);
    EXPECT_EQ(Cell(1, 1).Fg, c.fg) << c.seq.substr(1);
    EXPECT_EQ(Cell(1, 1).Bg, c.bg) << c.seq.substr(1);
  }
}

TEST_F(TerminalTest, CursorMoves) {
  struct {
    std::string seq;
    int x, y;
  } cases[] = {
      {ESC + "[5;10H", 10, 5},
      {ESC + "[;10H", 1, 10},
      {ESC + "[H", 1, 1},
      {ESC + "[5;10f", 10, 5},
      {ESC + "[10;5H" + ESC + "[3A", 5, 7},
      {ESC + "[10;5H" + ESC + "[30A", 5, 1},
      {ESC + "[10;5H" + ESC + "[0A", 5, 10},  // an explicit 0 moves nothing
      {ESC + "[10;5H" + ESC + "[B", 5, 11},
      {ESC + "[10;5H" + ESC + "[C", 6, 10},
      {ESC + "[10;5H" + ESC + "[100C", 80, 10},
      {ESC + "[10;75H" + ESC + "[10C", 80, 10},
      {ESC + "[10;5H" + ESC + "[9D", 1, 10},
      {ESC + "[10;5H" + ESC + "[2E", 5, 12},
      {ESC + "[30;5H", 5, 1},  // a row past the screen is ignored
      {ESC + "[3;4H" + ESC + "7" + ESC + "[9;9H" + ESC + "8", 4, 3},
      {ESC + "[3;4H" + ESC + "[s" + ESC + "[9;9H" + ESC + "[u", 4, 3},
      {ESC + "[99999999999999999999A", 1, 1},  // parameters saturate
      {"ab\x08", 2, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    Feed(c.seq);
    EXPECT_EQ(term_->CsrXPos(), c.x) << c.seq.substr(1);
    EXPECT_EQ(term_->CsrYPos(), c.y) << c.seq.substr(1);
  }
}

TEST_F(TerminalTest, EscSevenSavesButReverseVideoIsNot) {
  Feed(ESC + "[3;4H" + ESC + "[7mX");
  EXPECT_EQ(term_->CsrXPos(), 5);
  EXPECT_EQ(Cell(3, 4).Fg, 10);
  EXPECT_EQ(Cell(3, 4).Bg, 15);
}

TEST_F(TerminalTest, ControlBytesInsideAnEscapeAreSwallowed) {
  // The swallowed CR does not end the line, but text after it starts a new row.
  Feed("ab" + ESC + "[1\rcd\r\n");
  EXPECT_EQ(RowText(1), "ab");
  EXPECT_EQ(RowText(2), "  cd");
  ASSERT_EQ(packets_.size(), 1u);
  EXPECT_EQ(packets_[0], "abcd");
}

TEST_F(TerminalTest, LinesAndPackets) {
  Feed("abc\rxy");
  EXPECT_EQ(RowText(1), "abc");
  EXPECT_EQ(RowText(2), "xy");  // text after a bare CR does not overwrite
  packets_.clear();
  SetUp();
  Feed("one\r\ntwo\r\n\r\nthree\n");
  EXPECT_EQ(packets_, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(RowText(1), "one");
  EXPECT_EQ(RowText(2), "two");
  EXPECT_EQ(RowText(4), "three");
}

TEST_F(TerminalTest, WrapAtTheLastColumn) {
  Feed(std::string(79, 'a') + "b");
  EXPECT_EQ(RowText(1), std::string(79, 'a'));
  EXPECT_EQ(RowText(2), "b");
  SetUp();
  Feed(std::string(78, 'a') + "\xB0\xA1");  // a double-byte character would touch column 80
  EXPECT_EQ(RowText(1), std::string(78, 'a'));
  EXPECT_EQ(Cell(2, 1).Char, 0xB0);
  EXPECT_EQ(Cell(2, 2).Char, 0xA1);
  EXPECT_EQ(term_->CsrXPos(), 3);
}

TEST_F(TerminalTest, DoubleByteCharacterSplitAcrossChunks) {
  Feed("a\xB0");
  Feed("\xA1z");
  EXPECT_EQ(Cell(1, 2).Char, 0xB0);
  EXPECT_EQ(Cell(1, 3).Char, 0xA1);
  EXPECT_EQ(Cell(1, 4).Char, 'z');
}

TEST_F(TerminalTest, TabsMoveToTheNextEighthColumn) {
  Feed("\tx\tab\ty");
  EXPECT_EQ(Cell(1, 9).Char, 'x');
  EXPECT_EQ(Cell(1, 17).Char, 'a');
  EXPECT_EQ(Cell(1, 25).Char, 'y');
}

TEST_F(TerminalTest, EraseAndClear) {
  Feed("abcdef" + ESC + "[1;3H" + ESC + "[K");
  EXPECT_EQ(RowText(1), "ab");
  Feed(ESC + "[1;5H" + "cdef" + ESC + "[1;3H" + ESC + "[1K");
  EXPECT_EQ(RowText(1), "    cdef");
  Feed(ESC + "[2K");
  EXPECT_EQ(RowText(1), "");
  // J 0 on the last row changes nothing.
  Feed(ESC + "[20;1Hlast" + ESC + "[0J");
  EXPECT_EQ(RowText(20), "last");
  EXPECT_EQ(term_->GetSBarMax(), 0);
  Feed(ESC + "[2;1Hx" + ESC + "[19;1H" + ESC + "[1J");
  EXPECT_EQ(RowText(2), "");
  EXPECT_EQ(term_->GetSBarMax(), 18);
  Feed(ESC + "[2J");
  EXPECT_EQ(RowText(20), "");
  EXPECT_EQ(term_->GetSBarMax(), 38);
}

TEST_F(TerminalTest, HomeAndClearWithoutHistory) {
  Feed(ESC + "[31mred" + ESC + "[U");
  EXPECT_EQ(RowText(1), "");
  EXPECT_EQ(term_->GetSBarMax(), 0);
  EXPECT_EQ(term_->FGColor(), 4);  // U keeps the colours, l resets them
  Feed(ESC + "[l");
  EXPECT_EQ(term_->FGColor(), 15);
}

TEST_F(TerminalTest, CursorDownPastTheLastRowScrollsOneLine) {
  Feed("top" + ESC + "[20;1Hbottom" + ESC + "[5B");
  EXPECT_EQ(term_->CsrYPos(), 20);
  EXPECT_EQ(RowText(19), "bottom");
  EXPECT_EQ(term_->GetSBarMax(), 1);
}

TEST_F(TerminalTest, ScrollRegion) {
  Feed(ESC + "[3;10r");
  for (int r = 1; r <= 20; ++r) Feed(ESC + "[" + std::to_string(r) + ";1Hrow" + std::to_string(r));
  Feed(ESC + "[10;1H\n");
  EXPECT_EQ(RowText(3), "row4");
  EXPECT_EQ(RowText(9), "row10");
  EXPECT_EQ(RowText(10), "");
  EXPECT_EQ(RowText(11), "row11");
  EXPECT_EQ(term_->CsrYPos(), 10);
  EXPECT_EQ(term_->GetSBarMax(), 1);
  // The line that left went to the history.
  term_->SetSBarPos(0);
  EXPECT_EQ(term_->DisplayRow(1)[0].Char, 'r');
  EXPECT_EQ(term_->DisplayRow(1)[3].Char, '3');
  term_->SetSBarPos(term_->GetSBarMax());
  // A line feed on the last row scrolls the rows below the region.
  Feed(ESC + "[20;1H\n");
  EXPECT_EQ(RowText(12), "row12");
  EXPECT_EQ(RowText(13), "row14");
  EXPECT_EQ(RowText(19), "row20");
  EXPECT_EQ(RowText(20), "");
}

// Regions are taken as the escape gives them, on the rows that exist: a bottom
// past the screen ends at its last row, one-row regions scroll that row, and an
// inverted one does what the steps of a line feed say; rows outside the screen
// count as blank.
TEST_F(TerminalTest, ScrollRegionsAsGiven) {
  struct Case {
    const char* region;
    int feedRow;            // a line feed on this row
    int top, bottom;        // the region then
    const char* rows[21];   // rows 1..20 afterwards ("" blank), [0] unused
    const char* history;    // the line that went to the history ("" a blank one)
  } cases[] = {
      {"[3;99r", 20, 3, 20, {"", "row1", "row2", "row4", "row5", "row6", "row7", "row8", "row9", "row10", "row11",
                             "row12", "row13", "row14", "row15", "row16", "row17", "row18", "row19", "row20", ""},
       "row3"},
      {"[20r", 20, 20, 20, {"", "row1", "row2", "row3", "row4", "row5", "row6", "row7", "row8", "row9", "row10",
                            "row11", "row12", "row13", "row14", "row15", "row16", "row17", "row18", "row19", ""},
       "row20"},
      {"[5;5r", 5, 5, 5, {"", "row1", "row2", "row3", "row4", "", "row6", "row7", "row8", "row9", "row10", "row11",
                          "row12", "row13", "row14", "row15", "row16", "row17", "row18", "row19", "row20"},
       "row5"},
      {"[10;3r", 3, 10, 3, {"", "row1", "row2", "", "row4", "row5", "row6", "row7", "row8", "row9", "row10", "row11",
                            "row12", "row13", "row14", "row15", "row16", "row17", "row18", "row19", "row20"},
       "row10"},
      {"[10;3r", 20, 10, 3, {"", "row1", "row2", "row3", "row4", "row5", "row7", "row8", "row9", "row10", "row11",
                             "row12", "row13", "row14", "row15", "row16", "row17", "row18", "row19", "row20", ""},
       "row6"},
      {"[0;10r", 10, 0, 10, {"", "row2", "row3", "row4", "row5", "row6", "row7", "row8", "row9", "row10", "",
                             "row11", "row12", "row13", "row14", "row15", "row16", "row17", "row18", "row19", "row20"},
       ""},
      {"[30;40r", 20, 30, 20, {"", "row1", "row2", "row3", "row4", "row5", "row6", "row7", "row8", "row9", "row10",
                               "row11", "row12", "row13", "row14", "row15", "row16", "row17", "row18", "row19", ""},
       ""},
  };
  for (const Case& c : cases) {
    SetUp();
    for (int r = 1; r <= 20; ++r) Feed(ESC + "[" + std::to_string(r) + ";1Hrow" + std::to_string(r));
    Feed(ESC + c.region);
    EXPECT_EQ(term_->RegionTop(), c.top) << c.region;
    EXPECT_EQ(term_->RegionBottom(), c.bottom) << c.region;
    Feed(ESC + "[" + std::to_string(c.feedRow) + ";4H\n");
    for (int r = 1; r <= 20; ++r) EXPECT_EQ(RowText(r), c.rows[r]) << c.region << " feed on " << c.feedRow << " row " << r;
    ASSERT_EQ(term_->GetSBarMax(), 1) << c.region;
    term_->SetSBarPos(0);
    std::string h;
    for (const auto& cell : term_->DisplayRow(1)) h += cell.Char ? static_cast<char>(cell.Char) : ' ';
    while (!h.empty() && h.back() == ' ') h.pop_back();
    EXPECT_EQ(h, c.history) << c.region << " feed on " << c.feedRow;
  }
  // A region scrolled by ESC [ S: one row, and none while the top is above the screen.
  SetUp();
  Feed("a\r\nb\r\nc" + ESC + "[2;2r" + ESC + "[S");
  EXPECT_EQ(RowText(1), "a");
  EXPECT_EQ(RowText(2), "");
  EXPECT_EQ(RowText(3), "c");
  Feed(ESC + "[0;5r" + ESC + "[S");
  EXPECT_EQ(RowText(1), "a");
  EXPECT_EQ(term_->GetSBarMax(), 1);
  // A region asked for a taller screen ends at the last row, and gets its rows
  // back when the screen grows again.
  Feed(ESC + "[3;18r");
  term_->resize(term_->width(), 10 * 16);
  EXPECT_EQ(term_->Rows(), 10);
  EXPECT_EQ(term_->RegionBottom(), 10);
  term_->resize(term_->width(), 20 * 16);
  EXPECT_EQ(term_->RegionBottom(), 18);
  Feed(ESC + "[r");
  EXPECT_EQ(term_->RegionTop(), 1);
  EXPECT_EQ(term_->RegionBottom(), 20);
}

TEST_F(TerminalTest, HistoryKeeps149Lines) {
  for (int i = 0; i < 150 + 19; ++i) Feed("line" + std::to_string(i) + "\r\n");
  EXPECT_EQ(term_->GetSBarMax(), 149);
  term_->SetSBarPos(0);
  EXPECT_FALSE(term_->AtBottom());
  // The oldest kept line is the second one pushed.
  EXPECT_EQ(term_->DisplayRow(1)[4].Char, '1');
  EXPECT_EQ(term_->DisplayRow(1)[5].Char, 0);
  // Writing returns the view to the live screen.
  Feed("x");
  EXPECT_EQ(term_->GetSBarPos(), 149);
  EXPECT_TRUE(term_->AtBottom());
}

TEST_F(TerminalTest, UserScrollingIsToldApartFromTheProgram) {
  for (int i = 0; i < 30; ++i) Feed("l" + std::to_string(i) + "\r\n");
  term_->ScrollBarScroll(5);
  EXPECT_FALSE(term_->AtBottom());
  term_->SetSBarPos(term_->GetSBarMax());
  EXPECT_TRUE(term_->AtBottom());
}

// The wheel over the text moves the scroll-back as the lists move: three lines
// a notch, parts of a notch adding up; it is the user's scrolling, so the view
// leaves the live screen and comes back to it at the end.
TEST_F(TerminalTest, TheWheelOverTheTextScrollsBack) {
  for (int i = 0; i < 30; ++i) Feed("l" + std::to_string(i) + "\r\n");
  const int live = term_->GetSBarMax();
  ASSERT_EQ(live, 11);
  QWidget* text = term_->childAt(40, 40);
  ASSERT_NE(text, nullptr);
  auto turn = [&](int delta) {
    QWheelEvent wheel(QPointF(40, 40), term_->mapToGlobal(QPointF(40, 40)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(text, &wheel);
  };
  const struct {
    int delta, pos;
  } turns[] = {{120, live - 3}, {120, live - 6}, {20, live - 6}, {20, live - 7}, {-40, live - 6},
               {-120, live - 3}, {-360, live}};
  for (const auto& t : turns) {
    turn(t.delta);
    EXPECT_EQ(term_->GetSBarPos(), t.pos) << t.delta;
    EXPECT_EQ(term_->AtBottom(), t.pos == live) << t.delta;
  }
  // Four notches, more than the history holds: its oldest line on top.
  turn(4 * 120);
  EXPECT_EQ(term_->GetSBarPos(), 0);
  EXPECT_EQ(term_->DisplayRow(1)[1].Char, '0');
  EXPECT_EQ(term_->DisplayRow(1)[0].Char, 'l');
}

TEST_F(TerminalTest, RecolorKeepsExplicitColours) {
  Feed("a" + ESC + "[31mb");
  term_->RecolorScreen(15, 12);
  EXPECT_EQ(Cell(1, 1).Bg, 12);
  EXPECT_EQ(Cell(1, 2).Fg, 4);
  EXPECT_EQ(Cell(1, 2).Bg, 12);
  EXPECT_EQ(term_->EmulBGC, 12);
}

TEST_F(TerminalTest, RowsNeverExceedTheTables) {
  term_->resize(TTerminal::kScrollBarW + 640, 3000);
  EXPECT_LE(term_->Rows(), TTerminal::kMaxRows);
  EXPECT_LE((term_->Rows() + 1) * term_->CellH(), TTerminal::kImageH);
  for (int i = 0; i < 200; ++i) Feed("\n");  // a long batch of scrolls in one chunk
  Feed(std::string(100, '\n'));
  EXPECT_EQ(term_->CsrYPos(), term_->Rows());
}

TEST_F(TerminalTest, SmallPaintBoxFitsFiveRowsOfAPlatformFont) {
  term_->resize(TTerminal::kScrollBarW + 640, 60);
  EXPECT_EQ(term_->Rows(), 5);
  EXPECT_LT(term_->CellH(), 16);
  Feed("small\r\n");
  EXPECT_EQ(RowText(1), "small");
}

TEST_F(TerminalTest, RandomBytesNeverLeaveTheScreen) {
  std::mt19937 rng(20261215);
  const std::string pieces[] = {ESC + "[", ";", "9999", "A", "B", "E", "H", "J", "K", "m", "r", "S", "U", "s", "u",
                                "7", "8", "\r", "\n", "\b", "\t", "\xB0\xA1", "x", "\xFF", "1", "2", "0"};
  for (int round = 0; round < 300; ++round) {
    std::string chunk;
    int n = rng() % 200;
    for (int i = 0; i < n; ++i) {
      if (rng() % 3 == 0) {
        chunk += static_cast<char>(rng() % 256);
      } else {
        chunk += pieces[rng() % std::size(pieces)];
      }
    }
    Feed(chunk);
    ASSERT_GE(term_->CsrXPos(), 1);
    ASSERT_LE(term_->CsrXPos(), 80);
    ASSERT_GE(term_->CsrYPos(), 1);
    ASSERT_LE(term_->CsrYPos(), term_->Rows());
    ASSERT_LE(term_->GetSBarMax(), 149);
    if (round % 50 == 49) term_->resize(TTerminal::kScrollBarW + 8 * (20 + rng() % 61), 16 * (5 + rng() % 40));
  }
}

// Clickable spots: each finder on its own kind of row.
TEST_F(TerminalTest, SpotFinders) {
  struct Case {
    std::string row;
    std::vector<std::string> sends;
  } cases[] = {
      {"  3 Lobby", {"3"}},
      {"[12] Help", {"12"}},
      {"1.Start 2.Help", {"1", "2"}},
      {"This ends with a full stop.", {"stop"}},
      {"(Y/N) \xBF\xA3\xC5\xCD", {"y", "n", ""}},
      {"Name(Kim) please", {"Kim"}},
      {"(q:quit,r:retry)", {"q", "r"}},
      {"Type go lobby to return", {"go lobby"}},
      {"go lobby at the start", {}},
      {"^C Cancel ^X Exit", {"\x03", "\x18"}},
      {"press 'y' now", {"y"}},
      {"nothing here", {}},
  };
  for (const auto& c : cases) {
    SetUp();
    Feed(ESC + "[2;1H" + c.row);
    Hover(2, 1);
    const TSpotRow& row = term_->SpotRow(2);
    EXPECT_TRUE(row.Scanned);
    std::vector<std::string> got;
    for (int i = 0; i < row.SpotCount; ++i) got.push_back(row.Spots[i].SendText);
    EXPECT_EQ(got, c.sends) << c.row;
    for (int i = 0; i + 1 < row.SpotCount; ++i) {
      EXPECT_LT(row.Spots[i].ZoneRight, row.Spots[i + 1].ZoneLeft) << c.row;
      EXPECT_LE(row.Spots[i].DrawLeft, row.Spots[i].DrawRight) << c.row;
    }
  }
}

TEST_F(TerminalTest, ClickingSpotsSendsTheirText) {
  Feed(ESC + "[2;1H1.Start 2.Help");
  Click(2, 3);
  Click(2, 12);
  EXPECT_EQ(sent_, (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(term_->HighlightDrawn());
  // A right click on a highlighted spot sends its text too.
  Click(2, 12, Qt::RightButton);
  EXPECT_EQ(sent_.back(), "2");
  // A plain click on a row without spots sends an empty line.
  sent_.clear();
  Click(5, 10);
  EXPECT_EQ(sent_, (std::vector<std::string>{""}));
}

TEST_F(TerminalTest, DragSendsNothing) {
  Feed(ESC + "[2;1Hplain text");
  term_->PaintBoxMouseMove(3, 20);
  term_->PaintBoxMouseDown(Qt::LeftButton, 3, 20);
  term_->PaintBoxMouseMove(60, 20);
  term_->PaintBoxMouseMove(3, 20);
  term_->PaintBoxMouseUp(Qt::LeftButton);
  EXPECT_TRUE(sent_.empty());
}

TEST_F(TerminalTest, ScrolledBackNothingIsHighlightedOrSent) {
  for (int i = 0; i < 30; ++i) Feed(std::to_string(i) + " item\r\n");
  term_->ScrollBarScroll(2);
  Click(2, 1);
  EXPECT_TRUE(sent_.empty());
  EXPECT_FALSE(term_->HighlightDrawn());
}

TEST_F(TerminalTest, TextFunctions) {
  std::string t = "ab cd.ef  ";
  EXPECT_EQ(TTerminal::FindChar(t, 'd', 1), 5);
  EXPECT_EQ(TTerminal::FindChar("a/b", ',', 1), 2);
  EXPECT_EQ(TTerminal::FindChar(t, 'z', 1), 0);
  EXPECT_EQ(TTerminal::BackOverWord(t, 6), 4);
  EXPECT_EQ(TTerminal::TrimSpaces(t, 10), 8);
  EXPECT_EQ(TTerminal::BackToSpace(t, 6), 4);
  EXPECT_EQ(TTerminal::NormaliseChoice("  q:quit"), "q");
  EXPECT_EQ(TTerminal::NormaliseChoice("go home"), "go home");
  EXPECT_EQ(TTerminal::NormaliseChoice("\xB8\xAE\xC5\xCF\xC5\xB0"), "");
  EXPECT_EQ(TTerminal::NormaliseChoice("plain"), "plain");
}

// Drawn with the real fonts of the build: Korean and coloured text must reach the widget.
TEST_F(TerminalTest, ScreenshotShowsTheText) {
  InitFontInfo(BAX_BIN_DIR);
  TBackDraw renderer;
  term_->Renderer = &renderer;
  Feed("\x1b[1;33m\xB9\xD9\xB5\xCF\x1b[0m hello\r\n\x1b[32;41mgreen on red");
  QImage shot = term_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_GE(shot.width(), 640);
  auto count = [&](QRect r, QRgb colour) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += (shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
  };
  QRgb yellow = platform::ToQColor(Palette[7]).rgb(), white = platform::ToQColor(Palette[15]).rgb();
  QRgb green = platform::ToQColor(Palette[5]).rgb(), red = platform::ToQColor(Palette[4]).rgb();
  QRgb back = platform::ToQColor(Palette[10]).rgb();
  // "바둑" in bright yellow on row 1, "hello" in white after it.
  EXPECT_GT(count(QRect(0, 0, 32, 16), yellow), 20);
  EXPECT_GT(count(QRect(40, 0, 40, 16), white), 20);
  // Row 2: bright green (bold stays on after SGR 0) on the red of its cells.
  EXPECT_GT(count(QRect(0, 16, 96, 16), green), 40);
  EXPECT_GT(count(QRect(0, 16, 96, 16), red), 600);
  // Nothing drawn on an empty row.
  EXPECT_EQ(count(QRect(0, 48, 640, 16), back), 640 * 16);
  shot.save(QString(BAX_BIN_DIR) + "/terminal_screenshot.png");
}

namespace bax {
namespace {

// A new background shows at once, as the panel's colour change repaints it:
// blank cells, the text's default background and the strip under the last row
// all take it; a colour set by the text stays.
TEST(TerminalRecolor, TheNewBackgroundShowsAtOnce) {
  InitBaxGlobal();
  TTerminal term;
  term.resize(TTerminal::kScrollBarW + 80 * 8, 20 * 16 + 7);
  term.show();
  uint8_t lead = 0;
  WriteTerminalText(term, "a\x1b[31mb\x1b[42mc", lead);
  auto shown = [&](int x, int y) { return term.grab().toImage().pixelColor(x, y); };
  const QColor old = platform::ToQColor(Palette[10]), fresh = platform::ToQColor(Palette[12]);
  ASSERT_EQ(shown(8 * 20, 8), old);
  ASSERT_EQ(shown(8 * 20, 20 * 16 + 3), old);
  term.RecolorScreen(15, 12);
  EXPECT_EQ(shown(8 * 20, 8), fresh);          // a blank cell of the first row
  EXPECT_EQ(shown(8 * 20, 16 * 5 + 8), fresh);  // a blank row
  EXPECT_EQ(shown(8 * 20, 20 * 16 + 3), fresh);  // under the last row
  EXPECT_EQ(shown(8 * 1 + 1, 1), fresh);         // "b": red on the default background
  const uint8_t own = term.ScreenRow(1)[2].Bg;
  EXPECT_NE(own, 12);
  EXPECT_EQ(shown(8 * 2 + 1, 1), platform::ToQColor(Palette[own]));  // "c": its own background stays
}

// A paint box wider than anything drawn: the view picture stays as narrow as the
// text and its highlight, and the box shows the background beyond it, in the
// new colour after a change.
TEST(TerminalRecolor, AWideBoxShowsTheBackgroundRightOfThePicture) {
  InitBaxGlobal();
  TTerminal term;
  term.resize(TTerminal::kScrollBarW + 900, 10 * 16 + 4);
  term.show();
  uint8_t lead = 0;
  WriteTerminalText(term, "wide", lead);
  const QImage before = term.grab().toImage();
  EXPECT_LT(term.View().width(), 700);
  const QColor old = platform::ToQColor(Palette[10]), fresh = platform::ToQColor(Palette[12]);
  for (int x : {700, 899}) {
    EXPECT_EQ(before.pixelColor(x, 5), old) << x;
    EXPECT_EQ(before.pixelColor(x, 10 * 16), old) << x;
  }
  term.RecolorScreen(15, 12);
  const QImage after = term.grab().toImage();
  for (int x : {650, 700, 899}) EXPECT_EQ(after.pixelColor(x, 5), fresh) << x;
}


// A margin keeps the text clear of the panel's left edge (the columns are what
// fits beside it), and the paint box holds whole rows only: the panel's own
// background shows left of the text and under the last row, never a part of a row.
TEST(TerminalMargin, TextKeepsClearOfTheEdgeAndOnlyWholeRowsShow) {
  InitBaxGlobal();
  const struct {
    int width, height, margin;
    int cols, rows;
  } cases[] = {
      {TTerminal::kScrollBarW + 640, 20 * 16 + 7, 3, 79, 20},
      {TTerminal::kScrollBarW + 643, 20 * 16, 3, 80, 20},
      {TTerminal::kScrollBarW + 640, 10 * 16 + 15, 0, 80, 10},
      {TTerminal::kScrollBarW + 300, 168, 3, 37, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " margin " << c.margin);
    TTerminal term;
    term.SetLeftMargin(c.margin);
    term.resize(c.width, c.height);
    term.show();
    EXPECT_EQ(term.LeftMargin(), c.margin);
    EXPECT_EQ(term.Cols(), c.cols);
    EXPECT_EQ(term.Rows(), c.rows);
    EXPECT_EQ(term.PaintBoxWidth(), c.width - TTerminal::kScrollBarW - c.margin);
    EXPECT_EQ(term.PaintBoxHeight(), c.rows * 16);
    uint8_t lead = 0;
    // Full rows of reverse video, scrolled well past the screen.
    std::string text;
    for (int i = 0; i < 3 * c.rows; ++i) text += "\x1b[7m" + std::string(size_t(c.cols - 1), '#') + "\x1b[0m\r\n";
    WriteTerminalText(term, text + "\x1b[7m" + std::string(size_t(c.cols - 1), '#'), lead);
    const QImage shot = term.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb back = platform::ToQColor(Palette[10]).rgb() & 0xFFFFFF;
    auto at = [&](int x, int y) { return shot.pixel(x, y) & 0xFFFFFF; };
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.margin; ++x) ASSERT_EQ(at(x, y), back) << x << "," << y;
    for (int y = c.rows * 16; y < c.height; ++y) ASSERT_EQ(at(c.margin + 4, y), back) << "under the rows, " << y;
    // The last row's reverse video starts at the margin.
    EXPECT_NE(at(c.margin, (c.rows - 1) * 16 + 8), back);
  }
}

}  // namespace
}  // namespace bax
