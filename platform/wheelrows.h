// How far a mouse wheel moves a list or a text view: three rows a notch, as
// the desktop's own lists scroll. Touchpads and fine wheels send parts of a
// notch; they add up until a row is due, so slow turns scroll too.
#pragma once

class QWheelEvent;

namespace platform {

class WheelRows {
 public:
  // Rows to move towards the end (negative: towards the start) for this event.
  int Take(const QWheelEvent& e);
  static constexpr int kRowsPerNotch = 3;

 private:
  int rest_ = 0;  // eighths of a degree not yet turned into rows
};

}  // namespace platform
