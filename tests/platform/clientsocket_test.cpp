// The client socket over real loopback connections, driven by the event loop.
#include "platform/clientsocket.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "platform/clock.h"
#include "tests/platform/until.h"

namespace platform {
namespace {

// Counts each callback a ClientSocket makes and keeps the kind and code of the last error; Hook
// installs lambdas that capture this object.
struct Events {
  int connects = 0, disconnects = 0, reads = 0, errors = 0;
  SocketErrorKind kind = SocketErrorKind::General;
  int code = 0;
  void Hook(ClientSocket& s) {
    s.OnConnect = [this] { ++connects; };
    s.OnDisconnect = [this] { ++disconnects; };
    s.OnRead = [this] { ++reads; };
    // The code arrives by reference: the handler records it first, then sets the socket's variable
    // to 0.
    s.OnError = [this](SocketErrorKind k, int& c) {
      ++errors;
      kind = k;
      code = c;
      c = 0;
    };
  }
};

// A loopback server on a port the system picks (port 0); conn stays null until the event loop
// delivers newConnection, then holds the accepted connection.
class Peer {
 public:
  Peer() {
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, [this] { conn = server.nextPendingConnection(); });
  }
  // Appends to got on every call, so Until can poll it until the whole expected text has built up;
  // before any connection it returns what was gathered so far.
  std::string ReadAll() {
    if (conn) got += conn->readAll().toStdString();
    return got;
  }
  QTcpServer server;
  QTcpSocket* conn = nullptr;
  std::string got;
};

TEST(ClientSocket, ConnectSendReceiveAndPeerClose) {
  Peer peer;
  ClientSocket s;
  Events ev;
  ev.Hook(s);
  // Before Open, SendBuf takes nothing and returns 0 bytes.
  EXPECT_EQ(s.SendBuf("x", 1), 0);  // not open yet
  s.SetPort(peer.server.serverPort());
  s.Open();
  // Open returns before the connect completes, so the socket is still connecting right after it.
  EXPECT_TRUE(s.IsConnecting());
  // Both ends must have seen the connection: the client's OnConnect fired and the server accepted.
  ASSERT_TRUE(Until([&] { return ev.connects == 1 && peer.conn; }));
  EXPECT_TRUE(s.IsOpen());

  EXPECT_EQ(s.SendBuf("hello", 5), 5);
  ASSERT_TRUE(Until([&] { return peer.ReadAll() == "hello"; }));

  peer.conn->write("abc", 3);
  ASSERT_TRUE(Until([&] { return s.BytesAvailable() == 3; }));
  EXPECT_GE(ev.reads, 1);
  char buf[8];
  // ReceiveBuf returns the count read: 3 here, then 0 once the buffer is empty while open, and -1
  // after the peer closed.
  EXPECT_EQ(s.ReceiveBuf(buf, 8), 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
  EXPECT_EQ(s.ReceiveBuf(buf, 8), 0);

  peer.conn->disconnectFromHost();
  ASSERT_TRUE(Until([&] { return ev.disconnects == 1; }));
  EXPECT_FALSE(s.IsOpen());
  EXPECT_EQ(ev.errors, 0);  // an orderly close is no error
  EXPECT_EQ(s.ReceiveBuf(buf, 8), -1);
}

// A read handler that shows a modal dialog: the peer closes meanwhile, and the
// socket whose signal is still below on the stack must not be freed under it.
TEST(ClientSocket, PeerCloseWhileAReadHandlerRunsANestedLoop) {
  Peer peer;
  ClientSocket s;
  bool closed = false, in_dialog = false, back = false;
  s.OnDisconnect = [&] { closed = true; };
  s.OnRead = [&] {
    // Guards against re-entry: read events that arrive while the nested loop below runs must not
    // start a second dialog.
    if (in_dialog) return;
    in_dialog = true;
    char buf[8];
    s.ReceiveBuf(buf, 8);
    // The peer closes while this handler is still on the stack, and the nested loop spins until
    // OnDisconnect has fired.
    peer.conn->disconnectFromHost();
    Until([&] { return closed; });
    // The dialog's loop goes on a little, as one would while the user reads it.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    // Forces pending deferred deletions to run now, while the outer read signal is still below on
    // the stack.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    back = true;
  };
  s.SetPort(peer.server.serverPort());
  s.Open();
  ASSERT_TRUE(Until([&] { return s.IsOpen() && peer.conn; }));
  peer.conn->write("x", 1);
  ASSERT_TRUE(Until([&] { return back; }));
  EXPECT_TRUE(closed);
  // After the handler returns, the outer loop drains again, and the socket must still report
  // closed.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(s.IsOpen());
}

TEST(ClientSocket, LocalCloseReportsOnceAndStillDeliversQueuedBytes) {
  Peer peer;
  ClientSocket s;
  Events ev;
  ev.Hook(s);
  s.SetPort(peer.server.serverPort());
  // With a limit of 3, the 10 bytes go out in several writes, so Close comes while some are still
  // queued.
  s.SetWriteChunkLimit(3);
  s.Open();
  ASSERT_TRUE(Until([&] { return ev.connects == 1 && peer.conn; }));
  s.SendBuf("0123456789", 10);
  s.Close();
  // Close reports the disconnect synchronously; neither the event loop nor a second Close reports
  // it again.
  EXPECT_EQ(ev.disconnects, 1);  // at once, inside Close
  EXPECT_FALSE(s.IsOpen());
  ASSERT_TRUE(Until([&] { return peer.ReadAll() == "0123456789"; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(ev.disconnects, 1);
  s.Close();
  EXPECT_EQ(ev.disconnects, 1);
}

TEST(ClientSocket, SendsInPartsArriveWhole) {
  Peer peer;
  ClientSocket s;
  Events ev;
  ev.Hook(s);
  s.SetPort(peer.server.serverPort());
  // 25 and 7 bytes under a limit of 10: each SendBuf still returns its full count, and the peer
  // must see exactly a followed by b, 32 bytes.
  s.SetWriteChunkLimit(10);
  s.Open();
  ASSERT_TRUE(Until([&] { return ev.connects == 1 && peer.conn; }));
  std::string a(25, 'a'), b(7, 'b');
  EXPECT_EQ(s.SendBuf(a.data(), 25), 25);
  EXPECT_EQ(s.SendBuf(b.data(), 7), 7);  // queued behind the first, whole
  EXPECT_GT(s.BytesToWrite(), 0);
  ASSERT_TRUE(Until([&] { return peer.ReadAll().size() == 32; }));
  EXPECT_EQ(peer.got, a + b);
  ASSERT_TRUE(Until([&] { return s.BytesToWrite() == 0; }));
}

TEST(ClientSocket, RefusedConnectIs10061) {
  uint16_t port;
  {
    // The probe frees its port when it goes out of scope, so nothing listens there and the connect
    // is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    port = probe.serverPort();
  }
  ClientSocket s;
  Events ev;
  ev.Hook(s);
  s.SetPort(port);
  s.Open();
  ASSERT_TRUE(Until([&] { return ev.errors == 1; }));
  EXPECT_EQ(ev.kind, SocketErrorKind::Connect);
  EXPECT_EQ(ev.code, kSockConnRefused);
  // A failed connect is reported as an error only, never as a disconnect.
  EXPECT_EQ(ev.disconnects, 0);
  EXPECT_FALSE(s.IsOpen());
  EXPECT_FALSE(s.IsConnecting());
}

TEST(ClientSocket, ConnectTimeLimitIs10060) {
  // The fake clock replaces the current clock, and Advance fires the time limit synchronously:
  // nothing at 7999 ms, one error at 8000.
  ScopedFakeClock clock;
  Peer peer;
  ClientSocket s;
  Events ev;
  ev.Hook(s);
  s.SetPort(peer.server.serverPort());
  s.SetConnectTimeLimit(8000);
  s.Open();
  // The limit runs on the current clock: before the event loop can complete
  // the connect, the time is up.
  clock->Advance(7999);
  EXPECT_EQ(ev.errors, 0);
  clock->Advance(1);
  EXPECT_EQ(ev.errors, 1);
  EXPECT_EQ(ev.kind, SocketErrorKind::Connect);
  EXPECT_EQ(ev.code, kSockTimedOut);
  EXPECT_FALSE(s.IsConnecting());
  // The late connect is not reported.
  Until([&] { return peer.conn != nullptr; }, 2000);
  QCoreApplication::processEvents();
  EXPECT_EQ(ev.connects, 0);
  EXPECT_FALSE(s.IsOpen());
}

TEST(ClientSocket, ReopensAfterClose) {
  Peer peer;
  ClientSocket s;
  Events ev;
  ev.Hook(s);
  s.SetPort(peer.server.serverPort());
  // The same object opens twice; each round adds one connect and, synchronously inside Close, one
  // disconnect.
  for (int round = 1; round <= 2; ++round) {
    s.Open();
    ASSERT_TRUE(Until([&] { return ev.connects == round; }));
    s.Close();
    EXPECT_EQ(ev.disconnects, round);
  }
}

// A host given by name is looked up away from the event loop; bytes far past
// one read or one send arrive whole both ways.
TEST(ClientSocket, ANamedHostAndLongTransfers) {
  Peer peer;
  ClientSocket s;
  Events ev;
  ev.Hook(s);
  s.SetHost("localhost");
  s.SetPort(peer.server.serverPort());
  s.Open();
  EXPECT_TRUE(s.IsConnecting());
  ASSERT_TRUE(Until([&] { return ev.connects == 1 && peer.conn; }));
  // The patterns repeat every 23 and 19 bytes, so dropped or reordered chunks show up as a
  // mismatch.
  std::string out(300000, '\0'), in(200000, '\0');
  for (size_t i = 0; i < out.size(); ++i) out[i] = char('a' + i % 23);
  for (size_t i = 0; i < in.size(); ++i) in[i] = char('A' + i % 19);
  EXPECT_EQ(s.SendBuf(out.data(), int(out.size())), int(out.size()));
  peer.conn->write(in.data(), qint64(in.size()));
  std::string got;
  // Set before Until lets the event loop run, so no read event is missed; it drains in 4096-byte
  // reads until ReceiveBuf returns 0 or -1.
  s.OnRead = [&] {
    char buf[4096];
    for (int n; (n = s.ReceiveBuf(buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
  };
  ASSERT_TRUE(Until([&] { return peer.ReadAll().size() == out.size() && got.size() == in.size(); }));
  EXPECT_EQ(peer.got, out);
  EXPECT_EQ(got, in);
  ASSERT_TRUE(Until([&] { return s.BytesToWrite() == 0; }));
  EXPECT_EQ(ev.errors, 0);
}

TEST(ClientSocket, AHostNotFoundIs11001) {
  ClientSocket s;
  Events ev;
  ev.Hook(s);
  // An empty host name must end in a Connect error with the host-not-found code.
  s.SetHost("");
  s.SetPort(1);
  s.Open();
  ASSERT_TRUE(Until([&] { return ev.errors == 1; }));
  EXPECT_EQ(ev.kind, SocketErrorKind::Connect);
  EXPECT_EQ(ev.code, kSockHostNotFound);
  EXPECT_FALSE(s.IsConnecting());
  EXPECT_FALSE(s.IsOpen());
}

TEST(ClientSocket, ErrorNumbers) {
  EXPECT_EQ(SocketErrorNumber(QAbstractSocket::ConnectionRefusedError, true), 10061);
  EXPECT_EQ(SocketErrorNumber(QAbstractSocket::SocketTimeoutError, true), 10060);
  // The second argument changes the number for the same error: 10054 with true, 10053 with false.
  EXPECT_EQ(SocketErrorNumber(QAbstractSocket::RemoteHostClosedError, true), 10054);
  EXPECT_EQ(SocketErrorNumber(QAbstractSocket::RemoteHostClosedError, false), 10053);
  EXPECT_EQ(SocketErrorNumber(QAbstractSocket::HostNotFoundError, true), 11001);
}

}  // namespace
}  // namespace platform
