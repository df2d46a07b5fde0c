// Time of day in milliseconds since midnight, and the timers that run on it.
// Components take both from CurrentClock(), so tests swap in a FakeClock and
// drive every timer by advancing it by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

constexpr int64_t kMsPerDay = 86'400'000;

class Timer {
 public:
  virtual ~Timer() = default;

  int Interval() const { return interval_; }
  bool Enabled() const { return enabled_; }
  // As with a window timer, setting either restarts the count from now.
  void SetInterval(int ms);
  void SetEnabled(bool on);

  std::function<void()> OnTimer;
  // A name for looking at a running program (a profiler, an event probe).
  virtual void SetName(const char* name) { (void)name; }

 protected:
  // Called whenever the timer should (re)start or stop: Active() tells which.
  virtual void Restart() = 0;
  bool Active() const { return enabled_ && interval_ > 0; }
  void Fire() {
    if (OnTimer) OnTimer();
  }

 private:
  int interval_ = 1000;
  bool enabled_ = false;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since midnight, 0 to 86,399,999.
  virtual int64_t NowTick() const = 0;
  virtual std::unique_ptr<Timer> CreateTimer() = 0;
};

// The real clock: the time of day at start-up plus a monotonic elapsed time,
// so a jump of the wall clock never charges a game clock. Timers are QTimers.
class RealClock : public Clock {
 public:
  RealClock();
  int64_t NowTick() const override;
  std::unique_ptr<Timer> CreateTimer() override;

 private:
  int64_t start_tick_;
  int64_t start_mono_ns_;
};

class FakeTimer;

// A clock for tests: stands still until advanced; Advance fires every due timer
// in time order, each with the clock set to its own due time.
class FakeClock : public Clock {
 public:
  explicit FakeClock(int64_t tick = 0);
  ~FakeClock() override;
  int64_t NowTick() const override;
  std::unique_ptr<Timer> CreateTimer() override;

  void Set(int64_t tick);  // jumps without firing timers
  void Advance(int64_t ms);
  // Moves on at once, as the real clock does across a stop or a machine's
  // sleep: each timer that fell due meanwhile fires once, at the new time, in
  // the order they fell due.
  void Jump(int64_t ms);
  // Milliseconds since the clock was made (never wraps).
  int64_t Elapsed() const { return elapsed_; }
  // When the next enabled timer is due (on the Elapsed scale); -1 when none is.
  int64_t NextDue() const;

 private:
  friend class FakeTimer;
  void Attach(FakeTimer* t);
  void Detach(FakeTimer* t);

  int64_t base_;
  int64_t elapsed_ = 0;
  std::vector<FakeTimer*> timers_;
};

// The clock that components use; the real one unless a test installed another.
Clock& CurrentClock();
// Installs a clock (nullptr restores the real one). The caller keeps ownership.
void SetCurrentClock(Clock* clock);

inline int64_t NowTick() { return CurrentClock().NowTick(); }

// Milliseconds from `from` to `to` on the day's clock; a negative span gains a day,
// so a span across midnight counts correctly.
inline int64_t TickSpan(int64_t from, int64_t to) {
  int64_t d = to - from;
  return d < 0 ? d + kMsPerDay : d;
}

// Installs a FakeClock for the lifetime of the object.
class ScopedFakeClock {
 public:
  explicit ScopedFakeClock(int64_t tick = 0) : clock_(tick) { SetCurrentClock(&clock_); }
  ~ScopedFakeClock() { SetCurrentClock(nullptr); }
  FakeClock& operator*() { return clock_; }
  FakeClock* operator->() { return &clock_; }

 private:
  FakeClock clock_;
};

}  // namespace platform
