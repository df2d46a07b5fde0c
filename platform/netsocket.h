// The TCP connection under ClientSocket, made by the network module
// (netmodule/baxnet.cpp, over QTcpSocket), so that the network libraries load
// with the first connect and not before the first window. The calls and events
// are QTcpSocket's own; the state and error numbers are QAbstractSocket's
// values, which the module checks when it is built.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum NetState : int { kNetUnconnected = 0, kNetHostLookup = 1, kNetConnecting = 2, kNetConnected = 3 };
enum NetError : int {
  kNetConnectionRefused = 0,
  kNetRemoteHostClosed = 1,
  kNetHostNotFound = 2,
  kNetSocketTimeout = 5,
  kNetNetworkError = 7,
};

class NetSocket : public QObject {
 public:
  virtual void ConnectToHost(const std::string& host, uint16_t port) = 0;
  virtual void DisconnectFromHost() = 0;
  virtual void Abort() = 0;
  virtual int State() const = 0;
  virtual int64_t BytesAvailable() const = 0;
  virtual int64_t Read(char* buf, int64_t max) = 0;
  virtual int64_t Write(const char* data, int64_t len) = 0;
  virtual int64_t BytesToWrite() const = 0;
  // The system's descriptor, -1 while there is none.
  virtual intptr_t Descriptor() const = 0;

  // Run from the event loop, each only when set. A handler may replace or clear
  // any of them, its own included.
  std::function<void()> OnConnected;
  std::function<void()> OnDisconnected;
  std::function<void(int error)> OnError;
  std::function<void()> OnReadyRead;
  std::function<void()> OnBytesWritten;
  void ClearEvents() {
    OnConnected = nullptr;
    OnDisconnected = nullptr;
    OnError = nullptr;
    OnReadyRead = nullptr;
    OnBytesWritten = nullptr;
  }
};

// The module's entry point: a new unconnected socket without a parent.
constexpr char kNetModule[] = "libbaxnet.so";
constexpr char kNetCreateSocket[] = "baxnet_create_socket";
using NetCreateSocketFn = NetSocket* (*)();

}  // namespace platform
