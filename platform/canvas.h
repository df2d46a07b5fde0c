// A small raster canvas over a 32-bit QImage, with the drawing model the
// client's widgets are written against: solid brushes and pens, bit-block
// transfers by ternary raster operation, text placed by its top-left corner.
// Everything is pixel exact (no antialiasing), so drawing is testable pixel by
// pixel. Shapes exclude their right and bottom edge, lines their end point.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"

namespace platform {

// Raster operation codes: bits 16..23 are the operation's truth table.
constexpr uint32_t kBlackness = 0x00000042;
constexpr uint32_t kNotSrcErase = 0x001100A6;
constexpr uint32_t kNotSrcCopy = 0x00330008;
constexpr uint32_t kSrcErase = 0x00440328;
constexpr uint32_t kDstInvert = 0x00550009;
constexpr uint32_t kPatInvert = 0x005A0049;
constexpr uint32_t kSrcInvert = 0x00660046;
constexpr uint32_t kSrcAnd = 0x008800C6;
constexpr uint32_t kMergePaint = 0x00BB0226;
constexpr uint32_t kMergeCopy = 0x00C000CA;
constexpr uint32_t kSrcCopy = 0x00CC0020;
constexpr uint32_t kSrcPaint = 0x00EE0086;
constexpr uint32_t kPatCopy = 0x00F00021;
constexpr uint32_t kPatPaint = 0x00FB0A09;
constexpr uint32_t kWhiteness = 0x00FF0062;
constexpr uint32_t kDSna = 0x00220326;  // destination AND NOT source
constexpr uint32_t kDPSao = 0x00EA02E9;  // destination OR (brush AND source)

// The result of a ternary operation on one bit: bit (P*4 + S*2 + D) of the index byte.
constexpr bool RopBit(uint32_t rop, bool p, bool s, bool d) {
  return (rop >> (16 + (p ? 4 : 0) + (s ? 2 : 0) + (d ? 1 : 0))) & 1;
}

struct TPoint {
  int X = 0;
  int Y = 0;
};

// Left/top inclusive, right/bottom exclusive.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

enum class TBrushStyle { Solid, Clear };
enum class TPenStyle { Solid, Clear };
// Copy paints the pen colour, Xor combines it with what is there, Not inverts.
enum class TPenMode { Copy, Xor, Not };

// The raw pixels of an image, as the drawing calls see them: taken once for a
// run of transfers, valid while the image is neither resized nor copied from.
struct TSurface {
  uint32_t* Bits = nullptr;
  qsizetype Stride = 0;  // pixels from one row to the next
  int Width = 0;
  int Height = 0;
};

struct TBrush {
  TColor Color = kClWhite;
  TBrushStyle Style = TBrushStyle::Solid;
};

struct TPen {
  TColor Color = kClBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::Solid;
  TPenMode Mode = TPenMode::Copy;
};

struct TFont {
  std::string Name = "\xB1\xBC\xB8\xB2\xC3\xBC";  // "굴림체" in CP949
  int Size = 9;  // points, at 96 dpi
  TColor Color = kClBlack;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int PixelSize() const;
  QFont ToQFont() const;
  // Same face, size and style (the colour aside).
  bool SameShape(const TFont& o) const {
    return Name == o.Name && Size == o.Size && Bold == o.Bold && Italic == o.Italic && Underline == o.Underline;
  }
};

// The desktop family that stands in for a face name (CP949), by the face
// substitution table, as the one name of a QFont's families. The glyphs it
// lacks come from the faces the font configuration puts after it.
QStringList FontFamiliesFor(const std::string& faceName);

class TCanvas {
 public:
  // Draws on `image`, which must be Format_RGB32 and outlive the canvas.
  explicit TCanvas(QImage* image);
  TCanvas(const TCanvas& o);
  TCanvas& operator=(const TCanvas& o);
  ~TCanvas();

  TBrush Brush;
  TPen Pen;
  TFont Font;

  QImage* Image() const { return image_; }
  TSurface Surface();
  void SetImage(QImage* image) { image_ = image; }
  int Width() const { return image_->width(); }
  int Height() const { return image_->height(); }

  TColor Pixel(int x, int y) const;  // black outside the image

  // The pen position: LineTo draws from it to (x, y) without the end point.
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  TPoint PenPos() const { return pen_pos_; }
  void Polyline(const std::vector<TPoint>& points);

  // Brush only, no outline.
  void FillRect(const TRect& r);
  // Pen outline and brush interior, both inside [left, right) x [top, bottom).
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  // The wedge of the ellipse in the box that runs counter-clockwise from the radial
  // through (x1, y1) to the radial through (x2, y2): brush inside, pen on its arc and
  // both radials. Equal start and end points give no wedge.
  void Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);

  // CP949 text with its top-left at (x, y): the background box in the brush
  // colour unless the brush is clear, the glyphs in the font colour.
  void TextOut(int x, int y, std::string_view text);
  // As TextOut, clipped to `clip`.
  void TextRect(const TRect& clip, int x, int y, std::string_view text);
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;
  // The width of one character (one or two CP949 bytes) as TextWidth gives it.
  int CharWidth(std::string_view ch) const;

  // Copies the whole of `src` with its top-left at (x, y).
  void Draw(int x, int y, const QImage& src);

 private:
  void Plot(int x, int y, uint32_t argb);
  void HLine(int x0, int x1, int y, uint32_t argb);  // [x0, x1)
  void PenDot(int x, int y);
  void PenDot(int x, int y, uint32_t argb);
  // Gives the text's width when the background box needed it, -1 otherwise.
  int DrawText(const TRect* clip, int x, int y, const QString& text);

  const QFont& CachedFont() const;
  const QFontMetrics& CachedMetrics() const;

  QImage* image_;
  TPoint pen_pos_;
  // The Qt font of the last TFont used, since making one costs more than a glyph.
  mutable TFont cached_key_;
  mutable QFont cached_font_;
  mutable std::unique_ptr<QFontMetrics> cached_metrics_;
  mutable bool cached_valid_ = false;
};

// An off-screen image with its canvas, white when made.
class TBitmap {
 public:
  TBitmap(int width = 0, int height = 0);
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  void SetSize(int width, int height);  // contents become white
  void SetSize(int width, int height, TColor fill);
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }
  TCanvas& Canvas() { return canvas_; }

 private:
  QImage image_;
  TCanvas canvas_;
};

// Transfers a w x h block from `src` at (sx, sy) to `dst` at (x, y), each pixel
// bit computed from the brush colour of `dst` (P), the source (S) and the
// destination (D) by the operation's truth table. The block is clipped to both
// images; `src` may be null for operations that do not read it. Source and
// destination may be the same canvas if the blocks do not overlap.
void BitBlt(TCanvas& dst, int x, int y, int w, int h, const TCanvas* src, int sx, int sy, uint32_t rop);

// The same between raw surfaces, with the brush given as a pixel value. The
// blocks must not overlap.
void BitBlt(const TSurface& dst, int x, int y, int w, int h, const TSurface* src, int sx, int sy, uint32_t rop,
            uint32_t brush);

// A new Format_RGB32 image filled with one colour.
QImage MakeImage(int width, int height, TColor fill = kClWhite);

}  // namespace platform
