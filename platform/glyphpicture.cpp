/*
 * Paints the caller's drawing onto a transparent square pixmap through an antialiased painter
 * scaled from grid units to pixels.
 */
#include "platform/glyphpicture.h"

#include <QPainter>

namespace platform {

QPixmap GlyphPicture(int size, int grid, const std::function<void(QPainter&)>& paint) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // With size 32 and grid 16, each grid unit covers two pixels.
  p.scale(double(size) / grid, double(size) / grid);
  paint(p);
  return pm;
}

}  // namespace platform
