#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "platform/codec.h"

namespace platform {
namespace {

// What the canvas holds as a colour for a pixel value (alpha aside).
uint32_t Rgb(const QImage& img, int x, int y) { return reinterpret_cast<const uint32_t*>(img.constScanLine(y))[x] & 0xFFFFFF; }

QImage RandomImage(std::mt19937& rng, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) reinterpret_cast<uint32_t*>(img.scanLine(y))[x] = 0xFF000000 | (rng() & 0xFFFFFF);
  return img;
}

// The truth table applied bit by bit, the slow way.
uint32_t Expected(uint32_t rop, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t out = 0;
  for (int bit = 0; bit < 24; ++bit)
    if (RopBit(rop, (p >> bit) & 1, (s >> bit) & 1, (d >> bit) & 1)) out |= 1u << bit;
  return out;
}

TEST(CanvasBitBlt, EveryRasterOperationFollowsItsTruthTable) {
  std::mt19937 rng(20261215);
  for (uint32_t index = 0; index < 256; ++index) {
    // The low word of a code only tells the platform how to compute it.
    uint32_t rop = index << 16 | (rng() & 0xFFFF);
    QImage src = RandomImage(rng, 9, 5), dst = RandomImage(rng, 9, 5);
    const QImage before = dst.copy();
    TCanvas sc(&src), dc(&dst);
    dc.Brush.Color = rng() & 0xFFFFFF;
    const uint32_t p = ToArgb(dc.Brush.Color) & 0xFFFFFF;
    BitBlt(dc, 0, 0, 9, 5, &sc, 0, 0, rop);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 9; ++x) {
        ASSERT_EQ(Rgb(dst, x, y), Expected(rop, p, Rgb(src, x, y), Rgb(before, x, y))) << "index " << index;
        ASSERT_EQ(dst.pixel(x, y) >> 24, 0xFFu);
      }
  }
}

