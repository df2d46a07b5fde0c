#include "foundation/backdraw.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <vector>

#include "foundation/baxglobal.h"

// The pixel loops are inlined into the drawing, so that each build of it (see
// DrawGlyphs) has them in its own instructions.
#if defined(__GNUC__)
#define BAX_ALWAYS_INLINE [[gnu::always_inline]]
#else
#define BAX_ALWAYS_INLINE
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define BAX_WIDE_LANES 1
#endif

namespace bax {

using platform::BitBlt;
using platform::TBitmap;
using platform::TCanvas;
using platform::TSurface;

TFontInfo FontInfo;
std::array<uint16_t, kConvertWords> ConvertTable{};

namespace {
// Lead bytes with at least one trail that the table sends to the text output.
std::array<bool, 256> TextOutputLeads{};

void FindTextOutputLeads() {
  TextOutputLeads.fill(false);
  for (int lead = 0xA1; lead <= 0xFE; ++lead)
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      const int h = ConvertTable[(lead - 0xA1) * 94 + (trail - 0xA1)] >> 8;
      if (h >= 0xE0 && h <= 0xF9) TextOutputLeads[lead] = true;
    }
}
}  // namespace

bool HasTextOutputChars(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (b < 0x80) continue;
    if (TextOutputLeads[b]) return true;
    ++i;
  }
  return false;
}
TBackDraw* SharedBackDraw = nullptr;

void InitFontInfo(const std::string& installFolder) {
  QDir dir(QString::fromStdString(installFolder));
  auto path = [&dir](const char* name) { return dir.filePath(name).toStdString(); };
  FontInfo = {path("Convert.tbl"), path("BaxE00.Fnt"), path("BaxH00.Fnt"), path("BaxSBS.Fnt"), path("BaxKSS.Fnt")};
}

void InitFontInfo() { InitFontInfo(QCoreApplication::applicationDirPath().toStdString()); }

namespace {

// Exactly `count` bytes from the front of the file. (A file, not a stream: the
// first stream of a run sets up the C++ locale, which nothing else here needs.)
std::vector<uint8_t> ReadExact(const std::string& path, size_t count) {
  QFile in(QString::fromLocal8Bit(path.c_str()));
  if (!in.open(QIODevice::ReadOnly)) throw EInOutError("File not found: " + path);
  std::vector<uint8_t> buf(count);
  const qint64 got = in.read(reinterpret_cast<char*>(buf.data()), static_cast<qint64>(count));
  if (got != static_cast<qint64>(count))
    throw EInOutError("Read beyond end of file: " + path + " holds " + std::to_string(std::max<qint64>(got, 0)) +
                      " bytes, " + std::to_string(count) + " are needed");
  return buf;
}

// Glyph columns of the Johab fields, 1-based; 0 is no piece.
int InitialColumn(int code) { return code >= 2 && code <= 20 ? code - 1 : 0; }
int VowelColumn(int code) {
  if (code >= 3 && code <= 7) return code - 2;
  if (code >= 10 && code <= 15) return code - 4;
  if (code >= 18 && code <= 23) return code - 6;
  if (code >= 26 && code <= 29) return code - 8;
  return 0;
}
int FinalColumn(int code) {
  if (code >= 2 && code <= 17) return code - 1;
  if (code >= 19 && code <= 29) return code - 2;
  return 0;
}

// Which variant row each piece takes: the shape of the vowel decides where the
// initial and the final sit, and a final squeezes the others upwards.
int InitialVariant(int vowel, bool withFinal) {
  switch (vowel) {
    case 3: case 4: case 5: case 6: case 7: case 10: case 11: case 12: case 29: return withFinal ? 5 : 0;
    case 13: case 19: case 27: return withFinal ? 6 : 1;
    case 20: case 26: return withFinal ? 6 : 2;
    case 14: case 15: case 18: case 28: return withFinal ? 7 : 3;
    case 21: case 22: case 23: return withFinal ? 7 : 4;
    default: return 0;
  }
}
int VowelVariant(int initial, bool withFinal) { return (initial == 2 || initial == 17 ? 0 : 1) + (withFinal ? 2 : 0); }
int FinalVariant(int vowel) {
  switch (vowel) {
    case 7: case 11: case 18: case 21: case 23: case 28: case 29: return 1;
    case 4: case 6: case 10: case 12: case 15: case 22: return 2;
    case 13: case 19: case 20: case 26: case 27: return 3;
    default: return 0;
  }
}

}  // namespace

