// The board view, checked pixel by pixel on its image.
#include "gamewindow/gopaintbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "foundation/backdraw.h"
#include "tests/gamewindow/pictures_util.h"
#include "platform/codec.h"

namespace bax {
namespace {

uint32_t Px(const QImage& img, int x, int y) { return reinterpret_cast<const uint32_t*>(img.constScanLine(y))[x] & 0xFFFFFF; }
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kNavyPx = 0x000080, kYellowPx = 0xFFFF00;

bool SameBlock(const QImage& a, const QImage& b, int x0, int y0, int w, int h) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (Px(a, x, y) != Px(b, x, y)) return false;
  return true;
}

int Count(const QImage& img, uint32_t rgb, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) n += Px(img, x, y) == rgb;
  return n;
}

class Board : public ::testing::Test {
 protected:
  TGoPaintBox view;
  QImage texture;
  void SetUp() override {
    LoadBoardPictures(view, BAX_BIN_DIR);
    texture = view.BoardImage();
  }
  // The fonts are fitted on a change of size only, so pass through another size.
  void Cell(int c) {
    view.SetszBoard(c * 19 + 1);
    view.SetszBoard(c * 19);
  }
  uint32_t Tex(int x, int y) const { return Px(texture, x % texture.width(), y % texture.height()); }
  // The square of a point is the plain texture, without grid or anything else.
  bool PlainTexture(int X, int Y) const {
    const int c = view.Cell();
    for (int y = (Y - 1) * c; y < Y * c; ++y)
      for (int x = (X - 1) * c; x < X * c; ++x)
        if (Px(view.Image(), x, y) != Tex(x, y)) return false;
    return true;
  }
};

TEST_F(Board, ControlSizeAndSmallBoardSizesAreIgnored) {
  EXPECT_EQ(view.width(), 208);
  EXPECT_EQ(view.Cell(), 10);
  EXPECT_EQ(view.Half(), 5);
  const QImage before = view.Image().copy();
  for (int bad : {0, -19, 1, 18}) {
    view.SetszBoard(bad);
    EXPECT_EQ(view.szBoard(), 190) << bad;
  }
  EXPECT_EQ(view.Image(), before);
  view.SetszBoard(19);
  EXPECT_EQ(view.Cell(), 1);
  view.MouseDown(Qt::LeftButton, {}, 5, 5);  // no division by zero anywhere
  view.MouseMove({}, 5, 5);
}

TEST_F(Board, StonesAreEllipsesOutsideTheSpriteSizesAndSpritesInside) {
  for (int c : {9, 10, 39, 40}) {
    Cell(c);
    view.SetStones({});
    view.PutStone(TStone::Black, 3, 3, 0);
    view.PutStone(TStone::White, 4, 3, 0);
    const QImage put = view.Image().copy();
    view.DrawBoard();
    EXPECT_TRUE(SameBlock(put, view.Image(), 2 * c, 2 * c, 2 * c, c)) << "cell " << c << ": full redraw differs";
    const int bx = 2 * c, by = 2 * c, wx = 3 * c;
    const bool sprite = c >= 10 && c < 40;
    // The middle: black and white (the sprites shade, but stay dark and light).
    EXPECT_LT(Px(put, bx + c / 2, by + c / 2) & 0xFF, 0x80) << c;
    EXPECT_GT(Px(put, wx + c / 2, by + c / 2) & 0xFF, 0xB0) << c;
    // The corner of the square keeps the texture.
    EXPECT_EQ(Px(put, bx, by), Tex(bx, by)) << c;
    if (sprite) {
      // Exactly (texture AND mask) OR sheet.
      const int sx = 45 * (c % 10), sy = 45 * (c / 10 - 1);
      bool exact = true;
      for (int y = 0; y < c; ++y)
        for (int x = 0; x < c; ++x) {
          uint32_t want = (Tex(bx + x, by + y) & Px(view.StoneMask(), sx + x, sy + y)) | Px(view.BlackStone(), sx + x, sy + y);
          exact = exact && Px(put, bx + x, by + y) == want;
        }
      EXPECT_TRUE(exact) << c;
      EXPECT_LT(Count(put, kBlack, bx, by, c, c), c * c / 2);  // shaded, not a flat disc
    } else {
      EXPECT_GT(Count(put, kBlack, bx, by, c, c), c * c / 2) << c;
      EXPECT_GT(Count(put, kWhite, wx, by, c, c), c * c / 2) << c;
    }
  }
}

