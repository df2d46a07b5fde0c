/*
 * Places a stored window frame on the screens' available areas. PullOntoScreens picks a target
 * screen first by the largest overlap with the frame and, when nothing overlaps, by the squared
 * distance from the frame's top-left corner, then shrinks the frame to that screen and clamps it
 * inside. AvailableScreenAreas gathers the current screens' available geometry as the list to pass
 * in.
 */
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

long long Area(const QRect& r) { return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height(); }

}  // namespace

QRect PullOntoScreens(const QRect& frame, const QList<QRect>& screens) {
  const QRect* target = nullptr;
  long long most = 0;
  for (const QRect& s : screens) {
    if (s.isEmpty()) continue;
    if (s.contains(frame)) return frame;
    const long long shared = Area(s.intersected(frame));
    if (shared > most) {
      most = shared;
      target = &s;
    }
  }
  if (!target) {
    long long best = std::numeric_limits<long long>::max();
    for (const QRect& s : screens) {
      if (s.isEmpty()) continue;
      const long long d = Distance2(frame.topLeft(), s);
      if (d < best) {
        best = d;
        target = &s;
      }
    }
  }
  if (!target) return frame;
  const QSize size = frame.size().boundedTo(target->size());
  // In as far as it must: the edges that lie off the screen come to its edges.
  const int x = std::clamp(frame.left(), target->left(), target->right() + 1 - size.width());
  // As for x: bottom() + 1 - height is the lowest top edge that keeps the frame inside, so on a
  // screen spanning y 0 to 1079 a 600-high frame at y 900 moves up to 480.
  const int y = std::clamp(frame.top(), target->top(), target->bottom() + 1 - size.height());
  return QRect(QPoint(x, y), size);
}

QList<QRect> AvailableScreenAreas() {
  QList<QRect> out;
  for (QScreen* s : QGuiApplication::screens()) out.push_back(s->availableGeometry());
  return out;
}

}  // namespace platform
