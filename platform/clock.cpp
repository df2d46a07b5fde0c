/*
 * Keeps the time of day and drives the timers. The Timer setters report each change to Restart.
 * RealClock and RealTimer follow real time through QTimer. Each FakeTimer registers with its
 * FakeClock, which fires it only inside Advance or Jump. CurrentClock hands out the installed
 * clock, or else one shared real clock.
 */
#include "platform/clock.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/unasked.h"

namespace platform {

void Timer::SetInterval(int ms) {
  interval_ = ms;
  Restart();
}

void Timer::SetEnabled(bool on) {
  enabled_ = on;
  Restart();
}

namespace {

int64_t MonoNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class RealTimer : public Timer {
 public:
  RealTimer() {
    qt_.setTimerType(Qt::PreciseTimer);
    // A dialog the handler must wait on runs after it (AfterHandler).
    QObject::connect(&qt_, &QTimer::timeout, [this] {
      HandlerScope handler;
      Fire();
    });
  }
  void SetName(const char* name) override { qt_.setObjectName(QString::fromLatin1(name)); }

 protected:
  // Stops the QTimer before the test, so disabling or a zero interval leaves it stopped, and any
  // change restarts the full interval.
  void Restart() override {
    qt_.stop();
    if (Active()) qt_.start(Interval());
  }

 private:
  QTimer qt_;
};

}  // namespace

RealClock::RealClock() : start_mono_ns_(MonoNs()) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // E.g. 13:05:07.250 local gives ((13*60+5)*60+7)*1000+250 = 47,107,250.
  start_tick_ = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000LL + ms;
}

int64_t RealClock::NowTick() const {
  int64_t elapsed_ms = (MonoNs() - start_mono_ns_) / 1'000'000;
  // The modulo wraps past midnight: a start at 86,399,000 plus 2,000 ms elapsed reads 1,000.
  return (start_tick_ + elapsed_ms) % kMsPerDay;
}

std::unique_ptr<Timer> RealClock::CreateTimer() { return std::make_unique<RealTimer>(); }

class FakeTimer : public Timer {
 public:
  explicit FakeTimer(FakeClock* clock) : clock_(clock) { clock_->Attach(this); }
  ~FakeTimer() override {
    // A null clock_ means the clock died first and has already let go of this timer.
    if (clock_) clock_->Detach(this);
  }

 protected:
  void Restart() override {
    // Counts from the clock's current Elapsed; with no clock, due_ stays as it was.
    if (clock_) due_ = clock_->Elapsed() + Interval();
  }

 private:
  friend class FakeClock;
  FakeClock* clock_;
  int64_t due_ = 0;
};

// Folds any tick into one day, so -1 becomes 86,399,999.
FakeClock::FakeClock(int64_t tick) : base_(((tick % kMsPerDay) + kMsPerDay) % kMsPerDay) {}

FakeClock::~FakeClock() {
  for (FakeTimer* t : timers_) t->clock_ = nullptr;
}

int64_t FakeClock::NowTick() const { return (base_ + elapsed_) % kMsPerDay; }

std::unique_ptr<Timer> FakeClock::CreateTimer() { return std::make_unique<FakeTimer>(this); }

void FakeClock::Set(int64_t tick) {
  int64_t want = ((tick % kMsPerDay) + kMsPerDay) % kMsPerDay;
  // Picks base_ so that NowTick shows the wanted tick at once. E.g. want 1,000 with elapsed 5,000
  // gives base 86,396,000.
  base_ = ((want - elapsed_) % kMsPerDay + kMsPerDay) % kMsPerDay;
}

void FakeClock::Advance(int64_t ms) {
  const int64_t target = elapsed_ + std::max<int64_t>(ms, 0);
  for (;;) {
    // A handler may create, delete or restart timers: look again after every firing.
    FakeTimer* next = nullptr;
    for (FakeTimer* t : timers_) {
      // The strict comparison fires the earliest-attached timer first on equal due times.
      if (t->Active() && t->due_ <= target && (!next || t->due_ < next->due_)) next = t;
    }
    if (!next) break;
    elapsed_ = std::max(elapsed_, next->due_);
    // Repeats from its own firing time. A 1,000 ms timer due at 1,000 fires at 1,000 and 2,000
    // during Advance(2500).
    next->due_ = elapsed_ + next->Interval();
    HandlerScope handler;
    next->Fire();
  }
  // A handler that ran the clock on in a nested loop (a dialog left open) keeps its time.
  elapsed_ = std::max(elapsed_, target);
}

void FakeClock::Jump(int64_t ms) {
  const int64_t target = elapsed_ + std::max<int64_t>(ms, 0);
  std::vector<FakeTimer*> due;
  for (FakeTimer* t : timers_)
    if (t->Active() && t->due_ <= target) due.push_back(t);
  std::stable_sort(due.begin(), due.end(), [](const FakeTimer* a, const FakeTimer* b) { return a->due_ < b->due_; });
  // Every due timer fires at the target time. A 1,000 ms timer due at 1,000 fires once on
  // Jump(3500) and is next due at 4,500.
  elapsed_ = target;
  for (FakeTimer* t : due) {
    // A handler may have deleted, stopped or restarted a later one.
    if (std::find(timers_.begin(), timers_.end(), t) == timers_.end() || !t->Active() || t->due_ > target) continue;
    t->due_ = elapsed_ + t->Interval();
    HandlerScope handler;
    t->Fire();
  }
}

int64_t FakeClock::NextDue() const {
  int64_t due = -1;
  for (const FakeTimer* t : timers_)
    if (t->Active() && (due < 0 || t->due_ < due)) due = t->due_;
  return due;
}

void FakeClock::Attach(FakeTimer* t) { timers_.push_back(t); }

void FakeClock::Detach(FakeTimer* t) { timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end()); }

namespace {
Clock* g_clock = nullptr;
}

Clock& CurrentClock() {
  if (g_clock) return *g_clock;
  // Built on first use with no clock installed, fixing its start time then.
  static RealClock real;
  return real;
}

void SetCurrentClock(Clock* clock) { g_clock = clock; }

}  // namespace platform
