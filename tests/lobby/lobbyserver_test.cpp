// The lobby test server spoken to with raw sockets: what it sends is what the
// client's end-to-end tests rely on.
#include "tests/servers/lobbyserver.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/clock.h"

namespace {

using testsrv::LobbyServer;

// Runs the event loop until the condition holds; the bound only ends a test
// that has already failed.
template <class F>
bool PumpUntil(F cond, int rounds = 500) {
  QTimer wake;
  wake.start(10);
  for (int i = 0; i < rounds && !cond(); ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return cond();
}

std::string Field(const std::string& text, size_t width) {
  std::string f = text.substr(0, width);
  f.resize(width, '\0');
  return f;
}

uint16_t Get16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8)); }

struct RawClient {
  explicit RawClient(uint16_t port) {
    QObject::connect(&sock, &QTcpSocket::readyRead, [this] {
      QByteArray b = sock.readAll();
      buf.append(b.constData(), size_t(b.size()));
      while (buf.size() >= 6 && buf.size() >= Get16(buf, 2)) {
        size_t n = Get16(buf, 2);
        packets.push_back(buf.substr(0, n));
        buf.erase(0, n);
      }
    });
    sock.connectToHost("127.0.0.1", port);
  }
  void Send(const std::string& p) { sock.write(p.data(), qint64(p.size())); }
  std::string Login(uint16_t code, const std::string& id, uint16_t index = 0, uint16_t conn = 0) {
    std::string r(38, '\0');
    r[0] = char(code & 0xFF);
    r[1] = char(code >> 8);
    r[2] = 38;
    r[4] = 20;
    r[5] = 10;
    r[6] = 12;
    r[10] = char(index);
    r[12] = char(conn);
    r.replace(20, 8, Field(id, 8));
    r.replace(28, 10, Field(id + "n", 10));
    return r;
  }
  int Count(uint16_t code) const {
    int n = 0;
    for (auto& p : packets) n += Get16(p, 0) == code;
    return n;
  }
  const std::string* Last(uint16_t code) const {
    for (auto it = packets.rbegin(); it != packets.rend(); ++it)
      if (Get16(*it, 0) == code) return &*it;
    return nullptr;
  }
  QTcpSocket sock;
  std::string buf;
  std::vector<std::string> packets;
};

std::string Chat(const std::string& text) {
  std::string p(6, '\0');
  p[0] = char(23020 & 0xFF);
  p[1] = char(23020 >> 8);
  p += text;
  p[2] = char(p.size());
  return p;
}

