// Two real clients play a game in a room; a third member of the room, with a
// client of its own (the test peer), forges the players' packets.
#include <QJsonArray>
#include <gtest/gtest.h>

#include "tests/driver/peerfixture.h"

namespace {

using drv::DriverProcess;
using drv::Dump;
using drv::IsError;

QJsonObject Game(const QJsonObject& state) { return state.value("game").toObject(); }
QJsonObject Window(const QJsonObject& state) { return state.value("window").toObject(); }
// The stone at column x, row y (from 1) of a board's rows.
QChar Stone(const QJsonValue& board, int x, int y) { return board.toArray().at(y - 1).toString().at(x - 1); }

// Alice and Bobby in a room of their own, Mallory with them.
class DriverRoom : public drv::TwoClientsAndAPeer {
 protected:
  DriverRoom() : TwoClientsAndAPeer("Mal") {}
  void SetUp() override {
    TwoClientsAndAPeer::SetUp();
    if (HasFatalFailure()) return;

    // Alice makes a room, Bobby and Mallory come in.
    Do(*a, "type /m a game");
    room = set.State(*a).value("room").toInt();
    ASSERT_GT(room, 0);
    Do(*b, QString("click room %1").arg(room));
    mallory.JoinRoom(room);
    ASSERT_TRUE(set.Quiesce());
  }
  // Alice asks Bobby for a game with Black; Bobby accepts at the prompt.
  void StartGame() {
    Do(*a, "answer with rbBlack=1");
    Do(*b, "answer yes");
    Do(*a, "menu user bobby 0");
    ASSERT_TRUE(set.WaitFor(*a, [](const QJsonObject& s) { return Game(s).value("playing").toBool(); }, 20));
    ASSERT_TRUE(set.WaitFor(*b, [](const QJsonObject& s) { return Game(s).value("playing").toBool(); }, 20));
    QJsonObject sa = set.State(*a), sb = set.State(*b);
    ASSERT_EQ(Game(sa).value("black").toString(), "alice") << Dump(sa);
    ASSERT_EQ(Game(sb).value("white").toString(), "bobby") << Dump(sb);
    ASSERT_TRUE(Window(sa).value("open").toBool());
    ASSERT_TRUE(Window(sb).value("open").toBool());
    game_id = Game(sa).value("game_id").toString().toStdString();
    alice_id = Game(sa).value("client_id").toString().toStdString();
    bobby_id = Game(sb).value("client_id").toString().toStdString();
  }
  void Do(DriverProcess& d, const QString& line) {
    set.AdvanceAll(200);
    QJsonObject r = set.Send(d, line);
    ASSERT_FALSE(IsError(r)) << line.toStdString() << ": " << Dump(r);
  }
  // A move on the mover's board, then time for it to reach the other.
  void Move(DriverProcess& d, int x, int y) {
    Do(d, QString("board %1 %2").arg(x).arg(y));
    set.AdvanceAll(1000, 200);
  }
  int Moves(DriverProcess& d) { return Game(set.State(d)).value("moves").toInt(); }
  // A game packet as one of the players' clients would frame it.
  std::string Packet(const std::string& client, const std::string& command) { return "XA" + game_id + client + command; }

  int room = 0;
  std::string game_id, alice_id, bobby_id;
};

// The same, with the game between Alice (Black) and Bobby started.
class DriverGame : public DriverRoom {
 protected:
  void SetUp() override {
    DriverRoom::SetUp();
    if (!HasFatalFailure()) StartGame();
  }
};

TEST_F(DriverGame, MovesReachTheOpponentsBoardAndWindow) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  Move(*a, 16, 4);
  for (DriverProcess* d : {a, b}) {
    QJsonObject s = set.State(*d);
    EXPECT_EQ(Game(s).value("moves").toInt(), 3) << d->name.toStdString() << Dump(s);
    for (const QJsonValue& board : {Game(s).value("board"), Window(s).value("board")}) {
      EXPECT_EQ(Stone(board, 4, 4), 'B') << d->name.toStdString();
      EXPECT_EQ(Stone(board, 16, 16), 'W') << d->name.toStdString();
      EXPECT_EQ(Stone(board, 16, 4), 'B') << d->name.toStdString();
    }
  }
  EXPECT_EQ(Game(set.State(*a)).value("code"), Game(set.State(*b)).value("code"));
  EXPECT_TRUE(Game(set.State(*b)).value("input").toBool());
  EXPECT_FALSE(Game(set.State(*a)).value("input").toBool());
  // The frames never show in either lobby terminal.
  for (DriverProcess* d : {a, b})
    for (const QJsonValue& line : set.State(*d).value("terminal").toArray()) EXPECT_FALSE(line.toString().contains(">O<"));
}