TBackDraw::TBackDraw(const TFontInfo& files) {
  if (files.ConvertPath.empty()) InitFontInfo();
  const TFontInfo& f = files.ConvertPath.empty() ? FontInfo : files;
  std::vector<uint8_t> table = ReadExact(f.ConvertPath, kConvertWords * 2);
  for (int i = 0; i < kConvertWords; ++i) ConvertTable[i] = static_cast<uint16_t>(table[2 * i] | table[2 * i + 1] << 8);
  FindTextOutputLeads();
  // The strips' colours are taken now: later changes of the palette do not reach them.
  for (int k = 0; k < 17; ++k) stripColor_[k] = platform::ToArgb(Palette[k + 1]);
  LoadAsciiFont(f.EngPath);
  LoadHangulFont(f.HanPath);
  LoadSheetFont(f.SbsPath, sbsInk_, 4064);
  LoadSheetFont(f.KssPath, kssInk_, 35680);
}

void TBackDraw::LoadAsciiFont(const std::string& path) {
  std::vector<uint8_t> buf = ReadExact(path, 2048);
  asciiInk_.resize(128 * 16);
  for (int i = 0; i < 128 * 16; ++i) asciiInk_[i] = static_cast<uint16_t>(buf[i] << 8);
}

void TBackDraw::LoadHangulFont(const std::string& path) {
  std::vector<uint8_t> buf = ReadExact(path, 11008);
  size_t at = 0;
  for (auto [ink, glyphs] : {std::pair{&initialsInk_, 19 * 8}, {&vowelsInk_, 21 * 4}, {&finalsInk_, 27 * 4}}) {
    ink->resize(static_cast<size_t>(glyphs) * 16);
    for (int i = 0; i < glyphs * 16; ++i, at += 2) (*ink)[i] = static_cast<uint16_t>(buf[at] << 8 | buf[at + 1]);
  }
}

void TBackDraw::LoadSheetFont(const std::string& path, std::vector<uint16_t>& ink, int bytes) {
  std::vector<uint8_t> buf = ReadExact(path, bytes);
  ink.resize(static_cast<size_t>(bytes) / 2);
  for (size_t i = 0; i < ink.size(); ++i) ink[i] = static_cast<uint16_t>(buf[2 * i] << 8 | buf[2 * i + 1]);
}

// The scratch row holds what the last mode 4 strings left in it, which a later
// transfer may read: made with the first of them.
void TBackDraw::MakeScratch() {
  if (scratchMade_) return;
  scratchMade_ = true;
  scratch_.SetSize(kStripWidth, 16);
  scratchDC_ = scratch_.Canvas().Surface();
}

// The sheets, strips and working bitmaps, for strings that an edge cuts: made
// the first time one comes, white with each set bit of the fonts black.
void TBackDraw::MakeSheets() {
  if (sheetsMade_) return;
  sheetsMade_ = true;
  cell_.SetSize(16, 16);
  for (int k = 0; k < 17; ++k) {
    strips_[k].SetSize(kStripWidth, 16);
    strips_[k].Image().fill(stripColor_[k]);
  }
  const uint32_t black = platform::ToArgb(platform::kClBlack);
  auto plot = [black](TBitmap& sheet, int w, int h, const std::vector<uint16_t>& ink, int perRow, int gw) {
    sheet.SetSize(w, h);
    TSurface s = sheet.Canvas().Surface();
    for (size_t g = 0; g < ink.size() / 16; ++g)
      for (int r = 0; r < 16; ++r) {
        uint32_t* line = s.Bits + ((g / perRow) * 16 + r) * s.Stride + (g % perRow) * gw;
        for (int i = 0; i < gw; ++i)
          if (ink[g * 16 + r] & (0x8000 >> i)) line[i] = black;
      }
  };
  plot(ascii_, 128 * 8, 16, asciiInk_, 128, 8);
  plot(initials_, 19 * 16, 8 * 16, initialsInk_, 19, 16);
  plot(vowels_, 21 * 16, 4 * 16, vowelsInk_, 21, 16);
  plot(finals_, 27 * 16, 4 * 16, finalsInk_, 27, 16);
  plot(sbs_, 640, (4064 / 1280 + 1) * 16, sbsInk_, 40, 16);
  plot(kss_, 640, (35680 / 1280 + 1) * 16, kssInk_, 40, 16);
  initialsS_ = initials_.Canvas().Surface();
  vowelsS_ = vowels_.Canvas().Surface();
  finalsS_ = finals_.Canvas().Surface();
  asciiS_ = ascii_.Canvas().Surface();
  sbsS_ = sbs_.Canvas().Surface();
  kssS_ = kss_.Canvas().Surface();
  cellS_ = cell_.Canvas().Surface();
  for (int k = 0; k < 17; ++k) stripsS_[k] = strips_[k].Canvas().Surface();
}

