// A game as its two players and a watcher in the same room see it: the request
// and its prompt, the boards and clocks on all three, chat in the game window,
// a pass, the resignation and the records the players keep.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "engine/gibo.h"
#include "tests/driver/watchfixture.h"

namespace {

using drv::BlackClock;
using drv::DriverProcess;
using drv::DriverSet;
using drv::DriverWatch;
using drv::Dump;
using drv::Game;
using drv::IsError;
using drv::Stone;
using drv::Window;

// Every move shows on the three boards, and the mover's clock travels with it:
// the time Black took is on White's and the watcher's clock for Black too.
TEST_F(DriverWatch, TheWatcherSeesTheMovesAndTheMoversTime) {
  set.AdvanceAll(7000, 200);  // Alice thinks for seven seconds
  Move(*a, 4, 4);
  const int used = BlackClock(set.State(*a)).value("used").toInt();
  ASSERT_GE(used, 7);
  for (DriverProcess* d : {b, c})
    EXPECT_EQ(BlackClock(set.State(*d)).value("used").toInt(), used)
        << d->name.toStdString() << Dump(Window(set.State(*d)).value("clocks").toObject());
  Move(*b, 16, 16);
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject s = set.State(*d);
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_EQ(Game(s).value("moves").toInt(), 2) << Dump(s);
    EXPECT_EQ(Stone(Game(s).value("board"), 4, 4), 'B');
    EXPECT_EQ(Stone(Game(s).value("board"), 16, 16), 'W');
  }
  EXPECT_EQ(Game(set.State(*c)).value("code"), Game(set.State(*a)).value("code"));
  EXPECT_FALSE(Game(set.State(*c)).value("playing").toBool());
}

// A line typed in the game window reaches the room: both players and the
// watcher read it in their game windows' chat.
TEST_F(DriverWatch, ChatInTheGameWindowReachesTheRoom) {
  Do(*b, QString::fromUtf8("type 잘 부탁합니다"));
  set.AdvanceAll(400);
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject s = set.State(*d);
    EXPECT_EQ(Lines(Window(s).value("chat").toArray(), QString::fromUtf8("잘 부탁합니다")), 1)
        << d->name.toStdString() << Dump(s);
  }
}

// A pass and a resignation reach everyone; both players keep one record of
// the same game, which reads back with its moves.
TEST_F(DriverWatch, APassAndAResignationEndTheGameForAllThree) {
  Move(*a, 4, 4);
  Do(*b, QString::fromUtf8("type 잘 부탁합니다"));
  Press(*b, "순서 넘김");
  set.AdvanceAll(1000, 200);
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject s = set.State(*d);
    EXPECT_EQ(Game(s).value("moves").toInt(), 2) << d->name.toStdString() << Dump(s);
  }
  EXPECT_TRUE(Game(set.State(*a)).value("input").toBool());
  Move(*a, 16, 4);

  Do(*b, "answer yes");
  Press(*b, "불계 선언");
  set.AdvanceAll(2000, 200);
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject s = set.State(*d);
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_FALSE(Game(s).value("playing").toBool()) << Dump(s);
  }
  const QJsonObject fa = set.Send(*a, "files"), fb = set.Send(*b, "files");
  const QJsonArray la = fa.value("files").toArray(), lb = fb.value("files").toArray();
  ASSERT_EQ(la.size(), 1) << Dump(fa);
  EXPECT_EQ(la, lb);

  bax::TGiboList record;
  record.ReadFile(QDir(fa.value("folder").toString()).filePath(la[0].toObject().value("name").toString()).toStdString());
  record.Current = record.Head;
  std::vector<std::pair<int, int>> moves;
  while (record.NextMove()) moves.push_back({record.Col, record.Row});
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{4, 4}, {0, 0}, {16, 4}}));
}

// Someone who logs in while the game runs sees the room as playing, goes in
// and follows the game from the moves made so far.
TEST(DriverLateWatcher, SeesTheRunningGameAndFollowsItFromItsMoves) {
  DriverSet set;
  auto Do = [&](DriverProcess& d, const QString& line) {
    set.AdvanceAll(200);
    QJsonObject r = set.Send(d, line);
    EXPECT_FALSE(IsError(r)) << d.name.toStdString() << " " << line.toStdString() << ": " << Dump(r);
  };
  DriverProcess* a = set.Start("alice");
  DriverProcess* b = set.Start("bobby");
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(set.Login(*a, "alice", "Alice"));
  ASSERT_TRUE(set.Login(*b, "bobby", "Bobby"));
  Do(*a, "type /m late comers");
  const int room = set.State(*a).value("room").toInt();
  Do(*b, QString("click room %1").arg(room));
  Do(*a, "answer with rbBlack=1");
  Do(*b, "answer yes");
  Do(*a, "menu user bobby 0");
  for (DriverProcess* d : {a, b})
    ASSERT_TRUE(set.WaitFor(*d, [](const QJsonObject& s) { return Game(s).value("playing").toBool(); }, 20));
  Do(*a, "board 4 4");
  set.AdvanceAll(1000, 200);
  Do(*b, "board 16 16");
  set.AdvanceAll(1000, 200);

  DriverProcess* c = set.Start("carol");
  ASSERT_TRUE(c && set.Login(*c, "carol", "Carol"));
  QJsonObject sc = set.State(*c);
  bool playing = false;
  for (const QJsonValue& r : sc.value("rooms").toArray())
    playing |= r.toObject().value("index").toInt() == room && r.toObject().value("state").toInt() == 150;
  EXPECT_TRUE(playing) << Dump(sc);

  Do(*c, QString("click room %1").arg(room));
  ASSERT_EQ(set.State(*c).value("room").toInt(), room);
  // The players hand the game to the newcomer: its window opens on the moves.
  ASSERT_TRUE(set.WaitFor(*c, [](const QJsonObject& s) { return Game(s).value("moves").toInt() == 2; }, 30))
      << Dump(set.State(*c));
  sc = set.State(*c);
  EXPECT_TRUE(Window(sc).value("open").toBool());
  EXPECT_FALSE(Game(sc).value("playing").toBool());
  EXPECT_EQ(Game(sc).value("code"), Game(set.State(*a)).value("code"));
}

}  // namespace
