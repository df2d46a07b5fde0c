// The connection states alone, on the fake clock, with a stand-in for the game
// socket: the keep-alive check, the reconnect, the ending of each kind of loss,
// logout, exit and the advertisement server's connect wait.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "waitroom/connstates.h"

namespace bax {
namespace {

class ConnStatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c.GameOpen = [this] { return open; };
    c.GameConnecting = [this] { return connecting; };
    c.GameDataWaiting = [this] { return waiting; };
    c.LoggedIn = [this] { return loggedIn; };
    c.LobbyExists = [this] { return lobby; };
    c.ExitRequested = [this] { return exitRequested; };
    auto log = [this](const char* what) {
      return [this, what] { done.push_back(what); };
    };
    c.StartConnection = log("start");
    c.PollAdv = log("poll-adv");
    c.ReadGame = log("read");
    c.OpenCheck = log("open-check");
    c.CloseCheck = log("close-check");
    c.Reconnect = [this] {
      done.push_back("reconnect");
      connecting = true;
    };
    c.RenewSocket = log("renew");
    c.AdvWaitOver = log("adv-wait-over");
    c.CloseWindow = log("close-window");
    c.DupLoginLost = log("dup-login");
    c.ConnectionLost = log("lost");
    // Closing an open socket reports its disconnect at once, as the socket does.
    c.CloseGame = [this] {
      done.push_back("close");
      connecting = false;
      if (open) {
        open = false;
        c.Disconnected(Now());
      }
    };
  }
  int64_t Now() { return clock->NowTick(); }
  // Main-timer ticks of 200 ms for `ms` milliseconds.
  void Run(int64_t ms) {
    for (int64_t t = 0; t < ms; t += 200) {
      clock->Advance(200);
      c.Tick(Now());
    }
  }
  void ComeOnline() {
    open = true;
    connecting = false;
    c.Connected(Now());
    loggedIn = true;
    lobby = true;
  }
  // What the hooks were asked since the last call.
  std::vector<std::string> Done() { return std::exchange(done, {}); }

  platform::ScopedFakeClock clock{10 * 3600 * 1000};
  TConnectionStates c;
  bool open = false, connecting = false, waiting = false, loggedIn = false, lobby = false, exitRequested = false;
  std::vector<std::string> done;
};

using Steps = std::vector<std::string>;

