// The game peer and the client's packet queue read each other's frames through
// the lobby test server.
#include "tests/servers/gamepeer.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include "gamechannel/packetq.h"
#include "tests/servers/lobbyserver.h"

namespace {

using testsrv::GamePeer;

// Runs the Qt event loop until cond holds or the rounds run out, then returns cond's final value.
template <class F>
bool PumpUntil(F cond, int rounds = 500) {
  QTimer wake;
  // The repeating 10 ms timer wakes WaitForMoreEvents, so every round ends even when no socket
  // traffic arrives, and the round count bounds the wait.
  wake.start(10);
  for (int i = 0; i < rounds && !cond(); ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return cond();
}

TEST(GamePeerTest, FramesTravelBothWaysThroughTheLobbyServer) {
  testsrv::LobbyServer server;
  // Port 0 lets the server pick a free port, which Port() then reports.
  ASSERT_TRUE(server.Listen(0));
  GamePeer a("alice", "Alice"), b("bob", "Bob");
  a.Connect(server.Port());
  b.Connect(server.Port());
  ASSERT_TRUE(PumpUntil([&] { return a.LoggedIn() && b.LoggedIn(); }));
  a.CreateRoom("game");
  ASSERT_TRUE(PumpUntil([&] { return server.Users().at(a.Index()).room > 0; }));
  // Bob joins Alice's room so that each one's room chat reaches the other.
  b.JoinRoom(server.Users().at(a.Index()).room);
  ASSERT_TRUE(PumpUntil([&] { return server.Users().at(b.Index()).room == server.Users().at(a.Index()).room; }));

  std::string shortP = "XAGAMQQQGPMABBDDDDC";
  std::string longP = "XAGAMQQQGPV" + std::string(1500, 'v') + "\xB0\xA1";
  a.SendPacket(shortP, 12);
  a.SendPacket(longP, 600);
  ASSERT_TRUE(PumpUntil([&] { return b.packets.size() == 2; }));
  EXPECT_EQ(b.packets[0].sender, a.Index());
  // Received packets lack the two leading characters that were sent.
  EXPECT_EQ(b.packets[0].packet, shortP.substr(2));
  EXPECT_EQ(b.packets[1].packet, longP.substr(2));

  // The client's queue reads the peer's frames ...
  platform::ScopedFakeClock clock(1000);
  bax::TPacketQ q([](int) { return 33; });
  std::vector<std::pair<int, std::string>> got;
  q.OnReceive = [&](int s, const std::string& p) { got.push_back({s, p}); };
  for (const auto& c : b.chats) {
    size_t o, e;
    // Each of Bob's chats is scanned for a frame, whose bounds go to the queue with the chat's
    // sender.
    if (bax::FindPacketFrame(c.text, o, e)) q.Receive(o, e, c.text, c.sender);
  }
  clock->Advance(1000);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].first, a.Index());
  // The queue's packet carries two extra characters at positions 2 and 3; without them it matches
  // longP.
  EXPECT_EQ(got[1].second.substr(0, 2) + got[1].second.substr(4), longP);
  // ... and the peer reads the queue's.
  std::vector<std::string> lines;
  q.OnSend = [&](const std::string& l) { lines.push_back(l); };
  q.Post(longP);
  clock->Advance(2000);
  // The queue splits the long packet into three outgoing lines.
  ASSERT_EQ(lines.size(), 3u);
  // Each line goes back out as room chat with a speaker prefix in front.
  for (const auto& l : lines) b.Say("Bob [5K] : " + l);
  ASSERT_TRUE(PumpUntil([&] { return a.packets.size() == 1; }));
  EXPECT_EQ(a.packets[0].sender, b.Index());
  EXPECT_EQ(a.packets[0].packet, longP.substr(2));
}

}  // namespace
