// A member of the room who does not play forges the players' game lines: an
// acceptance, a resignation, an agreement, requests under a player's client id
// and runs of moves change nothing on the players' and the watcher's clients.
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

#include "tests/driver/watchfixture.h"

namespace {

using drv::Clocks;
using drv::DriverProcess;
using drv::Dump;
using drv::Game;
using drv::Stone;
using drv::Window;

class DriverForgedLines : public drv::DriverWatchHostile {};

// Under Bobby's client id Mallory sends an acceptance of a request, a
// resignation and an agreement on dead stones: none of them changes the game
// for the players or the watcher, and the real game goes on.
TEST_F(DriverForgedLines, ForgedAcceptanceResignationAndAgreementChangeNothing) {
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

// Mallory, who does not play, posts a run of framed game lines (moves in the
// game's name and in another's) just before each of Alice's moves, and after
// some a commentary: each move reaches Bobby and Carol at once, and Alice
// waits for Bobby's answer until it comes.
TEST_F(DriverForgedLines, AMembersLinesHoldNoMoveBack) {
  const QString game = Game(set.State(*a)).value("game_id").toString();
  int moves = 0, x = 2;
  for (int lines : {45, 60, 300}) {
    for (bool commentary : {false, true}) {
      SCOPED_TRACE(std::to_string(lines) + (commentary ? " and a commentary" : ""));
      for (int i = 0; i < lines; ++i)
        mallory.SendPacket("XA" + (i % 2 ? std::string("QQQ") : game.toStdString()) + "MALGPMA" +
                               char('B' + moves) + "WDDDDAAAAAAAAAAAA" + char('A' + i % 26),
                           i % 600);
      ASSERT_TRUE(set.Quiesce());
      Do(*a, QString("board %1 3").arg(++x));
      if (commentary) {
        mallory.SendPacket("XA" + game.toStdString() + "MALGPV<< hm >>", 7);
        ASSERT_TRUE(set.Quiesce());
      }
      set.AdvanceAll(1000, 200);
      ++moves;
      for (DriverProcess* d : {b, c}) EXPECT_EQ(Game(set.State(*d)).value("moves").toInt(), moves) << d->name.toStdString();
      EXPECT_TRUE(Game(set.State(*a)).value("waiting").toBool());
      if (commentary)
        for (DriverProcess* d : {a, b, c})
          if (Window(set.State(*d)).value("mode").toInt() == 2) Press(*d, "보기 마침");
      Move(*b, x, 17);
      ++moves;
      for (DriverProcess* d : {a, c}) EXPECT_EQ(Game(set.State(*d)).value("moves").toInt(), moves) << d->name.toStdString();
    }
  }
}

// Mallory, a member of the room who does not play, sends an end request with a
// clock of her making and a take-back request under Alice's client id while
// Alice is on the move: nobody's clocks stop and Black's time stays Alice's.
TEST_F(DriverForgedLines, ForgedRequestsStopNoClock) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  const std::string game = Game(set.State(*a)).value("game_id").toString().toStdString();
  const std::string alice = Game(set.State(*a)).value("client_id").toString().toStdString();
  int seq = 40;
  for (const char* forged : {"GERalice\\#BDAFBEADBBK", "GRRAAL", "GCRAAM"})
    mallory.SendPacket("XA" + game + alice + forged, ++seq);
  ASSERT_TRUE(set.Quiesce());
  set.AdvanceAll(3000, 200);
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject s = set.State(*d), k = Clocks(s);
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_TRUE(k.value("running").toBool()) << Dump(k);
    EXPECT_LT(k.value("black").toObject().value("used").toInt(), 60) << Dump(k);
    EXPECT_EQ(Game(s).value("scoring").toInt(), 0);
  }
  EXPECT_EQ(Game(set.State(*a)).value("moves").toInt(), 2);
  // Her packets do reach the watcher: a commentary, which anyone present may
  // send, is handled there; none of the requests was.
  mallory.SendPacket("XA" + game + "MAL" + "GPVAA\\#AA\\#hello", ++seq);
  ASSERT_TRUE(set.Quiesce());
  set.AdvanceAll(2000, 200);
  const QJsonArray ran = Game(set.State(*c)).value("handlers").toArray();
  EXPECT_TRUE(ran.contains("CommentaryArrived")) << Dump(Game(set.State(*c)));
  for (const char* h : {"EndRequest", "UndoRequested", "SuspendRequested"}) EXPECT_FALSE(ran.contains(h)) << h;
}

}  // namespace