TEST(LobbyServerTest, LoginListsChatMemoAndChecks) {
  LobbyServer server;
  ASSERT_TRUE(server.Listen(0));
  RawClient a(server.Port());
  ASSERT_TRUE(PumpUntil([&] { return a.Count(21000) == 1; }));
  a.Send(a.Login(20010, "alice"));
  ASSERT_TRUE(PumpUntil([&] { return a.Count(25020) == 1; }));
  const std::string* ok = a.Last(21030);
  ASSERT_TRUE(ok);
  EXPECT_EQ(Get16(*ok, 4), 1);  // index
  EXPECT_EQ(Get16(*ok, 6), 1);  // connection number
  EXPECT_EQ(Get16(*ok, 8), 100);
  const std::string* members = a.Last(25040);
  ASSERT_TRUE(members);
  EXPECT_EQ(Get16(*members, 4), 0);
  EXPECT_EQ(Get16(*members, 6), 1);
  EXPECT_EQ(members->substr(8 + 16, 5), "alice");  // the client itself, in the waiting room

  RawClient b(server.Port());
  ASSERT_TRUE(PumpUntil([&] { return b.Count(21000) == 1; }));
  b.Send(b.Login(20010, "bob"));
  ASSERT_TRUE(PumpUntil([&] { return b.Count(25020) == 1 && a.Count(22020) == 1; }));
  EXPECT_EQ(Get16(*b.Last(25040), 6), 2);

  a.Send(Chat("hello"));
  ASSERT_TRUE(PumpUntil([&] { return a.Count(23020) == 1 && b.Count(23020) == 1; }));
  EXPECT_EQ(Get16(*b.Last(23020), 4), 1);
  EXPECT_EQ(b.Last(23020)->substr(6), "hello");

  std::string memo(12, '\0');
  memo[0] = char(23010 & 0xFF);
  memo[1] = char(23010 >> 8);
  memo[4] = 2;  // to bob
  memo[10] = 1;
  memo.insert(11, "hi");
  memo[2] = char(memo.size());
  a.Send(memo);
  ASSERT_TRUE(PumpUntil([&] { return b.Count(23010) == 1; }));
  EXPECT_EQ(Get16(*b.Last(23010), 8), 1);
  EXPECT_EQ(a.Count(23010), 0);

  // A check connection for alice finds her alive; for an unknown user, dead.
  RawClient check(server.Port());
  ASSERT_TRUE(PumpUntil([&] { return check.Count(21000) == 1; }));
  check.Send(check.Login(20060, "alice", 1, 1));
  check.Send(check.Login(20060, "nobody", 9, 9));
  ASSERT_TRUE(PumpUntil([&] { return check.Count(20070) == 2; }));
  EXPECT_EQ(Get16(check.packets[1], 4), 0);
  EXPECT_EQ(Get16(check.packets[2], 4), 1);

  // A second login with alice's ID is refused.
  RawClient dup(server.Port());
  ASSERT_TRUE(PumpUntil([&] { return dup.Count(21000) == 1; }));
  dup.Send(dup.Login(20010, "alice"));
  ASSERT_TRUE(PumpUntil([&] { return dup.Count(20030) == 1; }));

  // Room join: everyone hears of it.
  a.Send(std::string("\xDE\x5D\x08\x00\x01\x00\x00\x00", 8));  // join the waiting room again
  std::string create(60, '\0');
  create[0] = char(24010 & 0xFF);
  create[1] = char(24010 >> 8);
  create[2] = 60;
  create[6] = 10;
  create.replace(28, 4, "game");
  b.Send(create);
  ASSERT_TRUE(PumpUntil([&] { return a.Count(24020) == 1; }));
  EXPECT_EQ(Get16(*a.Last(24020), 4), 1);
  EXPECT_EQ(server.Users().at(2).room, 1);

  // Logout: the others hear the user leave.
  b.Send(std::string("\x1C\x52\x06\x00\x02\x00", 6));
  ASSERT_TRUE(PumpUntil([&] { return a.Count(50000) == 1; }));
  EXPECT_EQ(server.FindUser("bob"), nullptr);
}

std::string Put16(uint16_t code, size_t size, std::vector<std::pair<size_t, uint16_t>> fields) {
  std::string p(size, '\0');
  auto put = [&](size_t at, uint16_t v) {
    p[at] = char(v & 0xFF);
    p[at + 1] = char(v >> 8);
  };
  put(0, code);
  put(2, uint16_t(size));
  for (auto [at, v] : fields) put(at, v);
  return p;
}

