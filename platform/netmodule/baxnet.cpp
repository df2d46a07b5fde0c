// The network side of platform/clientsocket.cpp, in a module of its own: the
// client loads it on its first connect, after the first window is up. A
// non-blocking system socket watched by socket notifiers, with the calls,
// events, states and error numbers of a buffered QTcpSocket; without QtNetwork,
// which brought its Kerberos and proxy libraries into a waiting room that only
// ever holds two plain connections. Names are looked up on a thread of their own.
#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/netsocket.h"

namespace {

using platform::NetSocket;

// Runs a copy of the handler, so that it may replace itself while it runs.
template <typename F, typename... A>
void Fire(const F& f, A... a) {
  if (!f) return;
  F run = f;
  run(a...);
}

// A resolved address to try.
struct Address {
  sockaddr_storage addr{};
  socklen_t len = 0;
  int family = AF_INET;
};

std::vector<Address> Addresses(const addrinfo* list) {
  std::vector<Address> out;
  for (const addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    Address x;
    std::memcpy(&x.addr, a->ai_addr, a->ai_addrlen);
    x.len = a->ai_addrlen;
    x.family = a->ai_family;
    out.push_back(x);
  }
  return out;
}

// The lookup, with `flags` (AI_NUMERICHOST for the quick try); empty when none.
std::vector<Address> Lookup(const std::string& host, uint16_t port, int flags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0) return {};
  std::vector<Address> out = Addresses(list);
  freeaddrinfo(list);
  return out;
}

// The error a failed connect, read or write stands for.
int ErrorOf(int err, bool connecting) {
  switch (err) {
    case ECONNREFUSED: return platform::kNetConnectionRefused;
    case ECONNRESET:
    case EPIPE: return connecting ? platform::kNetNetworkError : platform::kNetRemoteHostClosed;
    default: return platform::kNetNetworkError;
  }
}

constexpr int kClosing = 6;  // QAbstractSocket's closing state: bytes still going out
constexpr size_t kReadStep = 16384;

class TcpSocket final : public NetSocket {
 public:
  ~TcpSocket() override {
    ClearEvents();
    CloseDescriptor();
  }

  void ConnectToHost(const std::string& host, uint16_t port) override {
    if (state_ != platform::kNetUnconnected) return;
    const unsigned serial = ++serial_;
    state_ = platform::kNetHostLookup;
    // An address needs no lookup: the connect starts at once, as QTcpSocket's
    // does; how it ends comes from the event loop.
    std::vector<Address> numeric = Lookup(host, port, AI_NUMERICHOST);
    if (!numeric.empty()) {
      Resolved(serial, numeric);
      return;
    }
    QPointer<TcpSocket> self(this);
    std::thread([self, serial, host, port] {
      std::vector<Address> found = Lookup(host, port, 0);
      QCoreApplication* app = QCoreApplication::instance();
      if (!app) return;
      QMetaObject::invokeMethod(
          app, [self, serial, found] {
            if (self) self->Resolved(serial, found);
          },
          Qt::QueuedConnection);
    }).detach();
  }

  void DisconnectFromHost() override {
    if (state_ != platform::kNetConnected) {
      if (state_ != kClosing) Abort();
      return;
    }
    state_ = kClosing;
    if (write_.empty()) Finish();
  }

  void Abort() override {
    const bool was_open = state_ == platform::kNetConnected || state_ == kClosing;
    ++serial_;
    write_.clear();
    read_.clear();
    CloseDescriptor();
    state_ = platform::kNetUnconnected;
    if (was_open) Fire(OnDisconnected);
  }

  int State() const override { return state_; }
  int64_t BytesAvailable() const override { return int64_t(read_.size() - read_at_); }

  int64_t Read(char* buf, int64_t max) override {
    if (state_ != platform::kNetConnected && BytesAvailable() == 0) return max ? -1 : 0;
    const int64_t n = std::min(max, BytesAvailable());
    if (n <= 0) return 0;
    std::memcpy(buf, read_.data() + read_at_, size_t(n));
    read_at_ += size_t(n);
    if (read_at_ == read_.size()) {
      read_.clear();
      read_at_ = 0;
    }
    return n;
  }

  int64_t Write(const char* data, int64_t len) override {
    if (state_ != platform::kNetConnected || len <= 0) return len == 0 ? 0 : -1;
    write_.insert(write_.end(), data, data + len);
    // Sent from the event loop, as a buffered socket does.
    if (write_note_) write_note_->setEnabled(true);
    return len;
  }

  int64_t BytesToWrite() const override { return int64_t(write_.size()); }
  intptr_t Descriptor() const override { return fd_; }

 private:
  void Resolved(unsigned serial, const std::vector<Address>& found) {
    if (serial != serial_ || state_ != platform::kNetHostLookup) return;
    if (found.empty()) {
      state_ = platform::kNetUnconnected;
      Fire(OnError, int(platform::kNetHostNotFound));
      return;
    }
    addresses_ = found;
    next_ = 0;
    state_ = platform::kNetConnecting;
    TryNext(platform::kNetConnectionRefused);
  }

