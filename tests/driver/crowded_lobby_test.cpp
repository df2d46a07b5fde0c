// Three real clients in a lobby of hundreds and thousands of scripted users:
// each knows every user and itself, finds the others and hears their chat;
// a login past the server's capacity is told so; a client killed without a
// logout is given up by the server on its own timer, and the others' lists and
// memo windows let it go. Then the leaving of a killed player in a watched
// game, and twenty invitations to one client.
#include <QJsonArray>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "tests/driver/peerfixture.h"
#include "tests/driver/watchfixture.h"

namespace {

using drv::DriverProcess;
using drv::Dump;
using drv::IsError;

int Lines(const QJsonObject& s, const QString& text) {
  int n = 0;
  for (const QJsonValue& l : s.value("terminal").toArray()) n += l.toString().contains(text);
  return n;
}

QString Nick(const QJsonObject& s, const QString& id) { return drv::FindUser(s, id).value("nick").toString(); }

class CrowdedLobby : public ::testing::TestWithParam<int> {
 protected:
  // Room for the scripted users and the three clients, and no more.
  CrowdedLobby() : set(GetParam() + 4) {}
  void Do(DriverProcess& d, const QString& line) {
    set.AdvanceAll(200);
    const QJsonObject r = set.Send(d, line);
    ASSERT_FALSE(IsError(r)) << d.name.toStdString() << " " << line.toStdString() << ": " << Dump(r);
  }
  drv::DriverSet set;
};

TEST_P(CrowdedLobby, ThreeClientsKnowEveryoneAndLetAKilledOneGo) {
  const int scripted = GetParam();
  set.server.FillUsers(scripted);
  ASSERT_EQ(int(set.server.Users().size()), scripted);
  struct Client {
    const char *id, *nick;
    DriverProcess* d;
  };
  std::vector<Client> clients{{"alice", "Alice", nullptr}, {"bobby", "Bobby", nullptr}, {"carol", "Carol", nullptr}};
  for (Client& c : clients) {
    c.d = set.Start(c.id);
    ASSERT_TRUE(c.d);
    ASSERT_TRUE(set.Login(*c.d, c.id, c.nick));
  }
  set.AdvanceAll(400);

  for (const Client& c : clients) {
    SCOPED_TRACE(c.id);
    const QJsonObject s = set.State(*c.d);
    EXPECT_EQ(s.value("users").toArray().size(), scripted + 3);
    EXPECT_EQ(s.value("room").toInt(), 0);
    for (const Client& o : clients) EXPECT_EQ(Nick(s, o.id), o.nick) << o.id;
    // The user list shows every user free to play, once each, itself among them.
    std::vector<int> rows, free;
    for (const QJsonValue& r : s.value("user_rows").toArray()) rows.push_back(r.toInt());
    for (const QJsonValue& v : s.value("users").toArray()) {
      const QJsonObject u = v.toObject();
      if (u.value("invite").toInt() != 10 && u.value("play").toInt() < 150) free.push_back(u.value("index").toInt());
    }
    std::sort(rows.begin(), rows.end());
    std::sort(free.begin(), free.end());
    EXPECT_EQ(rows, free);
    EXPECT_TRUE(std::binary_search(rows.begin(), rows.end(), s.value("own_index").toInt()));
    // A sample of the scripted ones, in the rooms the server has them in.
    for (int i : {1, 2, 4, scripted / 2, scripted - 1, scripted}) {
      const testsrv::LobbyServer::User* u = set.server.FindUser("bot" + std::to_string(i));
      ASSERT_TRUE(u);
      const QJsonObject seen = drv::FindUser(s, QString::fromStdString(u->id));
      EXPECT_EQ(seen.value("nick").toString(), QString::fromStdString(u->nick));
      EXPECT_EQ(seen.value("room").toInt(), u->room) << u->id;
    }
  }
  // Each finds the others, and each one's chat reaches the other two under its name.
  for (const Client& c : clients) {
    for (const Client& o : clients) {
      if (&o == &c) continue;
      Do(*c.d, QString("type /f %1").arg(o.id));
      const QJsonObject s = set.State(*c.d);
      EXPECT_EQ(Lines(s, QString::fromUtf8("찾기결과 :: %1").arg(o.nick)), 1) << c.id << " /f " << o.id << Dump(s);
    }
    Do(*c.d, QString("type hello from %1").arg(c.id));
    for (const Client& o : clients) {
      const QJsonObject s = set.State(*o.d);
      EXPECT_EQ(Lines(s, QString("%1 [18K] : hello from %2").arg(c.nick, c.id)), 1) << o.id << " hears " << c.id;
    }
  }

  // A fourth login finds the server full and says so.
  DriverProcess* late = set.Start("dave");
  ASSERT_TRUE(late);
  const QJsonObject refused = set.Send(*late, "login dave Dave");
  EXPECT_TRUE(IsError(refused)) << Dump(refused);
  EXPECT_EQ(refused.value("notice").toString(), QString::fromUtf8("연결이 되지 않았습니다. 잠시후에...")) << Dump(refused);
  EXPECT_EQ(set.server.FindUser("dave"), nullptr);

  // Alice and Bobby talk to Carol in memo windows; Carol's client is killed.
  Do(*clients[0].d, "menu user carol 5");
  Do(*clients[1].d, "menu user carol 5");
  for (int i : {0, 1}) ASSERT_EQ(set.State(*clients[i].d).value("memos").toArray().size(), 1);
  const int carol = set.server.FindUser("carol")->index;
  clients[2].d->Kill();
  ASSERT_TRUE(set.Quiesce());
  // The server holds her place a while for a relogin, then gives up.
  set.AdvanceAll(testsrv::LobbyServer::kLostLimitMs - 2000, 1000);
  EXPECT_FALSE(drv::FindUser(set.State(*clients[0].d), "carol").isEmpty());
  set.AdvanceAll(3000, 1000);
  EXPECT_EQ(set.server.FindUser("carol"), nullptr);
  for (int i : {0, 1}) {
    SCOPED_TRACE(clients[i].id);
    const QJsonObject s = set.State(*clients[i].d);
    EXPECT_TRUE(drv::FindUser(s, "carol").isEmpty()) << Dump(s);
    EXPECT_EQ(s.value("users").toArray().size(), scripted + 2);
    EXPECT_TRUE(s.value("memos").toArray().isEmpty()) << Dump(s);
    EXPECT_FALSE(s.value("user_rows").toArray().contains(carol));
  }
}

INSTANTIATE_TEST_SUITE_P(ScriptedUsers, CrowdedLobby, ::testing::Values(300, 3000));

// Bobby's client is killed in the middle of a game Carol watches; the server
// gives up on him on its own timer: Alice and Carol keep the game as the
// suspended one between the two, and both windows end.
class ServerGivesUp : public drv::DriverGameFixture {};

TEST_F(ServerGivesUp, AKilledPlayersOpponentKeepsTheGameAndTheWatcherStops) {
  StartGame("given up", true);
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  b->Kill();
  ASSERT_TRUE(set.Quiesce());
  set.AdvanceAll(testsrv::LobbyServer::kLostLimitMs + 2000, 1000);
  const QJsonObject sa = set.State(*a), sc = set.State(*c);
  EXPECT_FALSE(drv::Game(sa).value("playing").toBool()) << Dump(sa);
  EXPECT_EQ(Files(set.Send(*a, "files"), "alicebobby.tmp"), 1) << Dump(set.Send(*a, "files"));
  EXPECT_FALSE(drv::Window(sc).value("open").toBool()) << Dump(sc);
  EXPECT_EQ(Files(set.Send(*c, "files"), "alicebobby.tmp"), 1);
  EXPECT_TRUE(drv::FindUser(sc, "bobby").isEmpty());
}

// Twenty users invite one client to a game at once. It shows one prompt (and
// accepts), refuses the others as busy; every inviter hears one answer, and
// the accepted one is asked to request the game.
TEST(ManyInvitations, EachOfTwentyIsAnsweredOnceAndEachAnswerArrives) {
  drv::DriverSet set;
  std::map<int, std::vector<uint16_t>> heard;
  set.server.OnScriptedPacket = [&](int user, const std::string& p) {
    heard[user].push_back(uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8));
  };
  std::vector<int> inviters;
  for (int i = 0; i < 20; ++i) inviters.push_back(set.server.AddScriptedUser("inv" + std::to_string(i), "Inv"));
  DriverProcess* a = set.Start("alice");
  ASSERT_TRUE(a);
  ASSERT_TRUE(set.Login(*a, "alice", "Alice"));
  set.AdvanceAll(400);
  const int own = set.server.FindUser("alice")->index;
  set.Send(*a, "answer yes");
  for (int u : inviters) set.server.ScriptedInvite(u, own, false);
  ASSERT_TRUE(set.Quiesce());
  set.AdvanceAll(1000);
  int accepted = 0;
  for (int u : inviters) {
    SCOPED_TRACE(u);
    ASSERT_EQ(heard[u].size(), 1u);
    EXPECT_TRUE(heard[u][0] == 31140 || heard[u][0] == 32020) << heard[u][0];
    accepted += heard[u][0] == 32020;
  }
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(set.server.Users().at(own).room, set.server.Users().at(inviters[0]).room);
  EXPECT_NE(set.server.Users().at(own).room, 0);
}

}  // namespace
