// What two players and a watcher see around the requests that interrupt play:
// who is on the move after an answer, the clocks around a scoring request, and
// a client that stops cleanly after a game.
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

#include "tests/driver/watchfixture.h"

namespace {

using drv::DriverProcess;
using drv::DriverWatch;
using drv::DriverWatchHostile;
using drv::Dump;
using drv::Game;
using drv::Window;

// The game opens on Alice's move: she may act at once, Bobby waits; after her
// stone it is the other way round.
TEST_F(DriverWatch, TheFirstMoverIsOnTheMoveWhenTheGameOpens) {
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

QJsonObject Clocks(const QJsonObject& s) { return Window(s).value("clocks").toObject(); }

// Alice thinks eight seconds and asks to end the game. Accepted, the game
// leaves play with both clocks stopped at the same times on all three clients:
// Black's as Alice had it when she asked.
TEST_F(DriverWatch, AScoringRequestAcceptedLeavesTheSameClocksOnAllThree) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  set.AdvanceAll(8000, 200);
  const int asked = drv::BlackClock(set.State(*a)).value("used").toInt();
  Do(*b, "answer yes");
  Press(*a, "계가 요청");
  set.AdvanceAll(3000, 200);
  const QJsonObject ca = Clocks(set.State(*a));
  EXPECT_EQ(ca.value("black").toObject().value("used").toInt(), asked) << Dump(ca);
  EXPECT_GE(asked, 8);
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject s = set.State(*d), k = Clocks(s);
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_EQ(Game(s).value("scoring").toInt(), 1) << Dump(Game(s));
    EXPECT_FALSE(k.value("running").toBool());
    EXPECT_EQ(k.value("black"), ca.value("black")) << Dump(k);
    EXPECT_EQ(k.value("white"), ca.value("white")) << Dump(k);
  }
}

// Refused, play goes on: Black's clock runs again on all three from the same
// point, and Alice's next move leaves all three with her time.
TEST_F(DriverWatch, AScoringRequestRefusedKeepsTheClocksTogether) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  set.AdvanceAll(8000, 200);
  Do(*b, "answer no");
  Press(*a, "계가 요청");
  set.AdvanceAll(3000, 200);
  auto Used = [&](DriverProcess& d) { return drv::BlackClock(set.State(d)).value("used").toInt(); };
  const int used = Used(*a);
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject k = Clocks(set.State(*d));
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_TRUE(k.value("running").toBool()) << Dump(k);
    // Each restarts when the refusal reaches it: at most a second apart.
    EXPECT_LE(std::abs(Used(*d) - used), 1) << Dump(k);
  }
  Move(*a, 3, 3);
  const QJsonObject black = drv::BlackClock(set.State(*a));
  for (DriverProcess* d : {b, c}) EXPECT_EQ(drv::BlackClock(set.State(*d)), black) << d->name.toStdString();
}

// Alice marks Bobby's lone stone dead and Bobby agrees; Bobby marks nothing
// and Alice agrees: the stone is off all three boards and counted as Black's
// prisoner, and all three show the same result.
TEST_F(DriverWatch, AStoneMarkedDeadComesOffAndCountsOnAllThree) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  Do(*b, "answer yes");
  Press(*a, "계가 요청");
  set.AdvanceAll(2000, 200);
  Do(*a, "board 16 16");
  set.AdvanceAll(400, 200);
  Do(*b, "answer yes");
  Press(*a, "지정 마침");
  set.AdvanceAll(2000, 200);
  Do(*a, "answer yes");
  Press(*b, "지정 마침");
  set.AdvanceAll(3000, 200);
  auto LastNotice = [this](DriverProcess& d) {
    const QJsonArray shown = set.State(d).value("dialogs").toArray();
    return shown.isEmpty() ? QString() : shown.last().toObject().value("text").toString();
  };
  const QString result = LastNotice(*a);
  EXPECT_TRUE(result.contains(QString::fromUtf8("흑(361):백(0)"))) << result.toStdString();
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject s = set.State(*d);
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_FALSE(Game(s).value("playing").toBool());
    EXPECT_EQ(drv::Stone(Game(s).value("board"), 16, 16), '.') << Dump(Game(s));
    EXPECT_EQ(LastNotice(*d), result);
  }
}

// Alice thinks eight seconds and asks to take back; whichever way Bobby
// answers, Black's clock runs on all three from the same point.
TEST_F(DriverWatch, ATakeBackAnswerKeepsTheClocksTogether) {
  for (const char* answer : {"no", "yes"}) {
    SCOPED_TRACE(answer);
    if (Game(set.State(*a)).value("moves").toInt() == 0) {
      Move(*a, 4, 4);
      Move(*b, 16, 16);
    }
    set.AdvanceAll(8000, 200);
    Do(*b, QString("answer ") + answer);
    Press(*a, "물림 요청");
    set.AdvanceAll(3000, 200);
    const int used = drv::BlackClock(set.State(*a)).value("used").toInt();
    for (DriverProcess* d : {b, c}) {
      const QJsonObject k = Clocks(set.State(*d));
      EXPECT_TRUE(k.value("running").toBool()) << d->name.toStdString() << Dump(k);
      EXPECT_LE(std::abs(drv::BlackClock(set.State(*d)).value("used").toInt() - used), 1) << d->name.toStdString();
    }
  }
}

// Alice thinks eight seconds and asks to suspend; Bobby accepts. Both players
// keep the same suspended game, clocks included, byte for byte.
TEST_F(DriverWatch, ASuspendedGameIsTheSameOnBothPlayers) {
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
TEST_F(DriverWatch, DecliningTheSuspendedGameStartsANewOne) {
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
TEST_F(DriverWatchHostile, AGameResumesAfterAPlayerCrashed) {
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

// Both players' clients, stopped after a few stones (each played the stone
// sound), end cleanly with no sound effect left behind their application.
TEST_F(DriverWatch, AClientStoppedAfterAGameLeavesNoSoundBehind) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  for (DriverProcess* d : {a, b}) EXPECT_EQ(d->Quit(), 0) << d->name.toStdString();
}

// Mallory, a member of the room who does not play, sends an end request with a
// clock of her making and a take-back request under Alice's client id while
// Alice is on the move: nobody's clocks stop and Black's time stays Alice's.
class DriverWatchIntruder : public DriverWatchHostile {};

// Mallory, who does not play, posts a run of framed game lines (moves in the
// game's name and in another's) just before each of Alice's moves, and after
// some a commentary: each move reaches Bobby and Carol at once, and Alice
// waits for Bobby's answer until it comes.
TEST_F(DriverWatchHostile, AMembersLinesHoldNoMoveBack) {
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

TEST_F(DriverWatchIntruder, ForgedRequestsStopNoClock) {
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

// A two-stone handicap game: Black's stones stand on all three boards, White
// moves first, and the record keeps the colours.
class DriverHandicap : public drv::DriverGameFixture {
 protected:
  void SetUp() override { StartGame("handicap", true, "rbBlack=1 cbHandi=2"); }
};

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

}  // namespace