void TBackDraw::DrawString(TCanvas& canvas, int x, int y, int mode, int fg, int bg, std::string_view text) {
  if (mode < 1 || mode > 4) return;
  // The text colour picks a strip: out of range there is nothing to draw with.
  if (mode > 1 && (fg < 1 || fg > 17)) return;
  if (mode == 3 && (bg < 0 || bg > 18)) return;
  mode_ = mode;
  target_ = &canvas;
  targetDC_ = canvas.Surface();
  if (mode < 4 && bg >= 0 && bg <= 18) canvas.Brush.Color = Palette[bg];
  brush_ = platform::ToArgb(canvas.Brush.Color);
  const int width = static_cast<int>(text.size()) * 8;
  // A string that no edge cuts (of the target, the strips or the scratch row)
  // is drawn from the ink masks.
  if (x >= 0 && y >= 0 && y + 16 <= targetDC_.Height && x + width <= targetDC_.Width &&
      (mode == 1 || width <= kStripWidth) && (mode != 4 || x + width <= kStripWidth)) {
    switch (mode) {
      case 1: DrawGlyphs<1, false>(x, y, fg, text); break;
      case 2: DrawGlyphs<2, false>(x, y, fg, text); break;
      case 3: DrawGlyphs<3, false>(x, y, fg, text); break;
      default: DrawGlyphs<4, false>(x, y, fg, text); break;
    }
    return;
  }
  // A cut string the same way, each pixel as the clipped transfers leave it. Only
  // a mode 4 string wider than the scratch row that starts left of it reads
  // scratch pixels this call does not lay: that one takes the transfers.
  if (mode != 4 || x >= 0 || width <= kStripWidth) {
    switch (mode) {
      case 1: DrawGlyphs<1, true>(x, y, fg, text); break;
      case 2: DrawGlyphs<2, true>(x, y, fg, text); break;
      case 3: DrawGlyphs<3, true>(x, y, fg, text); break;
      default: DrawGlyphs<4, true>(x, y, fg, text); break;
    }
    return;
  }
  MakeSheets();
  LayPendingScratch();
  if (mode == 4)
    BitBlt(scratchDC_, x, 0, width, 16, &stripsS_[fg - 1], 0, 0, platform::kSrcCopy, 0);
  else if (mode > 1)
    BitBlt(targetDC_, x, y, width, 16, &stripsS_[fg - 1], 0, 0, platform::kSrcCopy, 0);
  for (size_t i = 0; i < text.size();) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if (b < 0x80) {
      DrawAscii(x, y, b);
      x += 8;
      ++i;
    } else {
      uint8_t trail = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : 0;
      DrawKS(x, y, b, trail);
      x += 16;
      i += 2;
    }
  }
}

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// One glyph of W pixels from its ink rows onto the target, as the mode's
// transfers from a black-on-white source would leave each pixel: d is what is
// there (in modes 2 and 3 the strip laid before), p the brush, f the text colour.
// Eight pixel masks for each byte of ink: all ones where the bit is set, bit 7 first.
struct InkLanes {
  uint32_t v[256][8];
  constexpr InkLanes() : v() {
    for (int b = 0; b < 256; ++b)
      for (int i = 0; i < 8; ++i) v[b][i] = (b & (0x80 >> i)) ? 0xFFFFFFFFu : 0u;
  }
};
constexpr InkLanes kLanes;

