/*
 * Drives the game-server connection state machine: Tick runs on each main-timer tick and acts on
 * State, while Connected, Disconnected and CheckDone are called from socket and check events.
 * Timed states each compare the timestamp taken on entry with their limit through Elapsed. Facts
 * come in through Ask and actions go out through Do, so an unset hook reads as false or does
 * nothing. A lost logged-in connection moves through stLost and stReconnect, and QuickLosses
 * widens the pause between tries.
 */
#include "waitroom/connstates.h"

#include <algorithm>
#include <cstdlib>

namespace bax {

namespace {
// The limits compare the absolute difference: one that spans midnight ends at
// the first tick after it.
bool Elapsed(int64_t now, int64_t since, int64_t limit) { return std::llabs(now - since) >= limit; }
}  // namespace

void TConnectionStates::Connected(int64_t now) {
  LastDataTick = now;
  ConnectedTick = now;
  HelloAnswered = false;
  State = stOnline;
  LeaveRequested = false;
  // A reconnect keeps QuickLosses, so losses soon after successive reconnects add up; only a fresh
  // connection clears that count and the read and duplicate-login flags.
  if (!Reconnecting) {
    ReadBusy = false;
    DupLogin = false;
    QuickLosses = 0;
  }
}

void TConnectionStates::Disconnected(int64_t now) {
  DisconnectTick = now;
  State = stIdle;
  if (DupLogin) {
    Do(DupLoginLost);
    State = stClosed;
  } else if (ConnDead) {
    ConnDead = false;
    Do(ConnectionLost);
    State = stClosed;
  } else if (LeaveRequested || Ask(ExitRequested)) {
    Do(ConnectionLost);
    State = LeaveRequested ? stClosed : stExit;
    LeaveRequested = false;
  } else if (Reconnecting) {
    Do(ConnectionLost);
    State = stClosed;
  } else if (Ask(LobbyExists)) {
    // A loss counts as quick only when an earlier loss is already counted and this connection
    // lived less than kStableOnline; otherwise the count restarts at 1. Example: a loss 4 s after
    // a reconnect with QuickLosses 2 gives 3, and the next pause becomes 1200 ms; the sixth quick
    // loss in a row closes the connection instead.
    bool quick = QuickLosses > 0 && !Elapsed(now, ConnectedTick, kStableOnline);
    QuickLosses = quick ? QuickLosses + 1 : 1;
    if (QuickLosses > kMaxQuickLosses) {
      QuickLosses = 0;
      Do(ConnectionLost);
      State = stClosed;
    } else {
      SendBlocked = true;
      State = stLost;
    }
  } else {
    // Closed before any login reply: nothing to reconnect to. The user hears of
    // it and gets the connect button back.
    Do(ConnectionLost);
    State = stClosed;
  }
}

void TConnectionStates::StartCheck(int64_t now) {
  CheckTick = now;
  State = stCheck;
  // CheckResult starts at 2, so a check that ends without an answer is handled as the reconnect
  // case.
  CheckResult = 2;
  Do(OpenCheck);
}

void TConnectionStates::CheckDone(int64_t now) {
  State = stIdle;
  if (CheckResult == 1) {
    // ConnDead sends any Disconnected that follows the close into the lost-and-closed branch
    // instead of a reconnect.
    ConnDead = true;
    if (Ask(GameOpen)) Do(CloseGame);
  } else if (CheckResult == 2) {
    // Clearing LeaveRequested keeps a following Disconnected off the leave branch, so it can reach
    // the reconnect path.
    LeaveRequested = false;
    if (Ask(GameOpen)) Do(CloseGame);
  } else {
    // LastDataTick is refreshed so the silence limit counts again from now instead of firing on
    // the next tick.
    LastDataTick = now;
    State = stOnline;
  }
  Do(CloseCheck);
}

int64_t TConnectionStates::ReconnectPause() const {
  // 300 ms, doubled for each quick loss past the first: QuickLosses 1 gives 300, 3 gives 1200, 5
  // gives 4800; the max keeps a count of 0 from shifting by a negative amount.
  return int64_t{kReconnectPause} << std::max(QuickLosses - 1, 0);
}

void TConnectionStates::LogoutSent(int64_t now) {
  LogoutTick = now;
  State = stLogout;
}

void TConnectionStates::Tick(int64_t now) {
  switch (State) {
    case stStart:
      AdvConnectTick = now;
      State = stAdvConnect;
      Do(StartConnection);
      break;
    case stAdvConnected:
      if (!ReadBusy) Do(PollAdv);
      break;
    case stOnline:
      if (Ask(GameOpen) && Elapsed(now, LastDataTick, kSilenceLimit)) {
        if (Ask(LoggedIn)) {
          StartCheck(now);
        } else {
          // A server that never finishes the login (no hello, no reply, no
          // room list) gets the same limit; there is nothing to check yet.
          ConnDead = true;
          Do(CloseGame);
        }
      } else if (!ReadBusy && Ask(GameOpen) && Ask(GameDataWaiting)) {
        Do(ReadGame);
      }
      break;
    case stCheck:
      // Without a login the check waits with no limit.
      if (Ask(LoggedIn) && Elapsed(now, CheckTick, kCheckLimit)) CheckDone(now);
      break;
    case stLost:
      if (Elapsed(now, DisconnectTick, ReconnectPause())) {
        ReconnectTick = now;
        State = stReconnect;
        Reconnecting = true;
        SendBlocked = false;
        Do(Reconnect);
      }
      break;
    case stReconnect:
      if (Elapsed(now, ReconnectTick, kReconnectLimit)) {
        State = stIdle;
        ConnDead = true;
        Reconnecting = false;
        if (Ask(GameOpen)) {
          Do(CloseGame);
        } else {
          // A connect still hanging is given up, so it cannot complete later.
          if (Ask(GameConnecting)) Do(CloseGame);
          // No socket will report a close here, so Disconnected is called directly; ConnDead, set
          // above, makes it show the loss and end in stClosed.
          Disconnected(now);
        }
      }
      break;
    case stClosed:
      if (Elapsed(now, DisconnectTick, kReconnectPause)) {
        State = stIdle;
        Do(RenewSocket);
      }
      break;
    case stAdvConnect:
      if (Elapsed(now, AdvConnectTick, kAdvConnectWait)) {
        State = stIdle;
        Do(AdvWaitOver);
      }
      break;
    case stExit:
      State = stIdle;
      Do(CloseWindow);
      break;
    case stLogout:
      if (Elapsed(now, LogoutTick, kLogoutPause)) {
        State = stIdle;
        if (Ask(GameOpen)) Do(CloseGame);
      }
      break;
    default:
      break;
  }
}

}  // namespace bax
