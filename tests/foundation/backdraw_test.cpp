#include "foundation/backdraw.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <fstream>
#include <optional>
#include <random>

#include "foundation/baxglobal.h"
#include "platform/codec.h"

namespace bax {
namespace {

using platform::TBitmap;
using platform::TCanvas;
using Mask = std::array<std::array<bool, 16>, 16>;  // [row][column]

// Fixture glyphs that say what they are. A jamo piece of block b (0 initial,
// 1 vowel, 2 final) inks row 5b at its variant and at column 15, row 5b + 1 with
// the bits of its jamo column, and row 5b + 2 at 8 + variant (the right byte);
// the pieces of one syllable never share a row, so a composed cell shows all three.
Mask PieceMask(int block, int variant, int column) {
  Mask m{};
  m[5 * block][variant] = m[5 * block][15] = true;
  for (int k = 0; k < 5; ++k)
    if (column >> k & 1) m[5 * block + 1][k] = true;
  m[5 * block + 2][8 + variant] = true;
  return m;
}
// Single-byte glyph n: its bits in row 0, n mod 8 in row 8, a mark in row 15.
Mask AsciiMask(int n) {
  Mask m{};
  for (int k = 0; k < 7; ++k)
    if (n >> k & 1) m[0][k] = true;
  m[8][n % 8] = m[15][7] = true;
  return m;
}
// Sheet glyph g: its bits over rows 13 and 14, and which sheet in row 15.
Mask SheetMask(bool kss, int g) {
  Mask m{};
  for (int k = 0; k < 11; ++k)
    if (g >> k & 1) m[13 + k / 8][k % 8 + (k / 8) * 8] = true;
  m[15][kss ? 2 : 1] = m[15][15] = true;
  return m;
}
Mask Union(std::initializer_list<Mask> ms) {
  Mask out{};
  for (const Mask& m : ms)
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) out[r][c] = out[r][c] || m[r][c];
  return out;
}

void PutMask(std::vector<uint8_t>& out, const Mask& m, bool wide) {
  for (int r = 0; r < 16; ++r)
    for (int half = 0; half < (wide ? 2 : 1); ++half) {
      uint8_t b = 0;
      for (int x = 0; x < 8; ++x)
        if (m[r][half * 8 + x]) b |= 0x80 >> x;
      out.push_back(b);
    }
}

void WriteFile(const QString& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path.toStdString(), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Entries the standard table leaves unused (KS row $AD) point at the paths that
// nothing else reaches.
const std::pair<int, uint16_t> kExtraEntries[] = {
    {0xA1, 0xD481},  // SBS glyph 0
    {0xA2, 0xD4FF},  // SBS glyph 126
    {0xA3, 0xDEF2},  // KSS glyph 1115: past the file's glyphs
    {0xA4, 0xDE7E},  // KSS glyph 1017
    {0xA5, 0xD480},  // $D4 below $81: nothing
    {0xA6, 0xD831},  // an unused high byte: nothing
};

class FixtureFonts {
 public:
  FixtureFonts() {
    EXPECT_TRUE(dir_.isValid());
    std::vector<uint8_t> table = ReadFile(BAX_BIN_DIR "/Convert.tbl");
    EXPECT_EQ(table.size(), 20510u);
    for (auto [trail, entry] : kExtraEntries) {
      size_t at = 2 * ((0xAD - 0xA1) * 94 + (trail - 0xA1));
      table[at] = entry & 0xFF;
      table[at + 1] = entry >> 8;
    }
    WriteFile(Path("Convert.tbl"), table);
    std::vector<uint8_t> eng, han, sbs, kss;
    for (int n = 0; n < 128; ++n) PutMask(eng, AsciiMask(n), false);
    const int jamo[3] = {19, 21, 27}, variants[3] = {8, 4, 4};
    for (int b = 0; b < 3; ++b)
      for (int n = 0; n < jamo[b] * variants[b]; ++n) PutMask(han, PieceMask(b, n / jamo[b], n % jamo[b] + 1), true);
    for (int g = 0; g < 127; ++g) PutMask(sbs, SheetMask(false, g), true);
    for (int g = 0; g < 1115; ++g) PutMask(kss, SheetMask(true, g), true);
    WriteFile(Path("BaxE00.Fnt"), eng);
    WriteFile(Path("BaxH00.Fnt"), han);
    WriteFile(Path("BaxSBS.Fnt"), sbs);
    WriteFile(Path("BaxKSS.Fnt"), kss);
  }
  QString Path(const char* name) const { return QDir(dir_.path()).filePath(name); }
  TFontInfo Info() const {
    auto p = [this](const char* n) { return Path(n).toStdString(); };
    return {p("Convert.tbl"), p("BaxE00.Fnt"), p("BaxH00.Fnt"), p("BaxSBS.Fnt"), p("BaxKSS.Fnt")};
  }

 private:
  QTemporaryDir dir_;
};

// One character cell of a drawn string: its width and its ink, if anything is drawn.
struct Cell {
  int width;
  std::optional<Mask> ink;
};

struct Piece {
  int variant, column;
};
Cell Syllable(std::optional<Piece> i, std::optional<Piece> v, std::optional<Piece> f) {
  Mask m{};
  if (i) m = Union({m, PieceMask(0, i->variant, i->column)});
  if (v) m = Union({m, PieceMask(1, v->variant, v->column)});
  if (f) m = Union({m, PieceMask(2, f->variant, f->column)});
  return {16, m};
}
Cell Ascii(char c) { return {8, AsciiMask(static_cast<uint8_t>(c))}; }
Cell Kss(int g) { return {16, SheetMask(true, g)}; }
Cell Sbs(int g) { return {16, SheetMask(false, g)}; }
Cell Blank() { return {16, std::nullopt}; }

uint32_t Rgb(const QImage& img, int x, int y) { return reinterpret_cast<const uint32_t*>(img.constScanLine(y))[x] & 0xFFFFFF; }
uint32_t Colour(int index) { return platform::ToArgb(Palette[index]) & 0xFFFFFF; }

class BackDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { InitBaxGlobal(); }

  // Draws `text` on a target of random colours and checks every pixel against
  // what the mode makes of the expected cells.
  void Check(const std::string& text, const std::vector<Cell>& cells) {
    TBackDraw bd(fonts_.Info());
    const int x0 = 24, y0 = 11;
    for (int mode = 1; mode <= 4; ++mode) {
      const int fg = mode == 2 ? 17 : 4, bg = 11;
      std::mt19937 rng(1000 + mode);
      TBitmap target(700, 40);
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 700; ++x) target.Image().setPixel(x, y, 0xFF000000 | (rng() & 0xFFFFFF));
      const QImage before = target.Image().copy();
      bd.DrawString(target.Canvas(), x0, y0, mode, fg, bg, text);
      const QImage& after = target.Image();
      const int prepared = static_cast<int>(text.size()) * 8;
      for (int x = 0; x < 700; ++x) {
        const int u = x - x0;
        // The cell under this column, if any.
        int cellX = 0;
        size_t cell = 0;
        while (cell < cells.size() && u >= cellX + cells[cell].width) cellX += cells[cell++].width;
        for (int y = 0; y < 40; ++y) {
          const int v = y - y0;
          uint32_t want = Rgb(before, x, y);
          if (v >= 0 && v < 16 && u >= 0) {
            if (u < prepared && (mode == 2 || mode == 3)) want = Colour(fg);
            if (cell < cells.size() && cells[cell].ink) {
              bool ink = (*cells[cell].ink)[v][u - cellX];
              switch (mode) {
                case 1: want = ink ? 0xFFFFFF : want; break;
                case 2: want = ink ? Colour(fg) : 0xFFFFFF; break;
                case 3: want = ink ? Colour(fg) : Colour(bg); break;
                case 4: want = ink ? Colour(fg) : want; break;
              }
            }
          }
          ASSERT_EQ(Rgb(after, x, y), want) << "mode " << mode << " at " << x << "," << y;
        }
      }
      if (mode < 4) {
        EXPECT_EQ(target.Canvas().Brush.Color, Palette[bg]);
      }
    }
  }

