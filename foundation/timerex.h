// The timer component of the animated picture control. Ticks come from a
// window-style timer on the GUI thread (platform::Timer, so tests drive it with the
// fake clock).
#pragma once

#include <functional>
#include <memory>

#include "platform/clock.h"

namespace bax {

class TTimerEx {
 public:
  TTimerEx();
  ~TTimerEx();
  TTimerEx(const TTimerEx&) = delete;
  TTimerEx& operator=(const TTimerEx&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  const std::function<void()>& OnTimer() const { return on_timer_; }
  void SetOnTimer(std::function<void()> handler);

  // Fires OnTimer when enabled and assigned.
  void Timer();
  // Restarts (or stops) the underlying timer from the current settings.
  void UpdateTimer();

 private:
  bool enabled_ = true;
  unsigned interval_ = 1000;
  std::function<void()> on_timer_;
  std::unique_ptr<platform::Timer> timer_;
};

}  // namespace bax
