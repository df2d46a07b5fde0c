// The main window's status bar: panel widths by their texts, the filler, the
// mirror on the game window's bar and the macro panels.
#include <gtest/gtest.h>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/notify.h"
#include "foundation/statusbar.h"
#include "lobby/mainwindow/bax4veyform.h"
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
  EXPECT_EQ(bar.PanelWidth(14), bar.TextWidth("08:00:15"));
  // The filler takes the rest after every write.
  int others = 9 * 21;
  for (int i = 10; i < 15; ++i) others += bar.PanelWidth(i);
  EXPECT_EQ(bar.PanelWidth(9), 680 - others);
  form->SetStatusText(99, "x");  // no such panel: nothing happens
  EXPECT_EQ(form->StatusText(99), "");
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

}  // namespace
}  // namespace bax
