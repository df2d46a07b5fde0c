// A game suspended by agreement or left by a player, and its resumption: the
// suspended game kept alike on both players, a resumption declined, and one
// after a player's client crashed.
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

#include "tests/driver/watchfixture.h"

namespace {

using drv::DriverProcess;
using drv::Dump;
using drv::Game;
using drv::Stone;
using drv::Window;

class DriverSuspension : public drv::DriverWatch {};
class DriverResume : public drv::DriverWatch {};
class DriverResumeAfterCrash : public drv::DriverWatchHostile {};

// Both players agree to suspend: the game stops for all three and each player
// keeps the game to come back to as "<black><white>.tmp"; the watcher keeps none.
TEST_F(DriverSuspension, ASuspensionLeavesTheBlackWhiteTmpOnBothPlayers) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  Do(*b, "answer yes");
  Press(*a, "중단 요청");
  set.AdvanceAll(2000, 200);
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject s = set.State(*d);
    EXPECT_FALSE(Game(s).value("playing").toBool()) << d->name.toStdString() << Dump(s);
  }
  auto Tmp = [&](DriverProcess& d) {
    QJsonObject found;
    for (const QJsonValue& f : set.Send(d, "files").value("files").toArray())
      if (f.toObject().value("name").toString().endsWith(".tmp")) {
        EXPECT_TRUE(found.isEmpty()) << d.name.toStdString() << " keeps two";
        found = f.toObject();
      }
    return found;
  };
  const QJsonObject ta = Tmp(*a), tb = Tmp(*b);
  EXPECT_EQ(ta.value("name").toString(), "alicebobby.tmp") << Dump(set.Send(*a, "files"));
  EXPECT_GT(ta.value("size").toInt(), 0);
  EXPECT_EQ(tb, ta) << Dump(set.Send(*b, "files"));
  EXPECT_TRUE(Tmp(*c).isEmpty()) << Dump(set.Send(*c, "files"));
}

// Bobby's client goes away in the middle of the game and the server gives up
// on it: the game ends on Alice's side with the position kept as the suspended
// game between the two.
TEST_F(DriverSuspension, APlayerLeavingLeavesTheBlackWhiteTmp) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  b->Kill();
  ASSERT_TRUE(set.Quiesce());
  set.server.ExpireLost();
  ASSERT_TRUE(set.Quiesce());
  set.AdvanceAll(2000, 200);
  const QJsonObject s = set.State(*a);
  EXPECT_FALSE(Game(s).value("playing").toBool()) << Dump(s);
  int kept = 0;
  for (const QJsonValue& f : set.Send(*a, "files").value("files").toArray()) {
    const QJsonObject o = f.toObject();
    if (o.value("name").toString() != "alicebobby.tmp") continue;
    ++kept;
    EXPECT_GT(o.value("size").toInt(), 0);
  }
  EXPECT_EQ(kept, 1) << Dump(set.Send(*a, "files"));
}

// Alice thinks eight seconds and asks to suspend; Bobby accepts. Both players
// keep the same suspended game, clocks included, byte for byte.
TEST_F(DriverSuspension, ASuspendedGameIsTheSameOnBothPlayers) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  set.AdvanceAll(8000, 200);
  Do(*b, "answer yes");
  Press(*a, "중단 요청");
  set.AdvanceAll(2000, 200);
  auto Bytes = [](const DriverProcess& d) {
    QDirIterator it(d.Home(), {"alicebobby.tmp"}, QDir::Files, QDirIterator::Subdirectories);
    if (!it.hasNext()) return QByteArray();
    QFile f(it.next());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray ta = Bytes(*a);
  EXPECT_FALSE(ta.isEmpty());
  EXPECT_EQ(Bytes(*b), ta);
}

