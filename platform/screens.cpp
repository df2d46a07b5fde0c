#include "platform/screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <limits>

namespace platform {

namespace {

// Squared distance from a point to a rectangle (0 inside).
long long Distance2(const QPoint& p, const QRect& r) {
  const long long dx = p.x() < r.left() ? r.left() - p.x() : p.x() > r.right() ? p.x() - r.right() : 0;
  const long long dy = p.y() < r.top() ? r.top() - p.y() : p.y() > r.bottom() ? p.y() - r.bottom() : 0;
  return dx * dx + dy * dy;
}

}  // namespace

QPoint PullOntoScreens(const QRect& frame, const QList<QRect>& screens) {
  const QPoint corner = frame.topLeft();
  const QRect* nearest = nullptr;
  long long best = std::numeric_limits<long long>::max();
  for (const QRect& s : screens) {
    if (s.isEmpty()) continue;
    if (s.contains(corner)) return corner;
    const long long d = Distance2(corner, s);
    if (d < best) {
      best = d;
      nearest = &s;
    }
  }
  if (!nearest) return corner;
  // As far in as the frame fits; a frame larger than the screen keeps its
  // corner (and so its title bar) on the screen's top-left.
  const int x = std::max(nearest->left(), std::min(corner.x(), nearest->right() + 1 - frame.width()));
  const int y = std::max(nearest->top(), std::min(corner.y(), nearest->bottom() + 1 - frame.height()));
  return {x, y};
}

QList<QRect> AvailableScreenAreas() {
  QList<QRect> out;
  for (QScreen* s : QGuiApplication::screens()) out.push_back(s->availableGeometry());
  return out;
}

}  // namespace platform