// Invitations reach their invitee, who alone answers them; game requests and
// their answers go to the sender's room.
TEST(LobbyServerTest, InvitationsAndGameRequests) {
  LobbyServer server;
  ASSERT_TRUE(server.Listen(0));
  std::vector<std::unique_ptr<RawClient>> c;
  for (const char* id : {"alice", "bob", "carol"}) {
    c.push_back(std::make_unique<RawClient>(server.Port()));
    RawClient& r = *c.back();
    ASSERT_TRUE(PumpUntil([&] { return r.Count(21000) == 1; }));
    r.Send(r.Login(20010, id));
    ASSERT_TRUE(PumpUntil([&] { return r.Count(25020) == 1; }));
  }
  RawClient &alice = *c[0], &bob = *c[1], &carol = *c[2];
  // Round trip of a chat line: everything the client sent before has been handled.
  auto synced = [&](RawClient& r) {
    const int n = r.Count(23020);
    r.Send(Chat("sync"));
    return PumpUntil([&] { return r.Count(23020) == n + 1; });
  };
  std::string create(60, '\0');
  create[0] = char(24010 & 0xFF);
  create[1] = char(24010 >> 8);
  create[2] = 60;
  create[6] = 10;
  alice.Send(create);
  ASSERT_TRUE(PumpUntil([&] { return server.Users().at(1).room == 1; }));

  // A room invitation: only bob's own answer moves bob.
  alice.Send(Put16(31020, 14, {{8, 2}}));
  ASSERT_TRUE(PumpUntil([&] { return bob.Count(31020) == 1; }));
  const std::string inv = *bob.Last(31020);
  EXPECT_EQ(Get16(inv, 4), 1);   // inviter stamped by the server
  EXPECT_EQ(Get16(inv, 8), 2);   // invitee
  EXPECT_EQ(Get16(inv, 12), 1);  // the inviter's room
  carol.Send(Put16(31120, 14, {{4, 1}, {8, 2}, {12, 1}}));
  ASSERT_TRUE(synced(carol));
  EXPECT_EQ(server.Users().at(3).room, 0) << "no pending invitation for carol";
  bob.Send(Put16(31120, 14, {{4, 1}, {8, 2}, {12, 1}}));
  ASSERT_TRUE(PumpUntil([&] { return alice.Count(22030) >= 1 && server.Users().at(2).room == 1; }));
  bob.Send(Put16(31120, 14, {{4, 1}, {8, 2}, {12, 1}}));  // answered once only
  bob.Send(Put16(24030, 8, {{6, 0}}));                    // back to the waiting room
  ASSERT_TRUE(PumpUntil([&] { return server.Users().at(2).room == 0; }));
  ASSERT_TRUE(synced(bob));
  EXPECT_EQ(server.Users().at(2).room, 0);

  // A game invitation refused: the reason reaches the inviter, named by the server.
  alice.Send(Put16(31010, 14, {{8, 3}}));
  ASSERT_TRUE(PumpUntil([&] { return carol.Count(31010) == 1; }));
  std::string refusal = Put16(31140, 42, {{4, 9}, {6, 1}});
  refusal.replace(10, 4, "busy");
  carol.Send(refusal);
  ASSERT_TRUE(PumpUntil([&] { return alice.Count(31140) == 1; }));
  EXPECT_EQ(Get16(*alice.Last(31140), 4), 3);
  EXPECT_EQ(alice.Last(31140)->substr(10, 5), std::string("busy\0", 5));

  // Accepted: a pair room for both, and the inviter is asked to request the game.
  alice.Send(Put16(31010, 14, {{8, 3}}));
  ASSERT_TRUE(PumpUntil([&] { return carol.Count(31010) == 2; }));
  carol.Send(Put16(31110, 14, {{4, 1}, {8, 3}, {12, 1}}));
  ASSERT_TRUE(PumpUntil([&] { return alice.Count(32020) == 1 && bob.Count(32010) == 1; }));
  EXPECT_EQ(Get16(*alice.Last(32020), 4), 3);
  const std::string pair = *bob.Last(32010);
  EXPECT_EQ(Get16(pair, 6), 1);
  EXPECT_EQ(Get16(pair, 8), 3);
  const int room = Get16(pair, 4);
  EXPECT_EQ(server.Users().at(1).room, room);
  EXPECT_EQ(server.Users().at(3).room, room);

  // A game request comes back to its requester and shows to the room; bob, in
  // another room, can neither ask carol nor see it.
  alice.Send(Put16(32030, 8, {{4, 9}, {6, 3}}));
  ASSERT_TRUE(PumpUntil([&] { return alice.Count(32030) == 1 && carol.Count(32030) == 1; }));
  EXPECT_EQ(Get16(*carol.Last(32030), 4), 1);
  EXPECT_EQ(Get16(*carol.Last(32030), 6), 3);
  bob.Send(Put16(32030, 8, {{4, 2}, {6, 3}}));
  carol.Send(Put16(32050, 6, {{4, 3}}));
  ASSERT_TRUE(PumpUntil([&] { return alice.Count(32050) == 1 && carol.Count(32050) == 1; }));
  alice.Send(Put16(32040, 6, {{4, 1}}));
  ASSERT_TRUE(PumpUntil([&] { return carol.Count(32040) == 1; }));
  ASSERT_TRUE(synced(bob));
  EXPECT_EQ(carol.Count(32030), 1);
  EXPECT_EQ(bob.Count(32030) + bob.Count(32040) + bob.Count(32050), 0);
}

}  // namespace

