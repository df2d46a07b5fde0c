#include "tests/servers/lobbyserver.h"

#include <QHostAddress>

#include "platform/codec.h"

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
  kUserOut = 50000,
};

void Put16(std::string& s, size_t at, uint16_t v) {
  s[at] = char(v & 0xFF);
  s[at + 1] = char(v >> 8);
}
void Put32(std::string& s, size_t at, int32_t v) {
  uint32_t u = uint32_t(v);
  for (int i = 0; i < 4; ++i) s[at + i] = char((u >> (8 * i)) & 0xFF);
}
uint16_t Get16(const std::string& s, size_t at) {
  return uint16_t(uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8));
}
std::string Text(const std::string& s, size_t at, size_t width) {
  std::string t = s.substr(at, width);
  size_t z = t.find('\0');
  return z == std::string::npos ? t : t.substr(0, z);
}
std::string Blank(uint16_t code, size_t len) {
  std::string s(len, '\0');
  Put16(s, 0, code);
  Put16(s, 2, uint16_t(len));
  return s;
}

}  // namespace

std::string Packet6(uint16_t code, uint16_t param) {
  std::string s = Blank(code, 6);
  Put16(s, 4, param);
  return s;
}

std::string PacketPair(uint16_t code, uint16_t a, uint16_t b) {
  std::string s = Blank(code, 8);
  Put16(s, 4, a);
  Put16(s, 6, b);
  return s;
}

std::string Field(const std::string& text, size_t width) {
  std::string f = text.substr(0, width);
  f.resize(width, '\0');
  return f;
}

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
    Session* raw = s.get();
    sessions_.push_back(std::move(s));
    connect(sock, &QTcpSocket::readyRead, this, [this, raw] { Read(raw); });
    connect(sock, &QTcpSocket::disconnected, this, [this, raw] { Gone(raw); });
    Write(raw, Packet6(kHello, 0));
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
    size_t len = Get16(s->buf, 2);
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
    if (OnPacket) OnPacket(Get16(p, 0));
    if (!s->sock) return;
  }
}

std::string LobbyServer::UserRecord(uint16_t code, const User& u) const {
  std::string r = Blank(code, 38);
  r[4] = char(u.invite);
  r[5] = char(u.record);
  r[6] = char(u.level);
  r[7] = char(u.play);
  Put16(r, 10, uint16_t(u.index));
  Put16(r, 12, u.conn_no);
  r.replace(20, 8, Field(u.id, 8));
  r.replace(28, 10, Field(u.nick, 10));
  return r;
}

int LobbyServer::Members(int room) const {
  int n = 0;
  for (auto& [i, u] : users_)
    if (u.room == room) ++n;
  return n;
}

std::string LobbyServer::RoomRecord(uint16_t code, int room) const {
  std::string r = Blank(code, 60);
  const Room& rm = rooms_.at(room);
  Put16(r, 4, uint16_t(room));
  Put16(r, 6, uint16_t(rm.state));
  Put32(r, 8, -1);
  Put32(r, 12, -1);
  Put32(r, 16, -1);
  Put32(r, 20, rm.owner);
  Put32(r, 24, Members(room));
  r.replace(28, 32, Field(rm.title.substr(0, 31), 32));
  return r;
}

