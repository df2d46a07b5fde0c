/*
 * Drives a platform timer from three settings: each change calls UpdateTimer, which stops the
 * timer and restarts it only with a nonzero interval, enabled and a handler set; ticks reach the
 * handler through Timer.
 */
#include "foundation/timerex.h"

#include <climits>

namespace bax {

TTimerEx::TTimerEx() : timer_(platform::CurrentClock().CreateTimer()) {
  timer_->SetName("TTimerEx");
  timer_->OnTimer = [this] { Timer(); };
  UpdateTimer();
}

TTimerEx::~TTimerEx() {
  enabled_ = false;
  UpdateTimer();
}

void TTimerEx::SetEnabled(bool on) {
  // Only a change restarts the count, so callers may repeat the same value.
  if (on == enabled_) return;
  enabled_ = on;
  UpdateTimer();
}

void TTimerEx::SetInterval(unsigned ms) {
  if (ms == interval_) return;
  interval_ = ms;
  UpdateTimer();
}

void TTimerEx::SetOnTimer(std::function<void()> handler) {
  on_timer_ = std::move(handler);
  UpdateTimer();
}

void TTimerEx::Timer() {
  if (enabled_ && on_timer_) on_timer_();
}

void TTimerEx::UpdateTimer() {
  timer_->SetEnabled(false);
  if (interval_ == 0 || !enabled_ || !on_timer_) return;
  // The platform timer takes an int, so an interval above INT_MAX, such as 3000000000, runs at
  // INT_MAX.
  timer_->SetInterval(static_cast<int>(interval_ > INT_MAX ? INT_MAX : interval_));
  timer_->SetEnabled(true);
}

}  // namespace bax
