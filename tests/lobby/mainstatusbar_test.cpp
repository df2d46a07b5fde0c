// The main window's status bar: panel widths by their texts, the filler, the
// mirror on the game window's bar and the macro panels.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/notify.h"
#include "foundation/statusbar.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "platform/canvas.h"
#include "waitroom/cmanager.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/ui.h"

namespace bax {
namespace {

std::string K(const char* utf8) { return platform::Utf8ToCp949(utf8); }

class MainStatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    EnvSetInfo = TEnvSetInfo{};
    form = std::make_unique<TBax4VeyForm>();
    form->FormCreate();
    form->resize(680, 491);
    form->MainSB->resize(680, 23);
  }
  void TearDown() override {
    form.reset();
    delete LobbyManager;
    LobbyManager = nullptr;
    FreeNoticeDialogs();
  }
  platform::ScopedFakeClock clock{8 * 3600 * 1000};
  platform::ScopedScriptedUi ui;
  std::unique_ptr<TBax4VeyForm> form;
};

TEST_F(MainStatusBarTest, PanelWidthsFollowTheirTexts) {
  TBaxStatusBar& bar = *form->MainSB;
  std::string room = K("대기실");
  form->SetStatusText(11, room);
  EXPECT_EQ(form->StatusText(11), room);
  int glyphs = bar.TextWidth(K("대")) + bar.TextWidth(K("기")) + bar.TextWidth(K("실"));
  EXPECT_EQ(bar.PanelWidth(11), glyphs + 3 + 20);
  form->SetStatusText(14, "08:00:15");
  EXPECT_EQ(bar.PanelWidth(14), bar.TextWidth("08:00:15") + TBaxStatusBar::kTextFrame);
  // The filler takes the rest after every write.
  int others = 9 * 21;
  for (int i = 10; i < 15; ++i) others += bar.PanelWidth(i);
  EXPECT_EQ(bar.PanelWidth(9), 680 - others);
  form->SetStatusText(99, "x");  // no such panel: nothing happens
  EXPECT_EQ(form->StatusText(99), "");
}

// The clock shows whole in its panel: every dark pixel the text has alone is
// there, none cut by the bevels on either side.
TEST_F(MainStatusBarTest, ClockShowsWholeInItsPanel) {
  TBaxStatusBar& bar = *form->MainSB;
  auto darkIn = [](const QImage& img, int left, int right, int top, int bottom) {
    int n = 0;
    for (int x = left; x < right; ++x)
      for (int y = top; y < bottom; ++y) n += (img.pixel(x, y) & 0xFF) < 0x40;
    return n;
  };
  for (const char* clock : {"08:33:31", "12:00:00", "01:05:09", "11:48:08", "00:00:00"}) {
    SCOPED_TRACE(clock);
    form->SetStatusText(14, clock);
    QImage alone = platform::MakeImage(200, 40, platform::kClBtnFace);
    platform::TCanvas c(&alone);
    c.Font = bar.Font;
    c.Font.Color = platform::kClBlack;
    c.Brush.Style = platform::TBrushStyle::Clear;
    c.TextOut(20, 5, clock);
    const int whole = darkIn(alone, 0, 200, 0, 40);
    ASSERT_GT(whole, 0);
    const int left = bar.PanelLeft(14);
    const QImage& view = bar.View();
    // Inside the bevels: one pixel each side, and the gap on the right.
    EXPECT_EQ(darkIn(view, left + 1, left + bar.PanelWidth(14) - 3, 3, view.height() - 1), whole);
  }
}

TEST_F(MainStatusBarTest, GameWindowBarMirrorsOnlyWhileOpen) {
  TBaxStatusBar game(nullptr, 64);
  game.resize(800, 23);
  form->GameWindowBar = [&] { return &game; };
  form->SetStatusText(13, K("일반 대화"));
  EXPECT_EQ(game.Text(13), "");
  GameWindowOpen = true;
  form->SetStatusText(13, K("귓속말"));
  EXPECT_EQ(game.Text(13), K("귓속말"));
  EXPECT_EQ(game.PanelWidth(13), form->MainSB->PanelWidth(13));
  int others = 9 * 21;
  for (int i = 10; i < 15; ++i) others += game.PanelWidth(i);
  EXPECT_EQ(game.PanelWidth(9), 800 - others);
  GameWindowOpen = false;
}