  FixtureFonts fonts_;
};

std::string K(const char* utf8) { return platform::Utf8ToCp949(utf8); }

TEST_F(BackDrawTest, SyllablesTakeTheirVariantsAndColumns) {
  Check(K("가"), {Syllable(Piece{0, 1}, Piece{0, 1}, {})});
  Check(K("각"), {Syllable(Piece{5, 1}, Piece{2, 1}, Piece{0, 1})});
  Check(K("뭐"), {Syllable(Piece{4, 7}, Piece{1, 15}, {})});
  Check(K("뉴고과크"), {Syllable(Piece{2, 3}, Piece{1, 18}, {}), Syllable(Piece{1, 1}, Piece{0, 9}, {}),
                       Syllable(Piece{3, 1}, Piece{0, 10}, {}), Syllable(Piece{1, 16}, Piece{0, 19}, {})});
  Check(K("흙넓했"), {Syllable(Piece{6, 19}, Piece{3, 19}, Piece{3, 9}), Syllable(Piece{5, 3}, Piece{3, 5}, Piece{1, 11}),
                     Syllable(Piece{5, 19}, Piece{3, 2}, Piece{2, 20})});
}

TEST_F(BackDrawTest, LoneJamoDrawAlone) {
  // The lone vowel and the compound final sit below $88 in the table.
  EXPECT_EQ(K("ㅠ"), "\xA4\xD0");
  Check(K("ㅠㅠ"), {Syllable({}, Piece{1, 18}, {}), Syllable({}, Piece{1, 18}, {})});
  Check(K("ㄳㄱ"), {Syllable({}, {}, Piece{0, 3}), Syllable(Piece{0, 1}, {}, {})});
}

