// A game between two players with a watcher from its start to its end: the
// first mover on the move, a handicap game, a loss on time, a client that
// stops cleanly after a game, and a notice left open while the game goes on.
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

class DriverGameStart : public drv::DriverWatch {};
class DriverGameEnd : public drv::DriverWatch {};
class DriverHeldNotice : public drv::DriverWatch {};

// A two-stone handicap game: Black's stones stand on all three boards, White
// moves first, and the record keeps the colours.
class DriverHandicap : public drv::DriverGameFixture {
 protected:
  void SetUp() override { StartGame("handicap", true, "rbBlack=1 cbHandi=2"); }
};

// The game opens on Alice's move: she may act at once, Bobby waits; after her
// stone it is the other way round.
TEST_F(DriverGameStart, TheFirstMoverIsOnTheMoveWhenTheGameOpens) {
  const QJsonObject sa = set.State(*a), sb = set.State(*b);
  EXPECT_TRUE(Game(sa).value("input").toBool()) << Dump(Game(sa));
  EXPECT_TRUE(Window(sa).value("hover").toBool());
  EXPECT_FALSE(Game(sb).value("input").toBool());
  EXPECT_FALSE(Window(sb).value("hover").toBool());
  Move(*a, 4, 4);
  EXPECT_FALSE(Game(set.State(*a)).value("input").toBool());
  EXPECT_TRUE(Game(set.State(*b)).value("input").toBool());
  EXPECT_TRUE(Window(set.State(*b)).value("hover").toBool());
}

TEST_F(DriverHandicap, WhiteMovesFirstAndTheRecordKeepsTheColours) {
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject g = Game(set.State(*d));
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_EQ(drv::Stone(g.value("board"), 16, 4), 'B') << Dump(g);
    EXPECT_EQ(drv::Stone(g.value("board"), 4, 16), 'B');
    EXPECT_EQ(g.value("to_move").toString(), "W");
  }
  EXPECT_TRUE(Game(set.State(*b)).value("input").toBool());
  EXPECT_FALSE(Game(set.State(*a)).value("input").toBool());
  Move(*b, 10, 10);
  Move(*a, 3, 3);
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject g = Game(set.State(*d));
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_EQ(g.value("moves").toInt(), 2);
    EXPECT_EQ(drv::Stone(g.value("board"), 10, 10), 'W');
    EXPECT_EQ(drv::Stone(g.value("board"), 3, 3), 'B');
  }
  Do(*b, "answer yes");
  Press(*b, "불계 선언");
  set.AdvanceAll(2000, 200);
  const QJsonArray fa = set.Send(*a, "files").value("files").toArray();
  ASSERT_EQ(fa.size(), 1) << Dump(set.Send(*a, "files"));
  const QString name = fa.at(0).toObject().value("name").toString();
  auto Bytes = [&](const DriverProcess& d) {
    QDirIterator it(d.Home(), {name}, QDir::Files, QDirIterator::Subdirectories);
    if (!it.hasNext()) return QByteArray();
    QFile f(it.next());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray record = Bytes(*a);
  EXPECT_EQ(Bytes(*b), record);
  EXPECT_TRUE(record.contains("\\#CA")) << record.toStdString();  // handicap letter, then the komi side
  EXPECT_TRUE(record.contains("PMABWKKKK")) << record.toStdString();
  EXPECT_TRUE(record.contains("PMACBDDDD")) << record.toStdString();
}

// Alice lets her thirty minutes and five periods of thirty seconds run out:
// she is told she lost on time, and the game ends for all three.
TEST_F(DriverGameEnd, AGameLostOnTimeEndsForAllThree) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  set.AdvanceAll(30 * 60 * 1000 - 5000, 10000);
  EXPECT_TRUE(Game(set.State(*a)).value("playing").toBool());
  set.AdvanceAll(5 * 30 * 1000 + 10000, 1000);
  const QJsonArray shown = set.State(*a).value("dialogs").toArray();
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.last().toObject().value("text").toString(), QString::fromUtf8("시간패 입니다."));
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject s = set.State(*d);
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_FALSE(Game(s).value("playing").toBool()) << Dump(s);
    EXPECT_EQ(Game(s).value("moves").toInt(), 2);
  }
}

// Both players' clients, stopped after a few stones (each played the stone
// sound), end cleanly with no sound effect left behind their application.
TEST_F(DriverGameEnd, AClientStoppedAfterAGameLeavesNoSoundBehind) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  for (DriverProcess* d : {a, b}) EXPECT_EQ(d->Quit(), 0) << d->name.toStdString();
}

// A dialog left open goes on running the client beneath it: Bobby, not on
// the move, asks to end and leaves the timed refusal on screen. Alice's move
// reaches him meanwhile; the notice then goes by itself on his clock, and the
// test's "release" only acknowledges it.
TEST_F(DriverHeldNotice, AHeldTimedNoticeLetsTheGameGoOnAndGoesByItself) {
  Do(*b, "answer hold");
  Press(*b, "계가 요청");
  QJsonObject s = set.State(*b);
  ASSERT_TRUE(s.value("held").toArray().contains(QString("NotifyForm"))) << Dump(s);
  Move(*a, 4, 4);
  s = set.State(*b);
  EXPECT_EQ(Game(s).value("moves").toInt(), 1) << Dump(Game(s));
  set.AdvanceAll(2000, 200);
  EXPECT_EQ(set.State(*b).value("held").toArray().size(), 0);
  EXPECT_FALSE(drv::IsError(set.Send(*b, "release")));
  EXPECT_TRUE(drv::IsError(set.Send(*b, "release")));
  Move(*b, 16, 16);
  for (DriverProcess* d : {a, c}) EXPECT_EQ(Game(set.State(*d)).value("moves").toInt(), 2) << d->name.toStdString();
}

}  // namespace