// Mallory, a member of the room, puts the players' client ids on packets that
// would each change the game if the opponent had sent them: the next move, a
// resignation, a loss on time, a restore to the start. Nothing changes on
// either board, and the real game goes on.
TEST_F(DriverGame, AHostileMembersForgedPacketsChangeNothing) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  const QJsonObject before_a = set.State(*a), before_b = set.State(*b);
  ASSERT_EQ(Game(before_a).value("moves").toInt(), 2);

  // To Bobby: Alice's move 3. To Alice: Bobby's resignation, loss on time and
  // a restore to move 0; a move of Bobby's out of turn.
  mallory.SendPacket(Packet(alice_id, "GPMADWEQEQAAAABEAFBBD"), 11);
  mallory.SendPacket(Packet(bobby_id, "GGRbobby\\#D"), 12);
  mallory.SendPacket(Packet(bobby_id, "GGTbobby\\#E"), 13);
  mallory.SendPacket(Packet(bobby_id, "GPRAAF"), 14);
  mallory.SendPacket(Packet(bobby_id, "GPMADBQEQEAAAABEAFBBG"), 15);
  ASSERT_TRUE(set.Quiesce());
  set.AdvanceAll(3000, 200);

  for (auto [d, before] : {std::pair{a, before_a}, std::pair{b, before_b}}) {
    QJsonObject s = set.State(*d);
    const QJsonObject g = Game(s), g0 = Game(before);
    EXPECT_TRUE(g.value("playing").toBool()) << d->name.toStdString() << Dump(s);
    for (const char* key : {"moves", "board", "code", "input", "waiting", "handlers_total"})
      EXPECT_EQ(g.value(key), g0.value(key)) << d->name.toStdString() << " " << key;
    EXPECT_EQ(Window(s).value("board"), Window(before).value("board")) << d->name.toStdString();
    EXPECT_EQ(Window(s).value("mode").toInt(), 0);
    EXPECT_EQ(s.value("dialogs_total"), before.value("dialogs_total")) << d->name.toStdString() << Dump(s);
  }

  // The real move 3 is still taken, and it is Alice's, not Mallory's.
  Move(*a, 16, 4);
  for (DriverProcess* d : {a, b}) {
    QJsonObject s = set.State(*d);
    EXPECT_EQ(Game(s).value("moves").toInt(), 3) << d->name.toStdString();
    EXPECT_EQ(Stone(Game(s).value("board"), 16, 4), 'B');
    EXPECT_EQ(Stone(Game(s).value("board"), 4, 16), '.');
  }
}

