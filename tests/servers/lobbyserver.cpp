#include "tests/servers/lobbyserver.h"

#include <QHostAddress>

#include "platform/codec.h"
#include "tests/servers/gswire.h"
#include "tests/servers/socketidle.h"

namespace testsrv {
namespace {

// The codes this server speaks.
enum : uint16_t {
  kLogin = 20010,
  kRelogin = 20020,
  kDupLogin = 20030,
  kCheckLogin = 20060,
  kCheckResult = 20070,
  kHello = 21000,
  kLogout = 21020,
  kLoginOk = 21030,
  kUserIn = 22020,
  kUserMove = 22030,
  kUserMsg = 23010,
  kChat = 23020,
  kNotice = 23030,
  kRoomCreate = 24010,
  kRoomOpened = 24020,
  kRoomJoin = 24030,
  kRoomsBegin = 25010,
  kRoomsEnd = 25020,
  kRoomEntry = 25030,
  kRoomMembers = 25040,
  kProfile = 26010,
  kRoomTitle = 24050,
  kInviteGame = 31010,
  kInviteRoom = 31020,
  kAcceptGame = 31110,
  kAcceptRoom = 31120,
  kRefuseRoom = 31130,
  kRefuseGame = 31140,
  kPairRoom = 32010,
  kInviteAsk = 32020,
  kGameRequest = 32030,
  kRequestCancel = 32040,
  kRequestRefuse = 32050,
  kGameEnd = 33040,
  kGameStart = 33060,
  kReviewStart = 34010,
  kReviewEnd = 34020,
  kUserOut = 50000,
  kSentNotice = 11020,
};

}  // namespace

LobbyServer::LobbyServer(int capacity, QObject* parent) : QObject(parent), capacity_(capacity) {
  connect(&server_, &QTcpServer::newConnection, this, [this] { Accept(); });
  rooms_[0] = Room{110, -1, platform::Utf8ToCp949("Bax바둑 대기실")};
}

LobbyServer::~LobbyServer() {
  for (auto& s : sessions_)
    if (s->sock) s->sock->disconnect(this);
}

bool LobbyServer::Listen(uint16_t port) {
  if (!server_.listen(QHostAddress::LocalHost, port)) return false;
  port_ = server_.serverPort();
  return true;
}

void LobbyServer::Stop() {
  server_.close();
  for (auto& s : sessions_) {
    if (!s->sock) continue;
    if (s->user >= 0 && users_.count(s->user)) users_[s->user].online = false;
    s->user = -1;
    s->sock->disconnect(this);
    s->sock->abort();
    s->sock->deleteLater();
  }
  sessions_.clear();
}

int LobbyServer::Connections() const {
  int n = 0;
  for (auto& s : sessions_)
    if (s->sock) ++n;
  return n;
}

const LobbyServer::User* LobbyServer::FindUser(const std::string& id) const {
  for (auto& [i, u] : users_)
    if (u.id == id) return &u;
  return nullptr;
}

void LobbyServer::Accept() {
  while (QTcpSocket* sock = server_.nextPendingConnection()) {
    auto s = std::make_unique<Session>();
    s->sock = sock;
    sock->setSocketOption(QAbstractSocket::LowDelayOption, 1);  // small packets leave at once
    Session* raw = s.get();
    sessions_.push_back(std::move(s));
    connect(sock, &QTcpSocket::readyRead, this, [this, raw] { Read(raw); });
    connect(sock, &QTcpSocket::disconnected, this, [this, raw] { Gone(raw); });
    Write(raw, Hello());
  }
}

void LobbyServer::Write(Session* s, const std::string& bytes) {
  if (s && s->sock && s->sock->state() == QAbstractSocket::ConnectedState)
    s->sock->write(bytes.data(), qint64(bytes.size()));
}

LobbyServer::Session* LobbyServer::SessionOf(int user) {
  for (auto& s : sessions_)
    if (s->sock && !s->check && s->user == user) return s.get();
  return nullptr;
}

void LobbyServer::SendTo(int user, const std::string& bytes) { Write(SessionOf(user), bytes); }

void LobbyServer::DropUser(int user) {
  if (Session* s = SessionOf(user)) {
    if (users_.count(user)) users_[user].online = false;
    s->user = -1;
    s->sock->disconnectFromHost();
  }
}

void LobbyServer::ExpireLost() {
  std::vector<int> lost;
  for (auto& [i, u] : users_)
    if (!u.online) lost.push_back(i);
  for (int i : lost) {
    users_.erase(i);
    Broadcast(Simple(kUserOut, uint16_t(i)));
  }
}

bool LobbyServer::Idle() const {
  if (!ListenerIdle(server_)) return false;
  for (auto& s : sessions_)
    if (s->sock && !SocketIdle(*s->sock)) return false;
  return true;
}

void LobbyServer::Gone(Session* s) {
  if (s->user >= 0 && users_.count(s->user)) users_[s->user].online = false;
  s->user = -1;
  if (s->sock) s->sock->deleteLater();
  s->sock = nullptr;
}

void LobbyServer::Read(Session* s) {
  if (!s->sock) return;
  QByteArray in = s->sock->readAll();
  s->buf.append(in.constData(), size_t(in.size()));
  while (s->buf.size() >= 6) {
    size_t len = View(s->buf).Length();
    if (len < 6 || len > 2060) {  // a stream that cannot be followed any more
      s->sock->abort();
      return;
    }
    if (s->buf.size() < len) break;
    std::string p = s->buf.substr(0, len);
    s->buf.erase(0, len);
    s->received.push_back(p);
    log.push_back(p);
    Handle(s, p);
    if (OnPacket) OnPacket(View(p).Code());
    if (!s->sock) return;
  }
}

testsrv::User LobbyServer::Wire(const User& u) {
  testsrv::User w;
  w.invite = u.invite;
  w.record = u.record;
  w.level = u.level;
  w.play = u.play;
  w.index = uint16_t(u.index);
  w.connNo = u.conn_no;
  w.id = u.id;
  w.nick = u.nick;
  return w;
}

int LobbyServer::Members(int room) const {
  int n = 0;
  for (auto& [i, u] : users_)
    if (u.room == room) ++n;
  return n;
}

std::string LobbyServer::RoomRecord(uint16_t code, int room) const {
  const Room& rm = rooms_.at(room);
  testsrv::Room w;
  w.room = uint16_t(room);
  w.state = uint16_t(rm.state);
  w.owner = rm.owner;
  w.player1 = rm.player1;
  w.player2 = rm.player2;
  w.members = Members(room);
  w.title = rm.title.substr(0, 31);
  return RoomInfo(code, w);
}

void LobbyServer::SendRoomList(Session* s) {
  Write(s, Simple(kRoomsBegin));
  for (auto& [r, rm] : rooms_) {
    if (r != 0 && Members(r) == 0) continue;
    Write(s, RoomRecord(kRoomEntry, r));
    std::vector<testsrv::User> members;
    for (auto& [i, u] : users_)
      if (u.room == r && members.size() < 50) members.push_back(Wire(u));
    Write(s, RoomMembers(uint16_t(r), members));
  }
  Write(s, Simple(kRoomsEnd));
}

void LobbyServer::Broadcast(const std::string& bytes, int except) {
  for (auto& s : sessions_)
    if (s->sock && !s->check && s->user >= 0 && s->user != except) Write(s.get(), bytes);
}

void LobbyServer::ToRoom(int room, const std::string& bytes) {
  for (auto& s : sessions_)
    if (s->sock && !s->check && s->user >= 0 && users_.count(s->user) && users_[s->user].room == room) Write(s.get(), bytes);
}

void LobbyServer::Login(Session* s, const std::string& p, bool relogin) {
  std::string id = View(p).Text(20, 8);
  uint16_t index = View(p).U16(10), conn = View(p).U16(12);
  if (relogin) {
    auto it = users_.find(index);
    if (it != users_.end() && it->second.conn_no == conn && it->second.id == id) {
      User& u = it->second;
      // The old connection may not have been seen closing yet: it is replaced.
      if (Session* old = SessionOf(u.index); old && old != s) {
        old->user = -1;
        old->sock->abort();
      }
      u.online = true;
      s->user = u.index;
      Write(s, LoginOk(uint16_t(u.index), u.conn_no, uint16_t(capacity_)));
      SendRoomList(s);
      return;
    }
  }
  for (auto it = users_.begin(); it != users_.end(); ++it) {
    if (it->second.id != id) continue;
    if (it->second.online) {
      Write(s, Simple(kDupLogin, 0));
      s->sock->disconnectFromHost();
      return;
    }
    int gone = it->first;  // a lost connection of the same ID: that user leaves
    users_.erase(it);
    Broadcast(Simple(kUserOut, uint16_t(gone)));
    break;
  }
  int index_new = 1;
  while (users_.count(index_new)) ++index_new;
  if (index_new >= capacity_) {
    s->sock->disconnectFromHost();
    return;
  }
  User u;
  u.index = index_new;
  u.conn_no = next_conn_++;
  u.invite = uint8_t(p[4]);
  u.record = uint8_t(p[5]);
  u.level = uint8_t(p[6]);
  u.id = id;
  u.nick = View(p).Text(28, 10);
  u.room = 0;
  u.online = true;
  users_[u.index] = u;
  s->user = u.index;
  Write(s, LoginOk(uint16_t(u.index), u.conn_no, uint16_t(capacity_)));
  SendRoomList(s);
  Broadcast(UserInfo(kUserIn, Wire(u)), u.index);
}

void LobbyServer::Handle(Session* s, const std::string& p) {
  uint16_t code = View(p).U16(0);
  if (code == kCheckLogin && p.size() == 38) {
    s->check = true;
    int answer = check_answer;
    if (answer == kNoAnswer) return;
    if (answer < 0) {
      auto it = users_.find(View(p).U16(10));
      if (it == users_.end() || it->second.conn_no != View(p).U16(12))
        answer = 1;
      else
        answer = it->second.online ? 0 : 2;
    }
    Write(s, Simple(kCheckResult, uint16_t(answer)));
    return;
  }
  if (silent) return;
  if ((code == kLogin || code == kRelogin) && p.size() == 38) {
    if (s->user < 0) Login(s, p, code == kRelogin);
    return;
  }
  if (s->user < 0 || !users_.count(s->user)) return;
  User& me = users_[s->user];
  switch (code) {
    case kLogout: {
      int gone = me.index;
      users_.erase(gone);
      s->user = -1;
      Broadcast(Simple(kUserOut, uint16_t(gone)));
      break;  // the client closes the connection itself
    }
    case kChat:
    case kNotice: {
      if (p.size() < 6) break;
      // The server names the sender, whatever the client wrote there.
      if (code == kNotice)
        Broadcast(Text(code, uint16_t(me.index), p.substr(6)));
      else
        ToRoom(me.room, Text(code, uint16_t(me.index), p.substr(6)));
      break;
    }
    case kUserMsg: {
      if (p.size() < 12) break;
      View v(p);
      std::string text = p.substr(11, p.size() - 12);  // without the closing zero
      SendTo(v.U16(4), UserMsg(v.U16(4), v.U16(6), uint16_t(me.index), v.U8(10), text));
      break;
    }
    case kRoomJoin: {
      if (p.size() != 8) break;
      int room = View(p).U16(6);
      if (room != 0 && (!rooms_.count(room) || Members(room) == 0)) break;
      MoveTo(me, room);
      break;
    }
    case kProfile: {
      if (p.size() != 14) break;
      View v(p);
      me.invite = v.U8(8);
      me.record = v.U8(9);
      me.level = v.U8(10);
      Broadcast(Profile(uint16_t(me.index), me.conn_no, me.invite, me.record, me.level));
      break;
    }
    case kRoomTitle: {
      // Only the owner of the room the user is in may rename it.
      if (p.size() != 60 || me.room == 0 || !rooms_.count(me.room) || rooms_[me.room].owner != me.index) break;
      rooms_[me.room].title = View(p).Text(28, 31);
      Broadcast(RoomRecord(kRoomTitle, me.room));
      break;
    }
    case kGameStart: {
      if (p.size() != 8) break;
      View v(p);
      auto a = users_.find(v.U16(4)), b = users_.find(v.U16(6));
      // Both players must be in the sender's room, and the sender one of them.
      if (a == users_.end() || b == users_.end() || a->second.room != me.room || b->second.room != me.room) break;
      if (a->first != me.index && b->first != me.index) break;
      a->second.play = b->second.play = 190;
      RoomGameStarted(me.room, a->first, b->first);
      Broadcast(Pair(kGameStart, uint16_t(a->first), uint16_t(b->first)));
      break;
    }
    case kGameEnd:
    case kReviewStart:
    case kReviewEnd:
      if (p.size() != 6) break;
      me.play = code == kReviewStart ? 180 : 10;
      if (code == kGameEnd) RoomGameEnded(me.index);
      Broadcast(Simple(code, uint16_t(me.index)));  // always about the sender
      break;
    case kRoomCreate: {
      if (p.size() != 60) break;
      OpenRoom(me, View(p).U16(6), View(p).Text(28, 31));
      break;
    }
    case kInviteGame:
    case kInviteRoom: {
      // The server fills in the inviter; the invitee must be online elsewhere.
      if (p.size() != 14) break;
      Invite(me, View(p).U16(8), code);
      // The inviter hears that the invitation went out.
      if (auto sent = invitations_.find(View(p).U16(8)); sent != invitations_.end() && sent->second.inviter == me.index)
        Write(s, Simple(kSentNotice, code == kInviteGame ? 11010 : 12010));
      break;
    }
    case kAcceptRoom:
    case kAcceptGame:
    case kRefuseRoom:
    case kRefuseGame: {
      // Only the invitee of a pending invitation answers it, once.
      auto pending = invitations_.find(me.index);
      if (pending == invitations_.end()) break;
      const Invitation inv = pending->second;
      const bool room_kind = code == kAcceptRoom || code == kRefuseRoom;
      if (room_kind != (inv.code == kInviteRoom)) break;
      if (p.size() != (code == kAcceptRoom || code == kAcceptGame ? 14u : 42u)) break;
      invitations_.erase(pending);
      auto inviter = users_.find(inv.inviter);
      if (inviter == users_.end()) break;
      if (code == kRefuseRoom || code == kRefuseGame) {
        SendTo(inv.inviter, Refusal(code, uint16_t(me.index), uint16_t(inv.inviter), inviter->second.conn_no,
                                    View(p).Text(10, 32)));
      } else if (code == kAcceptRoom) {
        if (!rooms_.count(inv.room) || Members(inv.room) == 0) break;
        MoveTo(me, inv.room);
      } else {
        int r = 1;
        while (r < capacity_ && rooms_.count(r) && Members(r) > 0) ++r;
        if (r >= capacity_) break;
        const int from_a = inviter->second.room, from_b = me.room;
        const std::string title = inviter->second.nick + " vs " + me.nick;
        rooms_[r] = Room{10, inv.inviter, title};  // two nicknames of at most 10 bytes fit
        inviter->second.room = r;
        me.room = r;
        for (int from : {from_a, from_b})
          if (from != 0 && from != r && rooms_.count(from) && Members(from) == 0) rooms_.erase(from);
        Broadcast(PairRoom(uint16_t(r), uint16_t(inv.inviter), uint16_t(me.index), title));
        SendTo(inv.inviter, Simple(kInviteAsk, uint16_t(me.index)));
      }
      break;
    }
    case kGameRequest: {
      // To a member of the sender's room; the whole room sees it, the requester too.
      if (p.size() != 8) break;
      auto target = users_.find(View(p).U16(6));
      if (target == users_.end() || target->second.room != me.room || target->first == me.index) break;
      ToRoom(me.room, Pair(kGameRequest, uint16_t(me.index), uint16_t(target->first)));
      break;
    }
    case kRequestCancel:
    case kRequestRefuse:
      if (p.size() != 6) break;
      ToRoom(me.room, Simple(code, uint16_t(me.index)));
      break;
    default:
      break;
  }
}

void LobbyServer::Invite(const User& from, int invitee, uint16_t code) {
  auto it = users_.find(invitee);
  if (it == users_.end() || !it->second.online || invitee == from.index) return;
  if (code == kInviteRoom && from.room == 0) return;
  invitations_[invitee] = Invitation{code, from.index, from.room};
  SendTo(invitee, testsrv::Invite(code, uint16_t(from.index), from.conn_no, uint16_t(invitee), it->second.conn_no,
                                  uint16_t(from.room)));
}

void LobbyServer::ScriptedInvite(int user, int invitee, bool toRoom) {
  auto it = users_.find(user);
  if (it != users_.end()) Invite(it->second, invitee, toRoom ? kInviteRoom : kInviteGame);
}

void LobbyServer::MoveTo(User& u, int room) {
  int from = u.room;
  u.room = room;
  if (from != 0 && from != room && Members(from) == 0) rooms_.erase(from);
  Broadcast(Pair(kUserMove, uint16_t(u.index), uint16_t(room)));
}

int LobbyServer::OpenRoom(User& u, int state, const std::string& title) {
  int r = 1;
  while (r < capacity_ && rooms_.count(r) && Members(r) > 0) ++r;
  if (r >= capacity_) return -1;
  int from = u.room;
  rooms_[r] = Room{state, u.index, title.substr(0, 31)};
  u.room = r;
  if (from != 0 && from != r && Members(from) == 0) rooms_.erase(from);
  Broadcast(RoomRecord(kRoomOpened, r));
  return r;
}

int LobbyServer::AddScriptedUser(const std::string& id, const std::string& nick, uint8_t level, uint8_t invite) {
  int index = 1;
  while (users_.count(index)) ++index;
  if (index >= capacity_) return -1;
  User u;
  u.index = index;
  u.conn_no = next_conn_++;
  u.id = id.substr(0, 8);
  u.nick = nick.substr(0, 10);
  u.level = level;
  u.invite = invite;
  u.room = 0;
  u.online = true;
  users_[index] = u;
  Broadcast(UserInfo(kUserIn, Wire(u)));
  return index;
}

void LobbyServer::ScriptedChat(int user, const std::string& text) {
  auto it = users_.find(user);
  if (it == users_.end()) return;
  const User& u = it->second;
  std::string level = u.level <= 17 ? std::to_string(18 - u.level) + "K" : std::to_string(u.level - 17) + "D";
  ScriptedRawChat(user, u.nick + " [" + level + "] : " + text);
}

void LobbyServer::ScriptedRawChat(int user, const std::string& text) {
  auto it = users_.find(user);
  if (it != users_.end()) ToRoom(it->second.room, Text(kChat, uint16_t(user), text));
}

void LobbyServer::ScriptedNotice(int user, const std::string& text) {
  if (users_.count(user)) Broadcast(Text(kNotice, uint16_t(user), text));
}

void LobbyServer::ScriptedUserMessage(int user, int target, uint8_t kind, const std::string& text) {
  auto t = users_.find(target);
  if (!users_.count(user) || t == users_.end()) return;
  SendTo(target, UserMsg(uint16_t(target), t->second.conn_no, uint16_t(user), kind, text));
}

void LobbyServer::ScriptedMove(int user, int room) {
  auto it = users_.find(user);
  if (it == users_.end() || (room != 0 && (!rooms_.count(room) || Members(room) == 0))) return;
  MoveTo(it->second, room);
}

int LobbyServer::ScriptedOpenRoom(int user, const std::string& title, int state) {
  auto it = users_.find(user);
  return it == users_.end() ? -1 : OpenRoom(it->second, state, title);
}

void LobbyServer::ScriptedLeave(int user) {
  if (!users_.count(user)) return;
  int room = users_[user].room;
  users_.erase(user);
  if (room != 0 && Members(room) == 0) rooms_.erase(room);
  Broadcast(Simple(kUserOut, uint16_t(user)));
}

void LobbyServer::ScriptedGameStart(int a, int b) {
  auto ua = users_.find(a), ub = users_.find(b);
  if (ua == users_.end() || ub == users_.end() || ua->second.room != ub->second.room) return;
  ua->second.play = ub->second.play = 190;
  RoomGameStarted(ua->second.room, a, b);
  Broadcast(Pair(kGameStart, uint16_t(a), uint16_t(b)));
}

void LobbyServer::ScriptedGameEnd(int user) {
  if (!users_.count(user)) return;
  users_[user].play = 10;
  RoomGameEnded(user);
  Broadcast(Simple(kGameEnd, uint16_t(user)));
}

// The room keeps its game, as the real server does, so that users who log in
// or look at the list later see it.
void LobbyServer::RoomGameStarted(int room, int a, int b) {
  auto it = rooms_.find(room);
  if (room == 0 || it == rooms_.end() || it->second.state >= 150) return;
  it->second.state = 150;
  it->second.player1 = a;
  it->second.player2 = b;
}

void LobbyServer::RoomGameEnded(int user) {
  auto u = users_.find(user);
  if (u == users_.end()) return;
  auto it = rooms_.find(u->second.room);
  if (it == rooms_.end() || it->second.state != 150) return;
  it->second.state = 10;
  it->second.player1 = it->second.player2 = -1;
}

void LobbyServer::ScriptedReview(int user, bool start) {
  if (!users_.count(user)) return;
  users_[user].play = start ? 180 : 10;
  Broadcast(Simple(start ? kReviewStart : kReviewEnd, uint16_t(user)));
}

void LobbyServer::FillUsers(int n) {
  for (int i = 0; i < n; ++i) {
    std::string id = "bot" + std::to_string(i + 1);
    int u = AddScriptedUser(id, "Bot" + std::to_string(i + 1), uint8_t((i * 7) % 36), i % 5 == 4 ? 10 : 20);
    if (u < 0) return;
    // Every fourth opens a room; the next two join it.
    if (i % 4 == 0)
      ScriptedOpenRoom(u, "room of " + id);
    else if (i % 4 != 3 && users_.count(u - (i % 4)))
      ScriptedMove(u, users_[u - (i % 4)].room);
  }
}

}  // namespace testsrv
