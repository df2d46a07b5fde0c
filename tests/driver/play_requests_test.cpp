// The requests that interrupt play, answered either way, as two players and a
// watcher see them: a take-back (the boards, who is on the move, the clocks)
// and the end by agreement with its dead stones and its record.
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

// A record file of this name anywhere in the driver's home.
QByteArray RecordBytes(const DriverProcess& d, const QString& name) {
  QDirIterator it(d.Home(), {name}, QDir::Files, QDirIterator::Subdirectories);
  if (!it.hasNext()) return {};
  QFile f(it.next());
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DriverTakeBack : public drv::DriverWatch {};
class DriverScoring : public drv::DriverWatch {};

// Alice asks to take back after Bobby's reply; Bobby's answer decides whether
// both moves leave the three boards.
TEST_F(DriverTakeBack, ATakeBackAcceptedOrRefusedShowsTheSameOnAllThree) {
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

// Alice asks to take back after Bobby's reply: whichever way Bobby answers,
// Alice is on the move again with the hand cursor on her board, and Bobby waits.
TEST_F(DriverTakeBack, AfterATakeBackAnswerTheRequesterIsOnTheMove) {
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

// Alice thinks eight seconds and asks to take back; whichever way Bobby
// answers, Black's clock runs on all three from the same point.
TEST_F(DriverTakeBack, ATakeBackAnswerKeepsTheClocksTogether) {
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

// Alice thinks eight seconds and asks to end the game. Accepted, the game
// leaves play with both clocks stopped at the same times on all three clients:
// Black's as Alice had it when she asked.
TEST_F(DriverScoring, AScoringRequestAcceptedLeavesTheSameClocksOnAllThree) {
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
TEST_F(DriverScoring, AScoringRequestRefusedKeepsTheClocksTogether) {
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
TEST_F(DriverScoring, AStoneMarkedDeadComesOffAndCountsOnAllThree) {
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

// Alice asks to end and Bobby accepts; Bobby refuses Alice's first marking and
// takes the second, then Alice takes Bobby's: the game ends for all three and
// both players keep the same record.
TEST_F(DriverScoring, AGameEndedByAgreementAfterARefusedMarking) {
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

}  // namespace
