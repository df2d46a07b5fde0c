#include "platform/wheelrows.h"

#include <QWheelEvent>

namespace platform {

int WheelRows::Take(const QWheelEvent& e) {
  // A notch is 120 eighths of a degree; one row is a third of that.
  constexpr int kPerRow = 120 / kRowsPerNotch;
  // A turn the other way starts afresh.
  const int delta = e.angleDelta().y();
  if ((delta > 0 && rest_ < 0) || (delta < 0 && rest_ > 0)) rest_ = 0;
  rest_ += delta;
  const int rows = rest_ / kPerRow;
  rest_ -= rows * kPerRow;
  return -rows;
}

}  // namespace platform
