// A shared review between real clients: Alice leads the record of a game she
// and Bobby played, Bobby (who keeps the record) and Carol (who gets it from
// Alice) take part. A commentary one of them writes shows on the others; the
// check of who takes part is answered by everyone else. Mallory, a member of
// the same room speaking the protocol with a client of her own, sends review
// records and steps that are not hers to send, and changes nothing.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <gtest/gtest.h>

#include "platform/codec.h"
#include "tests/driver/watchfixture.h"

namespace {

using namespace drv;

QString U8(const char* utf8) { return QString::fromUtf8(utf8); }

class DriverReviewShare : public DriverGameFixture {
 protected:
  void SetUp() override {
    StartGame("share", false);
    if (HasFatalFailure()) return;
    // A short game that Bobby resigns: both players keep its record. Alice
    // leads its review in a room of her own; Mallory comes in.
    const KeptRecord kept = KeptGameAndReviewRoom();
    ASSERT_FALSE(kept.name.isEmpty());
    name = kept.name;
    ASSERT_GT(room, 0);
    Do(*a, "answer text " + kept.path);
    Do(*a, "click sbStudy");
    ASSERT_EQ(Window(set.State(*a)).value("mode").toInt(), 5);
    mallory.Connect(set.server.Port());
    ASSERT_TRUE(testsrv::WaitUntil([&] { return mallory.LoggedIn(); }, 30000));
    set.idle_checks.push_back([this] { return mallory.Idle(); });
    mallory.JoinRoom(room);
    ASSERT_TRUE(set.Quiesce());
    ASSERT_GE(mallory.IndexOf("carol"), 0);
  }