namespace {

// Logs a raw client in; false when the room list did not come.
bool LogIn(RawClient& c, const std::string& id, uint16_t code = 20010, uint16_t index = 0, uint16_t conn = 0) {
  if (!PumpUntil([&] { return c.Count(21000) >= 1; })) return false;
  const int lists = c.Count(25020);
  c.Send(c.Login(code, id, index, conn));
  return PumpUntil([&] { return c.Count(25020) == lists + 1; });
}

// What a client builds from its login's room list: each user's room, by index.
// Listed members sit in their list's room; an arrival in the waiting room; a
// move after it in its room. Also the member counts the room records carry.
struct Picture {
  std::map<int, int> room_of;
  std::map<int, std::string> id_of;
  std::map<int, int> members;  // the room's record plus arrivals and moves
  std::map<int, int> play_of;  // an arrival starts idle; a game or review start makes it busy
  bool lists_within_bounds = true;
};

Picture PictureOf(const std::vector<std::string>& packets) {
  Picture pic;
  size_t from = 0;
  for (size_t i = 0; i < packets.size(); ++i)
    if (Get16(packets[i], 0) == 25010) from = i;
  for (size_t i = from; i < packets.size(); ++i) {
    const std::string& p = packets[i];
    const uint16_t code = Get16(p, 0);
    if (code == 25020) break;
    if (code == 25030) pic.members[Get16(p, 4)] = Get16(p, 24);
    if (code == 25040) {
      const int n = Get16(p, 6);
      pic.lists_within_bounds = pic.lists_within_bounds && n <= 50 && p.size() == size_t(8 + 34 * n);
      for (int k = 0; k < n; ++k) {
        const size_t at = 8 + 34 * size_t(k);
        pic.room_of[Get16(p, at + 6)] = Get16(p, 4);
        pic.id_of[Get16(p, at + 6)] = p.substr(at + 16, p.find('\0', at + 16) - at - 16);
        pic.play_of[Get16(p, at + 6)] = uint8_t(p[at + 3]);
      }
    }
    if (code == 22020) {
      pic.room_of[Get16(p, 10)] = 0;
      pic.id_of[Get16(p, 10)] = p.substr(20, p.find('\0', 20) - 20);
      pic.play_of[Get16(p, 10)] = 10;
      ++pic.members[0];
    }
    if (code == 22030) {
      --pic.members[pic.room_of[Get16(p, 4)]];
      pic.room_of[Get16(p, 4)] = Get16(p, 6);
      ++pic.members[Get16(p, 6)];
    }
    if (code == 33060)
      for (size_t at : {size_t(4), size_t(6)})
        if (pic.play_of[Get16(p, at)] <= 140) pic.play_of[Get16(p, at)] = 190;
    if (code == 34010) pic.play_of[Get16(p, 4)] = 180;
  }
  return pic;
}

// The room list at login, for waiting rooms and rooms of every size: the
// client finds itself among its room's listed members, and every other user
// in the room the server has it in, with room counts that add up.
TEST(LobbyServerTest, TheRoomListCarriesEveryUserForAnySize) {
  struct Case {
    int waiting, in_room;  // scripted users in the waiting room and in one room
  };
  // 2,500 users: a list past the server's queue limit for one connection.
  for (Case c : {Case{0, 0}, Case{48, 2}, Case{49, 0}, Case{50, 51}, Case{120, 0}, Case{3, 130}, Case{2500, 0}}) {
    SCOPED_TRACE(std::to_string(c.waiting) + " waiting, " + std::to_string(c.in_room) + " in a room");
    LobbyServer server(std::max(400, c.waiting + c.in_room + 10));
    ASSERT_TRUE(server.Listen(0));
    const int host = c.in_room > 0 ? server.AddScriptedUser("host", "Host") : -1;
    const int room = host > 0 ? server.ScriptedOpenRoom(host, "big") : -1;
    for (int i = 1; i < c.in_room; ++i) server.ScriptedMove(server.AddScriptedUser("r" + std::to_string(i), "R"), room);
    for (int i = 0; i < c.waiting; ++i) server.AddScriptedUser("w" + std::to_string(i), "W");
    RawClient me(server.Port());
    ASSERT_TRUE(LogIn(me, "me"));
    const int own = Get16(*me.Last(21030), 4);
    const Picture pic = PictureOf(me.packets);
    EXPECT_TRUE(pic.lists_within_bounds);
    // The client takes no arrival of its own: it comes in its room's list.
    for (const std::string& p : me.packets) EXPECT_FALSE(Get16(p, 0) == 22020 && Get16(p, 10) == own);
    ASSERT_EQ(pic.room_of.size(), server.Users().size());
    for (auto& [index, u] : server.Users()) {
      EXPECT_EQ(pic.room_of.at(index), u.room) << u.id;
      EXPECT_EQ(pic.id_of.at(index), u.id);
    }
    for (auto& [r, rm] : server.Rooms()) EXPECT_EQ(pic.members.at(r), int(rm.members.size())) << "room " << r;
  }
}

// In rooms of more than fifty, the players, a reviewer and a simultaneous
// games host who joined last still show busy to a client logging in.
TEST(LobbyServerTest, BusyMembersOfABigRoomShowBusyAtLogin) {
  LobbyServer server(400);
  ASSERT_TRUE(server.Listen(0));
  auto fill = [&](int room, int n, const std::string& tag) {
    for (int i = 0; i < n; ++i) server.ScriptedMove(server.AddScriptedUser(tag + std::to_string(i), "W"), room);
  };
  const int game = server.ScriptedOpenRoom(server.AddScriptedUser("owner", "O"), "game");
  fill(game, 60, "g");
  const int black = server.AddScriptedUser("black", "B"), white = server.AddScriptedUser("white", "W");
  server.ScriptedMove(black, game);
  server.ScriptedMove(white, game);
  server.ScriptedGameStart(black, white);
  const int review = server.ScriptedOpenRoom(server.AddScriptedUser("rowner", "O"), "review");
  fill(review, 55, "v");
  const int leader = server.AddScriptedUser("leader", "L");
  server.ScriptedMove(leader, review);
  server.ScriptedReview(leader, true);
  const int host = server.AddScriptedUser("host", "H");
  const int multi = server.ScriptedOpenRoom(host, "multi", 190);
  std::vector<int> players;
  for (int i = 0; i < 60; ++i) {
    players.push_back(server.AddScriptedUser("p" + std::to_string(i), "P"));
    server.ScriptedMove(players.back(), multi);
  }
  for (size_t i = 0; i + 1 < players.size(); i += 2) server.ScriptedGameStart(players[i], players[i + 1]);
  fill(multi, 5, "m");

  RawClient me(server.Port());
  ASSERT_TRUE(LogIn(me, "me"));
  const Picture pic = PictureOf(me.packets);
  EXPECT_TRUE(pic.lists_within_bounds);
  for (auto& [index, u] : server.Users()) {
    if (u.id == "me") continue;
    EXPECT_EQ(pic.play_of.at(index), u.play) << u.id;
    EXPECT_EQ(pic.room_of.at(index), u.room) << u.id;
  }
  EXPECT_EQ(server.Users().at(black).play, 190);
  EXPECT_EQ(server.Users().at(leader).play, 180);
  EXPECT_EQ(server.Users().at(host).play, 200);
}

// A client logging in again after a lost connection, in a room of more than
// fifty, is in that room's list, and is not taken for a new user.
TEST(LobbyServerTest, ARelogInABigRoomListsTheClientItself) {
  LobbyServer server(400);
  ASSERT_TRUE(server.Listen(0));
  const int host = server.AddScriptedUser("host", "Host");
  const int room = server.ScriptedOpenRoom(host, "big");
  for (int i = 0; i < 70; ++i) server.ScriptedMove(server.AddScriptedUser("r" + std::to_string(i), "R"), room);
  auto first = std::make_unique<RawClient>(server.Port());
  ASSERT_TRUE(LogIn(*first, "me"));
  const uint16_t own = Get16(*first->Last(21030), 4), conn = Get16(*first->Last(21030), 6);
  first->Send(Put16(24030, 8, {{4, own}, {6, uint16_t(room)}}));
  ASSERT_TRUE(PumpUntil([&] { return server.Users().at(own).room == room; }));
  first.reset();  // the connection drops
  ASSERT_TRUE(PumpUntil([&] { return !server.Users().at(own).online; }));
  RawClient again(server.Port());
  ASSERT_TRUE(LogIn(again, "me", 20020, own, conn));
  EXPECT_EQ(Get16(*again.Last(21030), 4), own);
  const Picture pic = PictureOf(again.packets);
  EXPECT_EQ(pic.room_of.at(own), room);
  EXPECT_EQ(pic.members.at(room), 72);
}

// Past its capacity the server sends a login away with the kick, and closes.
TEST(LobbyServerTest, ALoginPastTheCapacityIsSentAway) {
  LobbyServer server(4);  // indexes 1 to 3
  ASSERT_TRUE(server.Listen(0));
  server.FillUsers(2);
  RawClient last(server.Port());
  ASSERT_TRUE(LogIn(last, "last"));
  RawClient over(server.Port());
  ASSERT_TRUE(PumpUntil([&] { return over.Count(21000) == 1; }));
  over.Send(over.Login(20010, "over"));
  ASSERT_TRUE(PumpUntil([&] { return over.sock.state() == QAbstractSocket::UnconnectedState; }));
  ASSERT_EQ(over.packets.size(), 2u);
  EXPECT_EQ(Get16(over.packets[1], 0), 20040);
  EXPECT_EQ(Get16(over.packets[1], 2), 6);
  EXPECT_EQ(server.FindUser("over"), nullptr);
  EXPECT_EQ(last.Count(22020), 0);
}

// A client that stops reading is dropped once the server holds more than its
// limit for it, as a real server drops a connection it cannot write to, and its
// user counts as lost; a client that reads gets every line, however many.
TEST(LobbyServerTest, AClientThatDoesNotReadIsDroppedAndTheOthersKeepUp) {
  LobbyServer server;
  ASSERT_TRUE(server.Listen(0));
  RawClient reader(server.Port());
  ASSERT_TRUE(LogIn(reader, "reader"));
  // Logs in, then takes nothing more off its socket: Qt reads no further than
  // one byte, so the system's buffers fill and then the server's.
  QTcpSocket silent;
  silent.setReadBufferSize(1);
  silent.connectToHost("127.0.0.1", server.Port());
  ASSERT_TRUE(PumpUntil([&] { return silent.state() == QAbstractSocket::ConnectedState; }));
  const std::string login = reader.Login(20010, "silent");
  silent.write(login.data(), qint64(login.size()));
  ASSERT_TRUE(PumpUntil([&] { return server.FindUser("silent") != nullptr; }));
  const int silentIndex = server.FindUser("silent")->index;
  const int bot = server.AddScriptedUser("bot", "botnick");
  ASSERT_GE(bot, 0);

  // Lines of 2 KB until the server gives up on the silent client; the bound
  // (40 MB) is far above what the system buffers on a loopback connection.
  const std::string line(2000, 'x');
  int said = 0;
  while (server.Dropped() == 0 && said < 20000) {
    server.ScriptedChat(bot, line);
    if (++said % 8 == 0) QCoreApplication::processEvents();
  }
  EXPECT_EQ(server.Dropped(), 1);
  EXPECT_FALSE(server.Users().at(silentIndex).online);
  ASSERT_TRUE(PumpUntil([&] { return reader.Count(23020) == said; }, 5000)) << reader.Count(23020) << " of " << said;
  EXPECT_TRUE(server.FindUser("reader")->online);
  // The server then gives up on the dropped user as on any lost one.
  server.ExpireLost();
  ASSERT_TRUE(PumpUntil([&] { return reader.Count(50000) == 1; }));
  EXPECT_EQ(Get16(*reader.Last(50000), 4), silentIndex);
}

// A connection closed without a logout: the user is held for a relogin until
// the limit on the server's own clock, then leaves as by a logout: out of its
// room (the game there ends), and everyone hears it. A check then finds it gone.
TEST(LobbyServerTest, ALostUserLeavesAtTheLimitAsByALogout) {
  platform::FakeClock clock;
  LobbyServer server;
  server.ExpireAfter(30000, clock);
  ASSERT_TRUE(server.Listen(0));
  RawClient alice(server.Port());
  ASSERT_TRUE(LogIn(alice, "alice"));
  auto bob = std::make_unique<RawClient>(server.Port());
  ASSERT_TRUE(LogIn(*bob, "bob"));
  std::string create = Put16(24010, 60, {{6, 10}});
  alice.Send(create);
  ASSERT_TRUE(PumpUntil([&] { return server.Users().at(1).room == 1; }));
  bob->Send(Put16(24030, 8, {{4, 2}, {6, 1}}));
  ASSERT_TRUE(PumpUntil([&] { return server.Users().at(2).room == 1; }));
  bob->Send(Put16(33060, 8, {{4, 1}, {6, 2}}));
  ASSERT_TRUE(PumpUntil([&] { return server.Rooms().at(1).state == 150; }));

  bob.reset();
  ASSERT_TRUE(PumpUntil([&] { return !server.Users().at(2).online; }));
  clock.Advance(29000);
  EXPECT_EQ(alice.Count(50000), 0);
  ASSERT_TRUE(server.FindUser("bob"));
  clock.Advance(1000);
  ASSERT_TRUE(PumpUntil([&] { return alice.Count(50000) == 1; }));
  EXPECT_EQ(Get16(*alice.Last(50000), 4), 2);
  EXPECT_EQ(server.FindUser("bob"), nullptr);
  const LobbyServer::Room& room = server.Rooms().at(1);
  EXPECT_EQ(room.members, std::vector<int>{1});
  EXPECT_EQ(room.state, 10);
  EXPECT_EQ(room.player1, -1);
  EXPECT_EQ(server.Users().at(1).play, 10);

  RawClient check(server.Port());
  ASSERT_TRUE(PumpUntil([&] { return check.Count(21000) == 1; }));
  check.Send(check.Login(20060, "bob", 2, 2));
  ASSERT_TRUE(PumpUntil([&] { return check.Count(20070) == 1; }));
  EXPECT_EQ(Get16(*check.Last(20070), 4), 1);
  // A live connection is never given up, however long it is quiet.
  clock.Advance(10 * 60 * 1000);
  EXPECT_TRUE(server.FindUser("alice"));
}

// Twenty invitations to one user: each waits for its own answer, whatever
// comes between (a busy refusal, other invitations), and each answer reaches
// its inviter once. Answers naming no pending invitation are dropped.
TEST(LobbyServerTest, EveryInvitationWaitsForItsOwnAnswer) {
  LobbyServer server;
  ASSERT_TRUE(server.Listen(0));
  RawClient me(server.Port());
  ASSERT_TRUE(LogIn(me, "me"));
  const uint16_t own = Get16(*me.Last(21030), 4);
  std::map<int, std::vector<uint16_t>> heard;  // inviter: the codes it was sent
  server.OnScriptedPacket = [&](int user, const std::string& p) { heard[user].push_back(Get16(p, 0)); };
  std::vector<int> inviters;
  for (int i = 0; i < 20; ++i) {
    const int u = server.AddScriptedUser("inv" + std::to_string(i), "Inv");
    if (i % 2 == 1) server.ScriptedOpenRoom(u, "room");
    inviters.push_back(u);
    server.ScriptedInvite(u, own, i % 2 == 1);
  }
  ASSERT_TRUE(PumpUntil([&] { return me.Count(31010) + me.Count(31020) == 20; }));
  auto refusal = [&](int inviter, bool room) {
    std::string r = Put16(room ? 31130 : 31140, 42, {{4, own}, {6, uint16_t(inviter)}});
    r.replace(10, 4, "busy");
    return r;
  };
  // The last ones are refused at once, as a busy client does; then the first
  // two are accepted: a room, then a game.
  for (size_t i = inviters.size(); i-- > 2;) me.Send(refusal(inviters[i], i % 2 == 1));
  me.Send(refusal(inviters[5], true));  // a second answer to one invitation
  me.Send(Put16(31120, 14, {{4, uint16_t(inviters[1])}, {8, own}}));
  ASSERT_TRUE(PumpUntil([&] { return server.Users().at(own).room == server.Users().at(inviters[1]).room; }));
  me.Send(Put16(31110, 14, {{4, uint16_t(inviters[0])}, {8, own}}));
  ASSERT_TRUE(PumpUntil([&] { return heard[inviters[0]].size() == 1; }));
  me.Send(Put16(31110, 14, {{4, uint16_t(inviters[0])}, {8, own}}));  // answered already
  me.Send(Put16(31120, 14, {{4, uint16_t(inviters[1])}, {8, own}}));
  const int n = me.Count(23020);
  me.Send(Chat("sync"));
  ASSERT_TRUE(PumpUntil([&] { return me.Count(23020) == n + 1; }));
  for (size_t i = 2; i < inviters.size(); ++i) {
    SCOPED_TRACE("inviter " + std::to_string(i));
    EXPECT_EQ(heard[inviters[i]], std::vector<uint16_t>{uint16_t(i % 2 == 1 ? 31130 : 31140)});
  }
  EXPECT_EQ(heard[inviters[0]], std::vector<uint16_t>{32020});  // asked to request the game
  EXPECT_TRUE(heard[inviters[1]].empty());
  EXPECT_EQ(server.Users().at(own).room, server.Users().at(inviters[0]).room);
  EXPECT_EQ(me.Count(32010), 1);
}

}  // namespace
