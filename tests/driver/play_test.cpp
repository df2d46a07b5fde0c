// A game between two players with a watcher, played to the requests that
// change its course: take-backs answered either way, a suspension.
#include <gtest/gtest.h>

#include "tests/driver/watchfixture.h"

namespace {

using drv::DriverProcess;
using drv::DriverWatch;
using drv::Dump;
using drv::Game;
using drv::Stone;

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

}  // namespace