// A frame typed into a memo by another user of the room, and one typed into
// the room chat by a member who is not a player, carry Bobby's resignation:
// neither reaches Alice's game.
TEST_F(DriverGame, FramesInAMemoOrFromABystandersChatDoNothing) {
  DriverProcess* c = set.Start("carol");
  ASSERT_TRUE(c);
  ASSERT_TRUE(set.Login(*c, "carol", "Carol"));
  Do(*c, QString("click room %1").arg(room));
  Move(*a, 4, 4);
  const QJsonObject before = set.State(*a);
  const std::vector<std::string> memo = testsrv::GamePeer::Frames(Packet(bobby_id, "GGRbobby\\#D"), 21);
  const std::vector<std::string> chat = testsrv::GamePeer::Frames(Packet(bobby_id, "GGTbobby\\#E"), 22);
  ASSERT_EQ(memo.size(), 1u);
  ASSERT_EQ(chat.size(), 1u);
  Do(*c, QString::fromStdString("type /to alice " + memo[0]));
  Do(*c, QString::fromStdString("type " + chat[0]));
  set.AdvanceAll(2000, 200);
  // Both went out: the memo through the server, the chat line to the room.
  int memos = 0, lines = 0;
  for (const std::string& p : set.server.log)
    memos += uint8_t(p[0]) + 256 * uint8_t(p[1]) == 23010 && p.find(">O<") != std::string::npos;
  for (const auto& line : mallory.chats) lines += line.text.find("GGTbobby") == std::string::npos ? 0 : 1;
  EXPECT_EQ(memos, 1);
  EXPECT_EQ(lines, 1);
  const QJsonObject s = set.State(*a);
  EXPECT_TRUE(Game(s).value("playing").toBool()) << Dump(s);
  for (const char* key : {"moves", "board", "input", "waiting", "handlers_total"})
    EXPECT_EQ(Game(s).value(key), Game(before).value(key)) << key;
  EXPECT_EQ(s.value("game_mode").toInt(), 0);
  // Bobby's real move still comes through.
  Move(*b, 16, 16);
  EXPECT_EQ(Game(set.State(*a)).value("moves").toInt(), 2);
}

// While Alice waits for Bobby's answer to her request, Mallory forges Bobby's
// acceptance; Bobby refuses. No game starts on either side.
TEST_F(DriverRoom, AForgedAcceptanceOfARequestStartsNothing) {
  Do(*a, "answer with rbBlack=1");
  Do(*b, "answer no");
  Do(*a, "menu user bobby 0");
  // Alice's request goes out; Mallory reads its game id from the room.
  std::string gsr;
  for (int i = 0; i < 10 && gsr.empty(); ++i) {
    set.Send(*a, "advance 200");
    for (const auto& p : mallory.packets)
      if (p.packet.size() > 9 && p.packet.substr(6, 3) == "GSR") gsr = p.packet;
  }
  ASSERT_FALSE(gsr.empty());
  game_id = gsr.substr(0, 3);
  bobby_id = Game(set.State(*b)).value("client_id").toString().toStdString();
  mallory.SendPacket(Packet(bobby_id, "GSAbobby\\#AA\\#B"), 31);
  mallory.SendPacket(Packet("ZZZ", "GSAbobby\\#AA\\#C"), 32);
  ASSERT_TRUE(set.Quiesce());
  set.Send(*a, "advance 1000");
  EXPECT_FALSE(Game(set.State(*a)).value("playing").toBool()) << Dump(set.State(*a));
  // Bobby's client refuses at the prompt; the refusal is what Alice hears.
  set.AdvanceAll(2000, 200);
  for (DriverProcess* d : {a, b}) {
    QJsonObject s = set.State(*d);
    EXPECT_FALSE(Game(s).value("playing").toBool()) << d->name.toStdString() << Dump(s);
    EXPECT_EQ(s.value("game_mode").toInt(), 6);
  }
  const QJsonObject sa = set.State(*a);
  EXPECT_EQ(Game(sa).value("handlers").toArray(), QJsonArray{"GameDeclined"}) << Dump(sa);
}

// Alice resigns on her turn (after her own question): the game ends on both
// clients, Bobby is told, and both keep the same record.
TEST_F(DriverGame, AResignationEndsTheGameOnBothAndBothKeepTheRecord) {
  Move(*a, 4, 4);
  Move(*b, 16, 16);
  Do(*a, "answer yes");
  Do(*a, "command 6");
  set.AdvanceAll(1000, 200);
  for (DriverProcess* d : {a, b}) {
    QJsonObject s = set.State(*d);
    EXPECT_FALSE(Game(s).value("playing").toBool()) << d->name.toStdString() << Dump(s);
    EXPECT_EQ(s.value("game_mode").toInt(), 6);
  }
  QJsonArray shown = set.State(*b).value("dialogs").toArray();
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.last().toObject().value("text").toString(), QString::fromUtf8("alice님이 불계패를 인정했습니다!"));
  const QJsonArray fa = set.Send(*a, "files").value("files").toArray(), fb = set.Send(*b, "files").value("files").toArray();
  ASSERT_EQ(fa.size(), 1) << Dump(set.Send(*a, "files"));
  EXPECT_EQ(fa, fb);
  EXPECT_EQ(fa[0].toObject().value("name").toString(), QString::fromStdString("20260115alicebobby" + game_id + ".bax"));
  EXPECT_GT(fa[0].toObject().value("size").toInt(), 0);
}

}  // namespace

