// Records travelling between clients: a watcher who comes into the room after
// some moves gets the game from Black and follows it on; a suspended game
// resumed by a new request opens on the opponent and on a watcher; a shared
// review reaches a member without the record through its transfer.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "platform/codec.h"
#include "tests/driver/watchfixture.h"

namespace {

using namespace drv;

// Carol is logged in but stays in the lobby until a test brings her in.
class DriverRecords : public DriverGameFixture {
 protected:
  void SetUp() override { StartGame("records", false); }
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

// Alice and Bobby agree to suspend after two moves; both keep the game. Alice
// asks again and resumes it: Bobby's window opens on it at once (no prompt is
// queued for him) with Alice to move, and Carol watching gets it as a watcher.
TEST_F(DriverRecords, AResumedGameOpensOnTheOpponentAndTheWatcher) {
  Do(*c, QString("click room %1").arg(room));
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  Do(*b, "answer yes");
  Press(*a, "중단 요청");
  set.AdvanceAll(2000, 200);
  for (DriverProcess* d : {a, b}) {
    const QJsonObject s = set.State(*d);
    ASSERT_FALSE(Game(s).value("playing").toBool()) << d->name.toStdString() << Dump(s);
    const QJsonObject f = set.Send(*d, "files");
    ASSERT_EQ(Files(f, "alicebobby.tmp"), 1) << d->name.toStdString() << Dump(f);
  }
  set.AdvanceAll(2000, 200);

  const int bobbysDialogs = set.State(*b).value("dialogs_total").toInt();
  Do(*a, "answer with rbBlack=1");
  Do(*a, "answer yes");  // resume the kept game
  Do(*a, "menu user bobby 0");
  ASSERT_TRUE(set.WaitFor(*b, [](const QJsonObject& s) { return Game(s).value("playing").toBool(); }, 20))
      << Dump(set.State(*b));
  for (DriverProcess* d : {a, b, c}) {
    const QJsonObject s = set.State(*d);
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_EQ(Game(s).value("moves").toInt(), 2) << Dump(s);
    EXPECT_EQ(Stone(Game(s).value("board"), 16, 16), 'W');
    EXPECT_EQ(Game(s).value("playing").toBool(), d != c);
  }
  EXPECT_TRUE(Window(set.State(*c)).value("open").toBool());
  // Bobby was asked nothing.
  EXPECT_EQ(set.State(*b).value("dialogs_total").toInt(), bobbysDialogs);
  // Each player's copy stays until the other is heard in the resumed game.
  EXPECT_EQ(Files(set.Send(*b, "files"), "alicebobby.tmp"), 1);
  Move(*a, 16, 4);
  for (DriverProcess* d : {b, c}) EXPECT_EQ(Game(set.State(*d)).value("moves").toInt(), 3) << d->name.toStdString();
  EXPECT_EQ(Files(set.Send(*b, "files"), "alicebobby.tmp"), 0);
  Move(*b, 4, 16);
  EXPECT_EQ(Files(set.Send(*a, "files"), "alicebobby.tmp"), 0);
}

// After a game both players keep, Alice leads a review of her record in a
// new room; Bobby (with the same record) and Carol (without it) come in. Carol
// gets the record under its name and joins; a step Alice takes shows on both.
TEST_F(DriverRecords, AReviewLedByOneIsJoinedByTwoAndFollowed) {
  const KeptRecord kept = KeptGameAndReviewRoom();
  ASSERT_FALSE(kept.name.isEmpty());
  const QString name = kept.name;
  Do(*a, "answer text " + kept.path);
  Do(*a, "click sbStudy");
  ASSERT_EQ(Window(set.State(*a)).value("mode").toInt(), 5);
  for (DriverProcess* d : {b, c}) Do(*d, QString("click room %1").arg(room));
  set.AdvanceAll(2000, 200);
  for (DriverProcess* d : {b, c}) {
    const QJsonObject w = Window(set.State(*d));
    EXPECT_TRUE(w.value("open").toBool()) << d->name.toStdString() << Dump(w);
    EXPECT_EQ(w.value("mode").toInt(), 5) << d->name.toStdString();
  }
  EXPECT_EQ(Files(set.Send(*c, "files"), name), 1) << Dump(set.Send(*c, "files"));

  Press(*a, "▶");
  Press(*a, "▶");
  set.AdvanceAll(1000, 200);
  const QJsonObject wa = Window(set.State(*a));
  ASSERT_EQ(wa.value("panel_move").toInt(), 2) << Dump(wa);
  for (DriverProcess* d : {b, c}) {
    const QJsonObject w = Window(set.State(*d));
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_EQ(w.value("panel_move"), wa.value("panel_move")) << Dump(w);
    EXPECT_EQ(Stone(w.value("board"), 16, 16), 'W');
    EXPECT_EQ(Stone(w.value("board"), 16, 4), '.');
  }
}

// Alice opens her record of the game in the record view and writes a
// commentary at its first move, then goes back to the waiting room with "/q":
// the view ends as its own end command ends it, so the commentary is in the
// file, and her window is closed in the live mode.
TEST_F(DriverRecords, LeavingTheRoomDuringARecordViewKeepsItsCommentary) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  Move(*a, 16, 4);
  const KeptRecord kept = ResignAndKeptRecord(*b, *a);
  ASSERT_FALSE(kept.name.isEmpty());
  Do(*a, "answer text " + kept.path);
  Do(*a, "click sbVGibo");
  ASSERT_EQ(Window(set.State(*a)).value("mode").toInt(), 3);
  Press(*a, "▶");
  Press(*a, "참고 해설");
  ASSERT_EQ(Window(set.State(*a)).value("mode").toInt(), 1);
  Do(*a, "edit 화점이 좋다");
  Press(*a, "작성 마침");
  ASSERT_EQ(Window(set.State(*a)).value("mode").toInt(), 3);
  Do(*a, "type /q");
  const QJsonObject s = set.State(*a);
  EXPECT_EQ(s.value("room").toInt(), 0);
  EXPECT_EQ(s.value("game_mode").toInt(), 6);
  EXPECT_FALSE(Window(s).value("open").toBool());
  EXPECT_EQ(Window(s).value("mode").toInt(), 0);
  QFile f(kept.path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.contains("\r\nVH")) << bytes.toStdString();
  EXPECT_TRUE(bytes.contains(QByteArray::fromStdString(platform::UnicodeToCp949(QString::fromUtf8("화점이 좋다")))));
}

}  // namespace