TEST_F(Board, TakingAStoneOrLetterOffBringsTheGridBack) {
  for (int c : {10, 11, 20, 39}) {
    Cell(c);
    view.SetStones({});
    const QImage clean = view.Image().copy();
    for (auto [x, y] : {std::pair{1, 1}, {4, 4}, {10, 10}, {19, 19}, {19, 1}, {1, 19}, {7, 19}, {16, 16}}) {
      view.PutStone(TStone::Black, x, y, 57);
      view.PutStone(TStone::Empty, x, y, 0);
      EXPECT_EQ(view.Image(), clean) << "stone at " << x << "," << y << " cell " << c;
      view.DrawMark(x, y, 603, false);
      EXPECT_NE(view.Image(), clean) << c;
      view.DrawMark(x, y, 600, true);
      EXPECT_EQ(view.Image(), clean) << "letter at " << x << "," << y << " cell " << c;
    }
  }
}

enum Outcome { Same, Plain, Text, Sign, BlackSquare, WhiteSquare };

TEST_F(Board, MarkValuesByBandOnEmptyBlackAndWhitePoints) {
  struct Case {
    int mark;
    Outcome empty, black, white;
  } cases[] = {
      {1, Text, Text, Text},       {99, Text, Text, Text},      {100, Text, Text, Text},
      {500, Text, Text, Text},     {501, Plain, Sign, Sign},    {502, Plain, Same, Same},
      {599, Plain, Same, Same},    {600, Text, Text, Text},     {625, Text, Text, Text},
      {626, Plain, Same, Same},    {629, Plain, Same, Same},    {630, Plain, Same, Same},
      {643, Plain, Same, Same},    {644, Plain, Same, Same},    {649, Plain, Same, Same},
      {650, BlackSquare, BlackSquare, BlackSquare}, {651, WhiteSquare, WhiteSquare, WhiteSquare},
      {652, Same, Same, Same},     {0, Same, Same, Same},       {-5, Same, Same, Same},
  };
  Cell(30);
  const int c = 30;
  for (const Case& k : cases) {
    for (TStone s : {TStone::Empty, TStone::Black, TStone::White}) {
      view.SetStones({});
      view.PutStone(s, 5, 6, 0);
      const QImage before = view.Image().copy();
      view.DrawMark(5, 6, k.mark, false);
      const QImage& after = view.Image();
      const Outcome want = s == TStone::Empty ? k.empty : s == TStone::Black ? k.black : k.white;
      const int x0 = 4 * c, y0 = 5 * c;
      const std::string where = "mark " + std::to_string(k.mark) + " stone " + std::to_string(int(s));
      // Nothing outside the point's square changes.
      EXPECT_TRUE(SameBlock(before, after, 0, 0, after.width(), y0)) << where;
      switch (want) {
        case Same: EXPECT_EQ(after, before) << where; break;
        case Plain: EXPECT_TRUE(PlainTexture(5, 6)) << where; break;
        case Text: {
          const uint32_t ink = s == TStone::Empty ? kNavyPx : s == TStone::Black ? kWhite : kBlack;
          const int before_ink = Count(before, ink, x0, y0, c, c);
          EXPECT_GT(Count(after, ink, x0, y0, c, c), before_ink + 5) << where;
          break;
        }
        case Sign: {
          const uint32_t ink = s == TStone::White ? kNavyPx : kYellowPx;
          EXPECT_GT(Count(after, ink, x0, y0, c, c), 10) << where;
          EXPECT_EQ(Count(after, s == TStone::White ? kYellowPx : kNavyPx, x0, y0, c, c), 0) << where;
          break;
        }
        case BlackSquare:
        case WhiteSquare:
          EXPECT_EQ(Px(after, x0 + 15, y0 + 15), want == BlackSquare ? kBlack : kWhite) << where;
          EXPECT_EQ(Px(after, x0 + 15 - 4 - 2, y0 + 15), 0x808080u) << where;  // r = 15 div 3 - 1
          EXPECT_EQ(Px(after, x0 + 15 - 4 - 3, y0 + 15), Px(before, x0 + 15 - 4 - 3, y0 + 15)) << where;
          break;
      }
    }
  }
}

