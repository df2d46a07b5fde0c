#include "platform/clock.h"

#include "platform/unasked.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

using platform::FakeClock;
using platform::kMsPerDay;

TEST(FakeClock, TicksWrapAtMidnight) {
  FakeClock c(kMsPerDay - 100);
  c.Advance(150);
  EXPECT_EQ(c.NowTick(), 50);
  EXPECT_EQ(c.Elapsed(), 150);
  EXPECT_EQ(platform::TickSpan(kMsPerDay - 100, 50), 150);
  EXPECT_EQ(platform::TickSpan(50, 80), 30);
  c.Set(1000);
  EXPECT_EQ(c.NowTick(), 1000);
}

TEST(FakeTimer, FiresAtItsIntervalInTimeOrder) {
  FakeClock c(0);
  auto a = c.CreateTimer(), b = c.CreateTimer();
  std::vector<std::pair<char, int64_t>> fired;
  a->OnTimer = [&] { fired.push_back({'a', c.NowTick()}); };
  b->OnTimer = [&] { fired.push_back({'b', c.NowTick()}); };
  a->SetInterval(200);
  b->SetInterval(300);
  a->SetEnabled(true);
  b->SetEnabled(true);
  c.Advance(650);
  std::vector<std::pair<char, int64_t>> want{{'a', 200}, {'b', 300}, {'a', 400}, {'a', 600}, {'b', 600}};
  EXPECT_EQ(fired, want);
  EXPECT_EQ(c.NowTick(), 650);
}

// Across a stop each timer that fell due fires once, at the new time, in the
// order they fell due; one a handler stops meanwhile does not; afterwards they
// keep their intervals from there.
TEST(FakeTimer, AJumpFiresEachDueTimerOnceAtTheNewTime) {
  FakeClock c(0);
  auto a = c.CreateTimer(), b = c.CreateTimer(), d = c.CreateTimer(), late = c.CreateTimer();
  std::vector<std::pair<char, int64_t>> fired;
  a->OnTimer = [&] { fired.push_back({'a', c.NowTick()}); };
  b->OnTimer = [&] {
    fired.push_back({'b', c.NowTick()});
    d->SetEnabled(false);
  };
  d->OnTimer = [&] { fired.push_back({'d', c.NowTick()}); };
  late->OnTimer = [&] { fired.push_back({'l', c.NowTick()}); };
  a->SetInterval(500);
  b->SetInterval(200);
  d->SetInterval(700);
  late->SetInterval(20000);
  for (auto* t : {a.get(), b.get(), d.get(), late.get()}) t->SetEnabled(true);
  c.Jump(10000);
  EXPECT_EQ(fired, (std::vector<std::pair<char, int64_t>>{{'b', 10000}, {'a', 10000}}));
  fired.clear();
  c.Advance(500);
  EXPECT_EQ(fired, (std::vector<std::pair<char, int64_t>>{{'b', 10200}, {'b', 10400}, {'a', 10500}}));
}

TEST(FakeTimer, IntervalZeroAndDisabledNeverFire) {
  FakeClock c;
  auto t = c.CreateTimer();
  int n = 0;
  t->OnTimer = [&] { ++n; };
  t->SetInterval(0);
  t->SetEnabled(true);
  c.Advance(10'000);
  EXPECT_EQ(n, 0);
  t->SetInterval(100);
  t->SetEnabled(false);
  c.Advance(10'000);
  EXPECT_EQ(n, 0);
}

TEST(FakeTimer, SettingIntervalRestartsTheCount) {
  FakeClock c;
  auto t = c.CreateTimer();
  std::vector<int64_t> at;
  t->OnTimer = [&] { at.push_back(c.Elapsed()); };
  t->SetInterval(250);
  t->SetEnabled(true);
  c.Advance(250);
  // A handler that changes the interval, as the main timer does after its first tick.
  t->OnTimer = [&] {
    at.push_back(c.Elapsed());
    t->SetInterval(200);
  };
  c.Advance(150);
  t->SetInterval(100);  // restarts from 400
  c.Advance(350);
  std::vector<int64_t> want{250, 500, 700};
  EXPECT_EQ(at, want);
}

TEST(FakeTimer, HandlerMayDisableAndDeleteTimers) {
  FakeClock c;
  auto a = c.CreateTimer();
  auto b = c.CreateTimer();
  int bn = 0;
  a->SetInterval(100);
  b->SetInterval(100);
  a->OnTimer = [&] { b.reset(); };
  b->OnTimer = [&] { ++bn; };
  a->SetEnabled(true);
  b->SetEnabled(true);
  c.Advance(1000);
  EXPECT_EQ(bn, 0);
}

TEST(CurrentClock, ScopedFakeClockIsUsedThenReleased) {
  {
    platform::ScopedFakeClock fake(12345);
    EXPECT_EQ(platform::NowTick(), 12345);
    fake->Advance(5);
    EXPECT_EQ(platform::NowTick(), 12350);
  }
  int64_t real = platform::NowTick();
  EXPECT_GE(real, 0);
  EXPECT_LT(real, kMsPerDay);
}

namespace platform {
namespace {

// A real timer whose tick switches it off while it runs (as the main timer's
// does) and asks for a dialog to wait on: the dialog comes after the tick, and
// the timer keeps ticking while it is up.
TEST(RealTimer, ADialogItsHandlerPutsOffComesAfterTheTickAndTheTimerGoesOn) {
  RealClock real;
  auto timer = real.CreateTimer();
  int ticks = 0, ticksWhileUp = -1;
  bool inside = true;
  timer->OnTimer = [&] {
    timer->SetEnabled(false);
    if (++ticks == 1)
      AfterHandler([&] {
        inside = InHandler();
        QDialog dialog;
        QTimer::singleShot(300, &dialog, [&] {
          ticksWhileUp = ticks;
          dialog.done(0);
        });
        const int before = ticks;
        dialog.exec();
        ticksWhileUp -= before;
      });
    timer->SetEnabled(true);
  };
  timer->SetInterval(20);
  timer->SetEnabled(true);
  QElapsedTimer since;
  since.start();
  while (ticksWhileUp < 0 && since.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_FALSE(inside);
  EXPECT_GE(ticksWhileUp, 3) << "the timer stood still while the dialog was up";
}

}  // namespace
}  // namespace platform
