// The real main window on the fake clock with scripted dialogs, its game
// server on loopback; what every run against a test server sets up alike.
#pragma once

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/notify.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "tests/lobby/channelscript.h"
#include "waitroom/cmanager.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "tests/servers/lobbyserver.h"

namespace bax {

// Runs the event loop until the condition holds; the bound only ends a test
// that has already failed.
template <class F>
bool PumpUntil(F cond, int rounds = 400) {
  QTimer wake;
  wake.start(5);
  for (int i = 0; i < rounds && !cond(); ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return cond();
}

class ClientFixture : public ::testing::Test {
 protected:
  explicit ClientFixture(int64_t start = 10 * 3600 * 1000) : clock{start} {}

  // The globals as a fresh install with the stored user "alice".
  static void ResetGlobals() {
    InitBaxGlobal();
    LoginInfo = TLoginInfo{};
    LoginInfo.userid = "alice";
    AdvnHostInfo = TAdvnHostInfo{};
    CriticalInfo = TCriticalInfo{};
    NoSavedUser = false;
    FirstRun = false;  // an earlier test's first run is not this one's
    delete LobbyManager;
    LobbyManager = nullptr;
  }
  void TearDown() override {
    form.reset();
    delete LobbyManager;
    LobbyManager = nullptr;
    // The notices and the renderer outlive a window that never closed; their
    // timers run on this test's fake clock, so they go with it.
    FreeNoticeDialogs();
    delete SharedBackDraw;
    SharedBackDraw = nullptr;
  }
  void MakeForm(uint16_t port) {
    AdvnHostInfo.baxhost[1] = "127.0.0.1";
    AdvnHostInfo.baxport[1] = port;
    form = std::make_unique<TBax4VeyForm>();
    form->FormCreate();
    channel = std::make_unique<TChannelScript>(*form);
    form->ConnectAdvServer = nullptr;  // these runs have no advertisement server
  }
  // Shows the window, the login dialog accepted, past the first tick (250 ms)
  // that starts the connection.
  void ShowAndConnect() {
    ui->Push("LoginForm", platform::kMrOk);
    form->show();
    Run(300);
  }
  // Advances the fake clock in main-timer steps, pumping the sockets between.
  void Run(int64_t ms) {
    for (int64_t done = 0; done < ms; done += 50) {
      clock->Advance(50);
      for (int i = 0; i < pumpsPerStep; ++i) QCoreApplication::processEvents();
    }
  }

  int pumpsPerStep = 1;
  platform::ScopedFakeClock clock;
  platform::ScopedScriptedUi ui;
  std::unique_ptr<TBax4VeyForm> form;
  std::unique_ptr<TChannelScript> channel;  // the hooks a test sets
};

// Logged in to the lobby test server as "alice" ("ali"), with the scripted
// users bob and carol, carol in a room of her own.
class ScriptedLobbyFixture : public ClientFixture {
 protected:
  void SetUp() override {
    ResetGlobals();
    LoginInfo.nickname = "ali";
    LoginInfo.golevel = golevel;
    FriendsInfo = TFriendsInfo{};
    EnvSetInfo = TEnvSetInfo{};
    ASSERT_TRUE(server.Listen(0));
    bob = server.AddScriptedUser("bob", "bobby", 12);
    carol = server.AddScriptedUser("carol", "caro", 25);
    carolRoom = server.ScriptedOpenRoom(carol, "fun");
    MakeForm(server.Port());
    channel->On.WriteTerminal = [this](const std::string& t) { terminal += t; };
    form->setAttribute(Qt::WA_DontShowOnScreen);
    ShowAndConnect();
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn && form->SlotView; }));
    me = LobbyManager->OwnIndex;
  }

  int golevel = 0;  // the stored level of the user
  testsrv::LobbyServer server;
  std::string terminal;
  int bob = -1, carol = -1, carolRoom = -1, me = -1;
};

}  // namespace bax