template <int M>
BAX_ALWAYS_INLINE inline void PutInk8(uint32_t* __restrict d, const uint32_t* __restrict m, uint32_t p, uint32_t f) {
  for (int i = 0; i < 8; ++i) {
    const uint32_t v = d[i] | kOpaque;
    if constexpr (M == 1) d[i] = v | m[i];                   // MERGEPAINT
    if constexpr (M == 2) d[i] = v | ~m[i];                  // SRCPAINT
    if constexpr (M == 3) d[i] = (m[i] & v) | (~m[i] & p);   // DSna, then DPSao
    if constexpr (M == 4) d[i] = (m[i] & f) | (~m[i] & v);   // SRCAND, DSna on the scratch, SRCPAINT
  }
}

// One glyph of W pixels from its ink rows onto the target, as the mode's
// transfers from a black-on-white source would leave each pixel: d is what is
// there (in modes 2 and 3 the strip laid before), p the brush, f the text colour.
template <int M, int W>
BAX_ALWAYS_INLINE inline void PutInk(uint32_t* d, qsizetype stride, const uint16_t* ink, uint32_t p, uint32_t f, int rows = 16) {
  for (int r = 0; r < rows; ++r, d += stride) {
    PutInk8<M>(d, kLanes.v[ink[r] >> 8], p, f);
    if constexpr (W == 16) PutInk8<M>(d + 8, kLanes.v[ink[r] & 0xFF], p, f);
  }
}

// Modes 2 and 3 over a strip that nothing but the glyphs touches: each pixel of a
// glyph cell is written once, without reading what is there.
template <int M, int W>
BAX_ALWAYS_INLINE inline void PutInkOnStrip(uint32_t* d, qsizetype stride, const uint16_t* ink, uint32_t p, uint32_t f, int rows = 16) {
  const uint32_t off = M == 2 ? 0xFFFFFFFFu : p;
  for (int r = 0; r < rows; ++r, d += stride) {
    const uint32_t* m = kLanes.v[ink[r] >> 8];
    for (int i = 0; i < 8; ++i) d[i] = (m[i] & f) | (~m[i] & off);
    if constexpr (W == 16) {
      m = kLanes.v[ink[r] & 0xFF];
      for (int i = 0; i < 8; ++i) d[8 + i] = (m[i] & f) | (~m[i] & off);
    }
  }
}

// One glyph of W pixels at column cx of rows y.. onto a target that cuts it: only
// the pixels inside [0, width) x [0, height) change. In mode 4 the scratch row's
// transfer reaches only its 640 columns; past them an ink pixel keeps just what
// the SRCAND left (black, the alpha byte as it was) and the rest stays untouched.
template <int M, int W>
BAX_ALWAYS_INLINE inline void PutInkCut(const TSurface& t, int cx, int y, const uint16_t* ink, uint32_t p, uint32_t f) {
  const int r0 = std::max(0, -y), r1 = std::min(16, t.Height - y);
  const int c0 = std::max(0, -cx), c1 = std::min(W, t.Width - cx);
  if (r0 >= r1 || c0 >= c1) return;
  const int c4 = M == 4 ? std::clamp(TBackDraw::kStripWidth - cx, c0, c1) : c1;
  if (c0 == 0 && c1 == W && c4 == W) {
    PutInk<M, W>(t.Bits + (y + r0) * t.Stride + cx, t.Stride, ink + r0, p, f, r1 - r0);
    return;
  }
  for (int r = r0; r < r1; ++r) {
    uint32_t* d = t.Bits + (y + r) * t.Stride + cx;
    const uint32_t bits = ink[r];
    for (int i = c0; i < c1; ++i) {
      const uint32_t m = (bits & (0x8000u >> i)) ? 0xFFFFFFFFu : 0u;
      const uint32_t v = d[i] | kOpaque;
      if constexpr (M == 1) d[i] = v | m;
      if constexpr (M == 2) d[i] = v | ~m;
      if constexpr (M == 3) d[i] = (m & v) | (~m & p);
      if constexpr (M == 4) d[i] = i < c4 ? (m & f) | (~m & v) : (m ? d[i] & kOpaque : d[i]);
    }
  }
}