namespace {

using drv::DriverProcess;
using drv::Dump;

QJsonObject Game2(const QJsonObject& state) { return state.value("game").toObject(); }

// Alice and Bobby ask each other for a game at the same moment. Both clients
// keep Alice's request (her id sorts first): Bobby's client puts it to him at
// once and his answer settles it on both, a game or a refusal, long before the
// answer time runs out; nobody waits for an answer that never comes.
class DriverCrossing : public drv::TwoClients {
 protected:
  void SetUp() override {
    TwoClients::SetUp();
    if (HasFatalFailure()) return;
    Do(*a, "type /m crossing");
    room = set.State(*a).value("room").toInt();
    ASSERT_GT(room, 0);
    Do(*b, QString("click room %1").arg(room));
  }
  void Do(DriverProcess& d, const QString& line) {
    set.AdvanceAll(200);
    QJsonObject r = set.Send(d, line);
    ASSERT_FALSE(drv::IsError(r)) << line.toStdString() << ": " << Dump(r);
  }
  static int Dialogs(const QJsonObject& s, const char* name, const QString& text = {}) {
    int n = 0;
    for (const QJsonValue& v : s.value("dialogs").toArray()) {
      const QJsonObject d = v.toObject();
      n += d.value("name").toString() == name && d.value("text").toString().contains(text);
    }
    return n;
  }
  int room = 0;
};

TEST_F(DriverCrossing, BothAskAtOnceAndOneAnswerSettlesIt) {
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "accepted" : "refused");
    // Each asks the other, taking Black; Bobby's next answer goes to the prompt.
    Do(*a, "answer with rbBlack=1");
    Do(*b, "answer with rbBlack=1");
    Do(*b, accept ? "answer yes" : "answer no");
    // Both requests leave before either arrives.
    ASSERT_FALSE(drv::IsError(set.Send(*a, "menu user bobby 0")));
    ASSERT_FALSE(drv::IsError(set.Send(*b, "menu user alice 0")));
    const int promptsA = Dialogs(set.State(*a), "GameRequestForm");
    const int promptsB = Dialogs(set.State(*b), "GameRequestForm");
    set.AdvanceAll(3000, 200);
    const QJsonObject sa = set.State(*a), sb = set.State(*b);
    EXPECT_EQ(Dialogs(sb, "GameRequestForm"), promptsB + 1) << Dump(sb);
    EXPECT_EQ(Dialogs(sa, "GameRequestForm"), promptsA) << Dump(sa);
    for (const QJsonObject& s : {sa, sb}) {
      EXPECT_EQ(Game2(s).value("playing").toBool(), accept) << Dump(Game2(s));
      if (accept) {
        EXPECT_EQ(Game2(s).value("black").toString(), "alice");
        EXPECT_EQ(Game2(s).value("white").toString(), "bobby");
        EXPECT_EQ(Game2(s).value("game_id"), Game2(sa).value("game_id"));
      }
    }
    if (!accept) {
      EXPECT_EQ(Dialogs(sa, "NotifyForm", QString::fromUtf8("상대방이 응하지 않았습니다.")), 1) << Dump(sa);
    }
    // Past the answer time nobody is still waiting.
    set.AdvanceAll(31000, 1000);
    for (DriverProcess* d : {a, b})
      EXPECT_EQ(Dialogs(set.State(*d), "NotifyForm", QString::fromUtf8("상대방이 응답하지 않습니다.")), 0)
          << d->name.toStdString();
    if (accept) {
      // The game is played: Alice's first move reaches Bobby.
      Do(*a, "board 4 4");
      set.AdvanceAll(1000, 200);
      EXPECT_EQ(Game2(set.State(*b)).value("moves").toInt(), 1);
    }
  }
}

}  // namespace
