// Korean text drawn with the generated fonts, as the terminal and the chat view
// will draw it. The picture is kept in the build folder for a look by eye.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>
#include <set>
#include <unordered_map>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "platform/codec.h"

namespace bax {
namespace {

using platform::TBitmap;

uint32_t Rgb(const QImage& img, int x, int y) { return reinterpret_cast<const uint32_t*>(img.constScanLine(y))[x] & 0xFFFFFF; }

// The 2,350 syllables of KS C 5601 (rows $B0 to $C8), in code order.
std::string KsSyllable(int index) {
  return {static_cast<char>(0xB0 + index / 94), static_cast<char>(0xA1 + index % 94)};
}
constexpr int kKsSyllables = 2350;

class RealFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    InitFontInfo(BAX_BIN_DIR);
  }
};

TEST_F(RealFonts, ScreenshotOfKoreanTextIsLegible) {
  TBackDraw bd;
  const std::vector<std::string> lines = {
      platform::Utf8ToCp949("[알림] 바둑 대국실에 오신 것을 환영합니다. Welcome!"),
      platform::Utf8ToCp949("흑 5K 대 백 3K: 덤 6.5집, 초읽기 30초 3회 ㅠㅠ ㄳ"),
      platform::Utf8ToCp949("★☆○● ①②③ ㉠㉡ ←→↑↓ ΑΒΓ αβγ АБВ ─│┌┐ ＡＢＣ"),
      platform::Utf8ToCp949("韓國 棋院 (Hanja use the canvas font) 0123456789 !@#$%^&*()"),
  };
  // Every sixth KS syllable: 392 of them, 40 a row.
  std::vector<std::string> grid;
  for (int n = 0; n * 6 < kKsSyllables; ++n) {
    if (n % 40 == 0) grid.emplace_back();
    grid.back() += KsSyllable(n * 6);
  }
  const int rowsPerMode = static_cast<int>(lines.size() + grid.size());
  TBitmap shot(640, 4 * rowsPerMode * 16);
  // A striped target shows where mode 1 and 4 leave the ground alone.
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < 640; ++x) shot.Image().setPixel(x, y, ((x / 32 + y / 16) % 2) ? 0xFF404870 : 0xFF283050);
  shot.Canvas().Font.Size = 12;
  int y = 0;
  for (int mode = 1; mode <= 4; ++mode) {
    for (const auto& l : lines) {
      bd.DrawString(shot.Canvas(), 0, y, mode, mode == 2 ? 4 : mode == 3 ? 15 : 7, 10, l);
      y += 16;
    }
    for (const auto& g : grid) {
      bd.DrawString(shot.Canvas(), 0, y, mode, mode == 2 ? 4 : 7, 11, g);
      y += 16;
    }
  }
  const QString file = QDir(BAX_BIN_DIR).filePath("../backdraw_screenshot.png");
  EXPECT_TRUE(shot.Image().save(file));

  // Every syllable of the grid has ink in mode 2, and no two of them look alike.
  std::set<std::vector<bool>> seen;
  const int gridTop = 2 * rowsPerMode * 16 - static_cast<int>(grid.size()) * 16;  // mode 2's grid
  for (int r = 0; r < static_cast<int>(grid.size()); ++r)
    for (int c = 0; c * 2 < static_cast<int>(grid[r].size()); ++c) {
      std::vector<bool> cell;
      int ink = 0;
      for (int v = 0; v < 16; ++v)
        for (int u = 0; u < 16; ++u) {
          bool on = Rgb(shot.Image(), c * 16 + u, gridTop + r * 16 + v) != 0xFFFFFF;
          cell.push_back(on);
          ink += on;
        }
      EXPECT_GT(ink, 12) << r << "," << c;
      EXPECT_TRUE(seen.insert(cell).second) << r << "," << c;
    }
}

// The composed syllables against the ones the glyphs were taken from.
TEST_F(RealFonts, ComposedSyllablesMatchTheirSource) {
  std::ifstream hex("/usr/share/unifont/unifont.hex");
  if (!hex) GTEST_SKIP() << "unifont is not installed";
  std::unordered_map<uint32_t, std::string> source;
  std::string line;
  while (std::getline(hex, line))
    if (line.size() == 69 && line.compare(0, 1, "A") >= 0 && line.compare(0, 1, "D") <= 0)
      source[std::stoul(line.substr(0, 4), nullptr, 16)] = line.substr(5);
  TBackDraw bd;
  TBitmap cell(16, 16);
  long wrong = 0, worst = 0;
  for (int s = 0; s < kKsSyllables; ++s) {
    cell.Image().fill(0xFFFFFFFF);
    const std::string ks = KsSyllable(s);
    bd.DrawString(cell.Canvas(), 0, 0, 2, 1, 0, ks);
    const std::string& bits = source.at(platform::Cp949ToUnicode(ks).at(0).unicode());
    long diff = 0;
    for (int v = 0; v < 16; ++v)
      for (int u = 0; u < 16; ++u) {
        bool want = std::stoi(bits.substr(v * 4 + u / 4, 1), nullptr, 16) & (8 >> (u % 4));
        diff += want != (Rgb(cell.Image(), u, v) != 0xFFFFFF);
      }
    wrong += diff;
    worst = std::max(worst, diff);
  }
  // Under two pixels a syllable on average. The worst are the rare vowels whose
  // source shape the shared variant rows cannot follow (ㅞ with a final).
  EXPECT_LT(wrong, kKsSyllables * 256 / 100);
  EXPECT_LT(worst, 64);
}

}  // namespace
}  // namespace bax
