// The session with the game server without a window: the reader and its
// assembly, the connection states' share of the data, the senders' checks,
// the check connection's exchange, and a handler that replaces the socket.
// Real sockets to a server of the test's own on 127.0.0.1.
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "session/gamesession.h"
#include "tests/servers/gswire.h"
#include "tests/servers/scriptedserver.h"

namespace bax {
namespace {

using testsrv::WaitUntil;

// Stands in for the window's side of the session. It records the dispatched packets and counts the
// callbacks, and tick and connected are what the session reads as its clock and its link state.
struct Listener : TSessionListener {
  // Starts at the same value as the fake clock below.
  int64_t tick = 36'000'000;
  bool connected = true;
  std::vector<std::string> packets;
  std::function<void(const std::string&)> onPacket;
  int connects = 0, checksDone = 0, begins = 0, ends = 0;

  int64_t SessionTick() const override { return tick; }
  bool SessionConnected() const override { return connected; }
  void GameConnected() override { ++connects; }
  // Each packet is copied before onPacket runs, so a handler can act from inside the dispatch, as
  // the socket-replacing test does.
  void DispatchPacket(const uint8_t* p, size_t n) override {
    packets.emplace_back(reinterpret_cast<const char*>(p), n);
    if (onPacket) onPacket(packets.back());
  }
  TGSUserInfo LoginRecord(uint16_t code) override {
    TGSUserInfo r;
    r.Code = code;
    r.UserId = "alice";
    r.NickName = "ali";
    return r;
  }
  void KeepAliveDone() override { ++checksDone; }
  void FeedBegins() override { ++begins; }
  void FeedEnds() override { ++ends; }
};

class SessionTest : public ::testing::Test {
 protected:
  // Host and port slot 1 point at the test's own server, and both sockets exist before any test
  // body runs.
  void SetUp() override {
    info.baxhost[1] = "127.0.0.1";
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    info.baxport[1] = server.serverPort();
    session.CreateGameSocket();
    session.CreateCheckSocket();
  }
  bool Feed(const std::string& bytes) {
    return session.FeedGameBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  // The game socket connected to the test's server, whose end is returned.
  QTcpSocket* ConnectGame() {
    session.ConnectGameHost();
    if (!WaitUntil([&] { return server.hasPendingConnections() && session.GameSocket()->IsOpen(); })) return nullptr;
    // The state is forced to stOnline because sends and dispatch need a live connection. Returns
    // null if the connection does not appear within WaitUntil's bound.
    session.Conn().State = stOnline;
    return server.nextPendingConnection();
  }
  // Reads until n bytes have arrived or the wait's bound passes, so it can return fewer.
  static std::string ReadAll(QTcpSocket* peer, size_t n) {
    std::string got;
    WaitUntil([&] {
      got += peer->readAll().toStdString();
      return got.size() >= n;
    });
    return got;
  }

  platform::ScopedFakeClock clock{36'000'000};
  TAdvnHostInfo info;
  Listener listener;
  TGameSession session{listener, info};
  QTcpServer server;
};

TEST_F(SessionTest, PacketsArriveWholeHoweverTheBytesAreCut) {
  const std::vector<std::string> sent = {testsrv::Hello(), testsrv::Text(GS_CHAT, 3, "hello"),
                                         testsrv::Simple(GS_USER_OUT, 4), testsrv::Pair(GS_USER_MOVE, 2, 5)};
  std::string stream;
  for (const std::string& p : sent) stream += p;
  // Cuts of 1, 3 and 7 bytes split packets at varied places, and the last cut feeds the whole
  // stream at once. The assembly is reset before each pass, and a count of 0 after it means no
  // partial packet is left behind.
  for (size_t cut : {size_t(1), size_t(3), size_t(7), stream.size()}) {
    SCOPED_TRACE(cut);
    listener.packets.clear();
    session.ResetGameAssembly();
    session.Conn().State = stOnline;
    for (size_t at = 0; at < stream.size(); at += cut) Feed(stream.substr(at, cut));
    EXPECT_EQ(listener.packets, sent);
    EXPECT_EQ(session.GameAssembly().Count(), 0u);
  }
  // Every FeedBegins must be matched by a FeedEnds.
  EXPECT_EQ(listener.begins, listener.ends);
}

TEST_F(SessionTest, DataBringsAWaitingConnectionBackOnlineAndOnlyALiveOneDispatches) {
  struct Row {
    int state;
    int after;
    bool dispatched;
  };
  const Row rows[] = {
      {stOnline, stOnline, true},       {stCheck, stOnline, true},   {stLost, stOnline, true},
      {stReconnect, stOnline, true},    {stIdle, stIdle, false},     {stAdvConnected, stAdvConnected, false},
      {stLogout, stLogout, false},      {stClosed, stClosed, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.state);
    listener.packets.clear();
    session.Conn().State = r.state;
    session.Conn().LastDataTick = 0;
    // The tick moves on every row, so an equal LastDataTick proves this feed stamped it, even in
    // states that do not dispatch.
    ++listener.tick;
    Feed(testsrv::Simple(GS_USER_OUT, 4));
    EXPECT_EQ(session.Conn().State, r.after);
    EXPECT_EQ(session.Conn().LastDataTick, listener.tick);
    EXPECT_EQ(listener.packets.size(), r.dispatched ? 1u : 0u);
  }
  // A single byte is no sign of life.
  session.Conn().State = stCheck;
  session.Conn().LastDataTick = 0;
  // One byte is less than a packet, so neither the state nor LastDataTick changes.
  Feed(std::string(1, '\0'));
  EXPECT_EQ(session.Conn().State, stCheck);
  EXPECT_EQ(session.Conn().LastDataTick, 0);
}

TEST_F(SessionTest, SendsWaitForALiveConnectionAndEveryOneIsSeen) {
  QTcpSocket* peer = ConnectGame();
  ASSERT_TRUE(peer);
  std::vector<std::string> seen;
  QObject::connect(&session, &TGameSession::SendSeen, [&](std::string_view b) { seen.emplace_back(b); });
  struct Row {
    bool blocked, reconnecting, connected, written;
  };
  const Row rows[] = {
      {false, false, true, true}, {true, false, true, false}, {false, true, true, false}, {false, false, false, false}};
  std::string expected;
  uint16_t param = 0;
  for (const Row& r : rows) {
    session.Conn().SendBlocked = r.blocked;
    session.Conn().Reconnecting = r.reconnecting;
    listener.connected = r.connected;
    std::string packet = testsrv::Simple(GS_LOGOUT, ++param);
    session.SendPacket(packet);
    if (r.written) expected += packet;
  }
  EXPECT_EQ(seen.size(), std::size(rows));
  listener.connected = true;
  session.Conn().SendBlocked = session.Conn().Reconnecting = false;
  const std::string last = testsrv::Simple(GS_LOGOUT, 99);
  session.SendPacket(last);
  EXPECT_EQ(ReadAll(peer, expected.size() + last.size()), expected + last);
}

// StartCheck opens the check socket to the same server. The peer's hello draws a check login the
// size of an encoded TGSUserInfo, and a result with parameter 3 sets CheckResult, counts one check
// done and closes the check socket.
TEST_F(SessionTest, TheCheckConnectionAnswersTheHelloAndItsResultEndsTheCheck) {
  session.Conn().State = stOnline;
  session.Conn().StartCheck(listener.tick);
  ASSERT_EQ(session.Conn().State, stCheck);
  ASSERT_TRUE(WaitUntil([&] { return server.hasPendingConnections() && session.CheckSocket()->IsOpen(); }));
  QTcpSocket* peer = server.nextPendingConnection();
  peer->write(QByteArray::fromStdString(testsrv::Hello()));
  const std::string login = ReadAll(peer, TGSUserInfo{}.Encode().size());
  testsrv::View v(login);
  EXPECT_EQ(v.Code(), GS_CHECK_LOGIN);
  EXPECT_EQ(v.Size(), v.Length());
  EXPECT_EQ(listener.checksDone, 0);
  peer->write(QByteArray::fromStdString(testsrv::Simple(GS_CHECK_RESULT, 3)));
  ASSERT_TRUE(WaitUntil([&] { return listener.checksDone == 1; }));
  EXPECT_EQ(session.Conn().CheckResult, 3);
  EXPECT_FALSE(session.CheckSocket()->IsOpen());
}

TEST_F(SessionTest, AHandlerThatReplacesTheSocketEndsTheRead) {
  QTcpSocket* peer = ConnectGame();
  ASSERT_TRUE(peer);
  // Replacing the game socket from inside a dispatch must stop the read that is under way.
  listener.onPacket = [&](const std::string& p) {
    if (testsrv::View(p).Code() == GS_KICK) session.CreateGameSocket();
  };
  peer->write(QByteArray::fromStdString(testsrv::Simple(GS_USER_OUT, 4) + testsrv::Simple(GS_KICK) +
                                        testsrv::Simple(GS_USER_OUT, 5)));
  // The old socket is closed as it is replaced: whatever it still had is not
  // the new connection's.
  ASSERT_TRUE(WaitUntil([&] { return peer->state() != QAbstractSocket::ConnectedState; }));
  // The packet after the kick never arrives, because the old socket closed with it still unread.
  ASSERT_EQ(listener.packets.size(), 2u);
  EXPECT_EQ(testsrv::View(listener.packets[1]).Code(), GS_KICK);
  EXPECT_FALSE(session.GameSocket()->IsOpen());
  // Fed by hand, the rest after the replacing packet is dropped too.
  listener.packets.clear();
  // Feed returns false when a handler replaced the socket mid-read; only the kick is dispatched
  // and the packet after it is dropped.
  EXPECT_FALSE(Feed(testsrv::Simple(GS_KICK) + testsrv::Simple(GS_USER_OUT, 5)));
  EXPECT_EQ(listener.packets.size(), 1u);
}

}  // namespace
}  // namespace bax
