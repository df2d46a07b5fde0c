// The states of the game-server connection without sockets or widgets: what
// each main-timer tick, the game socket's connect and disconnect, and the end
// of a keep-alive check make of them. The owner reports the facts (is the socket
// open, is the user logged in ...) and carries out what the hooks ask (open the
// check connection, reconnect, show the loss ...); each hook does nothing (or
// answers false) while unset.
#pragma once

#include <cstdint>
#include <functional>

namespace bax {

// Connection states.
constexpr int stIdle = 0;
constexpr int stStart = 1;
constexpr int stAdvConnected = 2;
constexpr int stOnline = 3;
constexpr int stCheck = 4;
constexpr int stLost = 5;
constexpr int stReconnect = 6;
constexpr int stClosed = 7;
constexpr int stAdvConnect = 8;
constexpr int stExit = 10;
constexpr int stLogout = 11;

// The limits of the states, in milliseconds.
constexpr int kSilenceLimit = 15000;     // no data while online: check
constexpr int kCheckLimit = 8000;        // a check without an answer
constexpr int kReconnectPause = 300;     // after a loss or a close
constexpr int kReconnectLimit = 8000;    // a reconnect that does not connect
constexpr int kAdvConnectWait = 15000;   // the advertisement server's connect
constexpr int kLogoutPause = 4500;       // logout sent: close after this
constexpr int kCheckConnectLimit = 8000;
// A server that drops the connection soon after every relogin is not tried for
// ever: each loss within kStableOnline of the last reconnect doubles the pause
// before the next one, and after kMaxQuickLosses such losses in a row the
// connection ends as lost.
constexpr int kStableOnline = 10000;
constexpr int kMaxQuickLosses = 5;

class TConnectionStates {
 public:
  int State = stIdle;
  bool ReadBusy = false;          // re-entry guard of the socket readers
  bool SendBlocked = false;       // connection lost while logged in: no sends, no reads
  bool Reconnecting = false;      // the hello is answered with GS_RELOGIN
  bool RecreatingSocket = false;  // disconnect events are ignored meanwhile
  bool DupLogin = false;
  bool LeaveRequested = false;    // logout or kick: no reconnect
  bool ConnDead = false;
  bool HelloAnswered = false;     // this connection's hello got its login
  int CheckResult = 2;            // of the running check: 2 until the server answers
  int64_t LastDataTick = 0;
  int64_t CheckTick = 0;
  int64_t ReconnectTick = 0;
  int64_t AdvConnectTick = 0;
  int64_t LogoutTick = 0;
  int64_t DisconnectTick = 0;
  int64_t ConnectedTick = 0;
  int QuickLosses = 0;  // losses in a row, each soon after its reconnect

  // ---- Facts the owner answers ----
  std::function<bool()> GameOpen;        // the game socket is connected
  std::function<bool()> GameConnecting;  // its connect is under way
  std::function<bool()> GameDataWaiting;
  std::function<bool()> LoggedIn;
  std::function<bool()> LobbyExists;     // the waiting-room model
  std::function<bool()> ExitRequested;

  // ---- What the owner carries out ----
  std::function<void()> StartConnection;  // the first connection (the connect button)
  std::function<void()> PollAdv;          // read what the advertisement socket has
  std::function<void()> ReadGame;         // read what the game socket has
  std::function<void()> OpenCheck;        // a new check connection to the game host
  std::function<void()> CloseCheck;       // the check connection, when open
  std::function<void()> CloseGame;        // the game socket, open or connecting
  std::function<void()> Reconnect;        // a new game socket, connecting to the game host
  std::function<void()> RenewSocket;      // a new game socket, not connected
  std::function<void()> AdvWaitOver;      // the advertisement server did not connect: the login
  std::function<void()> CloseWindow;      // after an exit
  std::function<void()> DupLoginLost;     // the duplicate login's ending, shown
  std::function<void()> ConnectionLost;   // the loss, shown; the lobby torn down

  // One main-timer tick at `now`.
  void Tick(int64_t now);
  // The game socket connected (a reconnect's too).
  void Connected(int64_t now);
  // The game socket closed; the first case that applies decides what follows.
  void Disconnected(int64_t now);
  void StartCheck(int64_t now);
  // The end of a check, by its result: 1 dead, 2 reconnect, else alive.
  void CheckDone(int64_t now);
  // A logout or an exit was sent: the connection closes after a pause.
  void LogoutSent(int64_t now);
  // The pause before the pending reconnect.
  int64_t ReconnectPause() const;

 private:
  static bool Ask(const std::function<bool()>& f) { return f && f(); }
  static void Do(const std::function<void()>& f) {
    if (f) f();
  }
};

}  // namespace bax
