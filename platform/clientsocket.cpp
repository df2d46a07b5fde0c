#include "platform/clientsocket.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>

#include "platform/clock.h"
#include "platform/modules.h"
#include "platform/netsocket.h"
#include "platform/unasked.h"

namespace platform {

namespace {

// A handler may run a modal dialog, whose nested event loop would free a socket
// retired meanwhile while that socket's own signal is still on the stack below.
// Sockets retired while any socket event is being handled are freed once the
// outermost handler has returned.
int g_event_depth = 0;
QList<QPointer<NetSocket>>& Retired() {
  static QList<QPointer<NetSocket>> list;
  return list;
}

void Retire(NetSocket* s) {
  if (g_event_depth > 0) {
    Retired().append(s);
  } else {
    s->deleteLater();
  }
}

// Runs one socket event; the retired sockets go once the outermost one is done.
template <typename F>
void Guarded(F&& f) {
  // A dialog the socket's handler must wait on runs after it (AfterHandler).
  HandlerScope handler;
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
QList<QPointer<NetSocket>>& Live() {
  static QList<QPointer<NetSocket>> list;
  return list;
}

// Sockets still closing, or retired with their deletion posted, when the
// application goes: no event loop runs any more to free them.
void FreeLeftSockets() {
  Retired().clear();
  const QList<QPointer<NetSocket>> live = std::move(Live());
  Live().clear();
  for (const QPointer<NetSocket>& s : live) delete s.data();
}

// A new socket from the network module; nullptr without one. Looked for once
// for each setting of the module folders.
NetSocket* NewNetSocket() {
  static bool freed_at_exit = false;
  if (!freed_at_exit) {
    freed_at_exit = true;
    qAddPostRoutine(FreeLeftSockets);
  }
  static int generation = -1;
  static NetCreateSocketFn create = nullptr;
  if (generation != ModuleFolderGeneration()) {
    generation = ModuleFolderGeneration();
    void* lib = LoadModule(kNetModule, {kNetCreateSocket});
    create = ModuleFunction<NetCreateSocketFn>(lib, kNetCreateSocket);
  }
  return create ? create() : nullptr;
}

}  // namespace

bool SocketsIdle() {
  QList<QPointer<NetSocket>>& live = Live();
  live.removeAll(QPointer<NetSocket>());
  for (const QPointer<NetSocket>& s : live) {
    if (!s) continue;
    const int state = s->State();
    if (state == kNetHostLookup || state == kNetConnecting) return false;
    if (s->BytesToWrite() > 0) return false;
    const intptr_t fd = s->Descriptor();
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
  switch (qt_error) {
    case kNetConnectionRefused:
      return kSockConnRefused;
    case kNetRemoteHostClosed:
      // Before the connect completes a close is a reset; afterwards an abort.
      return connecting ? kSockConnReset : kSockConnAborted;
    case kNetSocketTimeout:
      return kSockTimedOut;
    case kNetHostNotFound:
      return kSockHostNotFound;
    case kNetNetworkError:
      return connecting ? kSockNetUnreachable : kSockConnReset;
    default:
      return kSockOtherError;
  }
}

ClientSocket::ClientSocket(QObject* parent) : QObject(parent) {}

ClientSocket::~ClientSocket() {
  DetachEvents();
  limit_timer_.reset();
  if (sock_ && !pending_.isEmpty()) sock_->Write(pending_.constData(), pending_.size());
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
  const unsigned serial = ++open_serial_;
  NetSocket* s = NewNetSocket();  // no parent: a closing socket outlives us until it is done
  state_ = State::Connecting;
  if (!s) {
    // Reported from the event loop, as a failed connect always is.
    QMetaObject::invokeMethod(this, [this, serial] { HandleNoModule(serial); }, Qt::QueuedConnection);
    return;
  }
  sock_ = s;
  Live().append(s);
  s->OnConnected = [this] { Guarded([this] { HandleConnected(); }); };
  s->OnDisconnected = [this] { Guarded([this] { HandleDisconnected(); }); };
  s->OnError = [this](int e) { Guarded([this, e] { HandleError(e); }); };
  s->OnReadyRead = [this] {
    Guarded([this] {
      if (OnRead) OnRead();
    });
  };
  s->OnBytesWritten = [this] { Flush(); };
  if (connect_limit_ > 0) {
    limit_timer_ = CurrentClock().CreateTimer();
    limit_timer_->SetName("ConnectLimit");
    limit_timer_->OnTimer = [this] { HandleTimeLimit(); };
    limit_timer_->SetInterval(connect_limit_);
    limit_timer_->SetEnabled(true);
  }
  s->ConnectToHost(host_, port_);
}

void ClientSocket::Close() {
  limit_timer_.reset();
  if (state_ == State::Closed) return;
  bool was_connected = state_ == State::Connected;
  state_ = State::Closed;
  if (sock_ && !pending_.isEmpty()) sock_->Write(pending_.constData(), pending_.size());
  pending_.clear();
  DropSocket();
  if (was_connected && OnDisconnect) OnDisconnect();
}

void ClientSocket::DropSocket() {
  NetSocket* s = sock_.data();
  sock_.clear();
  if (!s) return;
  s->ClearEvents();
  if (s->State() == kNetUnconnected) {
    Retire(s);
    return;
  }
  // Let queued bytes go out, then the socket frees itself.
  s->OnDisconnected = [s] { Guarded([s] { Retire(s); }); };
  if (s->State() == kNetConnected) {
    s->DisconnectFromHost();
  } else {
    s->Abort();
    Retire(s);
  }
}

int64_t ClientSocket::BytesAvailable() const {
  return sock_ && state_ == State::Connected ? sock_->BytesAvailable() : 0;
}

bool ClientSocket::HasUnread() const {
  if (!sock_ || state_ != State::Connected) return false;
  if (sock_->BytesAvailable() > 0) return true;
  const intptr_t fd = sock_->Descriptor();
  if (fd < 0) return false;
  pollfd p{static_cast<int>(fd), POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

int ClientSocket::ReceiveBuf(void* buf, int max) {
  if (!sock_ || state_ != State::Connected) return -1;
  if (max <= 0) return 0;
  int64_t n = sock_->Read(static_cast<char*>(buf), max);
  return n < 0 ? -1 : int(n);
}

int ClientSocket::SendBuf(const void* data, int len) {
  if (!sock_ || state_ != State::Connected || len <= 0) return 0;
  if (chunk_limit_ <= 0 && pending_.isEmpty()) {
    sock_->Write(static_cast<const char*>(data), len);
  } else {
    pending_.append(static_cast<const char*>(data), len);
    Flush();
  }
  return len;
}

int64_t ClientSocket::BytesToWrite() const {
  return pending_.size() + (sock_ ? sock_->BytesToWrite() : 0);
}

void ClientSocket::Flush() {
  if (!sock_ || state_ != State::Connected || pending_.isEmpty()) return;
  if (sock_->BytesToWrite() > 0) return;  // the next part waits for this one
  qsizetype k = chunk_limit_ > 0 ? std::min<qsizetype>(chunk_limit_, pending_.size()) : pending_.size();
  sock_->Write(pending_.constData(), k);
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
  if (qt_error == kNetRemoteHostClosed) return;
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

void ClientSocket::HandleNoModule(unsigned serial) {
  if (serial != open_serial_ || state_ != State::Connecting || sock_) return;
  Guarded([this] {
    state_ = State::Closed;
    RaiseError(SocketErrorKind::Connect, kSockOtherError);
  });
}

}  // namespace platform
