#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/codec.h"
#include "platform/fonts.h"

namespace platform {
namespace {

constexpr uint32_t kOpaque = 0xFF000000;

TColor FromArgb(uint32_t v) { return RGBColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

// The pixel value of a colour; plain colours without a trip through QColor.
inline uint32_t Argb(TColor c) {
  if ((c >> 24) == 0) return kOpaque | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  return ToArgb(c);
}

// Blocks of fixed width, which the compiler turns into vector code.
template <int N, class F>
inline void Span(uint32_t* __restrict d, const uint32_t* __restrict s, F f) {
  for (int i = 0; i < N; ++i) d[i] = f(s[i], d[i]);
}
template <int N, class G>
inline void SpanD(uint32_t* __restrict d, G g) {
  for (int i = 0; i < N; ++i) d[i] = g(d[i]) | kOpaque;
}

// A transfer; `op` combines a source and a destination pixel. Source and
// destination never overlap here. Operations that may clear the alpha byte get
// it set again.
template <bool Keep = false, class F>
void Rows(uint32_t* d, qsizetype dstride, const uint32_t* s, qsizetype sstride, int w, int h, F op) {
  auto f = [op](uint32_t a, uint32_t b) { return Keep ? op(a, b) : op(a, b) | kOpaque; };
  for (int row = 0; row < h; ++row) {
    uint32_t* dr = d + row * dstride;
    const uint32_t* sr = s + row * sstride;
    int i = 0;
    for (; i + 16 <= w; i += 16) Span<16>(dr + i, sr + i, f);
    if (i + 8 <= w) Span<8>(dr + i, sr + i, f), i += 8;
    for (; i < w; ++i) dr[i] = f(sr[i], dr[i]);
  }
}
// A transfer that reads no source.
template <class G>
void RowsD(uint32_t* d, qsizetype dstride, int w, int h, G g) {
  for (int row = 0; row < h; ++row) {
    uint32_t* dr = d + row * dstride;
    int i = 0;
    for (; i + 16 <= w; i += 16) SpanD<16>(dr + i, g);
    if (i + 8 <= w) SpanD<8>(dr + i, g), i += 8;
    for (; i < w; ++i) dr[i] = g(dr[i]) | kOpaque;
  }
}

// Plain ASCII needs no trip through iconv (numbers and letters on the board).
QString ToText(std::string_view bytes) {
  for (unsigned char c : bytes)
    if (c >= 0x80) return Cp949ToUnicode(bytes);
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

int TFont::PixelSize() const { return std::max(1, PointsToPixels(Size)); }

QStringList FontFamiliesFor(const std::string& faceName) {
  // One face only: with a second one named, Qt sorts the whole font list for
  // fallbacks as each font is first used (a millisecond each). A glyph the
  // face lacks (Hanja in NanumGothicCoding) comes from the face the font
  // configuration puts next, looked up when such a glyph is first drawn; on
  // Debian's that is NanumGothic for the Nanum faces.
  if (faceName.empty()) return {QStringLiteral("NanumGothic")};
  return {SubstituteFace(Cp949ToUnicode(faceName))};
}

QFont TFont::ToQFont() const {
  QFont f;
  f.setFamilies(FontFamiliesFor(Name));
  f.setPixelSize(PixelSize());
  f.setBold(Bold);
  f.setItalic(Italic);
  f.setUnderline(Underline);
  f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

TCanvas::TCanvas(QImage* image) : image_(image) {}
TCanvas::TCanvas(const TCanvas& o) : Brush(o.Brush), Pen(o.Pen), Font(o.Font), image_(o.image_), pen_pos_(o.pen_pos_) {}
TCanvas& TCanvas::operator=(const TCanvas& o) {
  Brush = o.Brush;
  Pen = o.Pen;
  Font = o.Font;
  image_ = o.image_;
  pen_pos_ = o.pen_pos_;
  cached_valid_ = false;
  return *this;
}
TCanvas::~TCanvas() = default;

const QFont& TCanvas::CachedFont() const {
  if (!cached_valid_ || !cached_key_.SameShape(Font)) {
    cached_key_ = Font;
    cached_font_ = Font.ToQFont();
    cached_metrics_ = std::make_unique<QFontMetrics>(cached_font_);
    cached_valid_ = true;
  }
  return cached_font_;
}

const QFontMetrics& TCanvas::CachedMetrics() const {
  CachedFont();
  return *cached_metrics_;
}

TColor TCanvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return kClBlack;
  return FromArgb(reinterpret_cast<const uint32_t*>(image_->constScanLine(y))[x]);
}

void TCanvas::Plot(int x, int y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return;
  uint32_t& px = reinterpret_cast<uint32_t*>(image_->scanLine(y))[x];
  switch (Pen.Mode) {
    case TPenMode::Copy: px = argb; break;
    case TPenMode::Xor: px = (px ^ argb) | kOpaque; break;
    case TPenMode::Not: px = ~px | kOpaque; break;
  }
}

void TCanvas::HLine(int x0, int x1, int y, uint32_t argb) {
  if (y < 0 || y >= image_->height()) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, image_->width());
  if (x0 >= x1) return;
  uint32_t* row = reinterpret_cast<uint32_t*>(image_->scanLine(y));
  std::fill(row + x0, row + x1, argb);
}

void TCanvas::PenDot(int x, int y) { PenDot(x, y, ToArgb(Pen.Color)); }

void TCanvas::PenDot(int x, int y, uint32_t c) {
  int w = std::max(1, Pen.Width);
  int off = (w - 1) / 2;
  for (int dy = 0; dy < w; ++dy)
    for (int dx = 0; dx < w; ++dx) Plot(x - off + dx, y - off + dy, c);
}

void TCanvas::MoveTo(int x, int y) { pen_pos_ = {x, y}; }

void TCanvas::LineTo(int x, int y) {
  int x0 = pen_pos_.X, y0 = pen_pos_.Y;
  pen_pos_ = {x, y};
  if (Pen.Style == TPenStyle::Clear) return;
  if (Pen.Mode == TPenMode::Copy && (x0 == x) != (y0 == y)) {
    // Level or upright (the board's grid): the pen's dots make one box, filled
    // by rows. Dots that overlap only matter in the other modes.
    const int w = std::max(1, Pen.Width), off = (w - 1) / 2;
    const int lo_x = x0 == x ? x0 : std::min(x0, x + 1), hi_x = x0 == x ? x0 : std::max(x0, x - 1);
    const int lo_y = y0 == y ? y0 : std::min(y0, y + 1), hi_y = y0 == y ? y0 : std::max(y0, y - 1);
    const uint32_t c = ToArgb(Pen.Color);
    for (int row = lo_y - off; row < hi_y - off + w; ++row) HLine(lo_x - off, hi_x - off + w, row, c);
    return;
  }
  int dx = std::abs(x - x0), dy = -std::abs(y - y0);
  int stepx = x0 < x ? 1 : -1, stepy = y0 < y ? 1 : -1;
  int err = dx + dy;
  const uint32_t c = ToArgb(Pen.Color);  // once per line, not per pixel
  while (x0 != x || y0 != y) {
    PenDot(x0, y0, c);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += stepx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += stepy;
    }
  }
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.empty()) return;
  TPoint keep = pen_pos_;
  MoveTo(points[0].X, points[0].Y);
  for (size_t i = 1; i < points.size(); ++i) LineTo(points[i].X, points[i].Y);
  pen_pos_ = keep;
}

void TCanvas::FillRect(const TRect& r) {
  if (Brush.Style == TBrushStyle::Clear) return;
  const uint32_t c = ToArgb(Brush.Color);
  const int x0 = std::max(r.Left, 0), x1 = std::min(r.Right, image_->width());
  const int y0 = std::max(r.Top, 0), y1 = std::min(r.Bottom, image_->height());
  if (x0 >= x1 || y0 >= y1) return;
  // One row by pixels, the others copied from it.
  HLine(x0, x1, y0, c);
  const uint32_t* first = reinterpret_cast<const uint32_t*>(image_->constScanLine(y0)) + x0;
  for (int y = y0 + 1; y < y1; ++y)
    std::memcpy(reinterpret_cast<uint32_t*>(image_->scanLine(y)) + x0, first, static_cast<size_t>(x1 - x0) * 4);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (Pen.Style == TPenStyle::Clear) {
    // Without a pen the box loses its right and bottom pixel, as on Windows.
    FillRect({left, top, right - 1, bottom - 1});
    return;
  }
  int w = std::max(1, Pen.Width);
  FillRect({left + w, top + w, right - w, bottom - w});
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (x < left + w || x >= right - w || y < top + w || y >= bottom - w) Plot(x, y, ToArgb(Pen.Color));
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (Pen.Style == TPenStyle::Clear) --right, --bottom;  // as Rectangle
  if (right - left < 1 || bottom - top < 1) return;
  // A pixel belongs to the ellipse when its centre lies inside the ellipse that
  // touches the box's edges; the outline is what the ellipse shrunk by the pen
  // width leaves over.
  double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
  int w = Pen.Style == TPenStyle::Clear ? 0 : std::max(1, Pen.Width);
  auto inside = [&](int x, int y, double ax, double ay) {
    if (ax <= 0 || ay <= 0) return false;
    double u = (x + 0.5 - cx) / ax, v = (y + 0.5 - cy) / ay;
    return u * u + v * v <= 1.0 + 1e-9;
  };
  uint32_t brush = ToArgb(Brush.Color), pen = ToArgb(Pen.Color);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      if (!inside(x, y, rx, ry)) continue;
      bool inner = w == 0 || inside(x, y, rx - w, ry - w);
      if (!inner)
        Plot(x, y, pen);
      else if (Brush.Style == TBrushStyle::Solid && x >= 0 && y >= 0 && x < Width() && y < Height())
        reinterpret_cast<uint32_t*>(image_->scanLine(y))[x] = brush;
    }
}

