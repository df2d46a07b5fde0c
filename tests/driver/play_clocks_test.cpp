// The clocks of a live game as two players and a watcher see them: a
// commentary or a study on view drives none of them, and a player whose time
// runs out while its client hangs does not hold the game for ever.
#include <QDirIterator>
#include <QJsonArray>
#include <gtest/gtest.h>

#include "tests/driver/watchfixture.h"

namespace {

using drv::DriverGameFixture;
using drv::DriverProcess;
using drv::DriverWatch;
using drv::Dump;
using drv::Game;
using drv::Window;

QJsonObject Side(const QJsonObject& s, const char* side) {
  return drv::Clocks(s).value(side).toObject();
}
int Used(const QJsonObject& s, const char* side) { return Side(s, side).value("used").toInt(); }

// Bobby views the commentary Alice sends on her move, and Carol studies the
// game, both while Alice thinks; Alice moves while Bobby still looks at it
// and Carol still studies. Black's thinking is Black's alone on all three;
// Alice's stone switches the clocks on all three at once, though Bobby and
// Carol see it on the board only when their views end.
TEST_F(DriverWatch, ACommentaryOrAStudyOnViewDrivesNoClock) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  const int white0 = Used(set.State(*a), "white");
  Press(*a, "참고 해설");
  ASSERT_EQ(Window(set.State(*a)).value("mode").toInt(), 1);
  Do(*a, "board 3 16");
  Do(*a, "board 16 4");
  Do(*a, "edit 이쪽이 낫다");
  Do(*a, "answer yes");
  Press(*a, "작성 마침");
  set.AdvanceAll(1000, 200);
  for (DriverProcess* d : {b, c}) ASSERT_EQ(Window(set.State(*d)).value("mode").toInt(), 2) << d->name.toStdString();
  Press(*c, "보기 마침");
  Do(*c, "command 12");  // back one: the study
  ASSERT_EQ(Window(set.State(*c)).value("mode").toInt(), 8);

  set.AdvanceAll(20000, 1000);
  const int black = Used(set.State(*a), "black");
  EXPECT_GE(black, 20);
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject s = set.State(*d);
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_EQ(Used(s, "white"), white0) << Dump(Window(s).value("clocks").toObject());
    EXPECT_LE(std::abs(Used(s, "black") - black), 1);
  }

  Move(*a, 3, 3);  // Bobby still views the commentary, Carol studies
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject k = Window(set.State(*d)).value("clocks").toObject();
    EXPECT_EQ(k.value("side").toString(), "white") << d->name.toStdString() << Dump(k);
    EXPECT_TRUE(k.value("running").toBool()) << d->name.toStdString();
  }
  for (DriverProcess* d : {b, c}) {
    const QJsonObject w = Window(set.State(*d));
    ASSERT_EQ(w.value("mode").toInt(), d == b ? 2 : 8);
    EXPECT_EQ(drv::Stone(w.value("board"), 3, 3), '.') << d->name.toStdString() << ": drawn over the view";
  }
  set.AdvanceAll(10000, 1000);
  const int whileViewed = Used(set.State(*a), "white");
  EXPECT_GE(whileViewed - white0, 10);
  for (DriverProcess* d : {b, c}) EXPECT_LE(std::abs(Used(set.State(*d), "white") - whileViewed), 1) << d->name.toStdString();
  Press(*b, "보기 마침");
  Do(*c, "command 15");  // forward to the end: the study ends
  set.AdvanceAll(1000, 200);
  const QJsonObject blackAtMove = Side(set.State(*a), "black");
  for (DriverProcess* d : {b, c}) {
    const QJsonObject s = set.State(*d);
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_EQ(Window(s).value("mode").toInt(), 0);
    EXPECT_EQ(Game(s).value("moves").toInt(), 3);
    EXPECT_EQ(drv::Stone(Window(s).value("board"), 3, 3), 'B') << "the board shows the move once the view ends";
    EXPECT_EQ(Side(s, "black"), blackAtMove);
  }

  set.AdvanceAll(4000, 1000);
  Move(*b, 17, 17);
  const QJsonObject whiteAtMove = Side(set.State(*b), "white");
  const int white = whiteAtMove.value("used").toInt() - white0;
  EXPECT_GE(white, 15) << Dump(whiteAtMove);  // 10 + 1 + 4 s and the clicks' steps
  EXPECT_LE(white, 18) << Dump(whiteAtMove);
  for (DriverProcess* d : {a, c}) EXPECT_EQ(Side(set.State(*d), "white"), whiteAtMove) << d->name.toStdString();
}