TEST_F(Board, ToggleRemovesWhateverMarkIsThere) {
  Cell(20);
  view.SetStones({});
  view.PutStone(TStone::Black, 3, 3, 0);
  const QImage bare = view.Image().copy();
  view.DrawMark(3, 3, 42, false);
  view.DrawMark(3, 3, 601, true);  // a letter asked for: the number goes
  EXPECT_EQ(view.MarkAt(3, 3), 0);
  EXPECT_EQ(view.Image(), bare);
}

TEST_F(Board, LastMoveSignColoursAndRows) {
  struct Case {
    int cell;
    TStone stone;
    uint32_t ink;
    int rows;
  } cases[] = {{10, TStone::Black, kYellowPx, 2}, {10, TStone::White, kNavyPx, 2},
               {30, TStone::White, kNavyPx, 8},  {7, TStone::Black, kYellowPx, 1},
               {6, TStone::Black, kYellowPx, 0}};
  for (const Case& k : cases) {
    Cell(k.cell);
    view.SetStones({});
    view.PutStone(k.stone, 2, 2, LastMoveMark);
    int rows = 0;
    for (int y = k.cell; y < 2 * k.cell; ++y) rows += Count(view.Image(), k.ink, k.cell, y, k.cell, 1) > 0;
    EXPECT_EQ(rows, k.rows) << k.cell;
  }
}

// Numbers shown over the last move, on both colours and several cells: the
// stone is drawn again under its number, so no sign shows through, and the
// point looks exactly as a stone with that number drawn fresh.
TEST_F(Board, ANumberOverTheLastMoveSignLeavesNoSign) {
  struct Case {
    int cell;
    TStone stone;
    uint32_t sign;
  } cases[] = {{20, TStone::White, kNavyPx}, {20, TStone::Black, kYellowPx}, {12, TStone::White, kNavyPx},
               {30, TStone::Black, kYellowPx}};
  for (const Case& k : cases) {
    Cell(k.cell);
    TGoPaintBox fresh;
    LoadBoardPictures(fresh, BAX_BIN_DIR);
    fresh.SetszBoard(k.cell * 19 + 1);
    fresh.SetszBoard(k.cell * 19);
    fresh.PutStone(k.stone, 2, 16, 6);
    view.SetStones({});
    view.PutStone(k.stone, 2, 16, LastMoveMark);
    const int x0 = k.cell, y0 = 15 * k.cell;
    ASSERT_GT(Count(view.Image(), k.sign, x0, y0, k.cell, k.cell), 0) << k.cell;
    TMarkGrid marks{};
    marks[15][1] = 6;
    view.SetMarks(marks);
    EXPECT_EQ(Count(view.Image(), k.sign, x0, y0, k.cell, k.cell), 0) << k.cell;
    EXPECT_TRUE(SameBlock(view.Image(), fresh.Image(), x0, y0, k.cell, k.cell)) << k.cell;
    // A single mark drawn over another is drawn the same way.
    view.PutStone(k.stone, 2, 16, LastMoveMark);
    view.DrawMark(2, 16, 6, false);
    EXPECT_TRUE(SameBlock(view.Image(), fresh.Image(), x0, y0, k.cell, k.cell)) << k.cell;
  }
}

