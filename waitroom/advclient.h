// The advertisement and host-list client without widgets: one exchange over its
// own socket, from the connect to the final reply, on the clock's timers. The
// main window holds one, tells it where to connect and hears from it through
// hooks (each does nothing while unset): when the login may follow, when the
// pictures are in, when the info text was taken.
//
// The login dialog needs the info text (the game-server list and the notice),
// not the pictures: the login is let go once that text is in, and the pictures
// keep arriving behind it. A server that has not sent the text within
// kAdvLoginWait of the start lets the login go too; the exchange still runs to
// its own limits, and a host list that arrives then is kept for the next run.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "waitroom/advprotocol.h"

namespace platform {
class ClientSocket;
class Timer;
enum class SocketErrorKind;
}  // namespace platform

namespace bax {

// The longest the login waits for the info text, counted from the start.
inline constexpr int kAdvLoginWait = 15000;
// One socket read of the exchange.
inline constexpr int kAdvReadSize = 163840;

class TAdvClient : public QObject {
 public:
  // `info` takes what the info text says; `readBusy` is the re-entry guard it
  // shares with the game connection's reader.
  TAdvClient(TAdvnHostInfo& info, bool& readBusy, QObject* parent = nullptr);
  ~TAdvClient() override;

  // ---- Hooks ----
  // False when the window has gone on without the exchange (its connect limit
  // passed): a connect that completes then is dropped.
  std::function<bool()> ConnectWanted;
  std::function<void()> Connected;      // the server accepted the connection
  std::function<void()> ConnectFailed;  // the connect failed (an error, not a refusal to wait)
  // The login may follow: once per exchange, never from inside a read.
  std::function<void()> LoginDue;
  std::function<void()> Ended;          // the exchange is over, its socket closed
  std::function<void()> InfoTaken;      // the info text filled `info` (to be saved)
  std::function<void(bool animate)> PicturesReady;
  // A read that failed (a file that could not be written ...): the exchange ends.
  std::function<void(const char* what)> ReadFailed;

  // ---- The exchange ----
  // Connects to the info's advertisement server; the files land in `folder`.
  void Start(const QString& folder);
  // The one way out once started: the socket is closed, the login let go if it
  // was not yet.
  void End();
  // At program end: the socket closed and the timers stopped, but no login
  // started for an exchange that had not yet let it go.
  void Shut();
  // The socket's events.
  void HandleConnect();
  void HandleDisconnect();
  void HandleError(platform::SocketErrorKind kind, int& code);
  void Read();
  // Reads what waits, when the guard allows (the main timer's poll).
  void Poll();
  // One chunk of received bytes.
  void Receive(const uint8_t* data, size_t count);
  void ParseHeader();
  void CheckCache();
  void SendReply(bool sendFiles);
  bool ParseInfo();

  // ---- State ----
  platform::ClientSocket* Socket = nullptr;
  std::string HeaderText;
  bool DataPhase = false;
  TAdvHeader Header;      // file count, sizes and their total
  TAdvDataStream Stream;  // bytes received, the info text, the temporary file
  bool Active = false;    // an exchange runs and has not ended
  bool Online = false;    // its socket has connected
  bool LoginLetGo = false;  // this exchange has let the login follow
  int Endings = 0;        // exchanges ended (tests)
  // A few reads per call; a fast server's rest waits for a queued call, so
  // the window keeps working while the files come in.
  static constexpr int kReadsPerCall = 4;

 private:
  void MakeSocket();
  void LetLoginGo();
  std::unique_ptr<platform::Timer> MakeTimer(const char* name, int interval, void (TAdvClient::*onTimer)());
  void SilenceOver();
  void ExchangeOver();
  void LoginWaitOver();

  TAdvnHostInfo& info_;
  bool& read_busy_;
  QString folder_;
  std::unique_ptr<uint8_t[]> buffer_;
  std::unique_ptr<platform::Timer> silence_timer_;
  std::unique_ptr<platform::Timer> exchange_timer_;  // the whole exchange's limit
  std::unique_ptr<platform::Timer> login_timer_;     // the login's wait for the info text
  bool read_queued_ = false;
  bool in_read_ = false;    // a login due waits for the read to return
  bool login_due_ = false;
};

}  // namespace bax