// A game of one minute and one period of ten seconds, watched by Carol, with
// Mallory in the room too.
class DriverSilent : public DriverGameFixture {
 protected:
  void SetUp() override {
    StartGame("silent", true, "rbBlack=1 SheetTL/0=1 SheetTL/1=10 SheetTL/2=1");
    if (HasFatalFailure()) return;
    mallory.Connect(set.server.Port());
    ASSERT_TRUE(testsrv::WaitUntil([&] { return mallory.LoggedIn(); }, 30000));
    set.idle_checks.push_back([this] { return mallory.Idle(); });
    mallory.JoinRoom(room);
    ASSERT_TRUE(set.Quiesce());
  }
  // The view's lines run on where the view wraps them.
  static bool Says(const QJsonObject& s, const char* where, const char* text) {
    const QJsonValue lines = where[0] == 'w' ? Window(s).value("chat") : s.value("terminal");
    QStringList all;
    for (const QJsonValue& l : lines.toArray()) all << l.toString();
    return all.join(' ').contains(QString::fromUtf8(text));
  }
  static QByteArray Bytes(const DriverProcess& d, const QString& name) {
    QDirIterator it(d.Home(), {name}, QDir::Files, QDirIterator::Subdirectories);
    if (!it.hasNext()) return QByteArray();
    QFile f(it.next());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  testsrv::GamePeer mallory{"mallory", "Mal"};
};

// Bobby's client hangs on his move with its connection up. His clock stops at
// zero on Alice's and Carol's; a minute later both are told, and Alice ends
// the game as a suspended one (Mallory's forged end before that changes
// nothing). Bobby's client, going on again, suspends it too; the game resumes,
// and Bobby's own client then declares his loss on time.
TEST_F(DriverSilent, APlayerSilentAfterItsTimeRanOutCanBeSuspendedAndResumed) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  Move(*a, 3, 3);
  const std::string game = Game(set.State(*a)).value("game_id").toString().toStdString();
  const std::string bobby = Game(set.State(*b)).value("client_id").toString().toStdString();
  b->Freeze();

  set.AdvanceAll(80000, 1000);
  for (DriverProcess* d : {a, c}) {
    const QJsonObject s = set.State(*d), w = Side(s, "white");
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_TRUE(Game(s).value("playing").toBool() || d == c);
    EXPECT_TRUE(w.value("byoyomi").toBool()) << Dump(w);
    EXPECT_EQ(w.value("periods").toInt(), 0);
    EXPECT_EQ(w.value("used").toInt(), 10);  // zero left of the 10 s period
    EXPECT_EQ(w.value("limit").toInt(), 10);
  }
  set.AdvanceAll(30000, 1000);
  for (DriverProcess* d : {a, c}) {
    const QJsonObject s = set.State(*d);
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_EQ(Used(s, "white"), 10) << "still at zero";
    EXPECT_FALSE(Says(s, "window", "응답이 없습니다")) << Dump(Window(s));
  }
  // Alice cannot end it yet: her suspension request is the ordinary one, refused off her move.
  Press(*a, "중단 요청");
  EXPECT_TRUE(Game(set.State(*a)).value("playing").toBool());

  set.AdvanceAll(35000, 1000);
  EXPECT_TRUE(Says(set.State(*a), "window", "상대방이 시간을 다 쓰고 응답이 없습니다")) << Dump(Window(set.State(*a)));
  EXPECT_TRUE(Says(set.State(*c), "window", "대국자가 시간을 다 쓰고 응답이 없습니다")) << Dump(Window(set.State(*c)));

