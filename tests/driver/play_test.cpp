// A game between two players with a watcher, played to the requests that
// change its course: take-backs answered either way, a loss on time, an end
// by agreement, a suspension, a player whose client goes away; and a
// hostile member of the room who forges the players' packets.
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include "tests/driver/watchfixture.h"

namespace {

using drv::DriverProcess;
using drv::DriverWatch;
using drv::DriverWatchHostile;
using drv::Dump;
using drv::Game;
using drv::Stone;
using drv::Window;

// A record file of this name anywhere in the driver's home.
QByteArray RecordBytes(const DriverProcess& d, const QString& name) {
  QDirIterator it(d.Home(), {name}, QDir::Files, QDirIterator::Subdirectories);
  if (!it.hasNext()) return {};
  QFile f(it.next());
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Alice asks to take back after Bobby's reply; Bobby's answer decides whether
// both moves leave the three boards.
TEST_F(DriverWatch, ATakeBackAcceptedOrRefusedShowsTheSameOnAllThree) {
  struct Case {
    const char* answer;
    int moves;
    QChar at44, at1616;
  };
  // Refused first: the game goes on with the same two moves, so the accepted
  // request that follows asks about the same position.
  for (const Case& k : {Case{"no", 2, 'B', 'W'}, Case{"yes", 0, '.', '.'}}) {
    SCOPED_TRACE(k.answer);
    if (Game(set.State(*a)).value("moves").toInt() == 0) {
      Move(*a, 4, 4);
      Move(*b, 16, 16);
    }
    Do(*b, QString("answer ") + k.answer);
    Press(*a, "물림 요청");
    set.AdvanceAll(2000, 200);
    for (DriverProcess* d : {a, b, c}) {
      const QJsonObject s = set.State(*d);
      SCOPED_TRACE(d->name.toStdString());
      EXPECT_EQ(Game(s).value("moves").toInt(), k.moves) << Dump(s);
      EXPECT_EQ(Stone(Game(s).value("board"), 4, 4), k.at44);
      EXPECT_EQ(Stone(Game(s).value("board"), 16, 16), k.at1616);
    }
  }
  // Black is to move again and her next stone reaches everyone.
  Move(*a, 3, 3);
  for (DriverProcess* d : {a, b, c}) EXPECT_EQ(Game(set.State(*d)).value("moves").toInt(), 1) << d->name.toStdString();
}

// Both players agree to suspend: the game stops for all three and each player
// keeps the game to come back to as "<black><white>.tmp"; the watcher keeps none.
TEST_F(DriverWatch, ASuspensionLeavesTheBlackWhiteTmpOnBothPlayers) {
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

// Alice lets her thirty minutes and five periods of thirty seconds run out:
// she is told she lost on time, and the game ends for all three.
TEST_F(DriverWatch, AGameLostOnTimeEndsForAllThree) {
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

// Bobby's client goes away in the middle of the game and the server gives up
// on it: the game ends on Alice's side with the position kept as the suspended
// game between the two.
TEST_F(DriverWatch, APlayerLeavingLeavesTheBlackWhiteTmp) {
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

// Alice asks to end and Bobby accepts; Bobby refuses Alice's first marking and
// takes the second, then Alice takes Bobby's: the game ends for all three and
// both players keep the same record.
TEST_F(DriverWatch, AGameEndedByAgreementAfterARefusedMarking) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  Do(*b, "answer yes");
  Press(*a, "계가 요청");
  set.AdvanceAll(2000, 200);
  for (const char* answer : {"no", "yes"}) {
    Do(*b, QString("answer ") + answer);
    Press(*a, "지정 마침");
    set.AdvanceAll(2000, 200);
  }
  Do(*a, "answer yes");
  Press(*b, "지정 마침");
  set.AdvanceAll(3000, 200);
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject s = set.State(*d);
    EXPECT_FALSE(Game(s).value("playing").toBool()) << d->name.toStdString() << Dump(s);
  }
  const QJsonArray fa = set.Send(*a, "files").value("files").toArray(), fb = set.Send(*b, "files").value("files").toArray();
  ASSERT_EQ(fa.size(), 1) << Dump(set.Send(*a, "files"));
  EXPECT_EQ(fa, fb);
  // The same record, header and moves, byte for byte on both players.
  const QString name = fa.at(0).toObject().value("name").toString();
  EXPECT_EQ(RecordBytes(*a, name), RecordBytes(*b, name));
  EXPECT_FALSE(RecordBytes(*a, name).isEmpty());
  // The same result notice on all three: the last dialog each one showed.
  auto LastNotice = [this](DriverProcess& d) {
    const QJsonArray shown = set.State(d).value("dialogs").toArray();
    return shown.isEmpty() ? QString() : shown.last().toObject().value("text").toString();
  };
  const QString result = LastNotice(*a);
  EXPECT_TRUE(result.contains(QString::fromUtf8("승"))) << result.toStdString();  // a win: "백 N 집 승!"
  for (DriverProcess* d : {b, c}) EXPECT_EQ(LastNotice(*d), result) << d->name.toStdString() << Dump(set.State(*d));
  int asked = 0;
  for (const QJsonValue& v : set.State(*b).value("dialogs").toArray())
    asked += v.toObject().value("text").toString() == QString::fromUtf8("사석지정에 동의 하십니까?");
  EXPECT_EQ(asked, 2) << Dump(set.State(*b));
}

// Under Bobby's client id Mallory sends an acceptance of a request, a
// resignation and an agreement on dead stones: none of them changes the game
// for the players or the watcher, and the real game goes on.
TEST_F(DriverWatchHostile, ForgedAcceptanceResignationAndAgreementChangeNothing) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  const std::string game = Game(set.State(*a)).value("game_id").toString().toStdString();
  const std::string bobby = Game(set.State(*b)).value("client_id").toString().toStdString();
  std::vector<QJsonObject> before;
  for (DriverProcess* d : {a, b, c}) before.push_back(set.State(*d));
  int seq = 40;
  for (const char* forged : {"GSAbobby\\#AA\\#B", "GGRbobby\\#C", "GDAAAAA\\#bobby\\#D"})
    mallory.SendPacket("XA" + game + bobby + forged, ++seq);
  ASSERT_TRUE(set.Quiesce());
  set.AdvanceAll(3000, 200);
  int i = 0;
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject s = set.State(*d), g = Game(s), g0 = Game(before[i]);
    SCOPED_TRACE(d->name.toStdString());
    for (const char* key : {"playing", "moves", "board", "code", "input", "waiting"})
      EXPECT_EQ(g.value(key), g0.value(key)) << key << Dump(s);
    EXPECT_EQ(Window(s).value("mode"), Window(before[i]).value("mode"));
    EXPECT_EQ(s.value("dialogs_total"), before[i].value("dialogs_total")) << Dump(s);
    ++i;
  }
  Move(*a, 16, 4);
  for (DriverProcess* d : {a, b, c}) EXPECT_EQ(Game(set.State(*d)).value("moves").toInt(), 3) << d->name.toStdString();
}

// A dialog left open goes on running the client beneath it: Bobby, not on
// the move, asks to end and leaves the timed refusal on screen. Alice's move
// reaches him meanwhile; the notice then goes by itself on his clock, and the
// test's "release" only acknowledges it.
TEST_F(DriverWatch, AHeldTimedNoticeLetsTheGameGoOnAndGoesByItself) {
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