// Modes 2 and 3 on a target that cuts the glyph, over a strip that lies on the
// columns [s0, s1) only: there each pixel is written once, as on the strip;
// past it the transfers meet what is there.
template <int M, int W>
BAX_ALWAYS_INLINE inline void PutInkOnStripCut(const TSurface& t, int cx, int y, const uint16_t* ink, uint32_t p, uint32_t f, int s0,
                             int s1) {
  const int r0 = std::max(0, -y), r1 = std::min(16, t.Height - y);
  const int c0 = std::max(0, -cx), c1 = std::min(W, t.Width - cx);
  if (r0 >= r1 || c0 >= c1) return;
  if (c0 == 0 && c1 == W && cx >= s0 && cx + W <= s1) {
    PutInkOnStrip<M, W>(t.Bits + (y + r0) * t.Stride + cx, t.Stride, ink + r0, p, f, r1 - r0);
    return;
  }
  const uint32_t off = M == 2 ? 0xFFFFFFFFu : p;
  for (int r = r0; r < r1; ++r) {
    uint32_t* d = t.Bits + (y + r) * t.Stride + cx;
    const uint32_t bits = ink[r];
    for (int i = c0; i < c1; ++i) {
      const uint32_t m = (bits & (0x8000u >> i)) ? 0xFFFFFFFFu : 0u;
      if (cx + i >= s0 && cx + i < s1) {
        d[i] = (m & f) | (~m & off);
      } else {
        const uint32_t v = d[i] | kOpaque;
        d[i] = M == 2 ? v | ~m : (m & v) | (~m & p);
      }
    }
  }
}

}  // namespace

template <int M, bool Cut>
BAX_ALWAYS_INLINE inline void TBackDraw::DrawInside(int x, int y, int fg, std::string_view text) {
  const uint32_t f = M > 1 ? (stripColor_[fg - 1] | kOpaque) : 0;
  const uint32_t p = brush_ | kOpaque;
  // Hanja boxes may spill over their neighbours, so the strip goes down first
  // then; otherwise each cell takes the strip colour only where no glyph is.
  const bool onStrip = (M == 2 || M == 3) && !HasTextOutputChars(text);
  // The strip's transfer, cut by the target and by the strip's own width.
  const int width = static_cast<int>(text.size()) * 8;
  const int x0 = std::max(x, 0), x1 = std::min({x + width, x + kStripWidth, targetDC_.Width});
  const int y0 = std::max(y, 0), y1 = std::min(y + 16, targetDC_.Height);
  if ((M == 2 || M == 3) && !onStrip)
    for (int r = y0; x1 > x0 && r < y1; ++r)
      std::fill_n(targetDC_.Bits + r * targetDC_.Stride + x0, x1 - x0, stripColor_[fg - 1]);
  auto blank = [&](int cx, int w) {
    if (!onStrip) return;
    const int b0 = std::max(cx, x0), b1 = std::min(cx + w, x1);
    for (int r = y0; b1 > b0 && r < y1; ++r)
      std::fill_n(targetDC_.Bits + r * targetDC_.Stride + b0, b1 - b0, stripColor_[fg - 1]);
  };
  auto at = [this, y](int cx) { return targetDC_.Bits + y * targetDC_.Stride + cx; };
  // What mode 4 leaves in the scratch row is laid only when something reads it.
  if constexpr (M == 4) OweScratch(x, fg, text);
  uint16_t cell[16];
  for (size_t i = 0; i < text.size();) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (b < 0x80) {
      if (Cut && onStrip)
        PutInkOnStripCut<M, 8>(targetDC_, x, y, &asciiInk_[b * 16], p, f, x0, x1);
      else if (Cut)
        PutInkCut<M, 8>(targetDC_, x, y, &asciiInk_[b * 16], p, f);
      else if (onStrip)
        PutInkOnStrip<M, 8>(at(x), targetDC_.Stride, &asciiInk_[b * 16], p, f);
      else
        PutInk<M, 8>(at(x), targetDC_.Stride, &asciiInk_[b * 16], p, f);
      x += 8;
      ++i;
      continue;
    }
    const uint8_t trail = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : 0;
    const int cx = x;
    x += 16;
    i += 2;
    // A lone lead byte at the end has only its own 8 pixels of strip.
    if (b < 0xA1 || b > 0xFE || trail < 0xA1 || trail > 0xFE) {
      blank(cx, i > text.size() ? 8 : 16);
      continue;
    }
    bool textOut = false, noPieces = false;
    const uint16_t* ink = KsInk(b, trail, cell, &textOut, &noPieces);
    // Mode 1 lays each piece on its own: without any, nothing happens.
    if (M == 1 && noPieces) continue;
    if (textOut) {
      const char bytes[2] = {static_cast<char>(b), static_cast<char>(trail)};
      target_->TextOut(cx, y, std::string_view(bytes, 2));
      targetDC_ = target_->Surface();
    }
    if (!ink)
      blank(cx, 16);
    else if (Cut && onStrip)
      PutInkOnStripCut<M, 16>(targetDC_, cx, y, ink, p, f, x0, x1);
    else if (Cut)
      PutInkCut<M, 16>(targetDC_, cx, y, ink, p, f);
    else if (onStrip)
      PutInkOnStrip<M, 16>(at(cx), targetDC_.Stride, ink, p, f);
    else
      PutInk<M, 16>(at(cx), targetDC_.Stride, ink, p, f);
  }
}