// The window keeps to a cell at which the coordinate labels stay apart; below
// it the row numbers run into each other.
TEST_F(Board, LabelsStayApartFromTheSmallestCellOn) {
  const int least = TGoPaintBox::MinLabelCell();
  EXPECT_GE(least, 10);
  EXPECT_LT(least, 20);
  for (int cell = least; cell < least + 12; ++cell) {
    const std::vector<QRect> r = TGoPaintBox::LabelRects(cell);
    ASSERT_EQ(r.size(), 38u);
    const QRect control(0, 0, 19 * cell + TGoPaintBox::kMargin, 19 * cell + TGoPaintBox::kMargin);
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_TRUE(control.contains(r[i])) << cell << " " << i;
      for (size_t j = i + 1; j < r.size(); ++j) EXPECT_FALSE(r[i].intersects(r[j])) << cell << " " << i << " " << j;
    }
  }
  if (least > 10) {
    bool meet = false;
    const int cell = least - 1;
    const std::vector<QRect> r = TGoPaintBox::LabelRects(cell);
    const QRect control(0, 0, 19 * cell + TGoPaintBox::kMargin, 19 * cell + TGoPaintBox::kMargin);
    for (size_t i = 0; i < r.size(); ++i) {
      meet = meet || !control.contains(r[i]);
      for (size_t j = i + 1; j < r.size(); ++j) meet = meet || r[i].intersects(r[j]);
    }
    EXPECT_TRUE(meet);
  }
}

TEST_F(Board, CountTotalsAndStonesThatAreCountedForTheOtherSide) {
  TPointGrid stones{};
  stones[0][0] = TStone::Black;  // valued -3: a dead black stone, counted -5
  stones[0][1] = TStone::White;  // valued 4: +5
  stones[0][2] = TStone::Black;  // valued 3 (own stone): stays 3
  view.SetStones(stones);
  TMarkGrid map{};
  map[0][0] = -3;
  map[0][1] = 4;
  map[0][2] = 3;
  map[1][0] = 2;
  map[1][1] = 1;
  map[1][2] = -2;
  map[1][3] = -4;
  map[1][4] = -1;
  int bs, bh, ws, wh;
  view.ShowCount(bs, bh, ws, wh, map);
  EXPECT_EQ(bs, 2 + 1);  // the white stone (5), the black stone (3)
  EXPECT_EQ(bh, 1);      // the 2
  EXPECT_EQ(ws, 2 + 1);  // the black stone (-5), the -4
  EXPECT_EQ(wh, 1 + 1);  // the -2 and the -4
  // A white square on the black stone at (1, 1).
  EXPECT_EQ(Px(view.Image(), 5, 5), kWhite);
  EXPECT_TRUE(view.CountShown());
  // The squares survive a full redraw until HideCount.
  view.DrawBoard();
  EXPECT_EQ(Px(view.Image(), 5, 5), kWhite);
  view.HideCount();
  EXPECT_FALSE(view.CountShown());
  EXPECT_NE(Px(view.Image(), 5, 5), kWhite);
}

TEST_F(Board, MouseClicksAndMoves) {
  struct Report {
    int x, y;
    Qt::MouseButton b;
  };
  std::vector<Report> clicks, moves;
  view.OnMouseDown = [&](TGoPaintBox* s, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
    EXPECT_EQ(s, &view);
    clicks.push_back({x, y, b});
  };
  view.OnMouseMove = [&](TGoPaintBox*, Qt::KeyboardModifiers, int x, int y) { moves.push_back({x, y, Qt::NoButton}); };
  struct Case {
    int dx, dy, ux, uy;
    Qt::MouseButton b;
    bool reported;
    int X, Y;
  } cases[] = {
      {205, 3, 205, 3, Qt::LeftButton, true, 21, 1},   // the label margin
      {0, 0, 9, 9, Qt::RightButton, true, 1, 1},
      {15, 15, 25, 15, Qt::LeftButton, false, 0, 0},    // released on the neighbour
      {189, 189, 185, 181, Qt::MiddleButton, true, 19, 19},
  };
  for (const Case& k : cases) {
    clicks.clear();
    view.MouseDown(k.b, {}, k.dx, k.dy);
    view.MouseUp(k.b, {}, k.ux, k.uy);
    ASSERT_EQ(clicks.size(), k.reported ? 1u : 0u) << k.dx;
    if (k.reported) {
      EXPECT_EQ(clicks[0].x, k.X);
      EXPECT_EQ(clicks[0].y, k.Y);
      EXPECT_EQ(clicks[0].b, k.b);
    }
  }
  // Moves are always reported; the hover square only on the board in hover mode.
  const QImage before = view.Image().copy();
  view.MouseMove({}, 35, 45);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].x, 4);
  EXPECT_EQ(moves[0].y, 5);
  EXPECT_EQ(view.Image(), before);
  view.SetHoverMode(true);
  view.MouseMove({}, 35, 45);
  EXPECT_EQ(view.HoverX(), 4);
  EXPECT_EQ(Px(view.Image(), 35, 45), kNavyPx);  // at cell 10 the square is all pen (h = 1)
  view.MouseMove({}, 200, 45);  // the margin: no hover
  EXPECT_EQ(view.HoverX(), 4);
  view.MouseMove({}, 55, 45);
  EXPECT_EQ(view.HoverX(), 6);
  EXPECT_NE(Px(view.Image(), 35, 45), kNavyPx);  // the old square is gone
  view.SetHoverMode(false);
  EXPECT_EQ(view.HoverX(), -1);
  EXPECT_EQ(view.Image(), before);
}

