// What two players and a watcher see around the requests that interrupt play:
// who is on the move after an answer, the clocks around a scoring request, and
// a client that stops cleanly after a game.
#include <gtest/gtest.h>

#include "tests/driver/watchfixture.h"

namespace {

using drv::DriverProcess;
using drv::DriverWatch;
using drv::Dump;
using drv::Game;
using drv::Window;

// Alice asks to take back after Bobby's reply: whichever way Bobby answers,
// Alice is on the move again with the hand cursor on her board, and Bobby waits.
TEST_F(DriverWatch, AfterATakeBackAnswerTheRequesterIsOnTheMove) {
  for (const char* answer : {"no", "yes"}) {
    SCOPED_TRACE(answer);
    if (Game(set.State(*a)).value("moves").toInt() == 0) {
      Move(*a, 4, 4);
      Move(*b, 16, 16);
    }
    Do(*b, QString("answer ") + answer);
    Press(*a, "물림 요청");
    set.AdvanceAll(2000, 200);
    const QJsonObject sa = set.State(*a), sb = set.State(*b);
    EXPECT_TRUE(Game(sa).value("input").toBool()) << Dump(Game(sa));
    EXPECT_FALSE(Game(sa).value("waiting").toBool());
    EXPECT_TRUE(Window(sa).value("hover").toBool());
    EXPECT_FALSE(Game(sb).value("input").toBool());
    EXPECT_FALSE(Window(sb).value("hover").toBool());
  }
  Move(*a, 3, 3);
  for (DriverProcess* d : {a, b, c}) EXPECT_EQ(Game(set.State(*d)).value("moves").toInt(), 1) << d->name.toStdString();
  EXPECT_TRUE(Game(set.State(*b)).value("input").toBool());
}

// Both players' clients, stopped after a few stones (each played the stone
// sound), end cleanly with no sound effect left behind their application.
TEST_F(DriverWatch, AClientStoppedAfterAGameLeavesNoSoundBehind) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  for (DriverProcess* d : {a, b}) EXPECT_EQ(d->Quit(), 0) << d->name.toStdString();
}

}  // namespace