// After a suspension Alice asks Bobby again but declines to continue the
// suspended game: her new request reaches Bobby and a new game opens on all
// three, with an empty board under a new game id.
TEST_F(DriverResume, DecliningTheSuspendedGameStartsANewOne) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  Do(*b, "answer yes");
  Press(*a, "중단 요청");
  set.AdvanceAll(2000, 200);
  const QString old = Game(set.State(*a)).value("game_id").toString();
  ASSERT_FALSE(Game(set.State(*a)).value("playing").toBool());
  Do(*a, "answer with rbBlack=1");
  Do(*a, "answer no");  // not the suspended game
  Do(*b, "answer yes");
  Do(*a, "menu user bobby 0");
  for (DriverProcess* d : {a, b})
    ASSERT_TRUE(set.WaitFor(*d, [](const QJsonObject& s) { return Game(s).value("playing").toBool(); }, 20))
        << d->name.toStdString() << Dump(Game(set.State(*d)));
  ASSERT_TRUE(set.WaitFor(*c, [](const QJsonObject& s) { return Window(s).value("open").toBool(); }, 20));
  const QString fresh = Game(set.State(*a)).value("game_id").toString();
  EXPECT_NE(fresh, old);
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject g = Game(set.State(*d));
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_EQ(g.value("game_id").toString(), fresh);
    EXPECT_EQ(g.value("moves").toInt(), 0);
  }
  Move(*a, 10, 10);
  for (DriverProcess* d : {a, b, c}) EXPECT_EQ(Game(set.State(*d)).value("moves").toInt(), 1) << d->name.toStdString();
}

// Bobby's client dies after three moves, before it wrote a suspended game;
// Alice and Carol keep one. Bobby starts again and comes back; Mallory's
// records of a game with him (in her name, in Alice's) open nothing. Alice
// asks him and goes on with the suspended game: it opens on Bobby's client
// from hers, and her copy stays until Bobby is heard in the game. Bobby moves,
// and all three are at four moves; Alice's copy is gone.
TEST_F(DriverResumeAfterCrash, AGameResumesAfterAPlayerCrashed) {
  auto Kept = [](const DriverProcess& d) {
    QDirIterator it(d.Home(), {"alicebobby.tmp"}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext();
  };
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  Move(*a, 3, 3);
  const std::string game = Game(set.State(*a)).value("game_id").toString().toStdString();
  b->Kill();
  set.AdvanceAll(35000, 1000);
  ASSERT_FALSE(Window(set.State(*a)).value("open").toBool());
  ASSERT_TRUE(Kept(*a));
  ASSERT_TRUE(Kept(*c));
  ASSERT_FALSE(Kept(*b));
  ASSERT_TRUE(b->Restart());
  ASSERT_TRUE(set.Login(*b, "bobby", "Bobby"));
  Do(*b, QString("click room %1").arg(room));
  auto forge = [&](const std::string& black, const std::string& white) {
    mallory.Say(">C<" + game + "\\#BB\\#" + black + "\\#" + white + "\\#AAAA\\#BEBE\\#x\\#y\\#\\#AAG\\#>D<");
    ASSERT_TRUE(set.Quiesce());
    set.AdvanceAll(1000, 200);
    EXPECT_FALSE(Window(set.State(*b)).value("open").toBool()) << black << "/" << white;
  };
  forge("mallory", "bobby");
  forge("alice", "bobby");

  Do(*a, "answer with rbBlack=1");
  Do(*a, "answer yes");  // go on with the suspended game
  Do(*a, "menu user bobby 0");
  ASSERT_TRUE(set.WaitFor(*b, [](const QJsonObject& s) { return Game(s).value("playing").toBool(); }, 20))
      << Dump(set.State(*b));
  ASSERT_TRUE(set.WaitFor(*c, [](const QJsonObject& s) { return Window(s).value("open").toBool(); }, 20));
  for (DriverProcess* d : {a, b, c}) EXPECT_EQ(Game(set.State(*d)).value("moves").toInt(), 3) << d->name.toStdString();
  EXPECT_TRUE(Kept(*a)) << "gone before Bobby was heard";
  // Alice asked him: still only her record counts, not Mallory's in her name.
  EXPECT_EQ(Game(set.State(*b)).value("game_id").toString().toStdString(), game);
  EXPECT_TRUE(Game(set.State(*b)).value("input").toBool());
  Move(*b, 16, 4);
  for (DriverProcess* d : {a, b, c}) EXPECT_EQ(Game(set.State(*d)).value("moves").toInt(), 4) << d->name.toStdString();
  EXPECT_FALSE(Kept(*a));
  EXPECT_TRUE(Game(set.State(*a)).value("input").toBool());
}

}  // namespace