TEST_F(Board, LetterMarksTravelAsText) {
  Cell(20);
  view.SetStones({});
  const QImage clean = view.Image().copy();
  view.DrawMark(3, 4, 600, false);
  view.DrawMark(2, 5, 601, false);
  view.DrawMark(7, 7, 42, false);  // a number stays
  std::string text;
  view.TakeLetterMarks(text);
  EXPECT_EQ(text, "ACDEXCCFXD");
  EXPECT_EQ(view.MarkAt(3, 4), 0);
  EXPECT_EQ(view.MarkAt(2, 5), 0);
  EXPECT_EQ(view.MarkAt(7, 7), 42);
  view.TakeLetterMarks(text);
  EXPECT_EQ(text, "AA");
}

TEST_F(Board, OutOfRangePointsChangeNothing) {
  view.SetStones({});
  const QImage clean = view.Image().copy();
  for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {20, 5}, {5, 20}, {-3, -3}, {100000, 7}, {7, -100000}}) {
    view.PutStone(TStone::Black, x, y, 5);
    view.DrawMark(x, y, 600, false);
    view.DrawMark(x, y, 600, true);
  }
  EXPECT_EQ(view.Image(), clean);
  TPointGrid stones;
  view.GetStones(stones);
  EXPECT_EQ(stones, TPointGrid{});
}

TEST_F(Board, MarkBlocksAndClearing) {
  Cell(20);
  TPointGrid stones{};
  stones[2][2] = TStone::Black;
  view.SetStones(stones);
  const QImage bare = view.Image().copy();
  TMarkGrid marks{};
  marks[2][2] = 7;    // on the stone
  marks[5][5] = 610;  // a letter on an empty point
  view.SetMarks(marks);
  EXPECT_EQ(view.MarkAt(3, 3), 7);
  EXPECT_NE(view.Image(), bare);
  view.ClearLetterMarks();
  EXPECT_EQ(view.MarkAt(6, 6), 0);
  EXPECT_EQ(view.MarkAt(3, 3), 7);
  view.ClearMarks();
  EXPECT_EQ(view.MarkAt(3, 3), 0);
  EXPECT_EQ(view.Image(), bare);
}

TEST_F(Board, FontsFitTheCell) {
  Cell(10);
  const int small3 = view.FontSize(0), small2 = view.FontSize(1);
  Cell(39);
  EXPECT_GT(view.FontSize(0), small3);
  EXPECT_GT(view.FontSize(1), small2);
  for (int i = 0; i < 4; ++i) EXPECT_GT(view.FontSize(i), 0) << i;
  // A fresh view fits nothing until its first resize.
  TGoPaintBox fresh;
  EXPECT_EQ(fresh.FontSize(1), 0);
}