#ifdef BAX_WIDE_LANES
// The same drawing compiled for the wider vector lanes, taken where the
// processor has them: the same operations on the same bits, eight pixels a step.
template <int M, bool Cut>
__attribute__((target("avx2"))) void TBackDraw::DrawInsideWide(int x, int y, int fg, std::string_view text) {
  DrawInside<M, Cut>(x, y, fg, text);
}
#endif

template <int M, bool Cut>
void TBackDraw::DrawGlyphs(int x, int y, int fg, std::string_view text) {
#ifdef BAX_WIDE_LANES
  static const bool wide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  if (wide && WideLanes) return DrawInsideWide<M, Cut>(x, y, fg, text);
#endif
  DrawInside<M, Cut>(x, y, fg, text);
}

const uint16_t* TBackDraw::KsInk(uint8_t lead, uint8_t trail, uint16_t* cell, bool* textOut, bool* noPieces) const {
  const uint16_t entry = ConvertTable[(lead - 0xA1) * 94 + (trail - 0xA1)];
  const int h = entry >> 8, w = entry & 0xFF;
  if (h >= 0x84 && h <= 0xD3) {
    const int ic = (entry >> 10) & 31, vc = (entry >> 5) & 31, fc = entry & 31;
    const int icol = InitialColumn(ic), vcol = VowelColumn(vc), fcol = FinalColumn(fc);
    *noPieces = !icol && !vcol && !fcol;
    const bool withFinal = fcol != 0;
    std::fill_n(cell, 16, 0);
    auto add = [cell](const std::vector<uint16_t>& sheet, int index) {
      for (int r = 0; r < 16; ++r) cell[r] |= sheet[index * 16 + r];
    };
    if (icol) add(initialsInk_, InitialVariant(vc, withFinal) * 19 + icol - 1);
    if (vcol) add(vowelsInk_, VowelVariant(ic, withFinal) * 21 + vcol - 1);
    if (fcol) add(finalsInk_, FinalVariant(vc) * 27 + fcol - 1);
    return cell;
  }
  if (h == 0xD4) return w >= 0x81 ? &sbsInk_[(w - 0x81) * 16] : nullptr;
  if (h >= 0xD9 && h <= 0xDE) {
    int glyph = -1;
    if (w >= 0x31 && w <= 0x7E) glyph = (h - 0xD9) * 188 + (w - 0x31);
    if (w >= 0x91 && w <= 0xFE) glyph = (h - 0xD9) * 188 + 78 + (w - 0x91);
    return glyph >= 0 && glyph < kKssGlyphs ? &kssInk_[glyph * 16] : nullptr;
  }
  *textOut = h >= 0xE0 && h <= 0xF9;
  return nullptr;
}

