// The clocks on the fake clock, without a window, and their letter codes; and
// the information panel's clock faces.
#include "gamewindow/gameclocks.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <vector>

#include "platform/clock.h"
#include "tests/gamewindow/panel_fixture.h"
#include "tests/platform/paints.h"

namespace bax {
namespace {

struct Event {
  TStone stone;
  int ltime;
  int tunit;
  bool operator==(const Event&) const = default;
};

class Clocks : public ::testing::Test {
 protected:
  platform::ScopedFakeClock clock{10'000'000};
  std::unique_ptr<TGameClocks> c = std::make_unique<TGameClocks>();
  std::vector<Event> events;

  void SetUp() override {
    c->TimeOver = [this](TGameClocks*, TStone s, int l, int u) { events.push_back({s, l, u}); };
  }
  // A game as the game channel starts one, Black to move.
  void Start(int main, int period, int periods) {
    c->SetClock(TStone::Black, main, period, periods);
    c->SetClock(TStone::White, main, period, periods);
    c->SetTmEnabled(true);
    c->EnableTimer(true);
    c->SetNowStone(TStone::Black);
  }
};

// One tick at a given distance from the stamp, by hand (the timer is stopped).
TEST_F(Clocks, ElapsedSecondsRoundHalvesToEvenAndCrossMidnight) {
  struct Case {
    int64_t stamp, now;
    int used;  // expected, with TurnStart 0
  } cases[] = {
      {1000, 2499, 1}, {1000, 2500, 2}, {1000, 3500, 2}, {1000, 4500, 4}, {1000, 1400, 0},
      {86'399'900, 100, 0}, {86'399'900, 1100, 1}, {86'399'000, 59'000, 60},
  };
  for (const Case& k : cases) {
    c->SetClock(TStone::Black, 600, 30, 3);
    c->SetStamp(k.stamp);
    clock->Set(k.now);
    c->ClockTick();
    EXPECT_EQ(c->Side(TStone::Black).Used, k.used) << k.stamp << " -> " << k.now;
  }
}

TEST_F(Clocks, ATickAtTheStampDoesNothing) {
  c->SetClock(TStone::Black, 600, 30, 3);
  c->Side(TStone::Black).TurnStart = 7;
  c->SetStamp(clock->NowTick());
  int ticked = 0;
  c->OnTicked = [&](TStone) { ++ticked; };
  c->ClockTick();
  EXPECT_EQ(c->Side(TStone::Black).Used, 0);
  EXPECT_EQ(ticked, 0);
}

// A clock set from another client's code shows at once, also while the clocks
// stand still (a request waits for its answer); switched off, nothing is drawn.
TEST_F(Clocks, ASyncedClockIsShownAtOnce) {
  c->SetClock(TStone::Black, 600, 30, 3);
  c->SetClock(TStone::White, 600, 30, 3);
  std::vector<TStone> drawn;
  c->OnTicked = [&](TStone s) { drawn.push_back(s); };
  EXPECT_TRUE(c->SyncClock(TStone::White, "AHAFBEADBB"));
  EXPECT_TRUE(drawn.empty());
  c->SetTmEnabled(true);
  c->EnableTimer(false);
  EXPECT_TRUE(c->SyncClock(TStone::White, "AHAFBEADBB"));
  EXPECT_FALSE(c->SyncClock(TStone::Black, "AH"));  // too short: ignored, nothing drawn
  EXPECT_EQ(drawn, std::vector<TStone>{TStone::White});
  EXPECT_EQ(c->Side(TStone::White).Used, 7 * 60 + 5);
}

TEST_F(Clocks, ByoYomiEventsFromMainTimeToTheLastPeriod) {
  struct Case {
    int main, period, periods;
    int64_t run_ms;               // Black's clock runs this long
    std::vector<int> ltimes;      // the events, in order (unique runs of equal values folded)
    int periods_after;
    bool in_byo;
  } cases[] = {
      // Main time runs out: -(P) - 1 then the period, and Periods stays.
      {60, 30, 3, 60'000, {-4, 30}, 3, true},
      // No periods at all: out of time at once (the tick at 59.5 s counts 60),
      // and the clock stands at zero from then on.
      {60, 30, 0, 60'000, {-1}, 0, true},
      // The countdown of the first period, then its end with two periods left.
      {60, 30, 3, 89'500, {-4, 30, 20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, -3, 30}, 2, true},
      // The last period runs out: -1 only, and nothing more is counted.
      {60, 30, 1, 89'500, {-2, 30, 20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, -1}, 0, true},
      // A main time of 0 never enters byo-yomi.
      {0, 30, 3, 300'000, {}, 3, false},
      // A main time below one period: the side enters its first period, no extra one.
      {20, 30, 3, 20'000, {10, 30}, 3, true},
  };
  for (const Case& k : cases) {
    events.clear();
    c = std::make_unique<TGameClocks>();
    SetUp();
    Start(k.main, k.period, k.periods);
    clock->Advance(k.run_ms);
    // Two ticks fall in each second, so a countdown value may come twice: fold repeats.
    std::vector<int> folded;
    for (const Event& e : events) {
      EXPECT_EQ(e.stone, TStone::Black);
      EXPECT_EQ(e.tunit, k.period);
      if (folded.empty() || folded.back() != e.ltime) folded.push_back(e.ltime);
    }
    EXPECT_EQ(folded, k.ltimes) << k.main << "/" << k.period << "/" << k.periods << " for " << k.run_ms;
    EXPECT_EQ(c->Side(TStone::Black).Periods, k.periods_after) << k.main << "/" << k.periods;
    EXPECT_EQ(c->Side(TStone::Black).InByoYomi, k.in_byo);
    EXPECT_EQ(c->Side(TStone::White).Used, 0);  // the side not to move is not charged
  }
}

// A side whose last period ran out (its client silent) stands at zero for as
// long as it stays on the move: no period starts again, nothing more is fired.
// Given the move at zero again (a resumed game), it hears once that time is up.
TEST_F(Clocks, AClockWithNoTimeLeftStaysAtZero) {
  Start(60, 30, 1);
  clock->Advance(90'000);
  ASSERT_TRUE(c->OutOfTime(TStone::Black));
  events.clear();
  clock->Advance(10 * 60'000);
  const TSideClock& b = c->Side(TStone::Black);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(b.Used, 30);
  EXPECT_EQ(b.Limit, 30);  // 0 seconds left on the face's text
  EXPECT_EQ(b.Periods, 0);
  EXPECT_FALSE(c->OutOfTime(TStone::White));

  const std::string code = c->ClocksCode();
  c = std::make_unique<TGameClocks>();
  SetUp();
  c->SetClock(TStone::Black, 60, 30, 1);
  c->SetClock(TStone::White, 60, 30, 1);
  c->SetTmEnabled(true);  // then the saved clocks, as a resumed game loads them
  ASSERT_TRUE(c->LoadClocks(code));
  c->EnableTimer(true);
  c->SetNowStone(TStone::White);
  clock->Advance(5'000);
  EXPECT_TRUE(events.empty());  // White's turn: Black's zero is not counted
  c->SetNowStone(TStone::Black);
  clock->Advance(5'000);
  EXPECT_EQ(events, (std::vector<Event>{{TStone::Black, -1, 30}}));
  EXPECT_EQ(c->Side(TStone::Black).Used, 30);
}

// A client that stood still on its move (a stopped process, a machine
// asleep) ticks again much later: every period that went by meanwhile is gone
// and the new one has run for what was left over; a long stop uses them all.
TEST_F(Clocks, AClockThatStoodStillCountsAllTheTimeThatPassed) {
  Start(60, 30, 3);
  clock->Advance(60'000);  // main time used up at the tick of 59.5 s
  ASSERT_EQ(c->Side(TStone::Black).Periods, 3);
  events.clear();
  clock->Jump(65'000);  // the one tick after the stop counts 66 s of byo-yomi
  EXPECT_EQ(events, (std::vector<Event>{{TStone::Black, -2, 30}, {TStone::Black, 30, 30}}));
  EXPECT_EQ(c->Side(TStone::Black).Periods, 1);
  EXPECT_EQ(c->Side(TStone::Black).Used, 6);
  clock->Advance(24'000);
  EXPECT_TRUE(c->OutOfTime(TStone::Black));

  c = std::make_unique<TGameClocks>();
  SetUp();
  events.clear();
  Start(60, 30, 3);
  clock->Advance(10'000);
  clock->Jump(35 * 60'000);  // from main time, past all three periods
  EXPECT_EQ(events, (std::vector<Event>{{TStone::Black, -1, 30}}));
  EXPECT_TRUE(c->OutOfTime(TStone::Black));
  EXPECT_EQ(c->Side(TStone::White).Periods, 3);
}

TEST_F(Clocks, AShortMainTimeGivesNoExtraPeriod) {
  // 20 s of main time and 3 periods of 30 s: three full periods, then time is up.
  Start(20, 30, 3);
  clock->Advance(20'000 + 3 * 30'000 + 1'000);
  std::vector<int> ends;
  for (const Event& e : events)
    if (e.ltime < 0) ends.push_back(e.ltime);
  EXPECT_EQ(ends, (std::vector<int>{-3, -2, -1}));
}

TEST_F(Clocks, SwitchingSidesStartsAFreshPeriodAndKeepsTheStoppedSide) {
  Start(60, 30, 3);
  clock->Advance(70'000);  // Black in byo-yomi, 10 s into a period
  EXPECT_EQ(c->Side(TStone::Black).Used, 10);
  c->SetNowStone(TStone::White);
  EXPECT_EQ(c->Side(TStone::Black).TurnStart, 10);
  clock->Advance(5'000);
  EXPECT_EQ(c->Side(TStone::White).Used, 5);
  EXPECT_EQ(c->Side(TStone::Black).Used, 10);
  // Black again: a fresh period; the same side again drops its running turn.
  c->SetNowStone(TStone::Black);
  EXPECT_EQ(c->Side(TStone::Black).TurnStart, 0);
  clock->Advance(3'000);
  EXPECT_EQ(c->Side(TStone::Black).Used, 3);
  c->SetNowStone(TStone::Black);
  clock->Advance(2'000);
  EXPECT_EQ(c->Side(TStone::Black).Used, 2);
}

TEST_F(Clocks, NowStoneIsIgnoredInTitleModeOrWithTheTimerStopped) {
  Start(600, 30, 3);
  c->EnableTimer(false);
  c->SetNowStone(TStone::White);
  EXPECT_EQ(c->NowStone(), TStone::Black);
  c->EnableTimer(true);
  c->SetInfoMode(TInfoMode::Title);
  c->SetNowStone(TStone::White);
  EXPECT_EQ(c->NowStone(), TStone::Black);
  EXPECT_TRUE(c->TimerRunning());
}

TEST_F(Clocks, SwitchingOnClearsByoYomiAndSetUpStopsTheTimer) {
  Start(600, 30, 3);
  EXPECT_TRUE(c->TimerRunning());
  c->SetClock(TStone::White, 600, 30, 3);
  EXPECT_FALSE(c->TimerRunning());
  c->SetTmEnabled(false);
  c->Side(TStone::Black).InByoYomi = true;
  c->SetTmEnabled(true);
  EXPECT_FALSE(c->Side(TStone::Black).InByoYomi);
  EXPECT_TRUE(c->TimerRunning());
}

TEST_F(Clocks, CodesOfOneSideAndBoth) {
  TSideClock s;
  s.Used = 7 * 60 + 5;
  s.Period = 30;
  s.Periods = 3;
  EXPECT_EQ(SideClockCode(s), "AHAFBEADBB");
  s.InByoYomi = true;
  EXPECT_EQ(SideClockCode(s), "AHAFBEADAA");

  c->SetClock(TStone::Black, 600, 30, 3);
  c->SetClock(TStone::White, 1200, 40, 5);
  c->Side(TStone::Black).Used = 7 * 60 + 5;
  EXPECT_EQ(c->ClockCode(TStone::White), "AHAFBEADBB");  // Black's clock
  EXPECT_EQ(c->ClockCode(TStone::Black), "AAAABOAFBB");  // White's clock
  EXPECT_EQ(c->ClockCode(TStone::Empty), "AAAABOAFBB");
  EXPECT_EQ(c->MainTimeCode(), "AKAU");
  EXPECT_EQ(c->ClocksCode(), "AHAFBEADBBAAAABOAFBB");
}

TEST_F(Clocks, SyncClockCopiesThePeriodsOnlyWhileBothAreInMainTime) {
  c->SetClock(TStone::Black, 600, 30, 3);
  c->SetClock(TStone::White, 600, 30, 3);
  ASSERT_TRUE(c->SyncClock(TStone::White, "ABACBOAFBB"));  // 1:02 used, 40 s x 5
  EXPECT_EQ(c->Side(TStone::White).Used, 62);
  EXPECT_EQ(c->Side(TStone::White).Limit, 600);  // untouched
  EXPECT_EQ(c->Side(TStone::Black).Period, 40);
  EXPECT_EQ(c->Side(TStone::Black).Periods, 5);
  // With Black in byo-yomi only White changes.
  c->Side(TStone::Black).InByoYomi = true;
  ASSERT_TRUE(c->SyncClock(TStone::White, "AAAABEADBB"));
  EXPECT_EQ(c->Side(TStone::White).Period, 30);
  EXPECT_EQ(c->Side(TStone::Black).Period, 40);
  // Marked in byo-yomi by the letter 9.
  ASSERT_TRUE(c->SyncClock(TStone::White, "AAAABEADAB"));
  EXPECT_TRUE(c->Side(TStone::White).InByoYomi);
}

TEST_F(Clocks, DamagedCodesAreIgnored) {
  c->SetClock(TStone::Black, 600, 30, 3);
  c->SetClock(TStone::White, 600, 30, 3);
  const std::string before = c->ClocksCode();
  for (const char* bad : {"", "AHAF", "AHAFBEAD", "AHaFBEADBB", "AH{FBEADBB", "AHAFBEAD\x80" "B"})
    EXPECT_FALSE(c->SyncClock(TStone::Black, bad)) << bad;
  EXPECT_EQ(c->ClocksCode(), before);
  for (const char* bad : {"AAAD", "AA", "aAAD", "AAA@", "BEAA"}) EXPECT_FALSE(c->SetPeriodFromCode(bad)) << bad;
  EXPECT_EQ(c->ClocksCode(), before);
  EXPECT_TRUE(c->SetPeriodFromCode("BOAF"));
  EXPECT_EQ(c->Side(TStone::White).Period, 40);
  EXPECT_EQ(c->Side(TStone::Black).Periods, 5);
}

TEST_F(Clocks, LoadClocksNeedsTwentyGoodLetters) {
  Start(600, 30, 3);
  const std::string code = "AHAFBEADAAABACBOAFBB";
  EXPECT_FALSE(c->LoadClocks(code.substr(0, 19)));
  EXPECT_TRUE(c->TimerRunning());
  EXPECT_FALSE(c->LoadClocks("AHAFBEADAAAB#CBOAFBB"));
  EXPECT_TRUE(c->TimerRunning());
  ASSERT_TRUE(c->LoadClocks(code));
  EXPECT_FALSE(c->TimerRunning());
  EXPECT_EQ(c->Side(TStone::Black).Used, 425);
  EXPECT_EQ(c->Side(TStone::Black).TurnStart, 425);
  EXPECT_TRUE(c->Side(TStone::Black).InByoYomi);
  EXPECT_EQ(c->Side(TStone::White).Used, 62);
  EXPECT_EQ(c->Side(TStone::White).Periods, 5);
  EXPECT_EQ(c->Side(TStone::Black).Periods, 3);  // no copying between the sides
  // Round trip.
  TGameClocks other;
  ASSERT_TRUE(other.LoadClocks(c->ClocksCode()));
  EXPECT_EQ(other.ClocksCode(), code);
}

TEST_F(Clocks, LastPeriodSeconds) {
  c->SetClock(TStone::Black, 600, 30, 1);
  c->SetClock(TStone::White, 600, 40, 2);
  EXPECT_EQ(c->LastPeriodSeconds(1), 0);
  c->Side(TStone::Black).InByoYomi = true;
  c->Side(TStone::White).InByoYomi = true;
  EXPECT_EQ(c->LastPeriodSeconds(1), 30);
  EXPECT_EQ(c->LastPeriodSeconds(2), 0);
  c->Side(TStone::White).Periods = 1;
  EXPECT_EQ(c->LastPeriodSeconds(2), 40);
  EXPECT_EQ(c->LastPeriodSeconds(3), 0);
}


// The panel's clock faces and texts, painted as the clocks run.
using ClockFaces = paneltest::Panel;
using paneltest::K;

TEST_F(ClockFaces, ClocksDrawAFaceAndTheWedgeInByoYomi) {
  p->ResetRows(5);
  p->SetClock(TStone::Black, 60, 30, 3);
  p->SetClock(TStone::White, 600, 30, 3);
  p->SetClockColors(0, 0x00FFFF, 0xFFFFFF, 0xFF0000);
  p->SetInfoMode(TInfoMode::Play);
  p->SetTmEnabled(true);
  p->EnableTimer(true);
  p->SetNowStone(TStone::Black);
  QDir().mkpath(QDir(BAX_BIN_DIR).filePath("screenshots"));
  clock->Advance(45'000);
  EXPECT_TRUE(p->Snapshot().save(QDir(BAX_BIN_DIR).filePath("screenshots/panel_maintime.png")));
  // In main time the black face holds only hands: no yellow wedge near the top right.
  const QImage& area = p->ClockImage();
  auto yellow = [&](int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += (area.pixel(x, y) & 0xFFFFFF) == 0xFFFF00;
    return n;
  };
  const int mainYellow = yellow(0, 0, 34, 34);
  clock->Advance(15'000 + 10'000);  // into byo-yomi, 10 s of the first period
  EXPECT_TRUE(p->Clocks().Side(TStone::Black).InByoYomi);
  EXPECT_TRUE(p->Snapshot().save(QDir(BAX_BIN_DIR).filePath("screenshots/panel_byoyomi.png")));
  EXPECT_GT(yellow(17, 0, 17, 17), 60);   // the wedge from twelve to two o'clock
  EXPECT_LT(yellow(0, 17, 17, 17), 5);    // nothing on the lower left
  EXPECT_LT(mainYellow, 40);
  // A fresh period shows an empty face.
  p->SetNowStone(TStone::White);
  p->SetNowStone(TStone::Black);
  clock->Advance(500);  // 0.5 s rounds to 0
  EXPECT_LT(yellow(0, 0, 34, 34), 10);
}

// Whatever font the desktop gives for the clock texts, both lines show whole:
// every row of ink that the time and the period ("30초 3회") have when drawn
// on their own is in the clock area, and the two lines do not run together.
TEST_F(ClockFaces, TheClockTextsShowWholeInTheClockArea) {
  p->ResetRows(5);
  p->SetClock(TStone::Black, 60, 30, 3);
  p->SetClock(TStone::White, 600, 30, 3);
  p->SetInfoMode(TInfoMode::Play);
  p->SetTmEnabled(true);
  p->EnableTimer(true);
  p->SetNowStone(TStone::Black);
  clock->Advance(65'000);  // Black in byo-yomi
  ASSERT_TRUE(p->Clocks().Side(TStone::Black).InByoYomi);
  // Rows of the picture that hold a pixel of the colour.
  auto inkRows = [](const QImage& img, QRect where, QRgb colour) {
    std::vector<int> rows;
    for (int y = where.top(); y <= where.bottom(); ++y)
      for (int x = where.left(); x <= where.right(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
          rows.push_back(y);
          break;
        }
    return rows;
  };
  const QRgb timeInk = platform::ToQColor(0x400000).rgb(), periodInk = platform::ToQColor(0xFF0000).rgb();
  // The texts of a line alone, with room around them.
  auto alone = [&](const std::vector<std::string>& line, platform::TColor colour) {
    platform::TBitmap b(400, 60);
    platform::TCanvas& c = b.Canvas();
    c.Brush.Color = 0xFFFFFF;
    c.FillRect({0, 0, 400, 60});
    c.Font.Name = K("굴림체");
    c.Font.Size = 9;
    c.Font.Color = colour;
    for (size_t i = 0; i < line.size(); ++i) c.TextOut(int(i) * 200, 20, line[i]);
    return inkRows(b.Image(), QRect(0, 0, 400, 60), platform::ToQColor(colour).rgb()).size();
  };
  auto left = [&](TStone side) {
    const TSideClock& s = p->Clocks().Side(side);
    const int r = std::abs(int(s.Limit) - int(s.Used));
    char buf[64];
    std::snprintf(buf, sizeof buf, K("%d분%2d초").c_str(), r / 60, r % 60);
    return std::string(buf);
  };
  const QImage& area = p->ClockImage();
  const QRect texts(34 + 20, 0, TZibGoInfo::kTextWidth - 5, 34 - 2);
  const std::vector<int> time = inkRows(area, texts, timeInk), period = inkRows(area, texts, periodInk);
  ASSERT_FALSE(time.empty());
  ASSERT_FALSE(period.empty());
  EXPECT_EQ(period.size(), alone({K("30초 3회")}, 0xFF0000));
  EXPECT_EQ(time.size(), alone({left(TStone::Black), left(TStone::White)}, 0x400000));
  EXPECT_LT(time.back(), period.front());
}

// The clock ticks twice a second and shows whole seconds: the screen is
// painted only on the ticks that change the picture, once a second.
TEST_F(ClockFaces, OnlyTicksThatChangeTheClocksPaintThem) {
  platform::PaintCount paints;
  p->ResetRows(5);
  p->SetClock(TStone::Black, 1800, 30, 3);
  p->SetClock(TStone::White, 1800, 30, 3);
  p->SetInfoMode(TInfoMode::Play);
  p->SetTmEnabled(true);
  p->EnableTimer(true);
  p->SetNowStone(TStone::Black);
  p->show();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  p->ClockArea()->installEventFilter(&paints);
  std::vector<QImage> shown{p->ClockImage().copy()};
  for (int tick = 1; tick <= 20; ++tick) {
    clock->Advance(500);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    if (shown.back() != p->ClockImage()) shown.push_back(p->ClockImage().copy());
  }
  EXPECT_EQ(p->Clocks().Side(TStone::Black).Used, 10);
  EXPECT_EQ(shown.size(), 11u);  // the picture at the start and ten changes
  EXPECT_EQ(paints.n[p->ClockArea()], 10);
}

// Clocks that stand still (a request waits for its answer) show a time taken
// from another client's code at once.
TEST_F(ClockFaces, AClockSetWhileStoppedIsRedrawn) {
  p->ResetRows(5);
  p->SetClock(TStone::Black, 1800, 30, 3);
  p->SetClock(TStone::White, 1800, 30, 3);
  p->SetInfoMode(TInfoMode::Play);
  p->SetTmEnabled(true);
  p->EnableTimer(true);
  p->SetNowStone(TStone::Black);
  clock->Advance(9'000);
  p->EnableTimer(false);
  const QImage before = p->ClockImage().copy();
  p->SyncClock(TStone::Black, "AAAHBEADBB");  // 7 s used
  EXPECT_EQ(p->Clocks().Side(TStone::Black).Used, 7);
  EXPECT_NE(p->ClockImage(), before);
}

}  // namespace
}  // namespace bax