// The main window's clock shows seconds; the game window's hours and
// minutes, so that its bar changes once a minute.
TEST_F(MainStatusBarTest, GameWindowClockShowsHoursAndMinutes) {
  TBaxStatusBar game(nullptr, 64);
  game.resize(800, 23);
  form->GameWindowBar = [&] { return &game; };
  GameWindowOpen = true;
  form->SetStatusText(14, "08:00:15");
  EXPECT_EQ(form->StatusText(14), "08:00:15");
  EXPECT_EQ(game.Text(14), "08:00");
  EXPECT_EQ(game.PanelWidth(14), form->MainSB->PanelWidth(14));
  // As the main timer's tick sets it: the seconds run on in the main bar only.
  NowTick = 8 * 3600 * 1000 + 59 * 1000;
  form->ClockTick();
  EXPECT_EQ(form->StatusText(14), "08:00:59");
  EXPECT_EQ(game.Text(14), "08:00");
  NowTick = 8 * 3600 * 1000 + 61 * 1000;
  form->ClockTick();
  EXPECT_EQ(form->StatusText(14), "08:01:01");
  EXPECT_EQ(game.Text(14), "08:01");
  GameWindowOpen = false;
}

TEST_F(MainStatusBarTest, MacroPanelsRaiseAndShowTheirText) {
  EnvSetInfo.macrotext[3] = K("안녕하세요");
  TBaxStatusBar& bar = *form->MainSB;
  // Without the waiting-room model a press does nothing.
  form->MainSBMouseDown(2);
  EXPECT_EQ(bar.Bevel(2), TStatusBevel::Lowered);
  LobbyManager = new TCManager(10);
  form->MainSBMouseDown(2);
  EXPECT_EQ(bar.Bevel(2), TStatusBevel::Raised);
  form->MainSBMouseUp(2);
  EXPECT_EQ(bar.Bevel(2), TStatusBevel::Lowered);
  form->MainSBMouseMove(2);
  EXPECT_EQ(bar.Hint(), K("안녕하세요"));
  EXPECT_EQ(bar.Tag, 2);
  form->MainSBMouseMove(10);
  EXPECT_EQ(bar.Hint(), "");
  form->MainSBMouseMove(-1);
  EXPECT_EQ(bar.Hint(), "");
}


// Shrunk as far as it goes, the window still shows every panel whole: its least
// width grows with the panels' texts, and the filler is what may go to nothing.
TEST_F(MainStatusBarTest, TheLeastWindowShowsEveryPanel) {
  TBaxStatusBar& bar = *form->MainSB;
  form->show();
  const struct {
    const char *rooms, *place, *friends, *mode;
  } cases[] = {
      {"방 0 개(0 명)", "대기실", "친구(0/0)", "일반 대화"},
      {"방 123 개(3000 명)", "123 번 방(50 명)", "친구(12/50)", "일반 대화"},
      {"방 7 개(200 명)", "대기실", "친구(1/3)", "귓속말 대화"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rooms);
    form->SetStatusText(10, K(c.rooms));
    form->SetStatusText(11, K(c.place));
    form->SetStatusText(12, K(c.friends));
    form->SetStatusText(13, K(c.mode));
    form->SetStatusText(14, "08:00:15");
    (void)bar.View();  // drawn, so measured
    // The bar's request, then its parents' in turn.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    form->resize(1, 1);  // as small as the window goes
    QCoreApplication::processEvents();
    const int last = bar.PanelLeft(14) + bar.PanelWidth(14);
    EXPECT_LE(last, bar.width()) << "the clock ends inside the bar";
    EXPECT_GE(bar.PanelWidth(9), 0);
    EXPECT_EQ(form->minimumWidth(), form->width());
    EXPECT_GE(form->width(), last);
    form->resize(680, 491);
    QCoreApplication::processEvents();
  }
}

}  // namespace
}  // namespace bax
