// The two byo-yomi clocks of a game: their state, the 500 ms tick that charges the
// side to move from the time of day, the countdown and period-end events, and the
// letter codes in which the clocks travel between clients and into saved games.
// No widget: the information panel owns one and draws it, the game channel (and
// its tests) can drive one alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/goboard.h"

namespace platform {
class Timer;
}

namespace bax {

class TGameClocks;

// Byo-yomi news for one side: LTime is the seconds left in the running period
// (countdown), the period length when a new period has begun, or -(P) - 1 when a
// period ended with P periods left (-1: out of time). TUnit is the period length.
using TTimeEvent = std::function<void(TGameClocks* Sender, TStone Stone, int LTime, int TUnit)>;

enum class TInfoMode { Play, Title };

struct TSideClock {
  uint16_t Limit = 0;    // main time; in byo-yomi the period length
  uint16_t Used = 0;     // main time used, or seconds of the running period
  uint16_t Period = 0;   // seconds per period
  uint16_t Periods = 0;  // periods left, the running one included
  int32_t TurnStart = 0;  // Used when the side's turn (or period) began
  bool InByoYomi = false;
};

class TGameClocks {
 public:
  static constexpr int kTickMs = 500;

  TGameClocks();
  ~TGameClocks();
  TGameClocks(const TGameClocks&) = delete;
  TGameClocks& operator=(const TGameClocks&) = delete;

  // Set-up; both stop the timer and leave it stopped.
  void SetClock(TStone Stone, int MainTime, int Period, int Periods);
  bool LoadClocks(std::string_view Code);  // false: ignored

  bool TmEnabled() const { return enabled_; }
  void SetTmEnabled(bool On);
  void EnableTimer(bool On);
  bool TimerRunning() const;

  TStone NowStone() const { return now_stone_; }
  void SetNowStone(TStone Stone);
  TInfoMode InfoMode() const { return info_mode_; }
  void SetInfoMode(TInfoMode Mode);

  // Codes: ten letters per side (used minutes, seconds, period, periods, "AA" in
  // byo-yomi else "BB").
  std::string ClockCode(TStone Stone) const;  // the side opposite to Stone
  std::string ClocksCode() const;
  bool SyncClock(TStone Stone, std::string_view Code);  // false: ignored
  std::string MainTimeCode() const;
  bool SetPeriodFromCode(std::string_view Code);  // false: ignored
  int LastPeriodSeconds(int Side) const;
  // The side's last period has run out (or a code says so): its clock stands at zero.
  bool OutOfTime(TStone Stone) const;

  // One tick now (the timer calls it every 500 ms).
  void ClockTick();

  const TSideClock& Side(TStone Stone) const { return Stone == TStone::Black ? black_ : white_; }
  TSideClock& Side(TStone Stone) { return Stone == TStone::Black ? black_ : white_; }
  int64_t Stamp() const { return stamp_; }
  void SetStamp(int64_t ms) { stamp_ = ms; }

  TTimeEvent TimeOver;
  // For the panel that shows the clocks: after a tick that counted (with the side
  // that ran) or a side's clock set from a code while they show, when the clocks
  // were switched on, and when the mode changed.
  std::function<void(TStone Side)> OnTicked;
  std::function<void()> OnEnabled;
  std::function<void()> OnInfoMode;

 private:
  void Fire(TStone Stone, int LTime, int TUnit);
  bool& ZeroReported(TStone Side) { return Side == TStone::Black ? zero_reported_black_ : zero_reported_white_; }
  void StartTimer(bool On);

  TSideClock black_, white_;
  int64_t stamp_ = 0;
  TStone now_stone_ = TStone::Black;
  TInfoMode info_mode_ = TInfoMode::Play;
  bool enabled_ = false;
  // The side's running out of time was reported since its turn began.
  bool zero_reported_black_ = false, zero_reported_white_ = false;
  std::unique_ptr<platform::Timer> timer_;
};

// One side's ten letters, and their reading (false when Code is too short or
// holds a letter outside "A".."Z" among the nine that are read).
std::string SideClockCode(const TSideClock& C);
bool ReadSideClockCode(std::string_view Code, TSideClock& C);

}  // namespace bax