// A string's columns of the scratch row as its transfers leave them: the strip,
// and over it each glyph's cell (ink the strip's colour, the rest black).
void TBackDraw::LayScratch(int x, int fg, std::string_view text) {
  const uint32_t strip = stripColor_[fg - 1];
  const uint32_t inkOnScratch = (strip & 0xFFFFFF) | kOpaque;
  auto put = [&](int cx, int w, const uint16_t* ink) {
    const int c0 = std::max(0, -cx), c1 = std::min(w, kStripWidth - cx);
    if (c0 >= c1) return;
    uint32_t* d = scratchDC_.Bits + cx;
    const qsizetype stride = scratchDC_.Stride;
    if (!ink) {
      for (int r = 0; r < 16; ++r) std::fill(d + r * stride + c0, d + r * stride + c1, strip);
    } else if (c0 == 0 && c1 == w) {
      if (w == 8)
        PutInkOnStrip<3, 8>(d, stride, ink, kOpaque, inkOnScratch);
      else
        PutInkOnStrip<3, 16>(d, stride, ink, kOpaque, inkOnScratch);
    } else {
      for (int r = 0; r < 16; ++r, d += stride)
        for (int i = c0; i < c1; ++i) d[i] = (ink[r] & (0x8000u >> i)) ? inkOnScratch : kOpaque;
    }
  };
  uint16_t cell[16];
  for (size_t i = 0; i < text.size();) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (b < 0x80) {
      put(x, 8, &asciiInk_[b * 16]);
      x += 8;
      ++i;
      continue;
    }
    const uint8_t trail = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : 0;
    const int cx = x;
    x += 16;
    i += 2;
    if (b < 0xA1 || b > 0xFE || trail < 0xA1 || trail > 0xFE) {
      put(cx, i > text.size() ? 8 : 16, nullptr);
      continue;
    }
    bool textOut = false, noPieces = false;
    put(cx, 16, KsInk(b, trail, cell, &textOut, &noPieces));
  }
}

namespace {
// The columns of the scratch row a string at x lays, empty when none.
std::pair<int, int> ScratchSpan(int x, size_t bytes) {
  const long long end = static_cast<long long>(x) + static_cast<long long>(bytes) * 8;
  return {std::max(x, 0), static_cast<int>(std::min<long long>(end, TBackDraw::kStripWidth))};
}
}  // namespace

void TBackDraw::OweScratch(int x, int fg, std::string_view text) {
  const auto [lo, hi] = ScratchSpan(x, text.size());
  if (lo >= hi) return;
  // A string that this one covers would be laid over: it never needs laying.
  std::erase_if(pendingScratch_, [lo = lo, hi = hi](const PendingScratch& p) {
    const auto [plo, phi] = ScratchSpan(p.X, p.Text.size());
    return plo >= lo && phi <= hi;
  });
  if (pendingScratch_.size() >= kMaxPendingScratch) {
    MakeScratch();
    LayScratch(pendingScratch_.front().X, pendingScratch_.front().Fg, pendingScratch_.front().Text);
    pendingScratch_.erase(pendingScratch_.begin());
  }
  pendingScratch_.push_back({x, fg, std::string(text)});
}

void TBackDraw::LayPendingScratch() {
  MakeScratch();
  for (const PendingScratch& p : pendingScratch_) LayScratch(p.X, p.Fg, p.Text);
  pendingScratch_.clear();
}

void TBackDraw::PutGlyph(const TSurface& src, int sx, int sy, int w, int x, int y) {
  switch (mode_) {
    case 1: BitBlt(targetDC_, x, y, w, 16, &src, sx, sy, platform::kMergePaint, 0); break;
    case 2: BitBlt(targetDC_, x, y, w, 16, &src, sx, sy, platform::kSrcPaint, 0); break;
    case 3:
      BitBlt(targetDC_, x, y, w, 16, &src, sx, sy, platform::kDSna, 0);
      BitBlt(targetDC_, x, y, w, 16, &src, sx, sy, platform::kDPSao, brush_);
      break;
    default:
      BitBlt(targetDC_, x, y, w, 16, &src, sx, sy, platform::kSrcAnd, 0);
      BitBlt(scratchDC_, x, 0, w, 16, &src, sx, sy, platform::kDSna, 0);
      BitBlt(targetDC_, x, y, w, 16, &scratchDC_, x, 0, platform::kSrcPaint, 0);
      break;
  }
}

