#include "gamewindow/markerglyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace bax {

namespace {

// Drawn on a 16 x 16 grid; other sizes scale it.
constexpr int kGrid = 16;

const QColor kInk(0x20, 0x28, 0x38);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kPaper(0xF8, 0xF8, 0xF0);

// A small letter tile with a chevron beside it pointing the way the letters go.
void Paint(QPainter& p, TMarkerGlyph g) {
  const bool up = g == TMarkerGlyph::Ascending;
  // The tile, on the side the letters come from.
  const QRectF tile(up ? 1.5 : 7.5, 3.5, 7, 9);
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRoundedRect(tile, 1.5, 1.5);
  QPainterPath a;  // a small "A" on the tile
  a.moveTo(tile.left() + 1.8, tile.bottom() - 1.5);
  a.lineTo(tile.center().x(), tile.top() + 1.5);
  a.lineTo(tile.right() - 1.8, tile.bottom() - 1.5);
  a.moveTo(tile.left() + 2.8, tile.bottom() - 3.6);
  a.lineTo(tile.right() - 2.8, tile.bottom() - 3.6);
  p.setPen(QPen(kNavy, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(a);
  // The chevron.
  const double x = up ? 11.0 : 5.0, dir = up ? 1.0 : -1.0;
  QPainterPath c;
  c.moveTo(x - 1.8 * dir, 4.5);
  c.lineTo(x + 1.8 * dir, 8.0);
  c.lineTo(x - 1.8 * dir, 11.5);
  p.setPen(QPen(kNavy, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(c);
}

}  // namespace

QPixmap MarkerGlyphPicture(TMarkerGlyph g, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(double(size) / kGrid, double(size) / kGrid);
  Paint(p, g);
  return pm;
}

const QIcon& MarkerGlyph(TMarkerGlyph g) {
  // Kept for the run (never freed after the application has gone).
  static auto* up = new QIcon;
  static auto* down = new QIcon;
  QIcon& icon = g == TMarkerGlyph::Ascending ? *up : *down;
  if (icon.isNull()) {
    icon.addPixmap(MarkerGlyphPicture(g, kGrid));
    icon.addPixmap(MarkerGlyphPicture(g, 2 * kGrid));
  }
  return icon;
}

}  // namespace bax