void TCanvas::Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (Pen.Style == TPenStyle::Clear) --right, --bottom;  // as Ellipse
  if (right - left < 1 || bottom - top < 1) return;
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
  const int w = Pen.Style == TPenStyle::Clear ? 0 : std::max(1, Pen.Width);
  constexpr double kTwoPi = 6.283185307179586;
  // Angles counter-clockwise on the screen (y grows downwards), from 0 to 2 pi.
  auto angle = [&](double x, double y) {
    double a = std::atan2(-(y - cy), x - cx);
    return a < 0 ? a + kTwoPi : a;
  };
  const double a1 = angle(x1, y1);
  double sweep = angle(x2, y2) - a1;
  if (sweep <= 0) sweep += kTwoPi;
  auto inSweep = [&](double x, double y) {
    double d = angle(x, y) - a1;
    if (d < 0) d += kTwoPi;
    return d <= sweep + 1e-9;
  };
  auto inside = [&](int x, int y, double ax, double ay) {
    if (ax <= 0 || ay <= 0) return false;
    double u = (x + 0.5 - cx) / ax, v = (y + 0.5 - cy) / ay;
    return u * u + v * v <= 1.0 + 1e-9;
  };
  uint32_t brush = ToArgb(Brush.Color), pen = ToArgb(Pen.Color);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      if (!inside(x, y, rx, ry) || !inSweep(x + 0.5, y + 0.5)) continue;
      bool inner = w == 0 || inside(x, y, rx - w, ry - w);
      if (!inner)
        Plot(x, y, pen);
      else if (Brush.Style == TBrushStyle::Solid && x >= 0 && y >= 0 && x < Width() && y < Height())
        reinterpret_cast<uint32_t*>(image_->scanLine(y))[x] = brush;
    }
  if (w == 0) return;
  // The two radials, from the centre to where each meets the ellipse.
  TPoint keep = pen_pos_;
  for (auto [px, py] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
    double a = angle(px, py);
    int ex = std::clamp(static_cast<int>(std::floor(cx + std::cos(a) * (rx - 0.5))), left, right - 1);
    int ey = std::clamp(static_cast<int>(std::floor(cy - std::sin(a) * (ry - 0.5))), top, bottom - 1);
    MoveTo(static_cast<int>(std::floor(cx)), static_cast<int>(std::floor(cy)));
    LineTo(ex, ey);
    PenDot(ex, ey);
  }
  pen_pos_ = keep;
}