// Pictures for review by eye, kept beside the programs.
TEST_F(Board, Screenshots) {
  QDir().mkpath(QDir(BAX_BIN_DIR).filePath("screenshots"));
  for (int c : {10, 20, 39}) {
    Cell(c);
    TPointGrid stones{};
    TMarkGrid marks{};
    int n = 0;
    for (auto [x, y] : {std::pair{4, 4}, {16, 4}, {16, 16}, {4, 16}, {10, 10}, {3, 10}, {17, 10}, {10, 3}, {11, 3}}) {
      stones[y - 1][x - 1] = n % 2 ? TStone::White : TStone::Black;
      marks[y - 1][x - 1] = ++n == 9 ? 0 : n;
    }
    stones[2][10] = TStone::White;
    marks[2][10] = LastMoveMark;
    stones[12][12] = TStone::Black;
    marks[12][12] = 123;
    view.SetStones(stones);
    view.SetMarks(marks);
    view.DrawMark(6, 7, 600, false);
    view.DrawMark(7, 7, 601, false);
    view.DrawMark(8, 7, 602, false);
    TMarkGrid count{};
    for (int x = 1; x <= 5; ++x) count[18][x - 1] = x;
    for (int x = 15; x <= 19; ++x) count[18][x - 1] = -(x - 14);
    int a, b, w, v;
    view.ShowCount(a, b, w, v, count);
    view.SetHoverMode(true);
    view.MouseMove({}, 13 * c + c / 2, 14 * c + c / 2);
    const QString file = QDir(BAX_BIN_DIR).filePath(QString("screenshots/board_cell%1.png").arg(c));
    EXPECT_TRUE(view.Image().save(file));
    view.SetHoverMode(false);
    view.HideCount();
  }
}

// A view whose picture is not looked at draws nothing; once read it shows what
// drawing at every step would have shown.
TEST(BoardLater, WaitingRedrawsShowWhatEveryStepWouldHaveDrawn) {
  TGoPaintBox eager, lazy;
  TPointGrid stones{};
  stones[3][3] = TStone::Black;
  stones[15][15] = TStone::White;
  TMarkGrid marks{};
  marks[3][3] = 7;
  marks[15][15] = 120;
  marks[9][9] = 602;
  marks[5][5] = 560;  // a mark drawn in whatever size is in force
  for (TGoPaintBox* v : {&eager, &lazy}) {
    v->SetszBoard(401);
    v->SetStones(stones);
    v->SetMarks(marks);
  }
  auto step = [&](const std::function<void(TGoPaintBox&)>& f) {
    f(eager);
    eager.Image();
    f(lazy);
  };
  step([](TGoPaintBox& v) { LoadBoardPictures(v, BAX_BIN_DIR); });
  step([](TGoPaintBox& v) { v.SetszBoard(190); });
  step([](TGoPaintBox& v) { v.SetColor(0x123456); });
  step([](TGoPaintBox& v) { v.SetszBoard(571); });
  // New stones and the hover mode (with and without a square up) wait too.
  TPointGrid others{};
  others[4][6] = TStone::White;
  others[10][2] = TStone::Black;
  step([&](TGoPaintBox& v) { v.SetStones(others); });
  step([](TGoPaintBox& v) { v.SetHoverMode(true); });
  step([](TGoPaintBox& v) { v.MouseMove({}, 100, 130); });
  step([](TGoPaintBox& v) { v.SetHoverMode(false); });
  step([&](TGoPaintBox& v) { v.SetStones(stones); });
  step([](TGoPaintBox& v) { v.SetszBoard(420); });
  step([](TGoPaintBox& v) { v.SetHoverMode(true); });
  EXPECT_EQ(lazy.Image(), eager.Image());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lazy.FontSize(i), eager.FontSize(i)) << i;
  // What is drawn next lands on the same picture and in the same style.
  for (TGoPaintBox* v : {&eager, &lazy}) {
    v->SetszBoard(304);
    v->DrawMark(12, 12, 631, false);
    v->PutStone(TStone::Black, 5, 6, 15);
  }
  EXPECT_EQ(lazy.Image(), eager.Image());
}