void LobbyServer::SendRoomList(Session* s) {
  Write(s, Packet6(kRoomsBegin, 0));
  for (auto& [r, rm] : rooms_) {
    if (r != 0 && Members(r) == 0) continue;
    Write(s, RoomRecord(kRoomEntry, r));
    std::string list = Blank(kRoomMembers, 8);
    int count = 0;
    for (auto& [i, u] : users_) {
      if (u.room != r || count == 50) continue;
      std::string e(34, '\0');
      e[0] = char(u.invite);
      e[1] = char(u.record);
      e[2] = char(u.level);
      e[3] = char(u.play);
      Put16(e, 6, uint16_t(u.index));
      Put16(e, 8, u.conn_no);
      e.replace(16, 8, Field(u.id, 8));
      e.replace(24, 10, Field(u.nick, 10));
      list += e;
      ++count;
    }
    Put16(list, 2, uint16_t(list.size()));
    Put16(list, 4, uint16_t(r));
    Put16(list, 6, uint16_t(count));
    Write(s, list);
  }
  Write(s, Packet6(kRoomsEnd, 0));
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
  std::string id = Text(p, 20, 8);
  uint16_t index = Get16(p, 10), conn = Get16(p, 12);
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
      std::string ok = Blank(kLoginOk, 12);
      Put16(ok, 4, uint16_t(u.index));
      Put16(ok, 6, u.conn_no);
      Put16(ok, 8, uint16_t(capacity_));
      Write(s, ok);
      SendRoomList(s);
      return;
    }
  }
  for (auto it = users_.begin(); it != users_.end(); ++it) {
    if (it->second.id != id) continue;
    if (it->second.online) {
      Write(s, Packet6(kDupLogin, 0));
      s->sock->disconnectFromHost();
      return;
    }
    int gone = it->first;  // a lost connection of the same ID: that user leaves
    users_.erase(it);
    Broadcast(Packet6(kUserOut, uint16_t(gone)));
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
  u.nick = Text(p, 28, 10);
  u.room = 0;
  u.online = true;
  users_[u.index] = u;
  s->user = u.index;
  std::string ok = Blank(kLoginOk, 12);
  Put16(ok, 4, uint16_t(u.index));
  Put16(ok, 6, u.conn_no);
  Put16(ok, 8, uint16_t(capacity_));
  Write(s, ok);
  SendRoomList(s);
  Broadcast(UserRecord(kUserIn, u), u.index);
}

void LobbyServer::Handle(Session* s, const std::string& p) {
  uint16_t code = Get16(p, 0);
  if (code == kCheckLogin && p.size() == 38) {
    s->check = true;
    int answer = check_answer;
    if (answer == kNoAnswer) return;
    if (answer < 0) {
      auto it = users_.find(Get16(p, 10));
      if (it == users_.end() || it->second.conn_no != Get16(p, 12))
        answer = 1;
      else
        answer = it->second.online ? 0 : 2;
    }
    Write(s, Packet6(kCheckResult, uint16_t(answer)));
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
      Broadcast(Packet6(kUserOut, uint16_t(gone)));
      break;  // the client closes the connection itself
    }
    case kChat:
    case kNotice: {
      if (p.size() < 6) break;
      std::string out = p;
      Put16(out, 4, uint16_t(me.index));
      ToRoom(me.room, out);
      break;
    }
    case kUserMsg: {
      if (p.size() < 12) break;
      std::string out = p;
      Put16(out, 8, uint16_t(me.index));
      SendTo(Get16(p, 4), out);
      break;
    }
    case kRoomJoin: {
      if (p.size() != 8) break;
      int room = Get16(p, 6);
      if (room != 0 && (!rooms_.count(room) || Members(room) == 0)) break;
      int from = me.room;
      me.room = room;
      if (from != 0 && Members(from) == 0) rooms_.erase(from);
      Broadcast(PacketPair(kUserMove, uint16_t(me.index), uint16_t(room)));
      break;
    }
    case kRoomCreate: {
      if (p.size() != 60) break;
      int r = 1;
      while (r < capacity_ && rooms_.count(r) && Members(r) > 0) ++r;
      if (r >= capacity_) break;
      int from = me.room;
      rooms_[r] = Room{Get16(p, 6), me.index, Text(p, 28, 31)};
      me.room = r;
      if (from != 0 && from != r && Members(from) == 0) rooms_.erase(from);
      Broadcast(RoomRecord(kRoomOpened, r));
      break;
    }
    default:
      break;
  }
}

}  // namespace testsrv