  // Connects to the next address; when none is left, the last failure is the error.
  void TryNext(int last_error) {
    while (next_ < addresses_.size()) {
      const Address& a = addresses_[next_++];
      CloseDescriptor();
      fd_ = ::socket(a.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd_ < 0) {
        last_error = platform::kNetNetworkError;
        continue;
      }
      if (::connect(fd_, reinterpret_cast<const sockaddr*>(&a.addr), a.len) == 0 || errno == EINPROGRESS) {
        // Known once the socket turns writable, from the event loop.
        write_note_ = new QSocketNotifier(fd_, QSocketNotifier::Write, this);
        QObject::connect(write_note_, &QSocketNotifier::activated, this, [this] { Writable(); });
        return;
      }
      last_error = ErrorOf(errno, true);
    }
    CloseDescriptor();
    // Reported from the event loop even when the connect failed at once.
    const unsigned serial = serial_;
    QMetaObject::invokeMethod(
        this,
        [this, serial, last_error] {
          if (serial != serial_ || state_ != platform::kNetConnecting) return;
          state_ = platform::kNetUnconnected;
          Fire(OnError, last_error);
        },
        Qt::QueuedConnection);
  }

  void Writable() {
    if (state_ == platform::kNetConnecting) {
      int err = 0;
      socklen_t len = sizeof err;
      if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
      if (err != 0) {
        TryNext(ErrorOf(err, true));
        return;
      }
      state_ = platform::kNetConnected;
      write_note_->setEnabled(false);
      read_note_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
      QObject::connect(read_note_, &QSocketNotifier::activated, this, [this] { Readable(); });
      Fire(OnConnected);
      return;
    }
    SendSome();
  }

  void SendSome() {
    if (write_.empty()) {
      if (write_note_) write_note_->setEnabled(false);
      return;
    }
    const ssize_t n = ::send(fd_, write_.data(), write_.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
      Failed(ErrorOf(errno, false));
      return;
    }
    write_.erase(write_.begin(), write_.begin() + n);
    if (write_.empty() && write_note_) write_note_->setEnabled(false);
    QPointer<TcpSocket> self(this);
    Fire(OnBytesWritten);
    if (self && state_ == kClosing && write_.empty()) Finish();
  }

  void Readable() {
    bool got = false, ended = false;
    int error = -1;
    for (;;) {
      char step[kReadStep];
      const ssize_t n = ::recv(fd_, step, sizeof step, 0);
      if (n > 0) {
        read_.insert(read_.end(), step, step + n);
        got = true;
        if (size_t(n) < sizeof step) break;
        continue;
      }
      if (n == 0) {
        ended = true;
      } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        error = ErrorOf(errno, false);
      }
      break;
    }
    QPointer<TcpSocket> self(this);
    // Not again while a handler of it still runs (a modal dialog's loop): the
    // bytes wait in the buffer, as QTcpSocket keeps them.
    if (got && !in_ready_read_) {
      in_ready_read_ = true;
      Fire(OnReadyRead);
      if (!self) return;
      in_ready_read_ = false;
    }
    if (ended || error >= 0) Failed(ended ? int(platform::kNetRemoteHostClosed) : error);
  }

  // The connection is gone: the error, then the close.
  void Failed(int error) {
    if (state_ != platform::kNetConnected && state_ != kClosing) return;
    QPointer<TcpSocket> self(this);
    Fire(OnError, error);
    if (!self || state_ == platform::kNetUnconnected) return;
    write_.clear();
    CloseDescriptor();
    state_ = platform::kNetUnconnected;
    Fire(OnDisconnected);
  }

  // An orderly close once the last byte has gone.
  void Finish() {
    CloseDescriptor();
    read_.clear();
    read_at_ = 0;
    state_ = platform::kNetUnconnected;
    Fire(OnDisconnected);
  }

  // The notifiers go from the event loop: this may run inside one's own signal.
  void CloseDescriptor() {
    for (QSocketNotifier** n : {&read_note_, &write_note_}) {
      if (!*n) continue;
      (*n)->setEnabled(false);
      QObject::disconnect(*n, nullptr, this, nullptr);
      (*n)->deleteLater();
      *n = nullptr;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int state_ = platform::kNetUnconnected;
  int fd_ = -1;
  unsigned serial_ = 0;
  std::vector<Address> addresses_;
  size_t next_ = 0;
  QSocketNotifier* read_note_ = nullptr;  // children: gone with the socket at the latest
  QSocketNotifier* write_note_ = nullptr;
  std::vector<char> read_;
  size_t read_at_ = 0;
  std::vector<char> write_;
  bool in_ready_read_ = false;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) NetSocket* baxnet_create_socket() { return new TcpSocket(); }