TEST_F(BackDrawTest, MixedTextAdvancesByEightAndSixteen) {
  Check("a" + K("가") + "Z ", {Ascii('a'), Syllable(Piece{0, 1}, Piece{0, 1}, {}), Ascii('Z'), Ascii(' ')});
  // KS symbols: glyph number row * 94 + column, up to the last one in the file.
  Check("\xA1\xA2\xA2\xA1\xAC\xF1", {Kss(1), Kss(94), Kss(1114)});
}

TEST_F(BackDrawTest, SymbolSheetsAndTheirLimits) {
  Check("\xAD\xA1\xAD\xA2", {Sbs(0), Sbs(126)});
  // Past the last KSS glyph, below the SBS range and an unused high byte: blank cells.
  Check("\xAD\xA3" "x" "\xAD\xA4\xAD\xA5\xAD\xA6\xAD\xA7",
        {Blank(), Ascii('x'), Kss(1017), Blank(), Blank(), Blank()});
}

TEST_F(BackDrawTest, InvalidLeadOrTrailBytesLeaveBlankCells) {
  Check("A\x80\xB0" "B\xA0\xA1" "C\xFF\xA1" "D\xB0\x41" "E\xB0\xFF" "F",
        {Ascii('A'), Blank(), Ascii('B'), Blank(), Ascii('C'), Blank(), Ascii('D'), Blank(), Ascii('E'), Blank(),
         Ascii('F')});
  // KS codes the table leaves unmapped take their cell as well.
  Check("\xA2\xFE" "G", {Blank(), Ascii('G')});
}

TEST_F(BackDrawTest, ATrailingLeadByteEndsTheDrawing) { Check("AB\xB0", {Ascii('A'), Ascii('B'), Blank()}); }

TEST_F(BackDrawTest, ModeOneIgnoresTheColoursAndBadCallsDrawNothing) {
  TBackDraw bd(fonts_.Info());
  TBitmap a(64, 16), b(64, 16);
  a.Image().fill(0xFF123456);
  b.Image().fill(0xFF123456);
  bd.DrawString(a.Canvas(), 0, 0, 1, 3, 5, K("각a"));
  bd.DrawString(b.Canvas(), 0, 0, 1, 16, 0, K("각a"));
  EXPECT_EQ(a.Image(), b.Image());
  TBitmap c(64, 16);
  const QImage white = c.Image().copy();
  bd.DrawString(c.Canvas(), 0, 0, 2, 0, 0, "abc");  // no such strip
  bd.DrawString(c.Canvas(), 0, 0, 5, 1, 0, "abc");   // no such mode
  bd.DrawString(c.Canvas(), 0, 0, 3, 1, 19, "abc");  // no such background
  EXPECT_EQ(c.Image(), white);
}