TEST(BoardLater, PicturesAreReadWhenFirstNeededAndAnEarlierTextureStays) {
  TGoPaintBox view;
  int loads = 0;
  view.SetPictureLoader([&] {
    ++loads;
    LoadBoardPictures(view, BAX_BIN_DIR);
  });
  view.SetszBoard(380);
  view.SetColor(0x404040);
  EXPECT_EQ(loads, 0);
  const QImage texture = LoadBoardTexture(BAX_BIN_DIR, 3);
  view.SetBoardImage(texture);
  EXPECT_EQ(loads, 0);
  EXPECT_FALSE(view.StoneMask().isNull());
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(view.BoardImage(), texture.convertToFormat(QImage::Format_RGB32));
  view.Image();
  EXPECT_EQ(loads, 1);

  // Read at once, as a view without a loader reads them.
  TGoPaintBox eager;
  LoadBoardPictures(eager, BAX_BIN_DIR);
  eager.SetszBoard(380);
  eager.SetColor(0x404040);
  eager.SetBoardImage(texture);
  EXPECT_EQ(view.Image(), eager.Image());
}

// The stone sheets wait for the first stone: an empty board reads only its
// texture; the first stone gets its sprite, as with everything read at once.
TEST(BoardLater, StoneSheetsAreReadWithTheFirstStone) {
  TGoPaintBox view;
  int boards = 0, sheets = 0;
  view.SetPictureLoader([&] {
    ++boards;
    view.SetBoardImage(LoadBoardPicture(BAX_BIN_DIR, "GoBoard.bmp"));
  });
  view.SetStoneLoader([&] {
    ++sheets;
    LoadStonePictures(view, BAX_BIN_DIR);
  });
  TGoPaintBox eager;
  LoadBoardPictures(eager, BAX_BIN_DIR);
  for (TGoPaintBox* v : {&view, &eager}) v->SetszBoard(418);
  EXPECT_EQ(view.Image(), eager.Image());
  EXPECT_EQ(boards, 1);
  EXPECT_EQ(sheets, 0);
  for (TGoPaintBox* v : {&view, &eager}) v->PutStone(TStone::Black, 4, 4, 0);
  EXPECT_EQ(sheets, 1);
  EXPECT_EQ(view.Image(), eager.Image());
  TPointGrid stones{};
  stones[15][15] = TStone::White;
  for (TGoPaintBox* v : {&view, &eager}) v->SetStones(stones);
  EXPECT_EQ(view.Image(), eager.Image());
  EXPECT_EQ(sheets, 1);

  // Setting a sheet reads them first, so the one set holds.
  TGoPaintBox other;
  int otherSheets = 0;
  other.SetStoneLoader([&] {
    ++otherSheets;
    LoadStonePictures(other, BAX_BIN_DIR);
  });
  QImage mask(450, 180, QImage::Format_RGB32);
  mask.fill(Qt::white);
  other.SetStoneMask(mask);
  EXPECT_EQ(otherSheets, 1);
  EXPECT_EQ(other.StoneMask(), mask);
  EXPECT_FALSE(other.BlackStone().isNull());
}

TEST(BoardLater, APictureUnderABitmapNameIsReadByItsContent) {
  QTemporaryDir dir;
  QImage img(8, 6, QImage::Format_RGB32);
  img.fill(QColor(10, 200, 30));
  ASSERT_TRUE(img.save(dir.filePath("Board2.bmp"), "PNG"));
  const QImage read = LoadBoardTexture(dir.path().toStdString(), 2);
  EXPECT_EQ(read, img);
  ASSERT_TRUE(img.save(dir.filePath("Board3.bmp"), "BMP"));
  EXPECT_EQ(LoadBoardTexture(dir.path().toStdString(), 3), img);
  // A bitmap of a palette is Qt's to read.
  const QImage indexed = img.convertToFormat(QImage::Format_Indexed8);
  ASSERT_TRUE(indexed.save(dir.filePath("Board4.bmp"), "BMP"));
  EXPECT_EQ(LoadBoardTexture(dir.path().toStdString(), 4), img);
}

TEST(BoardLater, AFailingLoadLeavesThePlainBoard) {
  TGoPaintBox view, plain;
  view.SetPictureLoader([&] {
    try {
      LoadBoardPictures(view, "/nonexistent-folder");
    } catch (const EInOutError&) {
    }
  });
  EXPECT_TRUE(view.BoardImage().isNull());
  EXPECT_EQ(view.Image(), plain.Image());
}

}  // namespace
}  // namespace bax