  // Mallory, who does not play, ends the game in Bobby's name and in her own: nothing changes.
  mallory.SendPacket("XA" + game + bobby + "GCAABAAAAAAAAAABBC", 71);
  mallory.SendPacket("XA" + game + "MAL" + "GCAABAAAAAAAAAABBD", 72);
  ASSERT_TRUE(set.Quiesce());
  set.AdvanceAll(2000, 200);
  EXPECT_TRUE(Window(set.State(*c)).value("open").toBool());
  EXPECT_TRUE(Game(set.State(*a)).value("playing").toBool());
  EXPECT_TRUE(Bytes(*c, "alicebobby.tmp").isEmpty());

  Press(*a, "중단 요청");
  set.AdvanceAll(2000, 200);
  for (DriverProcess* d : {a, c}) {
    const QJsonObject s = set.State(*d);
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_FALSE(Window(s).value("open").toBool()) << Dump(Window(s));
    EXPECT_TRUE(Says(s, "terminal", "대국이 중단되고 기보가 저장되었습니다")) << Dump(s);
    EXPECT_FALSE(Bytes(*d, "alicebobby.tmp").isEmpty());
  }

  b->Thaw();
  set.AdvanceAll(2000, 200);
  EXPECT_FALSE(Window(set.State(*b)).value("open").toBool()) << Dump(Window(set.State(*b)));
  EXPECT_FALSE(Bytes(*b, "alicebobby.tmp").isEmpty());

  // Alice asks Bobby again and goes on with the suspended game.
  Do(*a, "answer with rbBlack=1");
  Do(*a, "answer yes");
  Do(*a, "menu user bobby 0");
  ASSERT_TRUE(set.WaitFor(*b, [](const QJsonObject& s) { return Game(s).value("moves").toInt() == 3; }, 20))
      << Dump(Game(set.State(*b)));
  EXPECT_EQ(Game(set.State(*a)).value("moves").toInt(), 3);
  set.AdvanceAll(3000, 200);
  for (DriverProcess* d : {a, b}) EXPECT_FALSE(Game(set.State(*d)).value("playing").toBool()) << d->name.toStdString();
  const QJsonArray fa = set.Send(*a, "files").value("files").toArray();
  bool won = false;
  for (const QJsonValue& f : fa) {
    const QString name = f.toObject().value("name").toString();
    if (name.endsWith(".bax")) won = Bytes(*a, name).contains(QByteArray("\xC8\xE6 \xBD\xC3\xB0\xA3\xBD\xC2"));
  }
  EXPECT_TRUE(won) << "Black won on time: " << Dump(set.Send(*a, "files"));
}

