#include "gamewindow/gameclocks.h"

#include <algorithm>
#include <cmath>

#include "engine/codes.h"
#include "platform/clock.h"

namespace bax {
namespace {

constexpr int64_t kDayMs = 86'400'000;

bool AllLetters(std::string_view s, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (s[i] < 'A' || s[i] > 'Z') return false;
  return true;
}

}  // namespace

std::string SideClockCode(const TSideClock& C) {
  return IntToCode2(C.Used / 60) + IntToCode2(C.Used % 60) + IntToCode2(C.Period) + IntToCode2(C.Periods) +
         (C.InByoYomi ? "AA" : "BB");
}

bool ReadSideClockCode(std::string_view Code, TSideClock& C) {
  // Codes come from other clients and from files: a damaged one would wrap the fields.
  if (Code.size() < 9 || !AllLetters(Code, 0, 9)) return false;
  C.Used = static_cast<uint16_t>(Code2ToInt(Code.substr(0, 2)) * 60 + Code2ToInt(Code.substr(2, 2)));
  C.Period = static_cast<uint16_t>(Code2ToInt(Code.substr(4, 2)));
  C.Periods = static_cast<uint16_t>(Code2ToInt(Code.substr(6, 2)));
  C.InByoYomi = Code[8] == 'A';
  return true;
}

TGameClocks::TGameClocks() : timer_(platform::CurrentClock().CreateTimer()) {
  timer_->SetName("ClockTimer");
  timer_->SetInterval(kTickMs);
  timer_->SetEnabled(false);
  timer_->OnTimer = [this] { ClockTick(); };
}

TGameClocks::~TGameClocks() {
  timer_->OnTimer = nullptr;
  timer_->SetEnabled(false);
}

bool TGameClocks::TimerRunning() const { return timer_->Enabled(); }

void TGameClocks::StartTimer(bool On) {
  if (timer_->Enabled() != On) timer_->SetEnabled(On);
}

void TGameClocks::SetClock(TStone Stone, int MainTime, int Period, int Periods) {
  StartTimer(false);
  TSideClock& c = Stone == TStone::Black ? black_ : white_;
  c.Used = 0;
  c.TurnStart = 0;
  c.Limit = static_cast<uint16_t>(MainTime);
  c.Period = static_cast<uint16_t>(Period);
  c.Periods = static_cast<uint16_t>(Periods);
  c.InByoYomi = false;
  ZeroReported(Stone == TStone::Black ? TStone::Black : TStone::White) = false;
}

void TGameClocks::SetTmEnabled(bool On) {
  if (On == enabled_) return;
  enabled_ = On;
  if (!On) {
    StartTimer(false);
    return;
  }
  black_.InByoYomi = false;
  white_.InByoYomi = false;
  StartTimer(true);
  stamp_ = platform::NowTick();
  if (OnEnabled) OnEnabled();
}

void TGameClocks::EnableTimer(bool On) {
  StartTimer(On);
  if (On) stamp_ = platform::NowTick();
}

void TGameClocks::SetNowStone(TStone Stone) {
  if (info_mode_ == TInfoMode::Title || !timer_->Enabled()) return;
  StartTimer(false);
  now_stone_ = Stone;
  TSideClock& stops = Stone == TStone::White ? black_ : white_;
  TSideClock& starts = Stone == TStone::White ? white_ : black_;
  stops.TurnStart = stops.Used;
  if (starts.InByoYomi) {
    starts.TurnStart = 0;
    starts.Limit = starts.Period;
  }
  ZeroReported(Stone == TStone::White ? TStone::White : TStone::Black) = false;
  StartTimer(true);
  stamp_ = platform::NowTick();
}

void TGameClocks::SetInfoMode(TInfoMode Mode) {
  info_mode_ = Mode;
  if (OnInfoMode) OnInfoMode();
}

std::string TGameClocks::ClockCode(TStone Stone) const {
  return SideClockCode(Stone == TStone::White ? black_ : white_);
}

std::string TGameClocks::ClocksCode() const { return SideClockCode(black_) + SideClockCode(white_); }

bool TGameClocks::SyncClock(TStone Stone, std::string_view Code) {
  TSideClock& c = Stone == TStone::Black ? black_ : white_;
  if (!ReadSideClockCode(Code, c)) return false;
  TSideClock& other = Stone == TStone::Black ? white_ : black_;
  if (!black_.InByoYomi && !white_.InByoYomi && (c.Period != other.Period || c.Periods != other.Periods)) {
    other.Period = c.Period;
    other.Periods = c.Periods;
  }
  // A stopped clock draws nothing more on its own: show the new time now.
  if (enabled_ && OnTicked) OnTicked(Stone == TStone::Black ? TStone::Black : TStone::White);
  return true;
}

bool TGameClocks::LoadClocks(std::string_view Code) {
  if (Code.size() < 20) return false;
  TSideClock b = black_, w = white_;
  if (!ReadSideClockCode(Code.substr(0, 10), b) || !ReadSideClockCode(Code.substr(10, 10), w)) return false;
  StartTimer(false);
  black_ = b;
  white_ = w;
  black_.TurnStart = black_.Used;
  white_.TurnStart = white_.Used;
  zero_reported_black_ = zero_reported_white_ = false;
  return true;
}

std::string TGameClocks::MainTimeCode() const { return IntToCode2(black_.Limit / 60) + IntToCode2(white_.Limit / 60); }

bool TGameClocks::SetPeriodFromCode(std::string_view Code) {
  if (Code.size() < 4 || !AllLetters(Code, 0, 4)) return false;
  const int period = Code2ToInt(Code.substr(0, 2)), periods = Code2ToInt(Code.substr(2, 2));
  // No sender writes a zero; such a code would leave the sides without byo-yomi.
  if (period == 0 || periods == 0) return false;
  black_.Period = white_.Period = static_cast<uint16_t>(period);
  black_.Periods = white_.Periods = static_cast<uint16_t>(periods);
  return true;
}

bool TGameClocks::OutOfTime(TStone Stone) const {
  const TSideClock& c = Side(Stone == TStone::Black ? TStone::Black : TStone::White);
  return c.InByoYomi && c.Periods == 0;
}

int TGameClocks::LastPeriodSeconds(int Side) const {
  const TSideClock* c = Side == 1 ? &black_ : Side == 2 ? &white_ : nullptr;
  return c && c->InByoYomi && c->Periods == 1 ? c->Period : 0;
}

void TGameClocks::Fire(TStone Stone, int LTime, int TUnit) {
  if (TimeOver) TimeOver(this, Stone, LTime, TUnit);
}

void TGameClocks::ClockTick() {
  const int64_t now = platform::NowTick();
  if (now == stamp_) return;
  const double span = static_cast<double>(platform::TickSpan(stamp_, now)) / 1000.0;
  const int64_t elapsed = static_cast<int64_t>(std::nearbyint(span));  // halves to even
  const TStone side = now_stone_ == TStone::Black ? TStone::Black : TStone::White;
  TSideClock& s = Side(side);
  if (OutOfTime(side)) {
    // Nothing is left to count: the clock stands at zero however long the side
    // stays silent. A side that gets the move at zero (a resumed game) hears once
    // that its time is up.
    s.Used = s.Period;
    if (!ZeroReported(side)) {
      ZeroReported(side) = true;
      Fire(side, -1, s.Period);
    }
    if (OnTicked) OnTicked(side);
    return;
  }
  // A clock that stood still (a stopped or sleeping client) counts all the time
  // that passed when it ticks again, however many periods that is.
  s.Used = static_cast<uint16_t>(std::min<int64_t>(s.TurnStart + elapsed, 0xFFFF));
  int gone = -1;  // seconds past the end of the main time or period that ended
  if (!s.InByoYomi && s.Limit > 0 && s.Used >= s.Limit) {
    gone = s.Used - s.Limit;
    s.TurnStart = 0;
    s.InByoYomi = true;
    s.Limit = s.Period;
    stamp_ = now;
    // The period end below takes this extra period back in the same tick; a main
    // time shorter than one period ends none, and must not gain the side a period.
    if (s.Used >= s.Period) ++s.Periods;
  }
  if (s.InByoYomi) {
    if (s.Used >= s.Period || s.Periods == 0) {
      if (gone < 0) gone = s.Used - s.Period;
      s.TurnStart = 0;
      s.Limit = s.Period;
      stamp_ = now;
      if (s.Periods > 0) --s.Periods;
      // Whole periods that went by unseen are gone too; the new one has run
      // for what is left over.
      int rest = 0;
      if (s.Period > 0 && gone > 0 && s.Periods > 0) {
        const int extra = std::min<int>(gone / s.Period, s.Periods);
        s.Periods = static_cast<uint16_t>(s.Periods - extra);
        rest = gone % s.Period;
      }
      if (s.Periods == 0) {
        s.Used = s.Period;  // the last period is gone: zero left
        ZeroReported(side) = true;
      } else if (rest > 0) {
        s.Used = static_cast<uint16_t>(rest);
        stamp_ = ((now - rest * 1000LL) % kDayMs + kDayMs) % kDayMs;
      }
      Fire(side, -static_cast<int>(s.Periods) - 1, s.Period);
      if (s.Periods > 0) Fire(side, s.Period, s.Period);
    } else {
      const int left = s.Period - s.Used;
      if (left < 10 || left % 10 == 0) Fire(side, left, s.Period);
    }
  }
  if (OnTicked) OnTicked(side);
}

}  // namespace bax