int TCanvas::DrawText(const TRect* clip, int x, int y, const QString& s) {
  const QFont& f = CachedFont();
  const QFontMetrics& fm = CachedMetrics();
  QPainter painter(image_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  if (clip) painter.setClipRect(QRect(clip->Left, clip->Top, clip->Width(), clip->Height()));
  int width = -1;
  if (Brush.Style == TBrushStyle::Solid) {
    width = fm.horizontalAdvance(s);
    painter.fillRect(QRect(x, y, width, fm.height()), ToQColor(Brush.Color));
  }
  painter.setFont(f);
  painter.setPen(ToQColor(Font.Color));
  painter.drawText(QPoint(x, y + fm.ascent()), s);
  return width;
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  int width = 0;
  if (!text.empty()) {
    // Measured once: the background box and the pen's next place are one width.
    const QString s = ToText(text);
    width = DrawText(nullptr, x, y, s);
    if (width < 0) width = CachedMetrics().horizontalAdvance(s);
  }
  pen_pos_ = {x + width, y};
}

void TCanvas::TextRect(const TRect& clip, int x, int y, std::string_view text) {
  if (!text.empty()) DrawText(&clip, x, y, ToText(text));
}

int TCanvas::TextWidth(std::string_view text) const { return CachedMetrics().horizontalAdvance(ToText(text)); }

int TCanvas::TextHeight(std::string_view) const { return CachedMetrics().height(); }

int TCanvas::CharWidth(std::string_view ch) const {
  const QString text = ToText(ch);
  // One UTF-16 unit: its advance, without laying a text out for it.
  if (text.size() == 1) return CachedMetrics().horizontalAdvance(text[0]);
  return CachedMetrics().horizontalAdvance(text);
}

void TCanvas::Draw(int x, int y, const QImage& src) {
  QImage s = src.format() == QImage::Format_RGB32 ? src : src.convertToFormat(QImage::Format_RGB32);
  QImage keep = s;  // holds the data while a temporary canvas reads it
  TCanvas sc(&keep);
  BitBlt(*this, x, y, keep.width(), keep.height(), &sc, 0, 0, kSrcCopy);
}

TBitmap::TBitmap(int width, int height) : image_(MakeImage(width, height)), canvas_(&image_) {}

void TBitmap::SetSize(int width, int height) { image_ = MakeImage(width, height); }

void TBitmap::SetSize(int width, int height, TColor fill) { image_ = MakeImage(width, height, fill); }

QImage MakeImage(int width, int height, TColor fill) {
  QImage img(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
  img.fill(ToArgb(fill));
  return img;
}

TSurface TCanvas::Surface() {
  TSurface s;
  s.Bits = reinterpret_cast<uint32_t*>(image_->bits());
  s.Stride = image_->bytesPerLine() / 4;
  s.Width = image_->width();
  s.Height = image_->height();
  return s;
}

namespace {
constexpr bool UsesSource(uint32_t idx) { return ((idx & 0xCC) >> 2) != (idx & 0x33); }
constexpr bool UsesPattern(uint32_t idx) { return ((idx & 0xF0) >> 4) != (idx & 0x0F); }
// Clips one axis of a block to [0, limit), moving the other side's start along.
inline void Clip(int& pos, int& other, int& len, int limit) {
  if (pos < 0) {
    other -= pos;
    len += pos;
    pos = 0;
  }
  len = std::min(len, limit - pos);
}
}  // namespace

void BitBlt(TCanvas& dst, int x, int y, int w, int h, const TCanvas* src, int sx, int sy, uint32_t rop) {
  const uint32_t idx = (rop >> 16) & 0xFF;
  if (UsesSource(idx) && !src) return;
  const uint32_t brush = UsesPattern(idx) ? Argb(dst.Brush.Color) : 0;
  TSurface d = dst.Surface();
  if (!UsesSource(idx)) {
    BitBlt(d, x, y, w, h, nullptr, sx, sy, rop, brush);
    return;
  }
  if (src->Image() == dst.Image()) {
    // Same image: read from a copy, so overlapping blocks come out right.
    Clip(sx, x, w, d.Width);
    Clip(sy, y, h, d.Height);
    if (w <= 0 || h <= 0) return;
    QImage tmp = src->Image()->copy(sx, sy, w, h);
    TSurface t{reinterpret_cast<uint32_t*>(tmp.bits()), tmp.bytesPerLine() / 4, tmp.width(), tmp.height()};
    BitBlt(d, x, y, w, h, &t, 0, 0, rop, brush);
    return;
  }
  const QImage* si = src->Image();
  TSurface s{const_cast<uint32_t*>(reinterpret_cast<const uint32_t*>(si->constBits())), si->bytesPerLine() / 4,
             si->width(), si->height()};
  BitBlt(d, x, y, w, h, &s, sx, sy, rop, brush);
}

void BitBlt(const TSurface& dst, int x, int y, int w, int h, const TSurface* src, int sx, int sy, uint32_t rop,
            uint32_t brush) {
  const uint32_t idx = (rop >> 16) & 0xFF;
  const bool usesSrc = UsesSource(idx);
  if (usesSrc && !src) return;
  Clip(x, sx, w, dst.Width);
  Clip(y, sy, h, dst.Height);
  const uint32_t* sbits = nullptr;
  qsizetype sstride = 0;
  if (usesSrc) {
    Clip(sx, x, w, src->Width);
    Clip(sy, y, h, src->Height);
    sstride = src->Stride;
    if (w > 0 && h > 0) sbits = src->Bits + sy * sstride + sx;
  }
  if (w <= 0 || h <= 0) return;
  const qsizetype dstride = dst.Stride;
  uint32_t* d = dst.Bits + y * dstride + x;
  const uint32_t p = brush | kOpaque;
  switch (idx) {
    // Pixels of a canvas are opaque, so these keep the alpha byte as it is.
    case 0xCC:
      for (int row = 0; row < h; ++row) std::memcpy(d + row * dstride, sbits + row * sstride, w * sizeof(uint32_t));
      return;
    case 0x88: Rows<true>(d, dstride, sbits, sstride, w, h, [](uint32_t s, uint32_t dd) { return s & dd; }); return;
    case 0xEE: Rows<true>(d, dstride, sbits, sstride, w, h, [](uint32_t s, uint32_t dd) { return s | dd; }); return;
    case 0xBB: Rows(d, dstride, sbits, sstride, w, h, [](uint32_t s, uint32_t dd) { return ~s | dd; }); return;
    case 0x22: Rows(d, dstride, sbits, sstride, w, h, [](uint32_t s, uint32_t dd) { return ~s & dd; }); return;
    case 0x66: Rows(d, dstride, sbits, sstride, w, h, [](uint32_t s, uint32_t dd) { return s ^ dd; }); return;
    case 0x33: Rows(d, dstride, sbits, sstride, w, h, [](uint32_t s, uint32_t) { return ~s; }); return;
    case 0xEA: Rows(d, dstride, sbits, sstride, w, h, [p](uint32_t s, uint32_t dd) { return (p & s) | dd; }); return;
    case 0xF0: RowsD(d, dstride, w, h, [p](uint32_t) { return p; }); return;
    case 0x00: RowsD(d, dstride, w, h, [](uint32_t) { return 0u; }); return;
    case 0xFF: RowsD(d, dstride, w, h, [](uint32_t) { return ~0u; }); return;
    case 0x55: RowsD(d, dstride, w, h, [](uint32_t dd) { return ~dd; }); return;
    case 0x5A: RowsD(d, dstride, w, h, [p](uint32_t dd) { return p ^ dd; }); return;
    default: break;
  }
  // Any other operation: the OR of the minterms its index byte selects, with the
  // brush folded in beforehand.
  uint32_t m[4];  // by (S, D): the bits for which the minterm with that S and D is set
  for (int sd = 0; sd < 4; ++sd) {
    uint32_t with = ((idx >> (4 + sd)) & 1) ? p : 0;    // P = 1
    uint32_t without = ((idx >> sd) & 1) ? ~p : 0;      // P = 0
    m[sd] = with | without;
  }
  auto any = [m](uint32_t s, uint32_t dd) {
    return (m[0] & ~s & ~dd) | (m[1] & ~s & dd) | (m[2] & s & ~dd) | (m[3] & s & dd);
  };
  if (usesSrc)
    Rows(d, dstride, sbits, sstride, w, h, any);
  else
    RowsD(d, dstride, w, h, [any](uint32_t dd) { return any(0, dd); });
}

}  // namespace platform