void TBackDraw::DrawAscii(int x, int y, uint8_t code) { PutGlyph(asciiS_, code * 8, 0, 8, x, y); }

void TBackDraw::DrawSheetGlyph(const TSurface& sheet, int glyph, int x, int y) {
  PutGlyph(sheet, (glyph % 40) * 16, (glyph / 40) * 16, 16, x, y);
}

void TBackDraw::DrawKS(int x, int y, uint8_t lead, uint8_t trail) {
  if (lead < 0xA1 || lead > 0xFE || trail < 0xA1 || trail > 0xFE) return;
  const uint16_t entry = ConvertTable[(lead - 0xA1) * 94 + (trail - 0xA1)];
  const int h = entry >> 8, w = entry & 0xFF;
  // The standard table puts the lone vowels and the compound finals at $84..$87,
  // so syllables start there.
  if (h >= 0x84 && h <= 0xD3) {
    DrawHangul(x, y, entry);
  } else if (h == 0xD4) {
    if (w >= 0x81) DrawSheetGlyph(sbsS_, w - 0x81, x, y);
  } else if (h >= 0xD9 && h <= 0xDE) {
    int glyph = -1;
    if (w >= 0x31 && w <= 0x7E) glyph = (h - 0xD9) * 188 + (w - 0x31);
    if (w >= 0x91 && w <= 0xFE) glyph = (h - 0xD9) * 188 + 78 + (w - 0x91);
    // Past the file's glyphs the sheet holds nothing: a blank cell.
    if (glyph >= 0 && glyph < kKssGlyphs) DrawSheetGlyph(kssS_, glyph, x, y);
  } else if (h >= 0xE0 && h <= 0xF9) {
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    target_->TextOut(x, y, std::string_view(bytes, 2));
    targetDC_ = target_->Surface();  // the text output may have moved the pixels
  }
}

void TBackDraw::DrawHangul(int x, int y, uint16_t code) {
  const int ic = (code >> 10) & 31, vc = (code >> 5) & 31, fc = code & 31;
  const int icol = InitialColumn(ic), vcol = VowelColumn(vc), fcol = FinalColumn(fc);
  const bool withFinal = fcol != 0;
  const int iy = InitialVariant(vc, withFinal) * 16;
  const int vy = VowelVariant(ic, withFinal) * 16;
  const int fy = FinalVariant(vc) * 16;
  if (mode_ == 1) {
    if (icol) BitBlt(targetDC_, x, y, 16, 16, &initialsS_, (icol - 1) * 16, iy, platform::kMergePaint, 0);
    if (vcol) BitBlt(targetDC_, x, y, 16, 16, &vowelsS_, (vcol - 1) * 16, vy, platform::kMergePaint, 0);
    if (fcol) BitBlt(targetDC_, x, y, 16, 16, &finalsS_, (fcol - 1) * 16, fy, platform::kMergePaint, 0);
    return;
  }
  BitBlt(cellS_, 0, 0, 16, 16, nullptr, 0, 0, platform::kWhiteness, 0);
  if (icol) BitBlt(cellS_, 0, 0, 16, 16, &initialsS_, (icol - 1) * 16, iy, platform::kSrcCopy, 0);
  if (vcol) BitBlt(cellS_, 0, 0, 16, 16, &vowelsS_, (vcol - 1) * 16, vy, platform::kSrcAnd, 0);
  if (fcol) BitBlt(cellS_, 0, 0, 16, 16, &finalsS_, (fcol - 1) * 16, fy, platform::kSrcAnd, 0);
  PutGlyph(cellS_, 0, 0, 16, x, y);
}

}  // namespace bax