TEST(CanvasBitBlt, NamedOperationsAreTheUsualOnes) {
  struct Case {
    uint32_t rop;
    uint32_t s, d, p, want;
  } cases[] = {
      {kSrcCopy, 0x123456, 0xABCDEF, 0, 0x123456},
      {kSrcAnd, 0xF0F0F0, 0x3C3C3C, 0, 0x303030},
      {kSrcPaint, 0xF00000, 0x000F00, 0, 0xF00F00},
      {kMergePaint, 0x00FFFF, 0x000001, 0, 0xFF0001},
      {kDSna, 0x0000FF, 0x1234FF, 0, 0x123400},
      {kDPSao, 0x00FF00, 0x000001, 0x00AA00, 0x00AA01},
      {kPatCopy, 0x111111, 0x222222, 0x808080, 0x808080},
      {kDstInvert, 0, 0x0F0F0F, 0, 0xF0F0F0},
      {kBlackness, 0x123456, 0x654321, 0, 0},
      {kWhiteness, 0x123456, 0x654321, 0, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    QImage src = MakeImage(1, 1), dst = MakeImage(1, 1);
    src.setPixel(0, 0, 0xFF000000 | c.s);
    dst.setPixel(0, 0, 0xFF000000 | c.d);
    TCanvas sc(&src), dc(&dst);
    dc.Brush.Color = RGBColor(c.p >> 16, (c.p >> 8) & 0xFF, c.p & 0xFF);
    BitBlt(dc, 0, 0, 1, 1, &sc, 0, 0, c.rop);
    EXPECT_EQ(Rgb(dst, 0, 0), c.want) << std::hex << c.rop;
  }
}

TEST(CanvasBitBlt, ClipsToBothImagesAndCopiesOverlapsSafely) {
  QImage src = MakeImage(4, 4, kClBlack), dst = MakeImage(6, 6, kClWhite);
  TCanvas sc(&src), dc(&dst);
  // Partly left of the destination and past the source's right edge.
  BitBlt(dc, -1, 2, 8, 2, &sc, 0, 0, kSrcCopy);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(Rgb(dst, x, y), (y >= 2 && y < 4 && x < 3) ? 0u : 0xFFFFFFu) << x << "," << y;
  // Within one image, a block moved onto itself shifted by one.
  QImage row = MakeImage(5, 1);
  for (int x = 0; x < 5; ++x) row.setPixel(x, 0, 0xFF000000 | x);
  TCanvas rc(&row);
  BitBlt(rc, 1, 0, 4, 1, &rc, 0, 0, kSrcCopy);
  for (int x = 1; x < 5; ++x) EXPECT_EQ(Rgb(row, x, 0), uint32_t(x - 1));
  // An operation that needs a source does nothing without one.
  BitBlt(dc, 0, 0, 6, 6, nullptr, 0, 0, kSrcCopy);
  EXPECT_EQ(Rgb(dst, 0, 3), 0u);
}

std::set<std::pair<int, int>> Inked(const QImage& img, TColor background) {
  std::set<std::pair<int, int>> out;
  uint32_t bg = ToArgb(background) & 0xFFFFFF;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (Rgb(img, x, y) != bg) out.insert({x, y});
  return out;
}

TEST(CanvasShapes, LinesLeaveOutTheirEndPoint) {
  QImage img = MakeImage(10, 10);
  TCanvas c(&img);
  c.MoveTo(1, 1);
  c.LineTo(5, 1);
  EXPECT_EQ(Inked(img, kClWhite), (std::set<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  img = MakeImage(10, 10);
  c.MoveTo(2, 2);
  c.LineTo(6, 6);
  EXPECT_EQ(Inked(img, kClWhite), (std::set<std::pair<int, int>>{{2, 2}, {3, 3}, {4, 4}, {5, 5}}));
  EXPECT_EQ(c.PenPos().X, 6);
  // A polyline closes without drawing any point twice in Xor mode.
  img = MakeImage(10, 10, kClBlack);
  c.Pen.Color = kClWhite;
  c.Pen.Mode = TPenMode::Xor;
  c.Polyline({{1, 1}, {4, 1}, {4, 4}, {1, 4}, {1, 1}});
  EXPECT_EQ(Inked(img, kClBlack).size(), 12u);
}

TEST(CanvasShapes, RectanglesAndEllipsesStayInsideTheirBox) {
  QImage img = MakeImage(12, 12, kClWhite);
  TCanvas c(&img);
  c.Pen.Color = RGBColor(255, 0, 0);
  c.Brush.Color = RGBColor(0, 0, 255);
  c.Rectangle(2, 3, 7, 9);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      bool inside = x >= 2 && x < 7 && y >= 3 && y < 9;
      bool edge = inside && (x == 2 || x == 6 || y == 3 || y == 8);
      uint32_t want = !inside ? 0xFFFFFF : edge ? 0xFF0000 : 0x0000FF;
      EXPECT_EQ(Rgb(img, x, y), want) << x << "," << y;
    }
  img = MakeImage(12, 12, kClWhite);
  c.Ellipse(1, 1, 11, 9);
  auto ink = Inked(img, kClWhite);
  for (auto [x, y] : ink) {
    EXPECT_TRUE(x >= 1 && x < 11 && y >= 1 && y < 9) << x << "," << y;
    // Symmetric about the box's centre.
    EXPECT_TRUE(ink.count({11 - x, y}) && ink.count({x, 9 - y})) << x << "," << y;
  }
  // It touches the middle of every edge, not the corners.
  EXPECT_TRUE(ink.count({1, 4}) && ink.count({10, 4}) && ink.count({5, 1}) && ink.count({5, 8}));
  EXPECT_FALSE(ink.count({1, 1}) || ink.count({10, 8}));
  EXPECT_EQ(Rgb(img, 5, 4), 0x0000FFu);
  EXPECT_EQ(Rgb(img, 1, 4), 0xFF0000u);
  // Without a pen the filled box is one pixel smaller to the right and below.
  img = MakeImage(12, 12, kClWhite);
  c.Pen.Style = TPenStyle::Clear;
  c.Rectangle(2, 3, 7, 9);
  EXPECT_EQ(Inked(img, kClWhite).size(), 4u * 5u);
  EXPECT_EQ(Rgb(img, 6, 3), 0xFFFFFFu);
  EXPECT_EQ(Rgb(img, 5, 7), 0x0000FFu);
}

TEST(CanvasShapes, FillsWithASolidBrushOnly) {
  QImage img = MakeImage(8, 8, kClWhite);
  TCanvas c(&img);
  c.Brush.Color = kClBlack;
  c.FillRect({1, 1, 3, 4});
  EXPECT_EQ(Inked(img, kClWhite).size(), 6u);
  c.Brush.Style = TBrushStyle::Clear;
  img = MakeImage(8, 8, kClWhite);
  c.FillRect({0, 0, 8, 8});
  EXPECT_TRUE(Inked(img, kClWhite).empty());
}

// Level and upright lines are filled as boxes; they must hold the very pixels
// the pen's dots along the line give, in every direction, width and clipping.
TEST(CanvasShapes, LevelAndUprightLinesAreTheirPenDots) {
  struct Line {
    int x0, y0, x1, y1;
  };
  const Line lines[] = {{2, 3, 9, 3}, {9, 3, 2, 3}, {4, 1, 4, 8}, {4, 8, 4, 1}, {-3, 0, 5, 0},
                        {11, 5, 6, 5}, {0, -2, 0, 4}, {3, 11, 3, 7}, {5, 5, 6, 5}, {5, 5, 5, 4}};
  for (int width : {1, 2, 3, 4}) {
    for (const Line& l : lines) {
      QImage fast = MakeImage(12, 12), slow = MakeImage(12, 12);
      TCanvas c(&fast);
      c.Pen.Width = width;
      c.Pen.Color = RGBColor(10, 20, 30);
      c.MoveTo(l.x0, l.y0);
      c.LineTo(l.x1, l.y1);
      // The dots, one by one, as a line of any slope is drawn.
      const int off = (width - 1) / 2;
      const int sx = l.x1 > l.x0 ? 1 : l.x1 < l.x0 ? -1 : 0, sy = l.y1 > l.y0 ? 1 : l.y1 < l.y0 ? -1 : 0;
      for (int x = l.x0, y = l.y0; x != l.x1 || y != l.y1; x += sx, y += sy)
        for (int dy = 0; dy < width; ++dy)
          for (int dx = 0; dx < width; ++dx) {
            const int px = x - off + dx, py = y - off + dy;
            if (px >= 0 && py >= 0 && px < 12 && py < 12) reinterpret_cast<uint32_t*>(slow.scanLine(py))[px] = ToArgb(c.Pen.Color);
          }
      EXPECT_EQ(fast, slow) << width << ": " << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1;
      EXPECT_EQ(c.PenPos().X, l.x1);
      EXPECT_EQ(c.PenPos().Y, l.y1);
    }
  }
}

// A character's width, taken without laying a text out, is the width of the
// one-character text.
TEST(CanvasText, ACharactersWidthIsItsTextsWidth) {
  QImage img = MakeImage(4, 4);
  TCanvas c(&img);
  for (const char* utf8 : {"A", "i", "W", " ", "1", "(", "/", "바", "둑", "흑", "漢", "字", "○", "★", "㈜", "Ａ", "ㄱ"}) {
    for (bool bold : {false, true}) {
      c.Font.Bold = bold;
      const std::string ch = Utf8ToCp949(utf8);
      ASSERT_FALSE(ch.empty()) << utf8;
      EXPECT_EQ(c.CharWidth(ch), c.TextWidth(ch)) << utf8 << " bold " << bold;
    }
  }
}

TEST(CanvasText, Cp949TextWithAKoreanFont) {
  // "굴림체" is the fixed-pitch Korean face.
  TFont f;
  EXPECT_EQ(f.Name, Utf8ToCp949("굴림체"));
  EXPECT_EQ(FontFamiliesFor(f.Name).front(), "NanumGothicCoding");
  EXPECT_EQ(QFontInfo(f.ToQFont()).family(), "NanumGothicCoding");
  EXPECT_EQ(f.PixelSize(), 12);

  QImage img = MakeImage(200, 40, kClWhite);
  TCanvas c(&img);
  c.Font.Size = 12;
  c.Font.Color = RGBColor(0, 0, 200);
  c.Brush.Color = RGBColor(255, 255, 0);
  const std::string text = Utf8ToCp949("바둑 漢字");
  c.TextOut(10, 5, text);
  const int w = c.TextWidth(text), h = c.TextHeight(text);
  EXPECT_GT(w, 40);
  EXPECT_GE(h, 16);
  EXPECT_EQ(c.PenPos().X, 10 + w);
  int fore = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      uint32_t px = Rgb(img, x, y);
      bool inBox = x >= 10 && x < 10 + w && y >= 5 && y < 5 + h;
      if (!inBox) {
        EXPECT_EQ(px, 0xFFFFFFu) << x << "," << y;
      } else {
        // No antialiasing: only the two colours inside the box.
        EXPECT_TRUE(px == 0xFFFF00u || px == 0x0000C8u) << std::hex << px;
      }
      fore += px == 0x0000C8u;
      // The Hanja at the end draw too (a fallback face has them).
      if (inBox && x >= 10 + w - 16) fore += px == 0x0000C8u ? 1000 : 0;
    }
  EXPECT_GT(fore, 1000);
  // A clear brush leaves the background alone.
  img = MakeImage(200, 40, kClWhite);
  c.Brush.Style = TBrushStyle::Clear;
  c.TextOut(0, 0, text);
  for (auto [x, y] : Inked(img, kClWhite)) EXPECT_EQ(Rgb(img, x, y), 0x0000C8u);
  // A Latin face draws Hangul and Hanja too, from the faces after it.
  c.Font.Name = "Times New Roman";
  for (const char* utf8 : {"바", "漢"}) {
    img = MakeImage(40, 40, kClWhite);
    c.TextOut(2, 2, Utf8ToCp949(utf8));
    EXPECT_GT(Inked(img, kClWhite).size(), 20u) << utf8;
  }
}

TEST(CanvasBitmap, StartsWhiteAndDrawsImages) {
  TBitmap b(3, 2);
  EXPECT_EQ(Rgb(b.Image(), 2, 1), 0xFFFFFFu);
  b.SetSize(4, 4);
  EXPECT_EQ(b.Width(), 4);
  QImage red = MakeImage(2, 2, RGBColor(255, 0, 0));
  b.Canvas().Draw(1, 1, red);
  EXPECT_EQ(b.Canvas().Pixel(2, 2), RGBColor(255, 0, 0));
  EXPECT_EQ(b.Canvas().Pixel(3, 3), kClWhite);
}

// A picture, large or small, is made filled whole with its colour.
TEST(CanvasBitmap, PicturesAreMadeFilled) {
  const QImage made = MakeImage(700, 600, RGBColor(10, 20, 30));
  for (int y : {0, 299, 599})
    for (int x : {0, 350, 699}) EXPECT_EQ(Rgb(made, x, y), 0x0A141Eu) << x << "," << y;
  const QImage small = MakeImage(3, 3, RGBColor(1, 2, 3));
  EXPECT_EQ(Rgb(small, 2, 2), 0x010203u);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Counts the pixels of one colour in a box.
int CountColor(const QImage& img, uint32_t rgb, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += Rgb(img, x, y) == rgb;
  return n;
}

TEST(CanvasShapes, PieRunsCounterClockwiseFromStartToEnd) {
  struct Case {
    int x1, y1, x2, y2;  // start and end radials on a 40 x 40 box
    bool topRight, topLeft, bottomLeft, bottomRight;  // quarters that hold the wedge
  };
  const Case cases[] = {
      {40, 20, 20, 0, true, false, false, false},   // three o'clock to twelve
      {20, 0, 40, 20, false, true, true, true},     // twelve round to three
      {20, 40, 20, 0, true, false, false, true},    // six to twelve: the right half
      {20, 0, 20, 40, false, true, true, false},    // twelve to six: the left half
  };
  for (const Case& c : cases) {
    QImage img = MakeImage(40, 40, kClWhite);
    TCanvas cv(&img);
    cv.Pen.Color = RGBColor(255, 0, 0);
    cv.Brush.Color = RGBColor(0, 0, 255);
    cv.Pie(0, 0, 40, 40, c.x1, c.y1, c.x2, c.y2);
    const uint32_t blue = 0x0000FF;
    // The middle of each quarter.
    EXPECT_EQ(Rgb(img, 28, 12) == blue, c.topRight) << c.x1 << "," << c.y1;
    EXPECT_EQ(Rgb(img, 12, 12) == blue, c.topLeft) << c.x1 << "," << c.y1;
    EXPECT_EQ(Rgb(img, 12, 28) == blue, c.bottomLeft) << c.x1 << "," << c.y1;
    EXPECT_EQ(Rgb(img, 28, 28) == blue, c.bottomRight) << c.x1 << "," << c.y1;
    // Nothing outside the box's right and bottom edge, nothing outside the ellipse.
    EXPECT_EQ(Rgb(img, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(Rgb(img, 38, 38), 0xFFFFFFu);
  }
}

TEST(CanvasShapes, PieWithEqualEndsDrawsNothingAndKeepsItsBox) {
  QImage img = MakeImage(20, 20, kClWhite);
  TCanvas cv(&img);
  cv.Brush.Color = kClBlack;
  cv.Pie(0, 0, 10, 10, 5, 0, 5, 0);
  EXPECT_EQ(CountColor(img, 0xFFFFFF, 0, 0, 20, 20), 400);
  // A half disc stays inside [0, 10): column 10 and row 10 are never touched.
  cv.Pie(0, 0, 10, 10, 5, 10, 5, 0);
  EXPECT_GT(CountColor(img, 0x000000, 0, 0, 10, 10), 20);
  EXPECT_EQ(CountColor(img, 0xFFFFFF, 10, 0, 20, 20), 200);
  EXPECT_EQ(CountColor(img, 0xFFFFFF, 0, 10, 10, 20), 100);
}

}  // namespace
}  // namespace platform
