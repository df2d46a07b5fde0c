#include "platform/clientsocket.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpSocket>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>

#include "platform/clock.h"

namespace platform {

namespace {

// A handler may run a modal dialog, whose nested event loop would free a socket
// retired meanwhile while that socket's own signal is still on the stack below.
// Sockets retired while any socket event is being handled are freed once the
// outermost handler has returned.
int g_event_depth = 0;
QList<QPointer<QTcpSocket>>& Retired() {
  static QList<QPointer<QTcpSocket>> list;
  return list;
}

void Retire(QTcpSocket* s) {
  if (g_event_depth > 0) {
    Retired().append(s);
  } else {
    s->deleteLater();
  }
}

// Runs one socket event; the retired sockets go once the outermost one is done.
template <typename F>
void Guarded(F&& f) {
  ++g_event_depth;
  struct Leave {
    ~Leave() {
      if (--g_event_depth == 0) {
        auto list = std::move(Retired());
        Retired().clear();
        for (const auto& s : list) {
          if (s) s->deleteLater();
        }
      }
    }
  } leave;
  f();
}

// Every socket made, until it is freed: SocketsIdle looks at them all.
QList<QPointer<QTcpSocket>>& Live() {
  static QList<QPointer<QTcpSocket>> list;
  return list;
}

}  // namespace

bool SocketsIdle() {
  QList<QPointer<QTcpSocket>>& live = Live();
  live.removeAll(QPointer<QTcpSocket>());
  for (const QPointer<QTcpSocket>& s : live) {
    if (!s) continue;
    const auto state = s->state();
    if (state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState) return false;
    if (s->bytesToWrite() > 0) return false;
    const qintptr fd = s->socketDescriptor();
    if (fd < 0) continue;
    pollfd p{static_cast<int>(fd), POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) return false;
    // Bytes the system holds back (a small packet waits for an acknowledgement).
    int unsent = 0;
    if (ioctl(static_cast<int>(fd), SIOCOUTQNSD, &unsent) == 0 && unsent > 0) return false;
  }
  return true;
}

int SocketErrorNumber(int qt_error, bool connecting) {
  switch (QAbstractSocket::SocketError(qt_error)) {
    case QAbstractSocket::ConnectionRefusedError:
      return kSockConnRefused;
    case QAbstractSocket::RemoteHostClosedError:
      // Before the connect completes a close is a reset; afterwards an abort.
      return connecting ? kSockConnReset : kSockConnAborted;
    case QAbstractSocket::SocketTimeoutError:
      return kSockTimedOut;
    case QAbstractSocket::HostNotFoundError:
      return kSockHostNotFound;
    case QAbstractSocket::NetworkError:
      return connecting ? kSockNetUnreachable : kSockConnReset;
    default:
      return kSockOtherError;
  }
}

ClientSocket::ClientSocket(QObject* parent) : QObject(parent) {}

ClientSocket::~ClientSocket() {
  DetachEvents();
  limit_timer_.reset();
  if (sock_ && !pending_.isEmpty()) sock_->write(pending_);
  DropSocket();
}

void ClientSocket::DetachEvents() {
  OnConnect = nullptr;
  OnDisconnect = nullptr;
  OnRead = nullptr;
  OnError = nullptr;
}

void ClientSocket::Open() {
  if (state_ != State::Closed) return;
  pending_.clear();
  auto* s = new QTcpSocket();  // no parent: a closing socket outlives us until it is done
  sock_ = s;
  Live().append(s);
  connect(s, &QTcpSocket::connected, this, [this] { Guarded([this] { HandleConnected(); }); });
  connect(s, &QTcpSocket::disconnected, this, [this] { Guarded([this] { HandleDisconnected(); }); });
  connect(s, &QTcpSocket::errorOccurred, this,
          [this](QAbstractSocket::SocketError e) { Guarded([this, e] { HandleError(int(e)); }); });
  connect(s, &QTcpSocket::readyRead, this, [this] {
    Guarded([this] {
      if (OnRead) OnRead();
    });
  });
  connect(s, &QTcpSocket::bytesWritten, this, [this](qint64) { Flush(); });
  state_ = State::Connecting;
  if (connect_limit_ > 0) {
    limit_timer_ = CurrentClock().CreateTimer();
    limit_timer_->OnTimer = [this] { HandleTimeLimit(); };
    limit_timer_->SetInterval(connect_limit_);
    limit_timer_->SetEnabled(true);
  }
  s->connectToHost(QString::fromStdString(host_), port_);
}

void ClientSocket::Close() {
  limit_timer_.reset();
  if (state_ == State::Closed) return;
  bool was_connected = state_ == State::Connected;
  state_ = State::Closed;
  if (sock_ && !pending_.isEmpty()) sock_->write(pending_);
  pending_.clear();
  DropSocket();
  if (was_connected && OnDisconnect) OnDisconnect();
}

void ClientSocket::DropSocket() {
  QTcpSocket* s = sock_.data();
  sock_.clear();
  if (!s) return;
  disconnect(s, nullptr, this, nullptr);
  if (s->state() == QAbstractSocket::UnconnectedState) {
    Retire(s);
    return;
  }
  // Let queued bytes go out, then the socket frees itself.
  connect(s, &QTcpSocket::disconnected, s, [s] { Guarded([s] { Retire(s); }); });
  if (s->state() == QAbstractSocket::ConnectedState) {
    s->disconnectFromHost();
  } else {
    s->abort();
    Retire(s);
  }
}

int64_t ClientSocket::BytesAvailable() const {
  return sock_ && state_ == State::Connected ? sock_->bytesAvailable() : 0;
}

int ClientSocket::ReceiveBuf(void* buf, int max) {
  if (!sock_ || state_ != State::Connected) return -1;
  if (max <= 0) return 0;
  qint64 n = sock_->read(static_cast<char*>(buf), max);
  return n < 0 ? -1 : int(n);
}

int ClientSocket::SendBuf(const void* data, int len) {
  if (!sock_ || state_ != State::Connected || len <= 0) return 0;
  if (chunk_limit_ <= 0 && pending_.isEmpty()) {
    sock_->write(static_cast<const char*>(data), len);
  } else {
    pending_.append(static_cast<const char*>(data), len);
    Flush();
  }
  return len;
}

int64_t ClientSocket::BytesToWrite() const {
  return pending_.size() + (sock_ ? sock_->bytesToWrite() : 0);
}

void ClientSocket::Flush() {
  if (!sock_ || state_ != State::Connected || pending_.isEmpty()) return;
  if (sock_->bytesToWrite() > 0) return;  // the next part waits for this one
  qsizetype k = chunk_limit_ > 0 ? std::min<qsizetype>(chunk_limit_, pending_.size()) : pending_.size();
  sock_->write(pending_.constData(), k);
  pending_.remove(0, k);
}

void ClientSocket::HandleConnected() {
  limit_timer_.reset();
  if (state_ != State::Connecting) return;
  state_ = State::Connected;
  if (OnConnect) OnConnect();
}

void ClientSocket::HandleDisconnected() {
  if (state_ != State::Connected) return;
  state_ = State::Closed;
  pending_.clear();
  DropSocket();
  if (OnDisconnect) OnDisconnect();
}

void ClientSocket::RaiseError(SocketErrorKind kind, int code) {
  if (OnError) OnError(kind, code);
}

void ClientSocket::HandleError(int qt_error) {
  if (state_ == State::Connecting) {
    limit_timer_.reset();
    state_ = State::Closed;
    DropSocket();
    RaiseError(SocketErrorKind::Connect, SocketErrorNumber(qt_error, true));
    return;
  }
  if (state_ != State::Connected) return;
  // An orderly close by the peer is a disconnect, not an error.
  if (QAbstractSocket::SocketError(qt_error) == QAbstractSocket::RemoteHostClosedError) return;
  QPointer<ClientSocket> self(this);
  RaiseError(SocketErrorKind::General, SocketErrorNumber(qt_error, false));
  if (self && state_ == State::Connected) Close();
}

void ClientSocket::HandleTimeLimit() {
  if (state_ != State::Connecting) return;
  // The timer must not be freed inside its own event; drop it on the next turn.
  if (limit_timer_) {
    limit_timer_->SetEnabled(false);
    Timer* t = limit_timer_.release();
    QMetaObject::invokeMethod(QCoreApplication::instance(), [t] { delete t; }, Qt::QueuedConnection);
  }
  state_ = State::Closed;
  DropSocket();
  RaiseError(SocketErrorKind::Connect, kSockTimedOut);
}

}  // namespace platform