// As above, but Bobby's client hangs in his last period for 35 minutes and
// wakes on the real clock: its clock has run on by all the time it stood
// still and runs out before Alice's end of the game is worked off, which it
// reads behind all of Alice's resends of her move (one every 30 s). That end
// counts: Bobby keeps the suspended game as Alice and Carol do, and nobody's
// record says the game was lost on time.
TEST_F(DriverSilent, AClientWakingOnTheRealClockKeepsTheSuspendedGame) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  Move(*a, 3, 3);
  set.AdvanceAll(65000, 1000);
  const QJsonObject own = Side(set.State(*b), "white");
  ASSERT_TRUE(own.value("byoyomi").toBool()) << Dump(own);
  ASSERT_EQ(own.value("periods").toInt(), 1) << Dump(own);
  b->Freeze();
  const int stood = 35 * 60000;
  set.AdvanceAll(150000, 1000);
  // The rest of the stop in jumps, as each side's clock sees an idle half
  // minute: Alice resends her move at each.
  for (int t = 150000; t < stood; t += 30000) {
    for (DriverProcess* d : {a, c}) ASSERT_FALSE(drv::IsError(set.Send(*d, "jump 29800")));
    set.server_clock.Jump(29800);
    set.AdvanceAll(200, 200);
  }
  ASSERT_TRUE(Says(set.State(*a), "window", "상대방이 시간을 다 쓰고 응답이 없습니다")) << Dump(Window(set.State(*a)));
  Press(*a, "중단 요청");
  set.AdvanceAll(2000, 200);
  ASSERT_FALSE(Window(set.State(*a)).value("open").toBool());

  b->Thaw();
  // Straight on waking, without a step of the clock before.
  ASSERT_FALSE(drv::IsError(set.Send(*b, QString("jump %1").arg(stood + 2400))));
  set.AdvanceAll(5000, 200);
  const QJsonObject sb = set.State(*b);
  EXPECT_FALSE(Window(sb).value("open").toBool()) << Dump(Window(sb));
  EXPECT_TRUE(Says(sb, "terminal", "대국자의 합의로 대국이 중단되고 기보가 저장되었습니다")) << Dump(sb);
  EXPECT_FALSE(Bytes(*b, "alicebobby.tmp").isEmpty());
  for (DriverProcess* d : {a, b, c}) {
    SCOPED_TRACE(d->name.toStdString());
    for (const QJsonValue& f : set.Send(*d, "files").value("files").toArray())
      EXPECT_FALSE(f.toObject().value("name").toString().endsWith(".bax")) << "a finished game: " << Dump(f.toObject());
  }
  EXPECT_FALSE(Bytes(*a, "alicebobby.tmp").isEmpty());
}

}  // namespace

namespace {

using drv::DriverGameFixture;
using drv::DriverProcess;
using drv::Dump;
using drv::Game;
using drv::Window;

// Games of one minute and three periods of a minute.
class DriverShortGames : public DriverGameFixture {
 protected:
  void SetUp() override { StartGame("short", true, "rbBlack=1 SheetTL/0=1 SheetTL/1=60 SheetTL/2=3"); }
  static int Hands(const QJsonObject& s, const char* face) {
    return Window(s).value("face_hands").toObject().value(face).toInt();
  }
};

// Alice resigns deep in her first period (the wedge on Black's face), then
// asks for a two-stone game, White to move first: on all three the panel is
// new, row 4 showing no move and White to move, and Black's face, which no
// tick redraws while White thinks, shows its hands again.
TEST_F(DriverShortGames, ANewGameStartsWithAFreshPanel) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  set.AdvanceAll(100000, 1000);
  for (DriverProcess* d : {a, b, c}) EXPECT_GT(Hands(set.State(*d), "black"), 200) << d->name.toStdString();
  Do(*a, "answer yes");
  Press(*a, "불계 선언");
  set.AdvanceAll(2000, 200);
  ASSERT_FALSE(Game(set.State(*a)).value("playing").toBool());

  Do(*a, "answer with rbBlack=1 cbHandi=2");
  Do(*b, "answer yes");
  Do(*a, "menu user bobby 0");
  for (DriverProcess* d : {a, b})
    ASSERT_TRUE(set.WaitFor(*d, [](const QJsonObject& s) { return Game(s).value("playing").toBool(); }, 20))
        << d->name.toStdString();
  ASSERT_TRUE(set.WaitFor(*c, [](const QJsonObject& s) { return Window(s).value("open").toBool(); }, 20));
  set.AdvanceAll(2000, 500);
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject s = set.State(*d);
    const QJsonArray rows = Window(s).value("panel_rows").toArray();
    SCOPED_TRACE(d->name.toStdString());
    ASSERT_EQ(rows.size(), 5) << Dump(Window(s));
    EXPECT_EQ(rows[3].toString(), QString::fromUtf8("0수 (0, 0) 백차례"));
    EXPECT_EQ(rows[4].toString(), QString::fromUtf8("흑( 0) / 백( 0)"));
    EXPECT_GT(Hands(s, "black"), 0);
    EXPECT_LT(Hands(s, "black"), 80) << "no wedge";
    EXPECT_FALSE(Window(s).value("clocks").toObject().value("black").toObject().value("byoyomi").toBool());
  }
}

}  // namespace
