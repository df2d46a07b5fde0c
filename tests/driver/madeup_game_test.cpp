// A member who names himself and another user in a record cannot show a game
// of his own making: a watched game opens only as one the server reports
// running in the room between the two players named.
#include <QJsonArray>
#include <gtest/gtest.h>

#include "tests/driver/peerfixture.h"

namespace {

using drv::DriverProcess;
using drv::Dump;

class DriverMadeUpGame : public drv::TwoClientsAndAPeer {
 protected:
  DriverMadeUpGame() : TwoClientsAndAPeer("Mallory") {}
};

TEST_F(DriverMadeUpGame, ARecordOfAGameTheServerDoesNotReportOpensNowhere) {
  ASSERT_FALSE(drv::IsError(set.Send(*a, "type /m idle")));
  const int room = set.State(*a).value("room").toInt();
  ASSERT_GT(room, 0);
  ASSERT_FALSE(drv::IsError(set.Send(*b, QString("click room %1").arg(room))));
  mallory.JoinRoom(room);
  ASSERT_TRUE(set.Quiesce());

  // Mallory (Black) against Bobby, and against a user who is not even logged
  // in: by room chat, and by user message to Alice.
  const std::string games[] = {
      ">C<GAM\\#BB\\#mallory\\#bobby\\#AAACDDEE\\#BOBO\\#Mallory(mallory)\\#Bobby(bobby)\\#\\#AAG\\#>D<",
      ">C<GAN\\#BB\\#mallory\\#carol\\#AAACDDEE\\#BOBO\\#Mallory(mallory)\\#Carol(carol)\\#\\#AAG\\#>D<",
  };
  for (const std::string& g : games) {
    mallory.Say("Mallory [5K] : " + g);
    ASSERT_TRUE(mallory.MessageTo("alice", 0, g));
  }
  ASSERT_TRUE(set.Quiesce());
  set.AdvanceAll(2000, 200);
  const QJsonObject s = set.State(*a);
  const QJsonObject game = s.value("game").toObject();
  EXPECT_FALSE(s.value("window").toObject().value("open").toBool()) << Dump(s);
  EXPECT_EQ(s.value("game_mode").toInt(), 6);
  EXPECT_TRUE(game.value("refused").toArray().contains(QString(">C<GAM <- mallory"))) << Dump(game);
  EXPECT_FALSE(game.value("handlers").toArray().contains(QString("GameRecordArrived")));
  // Bobby, named in it, opens nothing either.
  EXPECT_FALSE(set.State(*b).value("window").toObject().value("open").toBool());
}

}  // namespace
