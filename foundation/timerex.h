// The timer component of the animated picture control. Ticks always come from a
// window-style timer on the GUI thread (platform::Timer, so tests drive it with the
// fake clock). The worker-thread mode is not built: `Threaded`, `ThreadPriority`
// and `ThreadSafe` are kept as settings only, and with them on the ticks still
// arrive on the GUI thread, which is what a worker that hands each tick to the GUI
// thread gives anyway.
#pragma once

#include <functional>
#include <memory>

#include "platform/clock.h"

namespace bax {

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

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
  bool Threaded() const { return threaded_; }
  void SetThreaded(bool on);
  TThreadPriority ThreadPriority() const { return priority_; }
  void SetThreadPriority(TThreadPriority p);
  bool ThreadSafe() const { return thread_safe_; }
  void SetThreadSafe(bool on) { thread_safe_ = on; }
  const std::function<void()>& OnTimer() const { return on_timer_; }
  void SetOnTimer(std::function<void()> handler);

  // Fires OnTimer when enabled and assigned.
  void Timer();
  // Restarts (or stops) the underlying timer from the current settings.
  void UpdateTimer();

 private:
  bool enabled_ = true;
  unsigned interval_ = 1000;
  bool threaded_ = true;
  bool thread_safe_ = false;
  TThreadPriority priority_ = TThreadPriority::tpNormal;
  std::function<void()> on_timer_;
  std::unique_ptr<platform::Timer> timer_;
};

}  // namespace bax