TEST_F(ConnStatesTest, EachLossEndsItsOwnWay) {
  struct Case {
    const char* what;
    bool dup, dead, leave, exit, reconnecting, lobby;
    int state;
    Steps shown;
    bool blocked;
  };
  const Case cases[] = {
      {"duplicate login", true, false, false, false, false, true, stClosed, {"dup-login"}, false},
      {"dead", false, true, false, false, false, true, stClosed, {"lost"}, false},
      {"dead before the login", false, true, false, false, false, false, stClosed, {"lost"}, false},
      {"logout or kick", false, false, true, false, false, true, stClosed, {"lost"}, false},
      {"exit", false, false, false, true, false, true, stExit, {"lost"}, false},
      {"failed reconnect", false, false, false, false, true, true, stClosed, {"lost"}, false},
      {"lost while logged in", false, false, false, false, false, true, stLost, {}, true},
      {"closed before the login", false, false, false, false, false, false, stClosed, {"lost"}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c = TConnectionStates{};
    SetUp();
    done.clear();
    c.State = stOnline;
    c.DupLogin = k.dup;
    c.ConnDead = k.dead;
    c.LeaveRequested = k.leave;
    c.Reconnecting = k.reconnecting;
    exitRequested = k.exit;
    lobby = k.lobby;
    c.Disconnected(Now());
    EXPECT_EQ(c.State, k.state);
    EXPECT_EQ(Done(), k.shown);
    EXPECT_EQ(c.SendBlocked, k.blocked);
    EXPECT_FALSE(c.ConnDead);
    EXPECT_FALSE(c.LeaveRequested);
    EXPECT_EQ(c.DisconnectTick, Now());
  }
}

TEST_F(ConnStatesTest, ASilentConnectionIsCheckedAndTheResultDecides) {
  struct Case {
    const char* what;
    int result;
    int state;         // when the check is over
    Steps steps;       // from the result on
  };
  const Case cases[] = {
      {"alive", 0, stOnline, {"close-check"}},
      {"dead", 1, stClosed, {"close", "lost", "close-check"}},
      {"reconnect", 2, stLost, {"close", "close-check"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c = TConnectionStates{};
    SetUp();
    done.clear();
    ComeOnline();
    const int64_t start = Now();
    Run(kSilenceLimit - 200);
    EXPECT_EQ(c.State, stOnline);
    EXPECT_TRUE(Done().empty());
    Run(200);
    EXPECT_EQ(c.State, stCheck);
    EXPECT_EQ(Done(), Steps{"open-check"});
    EXPECT_EQ(c.CheckTick - start, kSilenceLimit);
    EXPECT_EQ(c.CheckResult, 2);
    Run(1000);
    c.CheckResult = k.result;
    c.CheckDone(Now());
    EXPECT_EQ(c.State, k.state);
    EXPECT_EQ(Done(), k.steps);
    if (k.result == 0) {
      // The next check comes a whole silence later.
      EXPECT_EQ(c.LastDataTick, Now());
      Run(kSilenceLimit - 200);
      EXPECT_EQ(c.State, stOnline);
      Run(200);
      EXPECT_EQ(c.State, stCheck);
    }
  }
}

TEST_F(ConnStatesTest, ACheckWithoutAnAnswerReconnectsAndTheReconnectKeepsTheLobby) {
  ComeOnline();
  Run(kSilenceLimit);
  ASSERT_EQ(c.State, stCheck);
  Done();
  Run(kCheckLimit);
  // The unanswered check counts as "reconnect": the socket closes, the loss waits.
  EXPECT_EQ(c.State, stLost);
  EXPECT_TRUE(c.SendBlocked);
  EXPECT_EQ(Done(), (Steps{"close", "close-check"}));
  Run(kReconnectPause);
  EXPECT_EQ(c.State, stReconnect);
  EXPECT_TRUE(c.Reconnecting);
  EXPECT_FALSE(c.SendBlocked);
  EXPECT_EQ(Done(), Steps{"reconnect"});
  // The reconnect connects: online again, still reconnecting until the hello.
  c.ReadBusy = true;
  ComeOnline();
  EXPECT_EQ(c.State, stOnline);
  EXPECT_TRUE(c.Reconnecting);
  EXPECT_TRUE(c.ReadBusy);  // a reader running over the reconnect keeps its guard
  EXPECT_TRUE(Done().empty());
}

TEST_F(ConnStatesTest, AReconnectThatNeverConnectsEndsTheConnection) {
  ComeOnline();
  open = false;
  c.Disconnected(Now());
  ASSERT_EQ(c.State, stLost);
  Run(kReconnectPause);
  ASSERT_EQ(c.State, stReconnect);
  Done();
  Run(kReconnectLimit - 400);
  EXPECT_EQ(c.State, stReconnect);
  Run(400);
  // The hanging connect is given up, so it cannot complete later.
  EXPECT_EQ(Done(), (Steps{"close", "lost"}));
  EXPECT_EQ(c.State, stClosed);
  EXPECT_FALSE(c.Reconnecting);
  Run(kReconnectPause);
  EXPECT_EQ(c.State, stIdle);
  EXPECT_EQ(Done(), Steps{"renew"});
}

// A server that takes every relogin and drops it again: each quick loss waits
// twice as long as the one before, and after the last try the loss is shown as
// any other. A loss after a stable minute online starts over at the short pause.
TEST_F(ConnStatesTest, RepeatedLossesSoonAfterEachReconnectBackOffThenEnd) {
  auto loseAndReconnect = [&](int64_t pause) {
    open = false;
    c.Disconnected(Now());
    ASSERT_EQ(c.State, stLost);
    Run(pause - 200);
    ASSERT_EQ(c.State, stLost) << pause;
    Run(200);
    ASSERT_EQ(c.State, stReconnect) << pause;
    EXPECT_EQ(Done(), Steps{"reconnect"});
    ComeOnline();
    c.Reconnecting = false;  // the relogin went out
    Run(1000);
  };
  ComeOnline();
  for (int64_t pause : {300, 600, 1200, 2400, 4800}) loseAndReconnect(pause);
  open = false;
  c.Disconnected(Now());
  EXPECT_EQ(c.State, stClosed);
  EXPECT_EQ(Done(), Steps{"lost"});
  EXPECT_FALSE(c.SendBlocked);

  // A fresh connection, and losses far apart, never add up.
  ComeOnline();
  for (int i = 0; i < kMaxQuickLosses + 2; ++i) {
    loseAndReconnect(kReconnectPause);
    clock->Advance(kStableOnline);
  }
}

TEST_F(ConnStatesTest, ALoginThatNeverFinishesEndsAtTheSilenceLimit) {
  open = true;
  c.Connected(Now());
  Run(kSilenceLimit);
  EXPECT_EQ(Done(), (Steps{"close", "lost"}));
  EXPECT_EQ(c.State, stClosed);
}

TEST_F(ConnStatesTest, TheTickReadsWhatWaitsUnlessAReaderRuns) {
  ComeOnline();
  waiting = true;
  c.ReadBusy = true;
  Run(200);
  EXPECT_TRUE(Done().empty());
  c.ReadBusy = false;
  Run(200);
  EXPECT_EQ(Done(), Steps{"read"});
  c.State = stAdvConnected;
  c.ReadBusy = true;
  Run(200);
  EXPECT_TRUE(Done().empty());
  c.ReadBusy = false;
  Run(200);
  EXPECT_EQ(Done(), Steps{"poll-adv"});
}

TEST_F(ConnStatesTest, StartLogoutAndExit) {
  c.State = stStart;
  Run(200);
  EXPECT_EQ(c.State, stAdvConnect);
  EXPECT_EQ(c.AdvConnectTick, Now());
  EXPECT_EQ(Done(), Steps{"start"});
  Run(kAdvConnectWait - 200);
  EXPECT_EQ(c.State, stAdvConnect);
  Run(200);
  EXPECT_EQ(c.State, stIdle);
  EXPECT_EQ(Done(), Steps{"adv-wait-over"});

  // A logout closes the connection after its pause; no reconnect follows.
  ComeOnline();
  c.LeaveRequested = true;
  c.LogoutSent(Now());
  Run(kLogoutPause - 200);
  EXPECT_EQ(c.State, stLogout);
  Run(200);
  EXPECT_EQ(Done(), (Steps{"close", "lost"}));
  EXPECT_EQ(c.State, stClosed);

  // An exit closes the window at the tick after the disconnect.
  Run(kReconnectPause);
  Done();
  ComeOnline();
  exitRequested = true;
  c.LogoutSent(Now());
  Run(kLogoutPause);
  EXPECT_EQ(c.State, stExit);
  Run(200);
  EXPECT_EQ(Done(), (Steps{"close", "lost", "close-window"}));
  EXPECT_EQ(c.State, stIdle);
}

// Each state's limit, at one tick: just short of it the state holds, at it the
// state moves on. A limit compares the absolute difference of the ticks, so one
// spanning midnight ends at the first tick after it.
TEST_F(ConnStatesTest, EachStatesLimitAtOneTick) {
  constexpr int64_t kStart = 10 * 3600 * 1000;
  struct Row {
    int state;
    int64_t since;  // when the state began, counted back from the tick
    int next;
  };
  const Row rows[] = {
      {stIdle, 100000, stIdle},    {stClosed, 299, stClosed},  {stClosed, 300, stIdle},
      {stLogout, 4499, stLogout},  {stLogout, 4500, stIdle},   {stLost, 299, stLost},
      {stLost, 300, stReconnect},  {stReconnect, 7999, stReconnect},
      {stReconnect, 8000, stClosed},  // gives up: a dead connection, then the pause
      {stAdvConnect, 14999, stAdvConnect},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "state " << r.state << " after " << r.since);
    c.State = r.state;
    c.Reconnecting = false;
    c.DisconnectTick = c.LogoutTick = c.ReconnectTick = c.AdvConnectTick = kStart - r.since;
    c.Tick(kStart);
    EXPECT_EQ(c.State, r.next);
  }
  // Closed 100 ms before midnight, ticked 100 ms after it.
  c.State = stClosed;
  c.DisconnectTick = platform::kMsPerDay - 100;
  c.Tick(100);
  EXPECT_EQ(c.State, stIdle);
}

// A check begun before midnight ends at the first tick after it.
TEST_F(ConnStatesTest, ALimitSpanningMidnightEndsAtTheFirstTickAfterIt) {
  clock->Set(platform::kMsPerDay - 3000);
  ComeOnline();
  c.StartCheck(Now());
  Done();
  Run(2000);
  EXPECT_EQ(c.State, stCheck);
  Run(1000);  // past midnight
  EXPECT_LT(Now(), 1000);
  EXPECT_EQ(c.State, stLost);
}

}  // namespace
}  // namespace bax