TEST_F(BackDrawTest, HanjaGoToTheCanvasFont) {
  TBackDraw bd(fonts_.Info());
  TBitmap t(64, 20);
  t.Canvas().Font.Size = 12;
  t.Canvas().Font.Color = platform::RGBColor(200, 0, 0);
  bd.DrawString(t.Canvas(), 8, 0, 3, 4, 11, "a" + K("漢"));
  int ink = 0, ground = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 16; x < 32; ++x) {
      ink += Rgb(t.Image(), x, y) == 0xC80000;
      ground += Rgb(t.Image(), x, y) == Colour(11);
    }
  EXPECT_GT(ink, 10);
  EXPECT_GT(ground, 60);
}

TEST_F(BackDrawTest, MissingOrShortFilesFailConstruction) {
  const char* names[] = {"Convert.tbl", "BaxE00.Fnt", "BaxH00.Fnt", "BaxSBS.Fnt", "BaxKSS.Fnt"};
  for (const char* name : names) {
    FixtureFonts fx;
    std::vector<uint8_t> bytes = ReadFile(fx.Path(name).toStdString());
    // Longer files are fine: what lies past the counts is never read.
    bytes.push_back(0xEE);
    WriteFile(fx.Path(name), bytes);
    EXPECT_NO_THROW(TBackDraw{fx.Info()});
    bytes.resize(bytes.size() - 2);
    WriteFile(fx.Path(name), bytes);
    try {
      TBackDraw bd(fx.Info());
      ADD_FAILURE() << name << " short";
    } catch (const EInOutError& e) {
      EXPECT_NE(std::string(e.what()).find("Read beyond end of file"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos);
    }
    QFile::remove(fx.Path(name));
    try {
      TBackDraw bd(fx.Info());
      ADD_FAILURE() << name << " missing";
    } catch (const EInOutError& e) {
      EXPECT_NE(std::string(e.what()).find("File not found"), std::string::npos) << e.what();
    }
  }
}

TEST(FontInfoTest, PathsInTheInstallFolder) {
  InitFontInfo("/opt/bax");
  EXPECT_EQ(FontInfo.ConvertPath, "/opt/bax/Convert.tbl");
  EXPECT_EQ(FontInfo.KssPath, "/opt/bax/BaxKSS.Fnt");
  InitFontInfo();
  EXPECT_EQ(QFileInfo(QString::fromStdString(FontInfo.HanPath)).fileName(), "BaxH00.Fnt");
}

TEST(GeneratedFiles, TableAgreesWithIconvForEveryCode) {
  std::vector<uint8_t> t = ReadFile(BAX_BIN_DIR "/Convert.tbl");
  ASSERT_EQ(t.size(), 20510u);
  iconv_t cd = iconv_open("JOHAB", "EUC-KR");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int mapped = 0;
  for (int lead = 0xA1; lead <= 0xFE; ++lead)
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      char in[2] = {static_cast<char>(lead), static_cast<char>(trail)}, out[8];
      char* src = in;
      char* dst = out;
      size_t left = 2, room = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      size_t r = iconv(cd, &src, &left, &dst, &room);
      uint16_t want = r != static_cast<size_t>(-1) && dst - out == 2 ? uint16_t(uint8_t(out[0]) << 8 | uint8_t(out[1])) : 0;
      size_t at = 2 * ((lead - 0xA1) * 94 + (trail - 0xA1));
      ASSERT_EQ(uint16_t(t[at] | t[at + 1] << 8), want) << std::hex << lead << " " << trail;
      mapped += want != 0;
    }
  iconv_close(cd);
  EXPECT_GT(mapped, 8000);
  for (size_t i = 2 * 94 * 94; i < t.size(); ++i) ASSERT_EQ(t[i], 0) << i;
  EXPECT_EQ(t[2 * ((0xB0 - 0xA1) * 94)], 0x61);  // 가 = $8861
  EXPECT_EQ(t[2 * ((0xB0 - 0xA1) * 94) + 1], 0x88);
}

TEST(GeneratedFiles, FontsHaveTheirExactSizes) {
  const std::pair<const char*, size_t> files[] = {
      {"BaxE00.Fnt", 2048}, {"BaxH00.Fnt", 11008}, {"BaxSBS.Fnt", 4064}, {"BaxKSS.Fnt", 35680}};
  for (auto [name, size] : files) EXPECT_EQ(ReadFile(std::string(BAX_BIN_DIR "/") + name).size(), size) << name;
}

}  // namespace
}  // namespace bax
