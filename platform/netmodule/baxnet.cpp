// The network side of platform/clientsocket.cpp, in a module of its own: the
// client loads it (and QtNetwork with its Kerberos and proxy libraries) on its
// first connect, after the first window is up.
#include <QAbstractSocket>
#include <QString>
#include <QTcpSocket>

#include "platform/netsocket.h"

namespace {

using platform::NetSocket;

static_assert(int(platform::kNetUnconnected) == int(QAbstractSocket::UnconnectedState));
static_assert(int(platform::kNetHostLookup) == int(QAbstractSocket::HostLookupState));
static_assert(int(platform::kNetConnecting) == int(QAbstractSocket::ConnectingState));
static_assert(int(platform::kNetConnected) == int(QAbstractSocket::ConnectedState));
static_assert(int(platform::kNetConnectionRefused) == int(QAbstractSocket::ConnectionRefusedError));
static_assert(int(platform::kNetRemoteHostClosed) == int(QAbstractSocket::RemoteHostClosedError));
static_assert(int(platform::kNetHostNotFound) == int(QAbstractSocket::HostNotFoundError));
static_assert(int(platform::kNetSocketTimeout) == int(QAbstractSocket::SocketTimeoutError));
static_assert(int(platform::kNetNetworkError) == int(QAbstractSocket::NetworkError));

// Runs a copy of the handler, so that it may replace itself while it runs.
template <typename F, typename... A>
void Fire(const F& f, A... a) {
  if (!f) return;
  F run = f;
  run(a...);
}

class TcpSocket final : public NetSocket {
 public:
  TcpSocket() {
    QObject::connect(&sock_, &QTcpSocket::connected, this, [this] { Fire(OnConnected); });
    QObject::connect(&sock_, &QTcpSocket::disconnected, this, [this] { Fire(OnDisconnected); });
    QObject::connect(&sock_, &QTcpSocket::errorOccurred, this,
                     [this](QAbstractSocket::SocketError e) { Fire(OnError, int(e)); });
    QObject::connect(&sock_, &QTcpSocket::readyRead, this, [this] { Fire(OnReadyRead); });
    QObject::connect(&sock_, &QTcpSocket::bytesWritten, this, [this](qint64) { Fire(OnBytesWritten); });
  }

  ~TcpSocket() override {
    // Closing it below must not reach handlers of an object on its way out.
    QObject::disconnect(&sock_, nullptr, this, nullptr);
    ClearEvents();
  }

  void ConnectToHost(const std::string& host, uint16_t port) override {
    sock_.connectToHost(QString::fromStdString(host), port);
  }
  void DisconnectFromHost() override { sock_.disconnectFromHost(); }
  void Abort() override { sock_.abort(); }
  int State() const override { return int(sock_.state()); }
  int64_t BytesAvailable() const override { return sock_.bytesAvailable(); }
  int64_t Read(char* buf, int64_t max) override { return sock_.read(buf, max); }
  int64_t Write(const char* data, int64_t len) override { return sock_.write(data, len); }
  int64_t BytesToWrite() const override { return sock_.bytesToWrite(); }
  intptr_t Descriptor() const override { return sock_.socketDescriptor(); }

 private:
  QTcpSocket sock_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) NetSocket* baxnet_create_socket() { return new TcpSocket(); }
