// A teacher plays several games at once: Tina makes a room for simultaneous
// games and Alice, Bobby and Carol each ask her for a game. Tina's one window
// shows the game whose packet came last; her move goes to that game only.
// A newcomer gets each game's status line and can watch one. When she leaves,
// her games wait in "multiinfo.tmp" and the players keep theirs; back in the
// room she has all three again and the players resume.
#include <QJsonArray>
#include <gtest/gtest.h>

#include "tests/driver/watchfixture.h"
#include "tests/servers/gamepeer.h"
#include "tests/servers/scriptedserver.h"

namespace {

using namespace drv;

QJsonArray Slots(const QJsonObject& s) { return Game(s).value("slots").toArray(); }

// The active slot of the game Black plays; an empty object when none.
QJsonObject SlotOf(const QJsonObject& s, const QString& black) {
  for (const QJsonValue& v : Slots(s)) {
    const QJsonObject o = v.toObject();
    if (o.value("active").toBool() && o.value("black").toString() == black) return o;
  }
  return {};
}

int ActiveSlots(const QJsonObject& s) {
  int n = 0;
  for (const QJsonValue& v : Slots(s)) n += v.toObject().value("active").toBool();
  return n;
}

int Stones(const QJsonValue& board) {
  int n = 0;
  for (const QJsonValue& row : board.toArray())
    for (QChar ch : row.toString()) n += ch != '.';
  return n;
}

class DriverMultiHost : public DriverGameFixture {
 protected:
  void SetUp() override {
    t = set.Start("tina");
    a = set.Start("alice");
    b = set.Start("bobby");
    c = set.Start("carol");
    ASSERT_TRUE(t && a && b && c);
    ASSERT_TRUE(set.Login(*t, "tina", "Tina"));
    ASSERT_TRUE(set.Login(*a, "alice", "Alice"));
    ASSERT_TRUE(set.Login(*b, "bobby", "Bobby"));
    ASSERT_TRUE(set.Login(*c, "carol", "Carol"));
    // A room for simultaneous games, made through the room dialog.
    Do(*t, "answer with edTitle=teaching cbMulti=1");
    Do(*t, "click sbRoom");
    const QJsonObject s = set.State(*t);
    room = s.value("room").toInt();
    ASSERT_GT(room, 0) << Dump(s);
    for (const QJsonValue& r : s.value("rooms").toArray())
      if (r.toObject().value("index").toInt() == room) {
        ASSERT_EQ(r.toObject().value("state").toInt(), 190);
      }
    for (DriverProcess* d : {a, b, c}) {
      Do(*d, QString("click room %1").arg(room));
      ASSERT_EQ(set.State(*d).value("room").toInt(), room) << d->name.toStdString();
    }
  }

  // The player asks Tina for a game and she accepts: it takes a slot of hers.
  // Alice's and Bobby's games at Tina's table, one exchange of moves each.
  void TwoGamesUnderWay() {
    Request(*a);
    Request(*b);
    if (HasFatalFailure()) return;
    Move(*a, 4, 4);
    Move(*t, 16, 16);
    Move(*b, 3, 3);
    Move(*t, 17, 17);
  }
  void Request(DriverProcess& p) {
    const int before = ActiveSlots(set.State(*t));
    Do(p, "answer with rbBlack=1");
    Do(*t, "answer yes");
    Do(p, "menu user tina 0");
    ASSERT_TRUE(set.WaitFor(p, [](const QJsonObject& s) { return Game(s).value("playing").toBool(); }, 20))
        << Dump(set.State(p));
    ASSERT_TRUE(set.WaitFor(*t, [&](const QJsonObject& s) { return ActiveSlots(s) == before + 1; }, 20))
        << Dump(Game(set.State(*t)));
    const QJsonObject g = Game(set.State(p));
    EXPECT_EQ(g.value("black").toString(), p.name);
    EXPECT_EQ(g.value("white").toString(), "tina");
    EXPECT_EQ(SlotOf(set.State(*t), p.name).value("game_id"), g.value("game_id"));
  }

