#include "gamewindow/markerglyphs.h"

#include "platform/glyphpicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <utility>

namespace bax {

namespace {

// Drawn on a 16 x 16 grid; other sizes scale it.
constexpr int kGrid = 16;

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kPaper(0xF8, 0xF8, 0xF0);

// Two chevrons pointing the way the letters go, over a soft shadow.
void Paint(QPainter& p, TMarkerGlyph g) {
  const bool up = g == TMarkerGlyph::Ascending;
  const double dir = up ? 1.0 : -1.0;
  for (const auto& [color, shift] : {std::pair{kPaper, 0.8}, std::pair{kNavy, 0.0}}) {
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    for (double x : {5.5, 10.5}) {
      QPainterPath c;
      c.moveTo(x - 2.5 * dir + shift, 3.5 + shift);
      c.lineTo(x + 2.5 * dir + shift, 8.0 + shift);
      c.lineTo(x - 2.5 * dir + shift, 12.5 + shift);
      p.drawPath(c);
    }
  }
}

}  // namespace

QPixmap MarkerGlyphPicture(TMarkerGlyph g, int size) {
  return platform::GlyphPicture(size, kGrid, [g](QPainter& p) { Paint(p, g); });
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
