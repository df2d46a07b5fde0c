// Real clients, one vbdriver each, against the lobby test server: what one
// user's client does reaches the other's.
#include <QJsonDocument>
#include <QTcpServer>
#include <gtest/gtest.h>

#include "tests/driver/driver_client.h"
#include "tests/servers/adserver.h"

namespace {

using drv::DriverSet;
using drv::FindUser;
using drv::IsError;
using drv::UserIds;

std::string Dump(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }

TEST(DriverLogin, TwoClientsLogInAndSeeEachOther) {
  DriverSet set;
  auto* a = set.Start("alice");
  auto* b = set.Start("bobby");
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(set.Login(*a, "alice", "Alice"));
  ASSERT_TRUE(set.Login(*b, "bobby", QString::fromUtf8("밥")));

  for (auto* d : {a, b}) {
    QJsonObject s = set.State(*d);
    EXPECT_TRUE(s.value("logged_in").toBool()) << Dump(s);
    EXPECT_EQ(s.value("conn_state").toInt(), 3);
    EXPECT_EQ(s.value("room").toInt(), 0);
    EXPECT_EQ(UserIds(s), (QStringList{"alice", "bobby"})) << Dump(s);
    EXPECT_EQ(FindUser(s, "bobby").value("nick").toString(), QString::fromUtf8("밥"));
    QJsonObject lobby = s.value("rooms").toArray().at(0).toObject();
    EXPECT_EQ(lobby.value("title").toString(), QString::fromUtf8("Bax바둑 대기실"));
    EXPECT_EQ(lobby.value("members").toInt(), 2);
  }
  EXPECT_EQ(set.State(*a).value("my_nick").toString(), "Alice");

  // The same ID a second time: the server refuses it and says why.
  auto* again = set.Start("alice2");
  ASSERT_TRUE(again);
  QJsonObject dup = set.Send(*again, "login alice Other");
  EXPECT_TRUE(IsError(dup)) << Dump(dup);
  EXPECT_EQ(dup.value("notice").toString(), QString::fromUtf8("같은 아이디가 이미 접속해 있습니다!")) << Dump(dup);
  EXPECT_EQ(UserIds(set.State(*b)), (QStringList{"alice", "bobby"}));
}

TEST(DriverLogin, KilledClientIsSeenAsGone) {
  DriverSet set;
  auto* a = set.Start("alice");
  auto* b = set.Start("bobby");
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(set.Login(*a, "alice", "Alice"));
  ASSERT_TRUE(set.Login(*b, "bobby", "Bob"));
  ASSERT_EQ(UserIds(set.State(*b)).size(), 2);

  a->Kill();
  ASSERT_TRUE(set.Quiesce());
  ASSERT_NE(set.server.FindUser("alice"), nullptr);
  EXPECT_FALSE(set.server.FindUser("alice")->online);
  // The server stops holding the lost connection's place.
  set.server.ExpireLost();
  ASSERT_TRUE(set.Quiesce());
  QJsonObject s = set.State(*b);
  EXPECT_EQ(UserIds(s), QStringList{"bobby"}) << Dump(s);
  EXPECT_EQ(s.value("rooms").toArray().at(0).toObject().value("members").toInt(), 1);
  // Bob's client goes on as before.
  set.AdvanceAll(20000, 200);
  EXPECT_TRUE(set.State(*b).value("logged_in").toBool());
}

// Without an advertisement server the first tick tries it, and its time limit
// leads on to the login dialog; the clock moves only by `advance`.
TEST(DriverLogin, TheWayToTheLoginDialogRunsOnTheDriversClock) {
  DriverSet set;
  auto* a = set.Start("alice");
  ASSERT_TRUE(a);
  QJsonObject s = set.State(*a);
  EXPECT_EQ(s.value("conn_state").toInt(), 1);
  EXPECT_EQ(s.value("tick").toDouble(), 9 * 3600 * 1000);
  set.Send(*a, "advance 250");
  EXPECT_EQ(set.State(*a).value("conn_state").toInt(), 8);
  set.Send(*a, "advance 14950");
  EXPECT_EQ(set.State(*a).value("dialogs_total").toInt(), 1);  // the profile dialog, nothing else yet
  // No answer is queued: the login dialog closes as its close box would.
  set.Send(*a, "advance 200");
  s = set.State(*a);
  QJsonArray dialogs = s.value("dialogs").toArray();
  ASSERT_EQ(dialogs.size(), 2) << Dump(s);
  EXPECT_EQ(dialogs[1].toObject().value("name").toString(), "LoginForm");
  // It comes from the main timer's tick, yet as the user's own: it takes the keyboard.
  EXPECT_TRUE(dialogs[1].toObject().value("keyboard").toBool()) << Dump(s);
  EXPECT_EQ(s.value("conn_state").toInt(), 0);
  EXPECT_EQ(s.value("tick").toDouble(), 9 * 3600 * 1000 + 15400);
  // The connect button starts it again; this time the login is answered.
  ASSERT_TRUE(set.Login(*a, "alice", "Alice"));
}

// The game server comes from the advertisement server's host list: the one
// given on the command line is not there.
TEST(DriverLogin, HostListFromTheAdvertisementServer) {
  DriverSet set;
  testsrv::AdServer ad;
  ASSERT_TRUE(ad.Listen(0));
  ad.files = testsrv::DefaultAdvFiles(set.server.Port(), ad.Port());
  QTcpServer gone;
  ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
  const quint16 nowhere = gone.serverPort();
  gone.close();
  auto* a = set.Start("alice", {"--ad-server", QString("127.0.0.1:%1").arg(ad.Port()), "--game-server",
                                QString("127.0.0.1:%1").arg(nowhere)});
  ASSERT_TRUE(a);
  ASSERT_TRUE(set.Login(*a, "alice", "Alice"));
  EXPECT_EQ(UserIds(set.State(*a)), QStringList{"alice"});
  ASSERT_EQ(ad.Connections(), 1);
  EXPECT_TRUE(ad.Sessions()[0]->sentFiles);
}

// Started again on the same home, the client knows its user: no profile
// dialog, and the login dialog offers the stored ID and nickname.
TEST(DriverLogin, AClientStartedAgainKeepsItsSettings) {
  DriverSet set;
  auto* a = set.Start("alice");
  ASSERT_TRUE(a);
  ASSERT_TRUE(set.Login(*a, "alice", QString::fromUtf8("앨리스")));
  ASSERT_TRUE(a->Restart());
  set.Quiesce();
  QJsonObject s = set.State(*a);
  EXPECT_EQ(s.value("dialogs_total").toInt(), 0) << Dump(s);
  // No answer queued: the login dialog's OK takes what it shows.
  set.Send(*a, "answer yes");
  set.AdvanceAll(15400, 200);
  // The room list may still be arriving when that time is up.
  EXPECT_TRUE(set.WaitFor(*a, [](const QJsonObject& st) { return st.value("logged_in").toBool(); }))
      << Dump(set.State(*a));
  s = set.State(*a);
  EXPECT_EQ(s.value("my_nick").toString(), QString::fromUtf8("앨리스"));
  EXPECT_EQ(UserIds(s), QStringList{"alice"});
}

TEST(DriverCommands, MalformedCommandsAnswerAnErrorAndChangeNothing) {
  DriverSet set;
  auto* a = set.Start("alice");
  ASSERT_TRUE(a);
  ASSERT_TRUE(set.Login(*a, "alice", "Alice"));
  QJsonObject before = set.State(*a);
  const char* bad[] = {
      "",           "   ",          "bogus",           "STATE",        "advance",      "advance -5",
      "advance 1x", "advance 1 2",  "advance 99999999999", "login",    "login alice",  "login alice Alice",
      "click",      "click nosuch", "click a b",       "menu",         "menu nosuch",  "answer",
      "answer maybe", "answer text", "state now",      "files all",    "quit now",     "type",
      "board",      "board 5",      "board 0 5",       "board 5 20",   "board 5 5 middle", "command",
      "command 9",  "command 16",   "command x",       "answer with",  "answer with x", "answer with =1", "menu user", "menu user bobby 9", "menu user nobody 0", "click room x", "click room 99",
  };
  for (const char* line : bad) {
    QJsonObject answer = set.Send(*a, line);
    EXPECT_TRUE(IsError(answer)) << "'" << line << "' gave " << Dump(answer);
  }
  QJsonObject after = set.State(*a);
  for (const char* key : {"tick", "conn_state", "logged_in", "users", "rooms", "dialogs_total"})
    EXPECT_EQ(after.value(key), before.value(key)) << key;
  EXPECT_TRUE(a->Running());
  EXPECT_TRUE(set.Send(*a, "quit").value("ok").toBool());
}

}  // namespace
