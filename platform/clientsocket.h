// A non-blocking TCP client over QTcpSocket that reports through events run by
// the event loop: connect, read, disconnect and error. The QTcpSocket lives in
// the network module (see netsocket.h), loaded on the first Open(); without it
// every Open() fails with a connect error (kSockOtherError). Errors carry the Winsock
// numbers the client's connection logic tests (10053, 10054, 10060, 10061).
//
// Sends are queued whole: SendBuf takes every byte while the socket is open and
// the queue drains as the connection accepts it, so nothing is lost after a
// partial write.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>


namespace platform {

class NetSocket;
class Timer;

enum class SocketErrorKind { General, Send, Receive, Connect, Disconnect };

constexpr int kSockConnAborted = 10053;
constexpr int kSockConnReset = 10054;
constexpr int kSockTimedOut = 10060;
constexpr int kSockConnRefused = 10061;
constexpr int kSockNetUnreachable = 10051;
constexpr int kSockHostNotFound = 11001;
constexpr int kSockOtherError = 10022;

class ClientSocket : public QObject {
  Q_OBJECT

 public:
  explicit ClientSocket(QObject* parent = nullptr);
  ~ClientSocket() override;

  void SetHost(const std::string& host) { host_ = host; }
  void SetPort(uint16_t port) { port_ = port; }
  const std::string& Host() const { return host_; }
  uint16_t Port() const { return port_; }
  // A connect that has not completed after this many milliseconds of the current
  // clock fails with 10060. 0 means no limit.
  void SetConnectTimeLimit(int ms) { connect_limit_ = ms; }

  // Starts connecting; the result comes as OnConnect or OnError(Connect, ...).
  void Open();
  // Closes at once (queued bytes still go out). When the socket was connected,
  // OnDisconnect runs before Close returns.
  void Close();
  bool IsOpen() const { return state_ == State::Connected; }
  bool IsConnecting() const { return state_ == State::Connecting; }

  // Bytes waiting to be read.
  int64_t BytesAvailable() const;
  // Bytes waiting to be read, also those the system holds that the event loop
  // has not taken in yet.
  bool HasUnread() const;
  // Reads up to max bytes; 0 when nothing waits, -1 when the socket is not open.
  int ReceiveBuf(void* buf, int max);
  // Queues all len bytes; returns len, or 0 when the socket is not open.
  int SendBuf(const void* data, int len);
  // Bytes queued but not yet handed to the system.
  int64_t BytesToWrite() const;

  // Tests: hand the system at most this many bytes per write, the next only once
  // the previous is out, as a congested socket takes a send in parts. 0: no limit.
  void SetWriteChunkLimit(int bytes) { chunk_limit_ = bytes; }

  // Events; each runs only when set. OnError may clear the code; the socket
  // closes itself after a non-connect error either way.
  std::function<void()> OnConnect;
  std::function<void()> OnDisconnect;
  std::function<void()> OnRead;
  std::function<void(SocketErrorKind, int& code)> OnError;
  // Unhooks every event (before the owner lets the socket go).
  void DetachEvents();

 private:
  enum class State { Closed, Connecting, Connected };

  void HandleConnected();
  void HandleDisconnected();
  void HandleError(int qt_error);
  void HandleTimeLimit();
  void HandleNoModule(unsigned serial);
  void Flush();
  void DropSocket();
  void RaiseError(SocketErrorKind kind, int code);

  std::string host_ = "127.0.0.1";
  uint16_t port_ = 0;
  int connect_limit_ = 20000;
  int chunk_limit_ = 0;
  State state_ = State::Closed;
  unsigned open_serial_ = 0;
  QPointer<NetSocket> sock_;
  QByteArray pending_;  // held back by the chunk limit
  std::unique_ptr<Timer> limit_timer_;
};

// The Winsock number for a QAbstractSocket::SocketError value.
int SocketErrorNumber(int qt_error, bool connecting);

// True when no client socket, open or closing, has work under way: none is
// connecting, none holds bytes to write (in the socket or in the system), and
// the system holds nothing to read (data or a close) for any of them. The test
// driver settles on it.
bool SocketsIdle();

}  // namespace platform
