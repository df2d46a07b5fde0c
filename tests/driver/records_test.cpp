// Records travelling between clients: a watcher who comes into the room after
// some moves gets the game from Black and follows it on.
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "tests/driver/driver_client.h"

namespace {

using drv::DriverProcess;
using drv::DriverSet;
using drv::IsError;

std::string Dump(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }
QJsonObject Game(const QJsonObject& s) { return s.value("game").toObject(); }
QJsonObject Window(const QJsonObject& s) { return s.value("window").toObject(); }
QChar Stone(const QJsonValue& board, int x, int y) { return board.toArray().at(y - 1).toString().at(x - 1); }

// Alice (Black) and Bobby play in Alice's room; Carol is logged in but stays
// in the lobby until a test brings her in.
class DriverRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    a = set.Start("alice");
    b = set.Start("bobby");
    c = set.Start("carol");
    ASSERT_TRUE(a && b && c);
    ASSERT_TRUE(set.Login(*a, "alice", "Alice"));
    ASSERT_TRUE(set.Login(*b, "bobby", "Bobby"));
    ASSERT_TRUE(set.Login(*c, "carol", "Carol"));
    Do(*a, "type /m records");
    room = set.State(*a).value("room").toInt();
    ASSERT_GT(room, 0);
    Do(*b, QString("click room %1").arg(room));
    Do(*a, "answer with rbBlack=1");
    Do(*b, "answer yes");
    Do(*a, "menu user bobby 0");
    for (DriverProcess* d : {a, b})
      ASSERT_TRUE(set.WaitFor(*d, [](const QJsonObject& s) { return Game(s).value("playing").toBool(); }, 20))
          << d->name.toStdString();
  }
  void Do(DriverProcess& d, const QString& line) {
    set.AdvanceAll(200);
    QJsonObject r = set.Send(d, line);
    ASSERT_FALSE(IsError(r)) << d.name.toStdString() << " " << line.toStdString() << ": " << Dump(r);
  }
  void Move(DriverProcess& d, int x, int y) {
    Do(d, QString("board %1 %2").arg(x).arg(y));
    set.AdvanceAll(1000, 200);
  }

  DriverSet set;
  DriverProcess *a = nullptr, *b = nullptr, *c = nullptr;
  int room = 0;
};

// Carol comes in after three moves: her window opens on the same game with
// those moves, not as a player, and the next move reaches her board too.
TEST_F(DriverRecords, ALateWatcherGetsTheGameFromBlackAndFollowsIt) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  Move(*a, 16, 4);
  Do(*c, QString("click room %1").arg(room));
  ASSERT_TRUE(set.WaitFor(*c, [](const QJsonObject& s) { return Game(s).value("moves").toInt() == 3; }, 30))
      << Dump(set.State(*c));
  QJsonObject s = set.State(*c);
  EXPECT_TRUE(Window(s).value("open").toBool());
  EXPECT_FALSE(Game(s).value("playing").toBool());
  EXPECT_EQ(Game(s).value("code"), Game(set.State(*a)).value("code"));
  EXPECT_EQ(Stone(Game(s).value("board"), 4, 4), 'B');
  EXPECT_EQ(Stone(Game(s).value("board"), 16, 16), 'W');
  EXPECT_EQ(Stone(Game(s).value("board"), 16, 4), 'B');

  Move(*b, 4, 16);
  s = set.State(*c);
  EXPECT_EQ(Game(s).value("moves").toInt(), 4) << Dump(s);
  EXPECT_EQ(Stone(Game(s).value("board"), 4, 16), 'W');
  // Bobby still plays on, unaffected by the transfer.
  EXPECT_EQ(Game(set.State(*b)).value("moves").toInt(), 4);
}

}  // namespace