  // Comes into the review room and lets every client work off what follows.
  void Join(DriverProcess& d) {
    Do(d, QString("click room %1").arg(room));
    set.AdvanceAll(2000, 200);
    const QJsonObject w = Window(set.State(d));
    ASSERT_TRUE(w.value("open").toBool()) << d.name.toStdString() << Dump(w);
    ASSERT_EQ(w.value("mode").toInt(), 5) << d.name.toStdString();
  }
  QString Folder(DriverProcess& d) { return set.Send(d, "files").value("folder").toString(); }
  QByteArray Bytes(DriverProcess& d, const QString& file) {
    QFile f(QDir(Folder(d)).filePath(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
  }
  static int Count(const QJsonValue& lines, const QString& text) { return Lines(lines.toArray(), text); }
  static std::string Cp(const QString& s) { return platform::UnicodeToCp949(s); }

  testsrv::GamePeer mallory{"mallory", "Mallory"};
  QString name;  // the record's file name
};

// Each participant's arrival shows on the leader under its own name; a
// commentary Bobby writes opens on Alice's and Carol's windows; Carol's check
// of who takes part is answered by Alice and Bobby, each once, and shown.
TEST_F(DriverReviewShare, ACommentaryAndTheParticipationCheckReachTheOthers) {
  Join(*b);
  Join(*c);
  EXPECT_EQ(Files(set.Send(*c, "files"), name), 1);
  const QJsonValue leaderChat = Window(set.State(*a)).value("chat");
  EXPECT_EQ(Count(leaderChat, U8("참여: Bobby(bobby)")), 1) << Dump(Window(set.State(*a)));
  EXPECT_EQ(Count(leaderChat, U8("참여: Carol(carol)")), 1);

  Press(*b, "참고 해설");
  ASSERT_EQ(Window(set.State(*b)).value("mode").toInt(), 1);
  Do(*b, "edit 여기서 끊는 수가 좋았다");
  Press(*b, "작성 마침");
  EXPECT_EQ(Window(set.State(*b)).value("mode").toInt(), 5);
  set.AdvanceAll(2000, 200);
  for (DriverProcess* d : {a, c}) {
    const QJsonObject w = Window(set.State(*d));
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_EQ(w.value("mode").toInt(), 2) << Dump(w);
    EXPECT_TRUE(w.value("editor").toString().contains(U8("여기서 끊는 수가 좋았다"))) << Dump(w);
    Press(*d, "보기 마침");
    EXPECT_EQ(Window(set.State(*d)).value("mode").toInt(), 5);
  }

  Press(*c, "참여 확인");
  set.AdvanceAll(2000, 200);
  const QJsonObject sc = set.State(*c);
  EXPECT_EQ(Count(sc.value("terminal"), U8("참여: Alice(alice)")), 1) << Dump(sc);
  EXPECT_EQ(Count(sc.value("terminal"), U8("참여: Bobby(bobby)")), 1) << Dump(sc);
  EXPECT_EQ(Count(sc.value("terminal"), U8("참여: Carol(carol)")), 0);
  // The others were asked nothing and show no answers.
  for (DriverProcess* d : {a, b}) EXPECT_EQ(Count(set.State(*d).value("terminal"), U8("참여: ")), 0);
}

// Alice ends her review: Bobby, who followed it, sees her leave and keeps the
// record on view on his own, stepping it himself, until he ends it too.
TEST_F(DriverReviewShare, TheLeadersEndLeavesAFollowerHisOwnView) {
  Join(*b);
  Do(*a, "command 15");  // the leader to the last move: Bobby follows
  set.AdvanceAll(2000, 200);
  const int last = Window(set.State(*b)).value("record_moves").toInt();
  ASSERT_GT(last, 0);
  Press(*a, "복기 마침");
  set.AdvanceAll(2000, 200);
  EXPECT_FALSE(Window(set.State(*a)).value("open").toBool());
  QJsonObject w = Window(set.State(*b));
  EXPECT_TRUE(w.value("open").toBool()) << Dump(w);
  EXPECT_EQ(w.value("mode").toInt(), 5);
  EXPECT_EQ(Count(w.value("chat"), U8("마침: Alice(alice)")), 1) << Dump(w);
  EXPECT_EQ(w.value("record_moves").toInt(), last) << "the position stays";
  Do(*b, "command 10");  // to the first move, on his own
  EXPECT_EQ(Window(set.State(*b)).value("record_moves").toInt(), 1);
  Do(*b, "command 13");
  EXPECT_EQ(Window(set.State(*b)).value("record_moves").toInt(), 2);
  Press(*b, "복기 마침");
  set.AdvanceAll(1000, 200);
  w = Window(set.State(*b));
  EXPECT_FALSE(w.value("open").toBool()) << Dump(w);
  EXPECT_EQ(w.value("mode").toInt(), 0);
}

// Long commentaries with line breaks, of 560 and of 2,000 characters, travel
// in pieces and arrive byte for byte: every receiver holds the body Bobby
// wrote, and shows his text as he typed it, signed with his nickname.
TEST_F(DriverReviewShare, LongCommentariesArriveByteForByte) {
  Join(*b);
  Join(*c);
  const QString words = U8("흑이 먼저 끊으면 백은 두 점을 버리고 A로 돌아야 한다. ");
  for (int length : {560, 2000}) {
    SCOPED_TRACE(length);
    QString text;
    for (int i = 0; text.size() < length; ++i) {
      text += words[i % words.size()];
      if (i % 47 == 46) text += '\n';
    }
    text.truncate(length);
    if (text.endsWith('\n')) text[length - 1] = '.';
    ASSERT_EQ(text.size(), length);
    Press(*b, "참고 해설");
    ASSERT_EQ(Window(set.State(*b)).value("mode").toInt(), 1);
    QString typed = text;
    Do(*b, "edit " + typed.replace('\n', QString("\\n")));
    ASSERT_EQ(Window(set.State(*b)).value("editor").toString(), text);
    Press(*b, "작성 마침");
    set.AdvanceAll(4000, 200);
    // The text part of the body: the lines, each followed by a line mark, then the signature.
    QString lines = text;
    const std::string wanted = Cp(lines.replace('\n', QString("\\!"))) + "\\!:: Bobby";
    std::vector<QByteArray> bodies;
    for (DriverProcess* d : {a, c}) {
      const QJsonObject w = Window(set.State(*d));
      SCOPED_TRACE(d->name.toStdString());
      ASSERT_EQ(w.value("mode").toInt(), 2) << Dump(w);
      EXPECT_EQ(w.value("editor").toString(), text + U8("\n:: Bobby"));
      const QByteArray body = QByteArray::fromHex(w.value("commentary_hex").toString().toLatin1());
      ASSERT_GE(body.size(), int(wanted.size()));
      EXPECT_EQ(body.right(int(wanted.size())).toStdString(), wanted);
      bodies.push_back(body);
      Press(*d, "보기 마침");
      EXPECT_EQ(Window(set.State(*d)).value("mode").toInt(), 5);
    }
    EXPECT_EQ(bodies[0], bodies[1]);
  }
}

// While Carol waits for the record she asked for, Mallory sends her one named
// "../x" and one under the asked name with moves of her own, and Bobby one
// under the name of the record he keeps; then participation lines under
// others' names and a step of the review. Nothing is written, shown or moved:
// Carol gets Alice's record, Bobby's is untouched, and the boards stay put
// until Alice steps.
TEST_F(DriverReviewShare, AHostileMembersRecordsAndStepsChangeNothing) {
  Join(*b);
  const QByteArray bobbysRecord = Bytes(*b, name);
  ASSERT_NE(bobbysRecord, "(missing)");

  // Carol comes in; Alice tells her the review's record, and Carol, without
  // it, asks the room. Alice has not answered yet.
  Do(*c, QString("click room %1").arg(room));
  set.State(*a);
  QJsonObject sc = set.State(*c);
  ASSERT_FALSE(Window(sc).value("open").toBool()) << Dump(sc);
  ASSERT_TRUE(Game(sc).value("handlers").toArray().contains(QString("JoinReview"))) << Dump(sc);

  const std::string forged = "Mallory(mallory) 9D\\#Alice(alice) 1K\\#\\!ABBKK";
  auto part = [](const std::string& text) { return ">C<GSI\\#BB\\#" + text + ">D<"; };
  ASSERT_TRUE(mallory.MessageTo("carol", 0, part("../x\\#" + forged)));
  ASSERT_TRUE(mallory.MessageTo("carol", 0, part(Cp(name) + "\\#" + forged)));
  ASSERT_TRUE(mallory.MessageTo("bobby", 0, part(Cp(name) + "\\#" + forged)));
  ASSERT_TRUE(set.Quiesce());
  for (DriverProcess* d : {c, b}) {
    const QJsonObject s = set.State(*d);
    EXPECT_TRUE(Game(s).value("refused").toArray().contains(QString(">C<GSI <- mallory")))
        << d->name.toStdString() << Dump(Game(s));
  }

  // Alice's answer comes; Carol joins with Alice's record.
  set.AdvanceAll(2000, 200);
  sc = set.State(*c);
  ASSERT_EQ(Window(sc).value("mode").toInt(), 5) << Dump(sc);
  EXPECT_EQ(Window(sc).value("record_moves"), Window(set.State(*a)).value("record_moves"));
  EXPECT_EQ(Bytes(*c, name), Bytes(*a, name));
  EXPECT_FALSE(Bytes(*c, name).contains("mallory"));
  EXPECT_EQ(Bytes(*b, name), bobbysRecord);
  for (DriverProcess* d : {a, b, c}) {
    const QString outside = QDir(Folder(*d)).absoluteFilePath("../x");
    EXPECT_FALSE(QFileInfo::exists(outside)) << outside.toStdString();
  }

  // Participation lines under other users' names are not shown; her own is.
  const QString bobbyJoined = U8("참여: Bobby(bobby)");
  ASSERT_EQ(Count(Window(set.State(*a)).value("chat"), bobbyJoined), 1);
  mallory.SendPacket("XAXXXXXXGBP" + Cp(name) + "\\#" + Cp(bobbyJoined) + "\\#C", 5);
  mallory.SendPacket("XAXXXXXXGBP" + Cp(name) + "\\#" + Cp(U8("참여: Mallory(mallory)")) + "\\#D", 6);
  ASSERT_TRUE(mallory.MessageTo("carol", 0, ">B<" + Cp(U8("참여: Alice(alice)")) + ">P<"));
  set.AdvanceAll(1000, 200);
  const QJsonValue leaderChat = Window(set.State(*a)).value("chat");
  EXPECT_EQ(Count(leaderChat, bobbyJoined), 1) << Dump(Window(set.State(*a)));
  EXPECT_EQ(Count(leaderChat, U8("참여: Mallory(mallory)")), 1);
  EXPECT_EQ(Count(set.State(*c).value("terminal"), U8("참여: Alice(alice)")), 0);

  // Mallory's step to move 2 reaches the followers and is turned away.
  mallory.SendPacket("XAXXXXXXGBS" + Cp(name) + "\\#AC", 7);
  set.AdvanceAll(1000, 200);
  for (DriverProcess* d : {b, c}) {
    const QJsonObject s = set.State(*d);
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_EQ(Window(s).value("panel_move").toInt(), 0) << Dump(Window(s));
    EXPECT_TRUE(Game(s).value("refused").toArray().contains(QString("GBS <- mallory"))) << Dump(Game(s));
  }
  // The leader's own step still goes through.
  Press(*a, "▶");
  set.AdvanceAll(1000, 200);
  const QJsonObject wa = Window(set.State(*a));
  ASSERT_EQ(wa.value("panel_move").toInt(), 1) << Dump(wa);
  for (DriverProcess* d : {b, c}) {
    const QJsonObject w = Window(set.State(*d));
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_EQ(w.value("panel_move").toInt(), 1) << Dump(w);
    EXPECT_EQ(Stone(w.value("board"), 4, 4), 'B');
    EXPECT_EQ(Stone(w.value("board"), 16, 16), '.');
  }
}

// Mallory tells the server that she leads a review herself (the server takes
// it, and reports her as the room's reviewer), then sends a step, and a review
// record to Carol who waits for Alice's: the review stays Alice's.
TEST_F(DriverReviewShare, AMemberWhoClaimsToLeadTakesNoOneElsesReview) {
  Join(*b);
  Do(*c, QString("click room %1").arg(room));
  set.State(*a);
  ASSERT_TRUE(Game(set.State(*c)).value("handlers").toArray().contains(QString("JoinReview")));
  mallory.ReviewStart();
  ASSERT_TRUE(set.Quiesce());
  const std::string forged = "Mallory(mallory) 9D\\#Alice(alice) 1K\\#\\!ABBKK";
  ASSERT_TRUE(mallory.MessageTo("carol", 0, ">C<GSI\\#BB\\#" + Cp(name) + "\\#" + forged + ">D<"));
  mallory.SendPacket("XAXXXXXXGBS" + Cp(name) + "\\#AC", 9);
  set.AdvanceAll(2000, 200);
  EXPECT_EQ(Bytes(*c, name), Bytes(*a, name));
  for (DriverProcess* d : {b, c}) {
    const QJsonObject s = set.State(*d);
    SCOPED_TRACE(d->name.toStdString());
    EXPECT_EQ(Window(s).value("mode").toInt(), 5) << Dump(s);
    EXPECT_EQ(Window(s).value("panel_move").toInt(), 0) << Dump(Window(s));
  }
  Press(*a, "▶");
  set.AdvanceAll(1000, 200);
  for (DriverProcess* d : {b, c}) EXPECT_EQ(Window(set.State(*d)).value("panel_move").toInt(), 1) << d->name.toStdString();
}

// Carol asked Alice for the review's record. Before Alice's answer comes,
// Mallory tells the server that she leads a review, answers Carol's query with
// a record of her own, announces it in the room and sends it to Carol. Carol
// is bound to the leader she asked: Mallory's announcements are turned away,
// and Carol joins Alice's review with Alice's record.
TEST_F(DriverReviewShare, AnotherLeaderCannotTakeOverARecordAsked) {
  Do(*c, QString("click room %1").arg(room));
  set.State(*a);
  QJsonObject sc = set.State(*c);
  ASSERT_FALSE(Window(sc).value("open").toBool()) << Dump(sc);
  ASSERT_TRUE(Game(sc).value("handlers").toArray().contains(QString("JoinReview"))) << Dump(sc);

  mallory.ReviewStart();
  ASSERT_TRUE(set.Quiesce());
  const std::string hers = "Mallory(mallory) 9D\\#Alice(alice) 1K\\#\\!ABBKK";
  ASSERT_TRUE(mallory.MessageTo("carol", 0, ">B<\\#trap.bax\\#>H<"));
  ASSERT_TRUE(mallory.MessageTo("carol", 0, ">C<GSI\\#BB\\#trap.bax\\#" + hers + ">D<"));
  ASSERT_TRUE(set.Quiesce());
  sc = set.State(*c);
  EXPECT_TRUE(Game(sc).value("refused").toArray().contains(QString("JoinReview trap.bax <- mallory"))) << Dump(Game(sc));
  EXPECT_FALSE(Window(sc).value("open").toBool()) << Dump(sc);
  // Her GBR in the room, worked off Carol's ring as her clock moves.
  mallory.SendPacket("XAXXXXXXGBRtrap2.bax\\#", 11);
  ASSERT_TRUE(set.Quiesce());
  set.Send(*c, "advance 400");
  sc = set.State(*c);
  EXPECT_TRUE(Game(sc).value("refused").toArray().contains(QString("JoinReview trap2.bax <- mallory"))) << Dump(Game(sc));
  EXPECT_FALSE(Window(sc).value("open").toBool()) << Dump(sc);

  set.AdvanceAll(2000, 200);
  sc = set.State(*c);
  ASSERT_EQ(Window(sc).value("mode").toInt(), 5) << Dump(sc);
  EXPECT_EQ(Window(sc).value("record_moves"), Window(set.State(*a)).value("record_moves"));
  EXPECT_EQ(Bytes(*c, name), Bytes(*a, name));
  EXPECT_EQ(Files(set.Send(*c, "files"), "trap.bax"), 0);
  EXPECT_TRUE(Game(sc).value("refused").toArray().contains(QString(">C<GSI <- mallory"))) << Dump(Game(sc));
  // Alice's steps are the ones Carol follows.
  Press(*a, "▶");
  set.AdvanceAll(1000, 200);
  EXPECT_EQ(Window(set.State(*c)).value("panel_move").toInt(), 1);
}

}  // namespace

namespace {

using namespace drv;

// The review of the game just played, started in its own room at once: Bobby
// resigns, and about two seconds later Alice leads its review right there;
// Bobby and Carol (who watched) are in the room and join it. Their windows
// open in the review and follow Alice's step.
class DriverReviewAfterGame : public DriverGameFixture {
 protected:
  void SetUp() override { StartGame("game then review", true); }
  void ThreeMoves() {
    Move(*a, 4, 4);
    Move(*b, 16, 16);
    Move(*a, 16, 4);
  }
  // The path of the one record the client kept.
  QString KeptPath(DriverProcess& d) {
    const QJsonObject f = set.Send(d, "files");
    EXPECT_EQ(f.value("files").toArray().size(), 1) << Dump(f);
    if (f.value("files").toArray().isEmpty()) return {};
    return QDir(f.value("folder").toString()).filePath(f.value("files").toArray()[0].toObject().value("name").toString());
  }
  // Alice leads the review of a record she keeps.
  void Review(const QString& path) {
    Do(*a, "answer text " + path);
    Do(*a, "click sbStudy");
    ASSERT_EQ(Window(set.State(*a)).value("mode").toInt(), 5);
  }
  // Three moves, Bobby resigns, and Alice leads the review of the record she kept.
  void ReviewAfterGame() {
    ThreeMoves();
    const KeptRecord kept = ResignAndKeptRecord(*b, *a);
    ASSERT_FALSE(kept.name.isEmpty());
    Review(kept.path);
  }
  // The client takes part in the review in `room`: its window open, visible
  // and in the review mode; with `moves`, its panel at that move.
  void ExpectInReview(DriverProcess& d, int moves = -1) {
    const QJsonObject s = set.State(d);
    SCOPED_TRACE(d.name.toStdString());
    EXPECT_EQ(s.value("held").toArray().size(), 0);
    EXPECT_EQ(s.value("room").toInt(), room);
    EXPECT_EQ(s.value("game_mode").toInt(), 5) << Dump(Game(s));
    EXPECT_TRUE(Window(s).value("open").toBool()) << Dump(Window(s));
    EXPECT_TRUE(Window(s).value("visible").toBool());
    EXPECT_EQ(Window(s).value("mode").toInt(), 5);
    if (moves >= 0) {
      EXPECT_EQ(Window(s).value("panel_move").toInt(), moves);
    }
  }
};

TEST_F(DriverReviewAfterGame, TheReviewOpensOnEveryoneInTheRoom) {
  ASSERT_NO_FATAL_FAILURE(ReviewAfterGame());
  set.AdvanceAll(4000, 200);
  for (DriverProcess* d : {b, c}) ExpectInReview(*d);
  Press(*a, "▶");
  set.AdvanceAll(1000, 200);
  for (DriverProcess* d : {b, c}) ExpectInReview(*d, 1);
  // The commentary writer sees a window to write in.
  Press(*c, "참고 해설");
  EXPECT_EQ(Window(set.State(*c)).value("mode").toInt(), 1) << Dump(set.State(*c));
}


// Bobby and Carol, in the review already, open the row of the room they are in
// (as one does to take part in what runs there), by the room list and by "/j":
// that is no change of room. Their review stays open and visible and follows
// Alice; before, it was closed as for a change of room and left hidden in the
// review mode, its board still following her, its commentary button finding
// no game window.
TEST_F(DriverReviewAfterGame, OpeningTheOwnRoomAgainKeepsTheReview) {
  ASSERT_NO_FATAL_FAILURE(ReviewAfterGame());
  set.AdvanceAll(2000, 200);
  ASSERT_EQ(Window(set.State(*b)).value("mode").toInt(), 5);
  ASSERT_EQ(Window(set.State(*c)).value("mode").toInt(), 5);
  Do(*b, QString("click room %1").arg(room));
  Do(*c, QString("type /j %1").arg(room));
  set.AdvanceAll(2000, 200);
  Press(*a, "▶");
  set.AdvanceAll(1000, 200);
  for (DriverProcess* d : {b, c}) ExpectInReview(*d, 1);
  Press(*c, "참고 해설");
  EXPECT_EQ(Window(set.State(*c)).value("mode").toInt(), 1) << Dump(set.State(*c));
}

// Carol leaves the room during the review: her review ends as its own end
// command ends it, and her closed window no longer follows Alice. Back in the
// room, "/b" finds the review and she takes part again, visibly.
TEST_F(DriverReviewAfterGame, LeavingTheRoomEndsTheReviewAndItCanBeJoinedAgain) {
  ASSERT_NO_FATAL_FAILURE(ReviewAfterGame());
  set.AdvanceAll(2000, 200);
  ASSERT_EQ(Window(set.State(*c)).value("mode").toInt(), 5);
  Do(*c, "type /q");
  set.AdvanceAll(1000, 200);
  Press(*a, "▶");
  set.AdvanceAll(1000, 200);
  QJsonObject s = set.State(*c);
  EXPECT_EQ(s.value("room").toInt(), 0);
  EXPECT_EQ(s.value("game_mode").toInt(), 6);
  EXPECT_FALSE(Window(s).value("open").toBool());
  EXPECT_FALSE(Window(s).value("visible").toBool());
  EXPECT_EQ(Window(s).value("mode").toInt(), 0) << Dump(Window(s));
  EXPECT_EQ(Window(s).value("panel_move").toInt(), 0);

  Do(*c, QString("click room %1").arg(room));
  Do(*c, "type /b");
  set.AdvanceAll(2000, 200);
  ExpectInReview(*c, 1);
  Press(*a, "▶");
  set.AdvanceAll(1000, 200);
  EXPECT_EQ(Window(set.State(*c)).value("panel_move").toInt(), 2);
}

// The game-end notices left open: Alice (who won) and Carol (who watched)
// leave Bobby's resignation on screen while he leads the review at once.
// Carol answers hers before the review starts and is taken into it; Alice
// answers hers only after it started, then asks with "/b". Both windows open
// visibly in the review and follow Bobby.
TEST_F(DriverReviewAfterGame, GameEndNoticesAnsweredLateStillOpenTheReview) {
  ThreeMoves();
  Do(*a, "answer hold");
  Do(*c, "answer hold");
  Do(*b, "answer yes");
  Press(*b, "불계 선언");
  set.AdvanceAll(2000, 200);
  for (DriverProcess* d : {a, c}) {
    const QJsonObject s = set.State(*d);
    ASSERT_TRUE(s.value("held").toArray().contains(QString("CNotifyForm"))) << d->name.toStdString() << Dump(s);
    EXPECT_TRUE(Window(s).value("visible").toBool());
  }
  const QString path = KeptPath(*b);
  ASSERT_FALSE(path.isEmpty());
  Do(*c, "release yes");
  Do(*b, "answer text " + path);
  Do(*b, "click sbStudy");
  ASSERT_EQ(Window(set.State(*b)).value("mode").toInt(), 5);
  set.AdvanceAll(2000, 200);
  EXPECT_EQ(Window(set.State(*c)).value("mode").toInt(), 5);
  EXPECT_TRUE(set.State(*a).value("held").toArray().contains(QString("CNotifyForm")));
  Do(*a, "release yes");
  set.AdvanceAll(1000, 200);
  Do(*a, "type /b");
  set.AdvanceAll(2000, 200);
  Press(*b, "▶");
  set.AdvanceAll(1000, 200);
  for (DriverProcess* d : {a, c}) ExpectInReview(*d, 1);
}

// The same after a game counted by agreement: Bobby (who lost) and Carol leave
// the result on screen while Alice leads the review at once; Carol answers
// before the review starts, Bobby after it and then asks with "/b".
TEST_F(DriverReviewAfterGame, ResultNoticesAnsweredLateStillOpenTheReview) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  Do(*b, "answer yes");
  Press(*a, "계가 요청");
  set.AdvanceAll(2000, 200);
  Do(*b, "answer yes");
  Press(*a, "지정 마침");
  set.AdvanceAll(2000, 200);
  Do(*a, "answer yes");
  Do(*b, "answer hold");
  Do(*c, "answer hold");
  Press(*b, "지정 마침");
  set.AdvanceAll(3000, 200);
  for (DriverProcess* d : {b, c})
    ASSERT_TRUE(set.State(*d).value("held").toArray().contains(QString("CNotifyForm"))) << d->name.toStdString();
  const QString path = KeptPath(*a);
  ASSERT_FALSE(path.isEmpty());
  Do(*c, "release yes");
  ASSERT_NO_FATAL_FAILURE(Review(path));
  set.AdvanceAll(2000, 200);
  Do(*b, "release yes");
  set.AdvanceAll(1000, 200);
  Do(*b, "type /b");
  set.AdvanceAll(2000, 200);
  Press(*a, "▶");
  set.AdvanceAll(1000, 200);
  for (DriverProcess* d : {b, c}) ExpectInReview(*d, 1);
}

// The same with a room of its own for the review: Alice goes through the
// waiting room and opens it at once, Bobby and Carol come straight from the
// game's room.
TEST_F(DriverReviewAfterGame, TheReviewInANewRoomOpensOnEveryoneWhoComesIn) {
  ThreeMoves();
  const KeptRecord kept = ResignAndKeptRecord(*b, *a);
  ASSERT_FALSE(kept.name.isEmpty());
  const int gameRoom = room;
  Do(*a, "click sbRoom");  // the waiting room is empty: no row to click
  ASSERT_EQ(set.State(*a).value("room").toInt(), 0);
  Do(*a, "type /m review");
  room = set.State(*a).value("room").toInt();
  ASSERT_GT(room, 0);
  ASSERT_NE(room, gameRoom);
  // One comes in before the review starts, one after.
  Do(*b, QString("click room %1").arg(room));
  ASSERT_NO_FATAL_FAILURE(Review(kept.path));
  Do(*c, QString("click room %1").arg(room));
  set.AdvanceAll(4000, 200);
  for (DriverProcess* d : {b, c}) ExpectInReview(*d);
  Press(*a, "▶");
  set.AdvanceAll(1000, 200);
  for (DriverProcess* d : {b, c}) ExpectInReview(*d, 1);
}

}  // namespace