  // Tina's board is this player's game, with these moves.
  void ExpectTinaShows(DriverProcess& p, int moves) {
    const QJsonObject s = set.State(*t), g = Game(s);
    SCOPED_TRACE(p.name.toStdString());
    EXPECT_EQ(g.value("game_id"), Game(set.State(p)).value("game_id")) << Dump(g);
    EXPECT_EQ(g.value("black").toString(), p.name);
    EXPECT_EQ(g.value("moves").toInt(), moves);
    EXPECT_EQ(g.value("code"), Game(set.State(p)).value("code"));
    EXPECT_EQ(Window(s).value("board"), g.value("board"));
    EXPECT_EQ(Stones(g.value("board")), moves);
  }

  DriverProcess* t = nullptr;
};

TEST_F(DriverMultiHost, ThreeGamesAtOnceLeaveAndComeBackWithTheHost) {
  for (DriverProcess* p : {a, b, c}) {
    Request(*p);
    if (HasFatalFailure()) return;
  }
  QJsonObject st = set.State(*t);
  ASSERT_EQ(ActiveSlots(st), 3) << Dump(Game(st));
  EXPECT_TRUE(Game(st).value("playing").toBool());
  // Each Black told the room about its game when it began.
  for (DriverProcess* d : {t, a}) {
    const QJsonArray lines = set.State(*d).value("terminal").toArray();
    EXPECT_GE(Lines(lines, QString::fromUtf8("흑: Carol(carol)")), 1) << d->name.toStdString() << Dump(set.State(*d));
  }

  // One move each, answered one by one: each answer lands on its own game.
  const struct {
    DriverProcess* p;
    int x, y, tx, ty;
  } first[] = {{a, 4, 4, 16, 16}, {b, 3, 3, 17, 17}, {c, 5, 5, 15, 15}};
  for (const auto& m : first) {
    Move(*m.p, m.x, m.y);
    ExpectTinaShows(*m.p, 1);
    Move(*t, m.tx, m.ty);
    const QJsonObject g = Game(set.State(*m.p));
    EXPECT_EQ(g.value("moves").toInt(), 2) << m.p->name.toStdString() << Dump(g);
    EXPECT_EQ(Stone(g.value("board"), m.tx, m.ty), 'W') << m.p->name.toStdString();
    EXPECT_EQ(Stones(g.value("board")), 2) << m.p->name.toStdString();
  }

  // Alice and Bobby both move before Tina answers: Tina has Alice's game
  // first, Bobby's after her answer to Alice.
  Move(*a, 4, 16);
  Move(*b, 3, 17);
  set.AdvanceAll(1000, 200);
  ExpectTinaShows(*a, 3);
  Move(*t, 16, 4);
  set.AdvanceAll(1000, 200);
  ExpectTinaShows(*b, 3);
  Move(*t, 17, 3);
  QJsonObject ga = Game(set.State(*a)), gb = Game(set.State(*b));
  EXPECT_EQ(Stone(ga.value("board"), 16, 4), 'W') << Dump(ga);
  EXPECT_EQ(Stone(ga.value("board"), 17, 3), '.');
  EXPECT_EQ(Stone(gb.value("board"), 17, 3), 'W') << Dump(gb);
  EXPECT_EQ(Stone(gb.value("board"), 16, 4), '.');
  st = set.State(*t);
  EXPECT_EQ(SlotOf(st, "alice").value("moves").toInt(), 4) << Dump(Game(st));
  EXPECT_EQ(SlotOf(st, "bobby").value("moves").toInt(), 4);
  EXPECT_EQ(SlotOf(st, "carol").value("moves").toInt(), 2);

  // Dave comes in: each Black sends him the line of its game.
  DriverProcess* d = set.Start("dave");
  ASSERT_TRUE(d);
  ASSERT_TRUE(set.Login(*d, "dave", "Dave"));
  Do(*d, QString("click room %1").arg(room));
  set.AdvanceAll(1000, 200);
  {
    const QJsonArray lines = set.State(*d).value("terminal").toArray();
    for (const char* line : {"   ### 흑: Alice(alice) : 호선 : 현재 4수", "   ### 흑: Bobby(bobby) : 호선 : 현재 4수",
                             "   ### 흑: Carol(carol) : 호선 : 현재 2수"})
      EXPECT_EQ(Lines(lines, QString::fromUtf8(line)), 1) << line << Dump(set.State(*d));
    EXPECT_FALSE(Window(set.State(*d)).value("open").toBool());
  }
  // He watches Bobby's game: Bobby sends it, and Dave follows its next moves.
  Do(*d, "menu user bobby 0");
  ASSERT_TRUE(set.WaitFor(*d, [](const QJsonObject& s) { return Window(s).value("open").toBool(); }, 20))
      << Dump(set.State(*d));
  EXPECT_EQ(Game(set.State(*d)).value("game_id"), Game(set.State(*b)).value("game_id"));
  EXPECT_FALSE(Game(set.State(*d)).value("playing").toBool());
  Move(*b, 5, 17);
  Move(*t, 6, 17);
  {
    const QJsonObject g = Game(set.State(*d));
    EXPECT_EQ(g.value("moves").toInt(), 6) << Dump(g);
    EXPECT_EQ(g.value("code"), Game(set.State(*b)).value("code"));
    EXPECT_EQ(Stone(g.value("board"), 6, 17), 'W');
  }
  // He stops watching and asks the room for the lines again, as they are now.
  set.AdvanceAll(5000, 500);
  Press(*d, "관전 마침");
  set.AdvanceAll(1000, 200);
  {
    const QJsonObject s = set.State(*d);
    EXPECT_FALSE(Window(s).value("open").toBool());
    for (const char* line : {"   ### 흑: Alice(alice) : 호선 : 현재 4수", "   ### 흑: Bobby(bobby) : 호선 : 현재 6수",
                             "   ### 흑: Carol(carol) : 호선 : 현재 2수"})
      EXPECT_EQ(Lines(s.value("terminal").toArray(), QString::fromUtf8(line)), 1) << line << Dump(s);
  }
  st = set.State(*t);
  const QJsonArray before = Slots(st);

  // Tina stops her games ("/x"): her three games go to "multiinfo.tmp" and
  // her window closes; the players' games are still on.
  Do(*t, "type /x");
  set.AdvanceAll(1000, 200);
  st = set.State(*t);
  EXPECT_FALSE(Window(st).value("open").toBool()) << Dump(st);
  EXPECT_EQ(ActiveSlots(st), 0);
  EXPECT_EQ(Files(set.Send(*t, "files"), "multiinfo.tmp"), 1) << Dump(set.Send(*t, "files"));
  for (DriverProcess* p : {a, b, c}) EXPECT_TRUE(Game(set.State(*p)).value("playing").toBool()) << p->name.toStdString();

  // She leaves the room: each player keeps its game as "<black>tina.tmp".
  Do(*t, "type /q");
  set.AdvanceAll(1000, 200);
  for (DriverProcess* p : {a, b, c}) {
    SCOPED_TRACE(p->name.toStdString());
    const QJsonObject s = set.State(*p);
    EXPECT_FALSE(Game(s).value("playing").toBool()) << Dump(s);
    EXPECT_FALSE(Window(s).value("open").toBool());
    EXPECT_EQ(Files(set.Send(*p, "files"), p->name + "tina.tmp"), 1) << Dump(set.Send(*p, "files"));
  }

  // Back in her room she has the three games again, in slots 1 to 3.
  Do(*t, QString("click room %1").arg(room));
  set.AdvanceAll(1000, 200);
  st = set.State(*t);
  ASSERT_EQ(ActiveSlots(st), 3) << Dump(Game(st));
  for (int i = 0; i < 3; ++i) {
    const QJsonObject was = before[i].toObject(), now = Slots(st)[i].toObject();
    EXPECT_EQ(now.value("slot").toInt(), i + 1);
    for (const char* key : {"game_id", "black", "moves"}) EXPECT_EQ(now.value(key), was.value(key)) << key << i;
  }
  EXPECT_TRUE(Window(st).value("open").toBool());
  EXPECT_EQ(Files(set.Send(*t, "files"), "multiinfo.tmp"), 0);
  EXPECT_EQ(Lines(QJsonArray{st.value("dialogs").toArray().last().toObject().value("text")},
                  QString::fromUtf8("다면기 정보를 갱신 하였습니다")),
            1)
      << Dump(st);

  // Each player asks again and goes on with its kept game; the next move and
  // Tina's answer land on that game.
  const struct {
    DriverProcess* p;
    int moves, x, y, tx, ty;
  } resume[] = {{a, 4, 10, 10, 12, 12}, {b, 6, 10, 3, 12, 3}, {c, 2, 10, 16, 12, 16}};
  for (const auto& r : resume) {
    SCOPED_TRACE(r.p->name.toStdString());
    const QString gid = SlotOf(set.State(*t), r.p->name).value("game_id").toString();
    Do(*r.p, "answer with rbBlack=1");
    Do(*r.p, "answer yes");  // go on with the kept game
    Do(*r.p, "menu user tina 0");
    set.AdvanceAll(2000, 200);
    QJsonObject g = Game(set.State(*r.p));
    ASSERT_TRUE(g.value("playing").toBool()) << Dump(set.State(*r.p));
    EXPECT_EQ(g.value("game_id").toString(), gid);
    EXPECT_EQ(g.value("moves").toInt(), r.moves);
    EXPECT_EQ(Files(set.Send(*r.p, "files"), r.p->name + "tina.tmp"), 0);
    Move(*r.p, r.x, r.y);
    ExpectTinaShows(*r.p, r.moves + 1);
    Move(*t, r.tx, r.ty);
    g = Game(set.State(*r.p));
    EXPECT_EQ(g.value("moves").toInt(), r.moves + 2) << Dump(g);
    EXPECT_EQ(Stone(g.value("board"), r.tx, r.ty), 'W');
  }
}

// Mallory, a member of the room with a client of her own, tries to take
// Alice's place at Tina's table: a request in Alice's name (it would replace
// Alice's game), Alice's next move and resignation under Alice's client id,
// and a call for the status lines in Dave's name. Tina's table and Alice's
// game stay as they were; Mallory's own request does reach Tina (she refuses
// it), and the status lines go to Mallory, who asked.
TEST_F(DriverMultiHost, AMemberCannotTakeAPlayersPlaceAtTheTable) {
  Request(*a);
  Request(*b);
  if (HasFatalFailure()) return;
  Move(*a, 4, 4);
  Move(*t, 16, 16);
  testsrv::GamePeer mallory{"mallory", "Mallory"};
  mallory.Connect(set.server.Port());
  ASSERT_TRUE(testsrv::WaitUntil([&] { return mallory.LoggedIn(); }, 30000));
  set.idle_checks.push_back([&] { return mallory.Idle(); });
  const int messages = mallory.Count(23010);
  mallory.JoinRoom(room);
  ASSERT_TRUE(set.Quiesce());
  set.AdvanceAll(1000, 200);
  // A newcomer gets the line of each game from its Black.
  EXPECT_EQ(mallory.Count(23010), messages + 2);

  const QJsonObject ga = Game(set.State(*a));
  const std::string gid = ga.value("game_id").toString().toStdString();
  const std::string alice = ga.value("client_id").toString().toStdString();
  const QJsonObject before = set.State(*t);
  const int dialogs = before.value("dialogs_total").toInt();
  const int tinaHandlers = Game(before).value("handlers_total").toInt();
  Do(*t, "answer no");  // for the first prompt she gets
  mallory.SendPacket("XAMMM" + alice + "GSRalice\\#AAalice\\#tina\\#AAAGAAAAAAA\\#Alice(alice)\\#Tina(tina)\\#B", 21);
  mallory.SendPacket("XA" + gid + alice + "GPMACWKKKKC", 22);
  mallory.SendPacket("XA" + gid + alice + "GGRalice\\#D", 23);
  ASSERT_TRUE(set.Quiesce());
  set.AdvanceAll(5000, 200);  // past the answers' five seconds
  mallory.Say("Mallory [5K] : >S<GRR>B<Dave(dave)");
  ASSERT_TRUE(set.Quiesce());
  set.AdvanceAll(1000, 200);

  QJsonObject st = set.State(*t);
  EXPECT_EQ(st.value("dialogs_total").toInt(), dialogs) << Dump(st);
  EXPECT_EQ(Slots(st), Slots(before)) << Dump(Game(st));
  EXPECT_EQ(Game(st).value("handlers_total").toInt(), tinaHandlers);
  EXPECT_EQ(Game(st).value("code"), Game(before).value("code"));
  EXPECT_TRUE(Game(set.State(*a)).value("playing").toBool());
  // Each Black answered the call, to Mallory only.
  EXPECT_EQ(mallory.Count(23010), messages + 4);
  for (DriverProcess* d : {t, a, b, c})
    EXPECT_EQ(Lines(set.State(*d).value("terminal").toArray(), QString::fromUtf8("현재 2수")), 0) << d->name.toStdString();

  // Her own request reaches Tina's prompt, and is refused.
  mallory.SendPacket("XAMAL" + std::string("QQQ") +
                         "GSRmallory\\#AAmallory\\#tina\\#AAAGAAAAAAA\\#Mallory(mallory)\\#Tina(tina)\\#B",
                     24);
  ASSERT_TRUE(set.Quiesce());
  set.AdvanceAll(2000, 200);
  st = set.State(*t);
  ASSERT_EQ(st.value("dialogs_total").toInt(), dialogs + 1) << Dump(st);
  EXPECT_EQ(st.value("dialogs").toArray().last().toObject().value("name").toString(), "GameRequestForm");
  bool refused = false;
  for (const auto& p : mallory.packets) refused = refused || (p.packet.substr(0, 3) == "MAL" && p.packet.substr(6, 3) == "GSC");
  EXPECT_TRUE(refused);
  EXPECT_EQ(ActiveSlots(st), 2);

  // Alice's real next move still reaches Tina, on Alice's game.
  Move(*a, 4, 16);
  ExpectTinaShows(*a, 3);
  Move(*t, 16, 4);
  EXPECT_EQ(Game(set.State(*a)).value("moves").toInt(), 4);
}

// Alice and Tina end their game by agreement while Bobby's game goes on in
// between: the scoring stays with Alice's game, Bobby's moves with his. Then
// Tina's window stays open for Bobby's game, which goes on.
TEST_F(DriverMultiHost, AGameEndedByAgreementWhileAnotherGoesOn) {
  TwoGamesUnderWay();
  if (HasFatalFailure()) return;

  Do(*t, "answer yes");
  Press(*a, "계가 요청");
  set.AdvanceAll(2000, 200);
  EXPECT_EQ(Game(set.State(*t)).value("scoring").toInt(), 1);
  // Bobby moves meanwhile: his game comes onto Tina's board, not scoring.
  Move(*b, 3, 16);
  QJsonObject g = Game(set.State(*t));
  EXPECT_EQ(g.value("black").toString(), "bobby");
  EXPECT_EQ(g.value("scoring").toInt(), 0);
  Move(*t, 17, 16);
  EXPECT_EQ(Game(set.State(*b)).value("moves").toInt(), 4);

  // Alice's marking, and Tina's: Alice's game is back on Tina's board for them.
  Do(*t, "answer yes");
  Press(*a, "지정 마침");
  set.AdvanceAll(2000, 200);
  g = Game(set.State(*t));
  EXPECT_EQ(g.value("black").toString(), "alice") << Dump(g);
  EXPECT_EQ(g.value("scoring").toInt(), 2);
  Do(*a, "answer yes");
  Press(*t, "지정 마침");
  set.AdvanceAll(3000, 200);

  auto LastNotice = [this](DriverProcess& d) {
    const QJsonArray shown = set.State(d).value("dialogs").toArray();
    return shown.isEmpty() ? QString() : shown.last().toObject().value("text").toString();
  };
  EXPECT_TRUE(LastNotice(*a).contains(QString::fromUtf8("집 승"))) << LastNotice(*a).toStdString();
  EXPECT_EQ(LastNotice(*t), LastNotice(*a));
  EXPECT_FALSE(Game(set.State(*a)).value("playing").toBool());
  QJsonObject st = set.State(*t);
  EXPECT_FALSE(SlotOf(st, "alice").value("active").toBool());
  EXPECT_EQ(ActiveSlots(st), 1) << Dump(Game(st));
  EXPECT_TRUE(Window(st).value("open").toBool());
  EXPECT_EQ(Game(st).value("scoring").toInt(), 0);
  // Both keep the same record of it.
  const QJsonArray fa = set.Send(*a, "files").value("files").toArray(), ft = set.Send(*t, "files").value("files").toArray();
  ASSERT_EQ(fa.size(), 1) << Dump(set.Send(*a, "files"));
  EXPECT_EQ(fa, ft);

  // Bobby's game goes on.
  Move(*b, 5, 5);
  ExpectTinaShows(*b, 5);
  Move(*t, 15, 15);
  EXPECT_EQ(Game(set.State(*b)).value("moves").toInt(), 6);
  EXPECT_EQ(Stone(Game(set.State(*b)).value("board"), 15, 15), 'W');
}

// On her turn in Alice's game Tina takes back the last two moves and Alice
// agrees: both boards lose them, Tina moves again there, and the game goes on
// from that position after Bobby's game has been on her board in between.
TEST_F(DriverMultiHost, AHostsTakeBackHoldsOnHerBoard) {
  Request(*a);
  Request(*b);
  if (HasFatalFailure()) return;
  Move(*a, 4, 4);
  Move(*t, 16, 16);
  Move(*a, 16, 4);
  ExpectTinaShows(*a, 3);
  Do(*a, "answer yes");
  Press(*t, "물림 요청");
  set.AdvanceAll(2000, 200);
  for (DriverProcess* d : {a, t}) {
    const QJsonObject g = Game(set.State(*d));
    EXPECT_EQ(g.value("moves").toInt(), 1) << d->name.toStdString() << Dump(g);
    EXPECT_EQ(Stone(g.value("board"), 16, 16), '.') << d->name.toStdString();
  }
  Move(*t, 4, 16);
  Move(*b, 3, 3);
  Move(*t, 17, 17);
  Move(*a, 10, 10);
  ExpectTinaShows(*a, 3);
  Move(*t, 10, 16);
  const QJsonObject g = Game(set.State(*a));
  EXPECT_EQ(g.value("moves").toInt(), 4) << Dump(g);
  EXPECT_EQ(g.value("code"), Game(set.State(*t)).value("code"));
  EXPECT_EQ(Stone(g.value("board"), 10, 16), 'W');
  EXPECT_EQ(Stone(g.value("board"), 16, 4), '.');
}

// Tina's connection dies (the server says so at her keep-alive check): her
// games go to "multiinfo.tmp" as when she leaves. Once the server has given
// her up the players keep theirs; she logs in again, comes back to her room
// and Alice goes on with her game.
TEST_F(DriverMultiHost, AHostWhoseConnectionDiesKeepsHerGames) {
  TwoGamesUnderWay();
  if (HasFatalFailure()) return;
  const QJsonArray before = Slots(set.State(*t));

  set.server.check_answer = 1;
  set.Send(*t, "advance 20000");
  set.Send(*t, "advance 2000");
  QJsonObject st = set.State(*t);
  EXPECT_FALSE(st.value("logged_in").toBool()) << Dump(st);
  EXPECT_FALSE(Window(st).value("open").toBool());
  EXPECT_EQ(Files(set.Send(*t, "files"), "multiinfo.tmp"), 1) << Dump(set.Send(*t, "files"));
  set.server.check_answer = -1;
  set.server.ExpireLost();
  ASSERT_TRUE(set.Quiesce());
  set.AdvanceAll(1000, 200);
  for (DriverProcess* p : {a, b}) {
    EXPECT_FALSE(Game(set.State(*p)).value("playing").toBool()) << p->name.toStdString();
    EXPECT_EQ(Files(set.Send(*p, "files"), p->name + "tina.tmp"), 1) << p->name.toStdString();
  }

  ASSERT_TRUE(set.Login(*t, "tina", "Tina"));
  Do(*t, QString("click room %1").arg(room));
  set.AdvanceAll(1000, 200);
  st = set.State(*t);
  ASSERT_EQ(ActiveSlots(st), 2) << Dump(Game(st));
  for (int i = 0; i < 2; ++i)
    for (const char* key : {"game_id", "black", "moves"})
      EXPECT_EQ(Slots(st)[i].toObject().value(key), before[i].toObject().value(key)) << key << i;

  Do(*a, "answer with rbBlack=1");
  Do(*a, "answer yes");
  Do(*a, "menu user tina 0");
  set.AdvanceAll(2000, 200);
  ASSERT_TRUE(Game(set.State(*a)).value("playing").toBool()) << Dump(set.State(*a));
  Move(*a, 16, 4);
  ExpectTinaShows(*a, 3);
  Move(*t, 4, 16);
  EXPECT_EQ(Game(set.State(*a)).value("moves").toInt(), 4);
}

}  // namespace
