#include "tests/servers/lobbyserver.h"

#include <QHostAddress>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <set>

#include "platform/codec.h"
#include "tests/servers/gswire.h"
#include "tests/servers/lobbycodes.h"
#include "tests/servers/socketidle.h"

namespace testsrv {

using namespace lobby;

LobbyServer::LobbyServer(int capacity, QObject* parent) : QObject(parent), capacity_(capacity) {
  server_.Take = [this](qintptr fd) { Accept(int(fd)); };
  rooms_[0] = Room{110, -1, platform::Utf8ToCp949("Bax바둑 대기실"), -1, -1, {}};
}

LobbyServer::~LobbyServer() {
  for (auto& s : sessions_)
    if (s->fd >= 0) ::close(s->fd);
}

bool LobbyServer::Listen(uint16_t port) {
  if (!server_.listen(QHostAddress::LocalHost, port)) return false;
  port_ = server_.serverPort();
  return true;
}

void LobbyServer::Stop() {
  server_.close();
  for (auto& s : sessions_) {
    if (s->fd < 0) continue;
    if (s->user >= 0 && !s->check) MarkLost(s->user);
    s->user = -1;
    Close(s.get());
  }
  sessions_.clear();
}

int LobbyServer::Connections() const {
  int n = 0;
  for (auto& s : sessions_)
    if (s->fd >= 0) ++n;
  return n;
}

const LobbyServer::User* LobbyServer::FindUser(const std::string& id) const {
  for (auto& [i, u] : users_)
    if (u.id == id) return &u;
  return nullptr;
}

void LobbyServer::Accept(int fd) {
  // The sessions of closed connections go here, where none of them is being read
  // (a running server sees a check connection every few seconds per client).
  sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(), [](const auto& s) { return s->fd < 0; }),
                  sessions_.end());
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // small packets leave at once
  KeepProbing(fd);
  auto s = std::make_unique<Session>();
  Session* raw = s.get();
  raw->fd = fd;
  raw->reader = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  raw->writer = new QSocketNotifier(fd, QSocketNotifier::Write, this);
  raw->writer->setEnabled(false);
  connect(raw->reader, &QSocketNotifier::activated, this, [this, raw] { Read(raw); });
  connect(raw->writer, &QSocketNotifier::activated, this, [this, raw] { Flush(raw); });
  sessions_.push_back(std::move(s));
  Write(raw, Hello());
}

void LobbyServer::Write(Session* s, const std::string& bytes) {
  if (!s || s->fd < 0 || s->closing) return;
  if (qint64(s->out.size()) > kQueueLimit + s->burst) {
    Drop(s);
    return;
  }
  // Sent when the system can take it, small packets written meanwhile
  // together; a queue that grows goes at once, so that what waits here is
  // only what the client has not taken.
  s->out += bytes;
  s->writer->setEnabled(true);
  if (s->out.size() >= kSendAtOnce) Flush(s);
}

void LobbyServer::Flush(Session* s) {
  while (s->fd >= 0 && !s->out.empty()) {
    const ssize_t n = ::send(s->fd, s->out.data(), s->out.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the writer stays on
    if (n <= 0) {
      Gone(s);
      return;
    }
    s->out.erase(0, size_t(n));
  }
  if (s->fd < 0) return;
  s->writer->setEnabled(false);
  std::string().swap(s->out);  // a big burst's room goes back
  if (s->closing) Close(s);
}

void LobbyServer::CloseAfterFlush(Session* s) {
  if (s->fd < 0) return;
  s->closing = true;
  if (s->out.empty()) Close(s);
}

void LobbyServer::Close(Session* s) {
  if (s->fd < 0) return;
  for (QSocketNotifier* n : {s->reader, s->writer}) {
    n->setEnabled(false);
    n->deleteLater();  // it may be the one whose signal runs now
  }
  s->reader = s->writer = nullptr;
  ::close(s->fd);
  s->fd = -1;
  std::string().swap(s->out);
}

// What it has not taken is thrown away with it; the server's other users hear
// of its user only once the server gives up on it, as after any loss.
void LobbyServer::Drop(Session* s) {
  ++dropped_;
  if (s->user >= 0 && !s->check) MarkLost(s->user);
  s->user = -1;
  Close(s);
}

LobbyServer::Session* LobbyServer::SessionOf(int user) {
  for (auto& s : sessions_)
    if (s->fd >= 0 && !s->check && s->user == user) return s.get();
  return nullptr;
}

void LobbyServer::SendTo(int user, const std::string& bytes) {
  if (Session* s = SessionOf(user)) {
    Write(s, bytes);
    return;
  }
  auto it = users_.find(user);
  if (it != users_.end() && it->second.scripted && OnScriptedPacket) OnScriptedPacket(user, bytes);
}

void LobbyServer::DropUser(int user) {
  if (Session* s = SessionOf(user)) {
    MarkLost(user);
    s->user = -1;
    CloseAfterFlush(s);
  }
}

bool LobbyServer::Idle() const {
  if (!ListenerIdle(server_)) return false;
  for (auto& s : sessions_)
    if (s->fd >= 0 && (!s->out.empty() || !DescriptorIdle(s->fd))) return false;
  return true;
}

void LobbyServer::Gone(Session* s) {
  if (s->user >= 0 && !s->check) MarkLost(s->user);
  s->user = -1;
  Close(s);
}

void LobbyServer::Read(Session* s) {
  if (s->fd < 0) return;
  char in[16384];
  bool ended = false;
  for (;;) {
    const ssize_t n = ::recv(s->fd, in, sizeof in, 0);
    if (n > 0) {
      s->buf.append(in, size_t(n));
      if (size_t(n) < sizeof in) break;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    break;
  }
  while (s->buf.size() >= 6) {
    size_t len = View(s->buf).Length();
    if (len < 6 || len > 2060) {  // a stream that cannot be followed any more
      Gone(s);
      return;
    }
    if (s->buf.size() < len) break;
    std::string p = s->buf.substr(0, len);
    s->buf.erase(0, len);
    if (keep_log) {
      s->received.push_back(p);
      log.push_back(p);
    }
    Handle(s, p);
    if (OnPacket) OnPacket(View(p).Code());
    if (s->fd < 0) return;
  }
  // What came before the close was handled first, as a socket reads it.
  if (ended) Gone(s);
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
  auto it = rooms_.find(room);
  return it == rooms_.end() ? 0 : int(it->second.members.size());
}

std::string LobbyServer::RoomRecord(uint16_t code, int room, int members) const {
  const Room& rm = rooms_.at(room);
  testsrv::Room w;
  w.room = uint16_t(room);
  w.state = uint16_t(rm.state);
  w.owner = rm.owner;
  w.player1 = rm.player1;
  w.player2 = rm.player2;
  w.members = members < 0 ? Members(room) : members;
  w.title = rm.title.substr(0, 31);
  return RoomInfo(code, w);
}

// One member list holds at most 50 users. The client itself is always in its
// room's list (it takes no arrival of its own); the busy members (players, a
// reviewer, a host) come next, since an arrival starts idle in the waiting
// room; the users past the list come as arrivals, which the client puts into
// the waiting room, and, for another room, as a move there. The room's record
// counts only the listed members: each arrival and move counts itself in. A
// busy member that still did not fit is told busy again after its move.
void LobbyServer::SendRoomList(Session* s, int self) {
  constexpr size_t kListed = 50;
  // Written as one burst, so that the queue limit never cuts a list short.
  std::string out = Simple(kRoomsBegin);
  for (auto& [r, rm] : rooms_) {
    if (r != 0 && rm.members.empty()) continue;
    std::set<int> taken;
    auto take = [&](auto&& wanted) {
      for (int i : rm.members)
        if (taken.size() < kListed && !taken.count(i) && wanted(users_.at(i))) taken.insert(i);
    };
    take([&](const User& u) { return u.index == self; });
    take([](const User& u) { return u.play > 140; });
    take([](const User&) { return true; });
    std::vector<int> listed, rest;
    for (int i : rm.members) (taken.count(i) ? listed : rest).push_back(i);
    out += RoomRecord(kRoomEntry, r, int(listed.size()));
    std::vector<testsrv::User> members;
    for (int i : listed) members.push_back(Wire(users_.at(i)));
    out += RoomMembers(uint16_t(r), members);
    for (int i : rest) {
      const User& u = users_.at(i);
      out += UserInfo(kUserIn, Wire(u));
      if (r == 0) continue;
      out += Pair(kUserMove, uint16_t(i), uint16_t(r));
      if (u.play == 180) out += Simple(kReviewStart, uint16_t(i));
      if (u.play == 190) out += Pair(kGameStart, uint16_t(i), uint16_t(i));
    }
  }
  out += Simple(kRoomsEnd);
  Write(s, out);
  s->burst = std::max(s->burst, qint64(out.size()));
}

void LobbyServer::Broadcast(const std::string& bytes, int except) {
  for (auto& s : sessions_)
    if (s->fd >= 0 && !s->check && s->user >= 0 && s->user != except) Write(s.get(), bytes);
}

void LobbyServer::ToRoom(int room, const std::string& bytes) {
  for (auto& s : sessions_)
    if (s->fd >= 0 && !s->check && s->user >= 0 && users_.count(s->user) && users_[s->user].room == room) Write(s.get(), bytes);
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
        Close(old);
      }
      u.online = true;
      s->user = u.index;
      Write(s, LoginOk(uint16_t(u.index), u.conn_no, uint16_t(capacity_)));
      SendRoomList(s, u.index);
      return;
    }
  }
  for (auto it = users_.begin(); it != users_.end(); ++it) {
    if (it->second.id != id) continue;
    if (it->second.online) {
      Write(s, Simple(kDupLogin, 0));
      CloseAfterFlush(s);
      return;
    }
    Leave(it->first);  // a lost connection of the same ID: that user leaves
    break;
  }
  int index_new = 1;
  while (users_.count(index_new)) ++index_new;
  if (index_new >= capacity_) {  // full: sent away, and the client says so
    Write(s, Simple(kKick, 0));
    CloseAfterFlush(s);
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
  u.room = -1;
  u.online = true;
  User& in = users_[u.index] = u;
  Place(in, 0);
  s->user = in.index;
  Write(s, LoginOk(uint16_t(in.index), in.conn_no, uint16_t(capacity_)));
  SendRoomList(s, in.index);
  Broadcast(UserInfo(kUserIn, Wire(in)), in.index);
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
      const int gone = me.index;
      s->user = -1;
      Leave(gone);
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
    case kInviteRoom:
      // The server fills in the inviter; the invitee must be online elsewhere.
      // The inviter hears that the invitation went out.
      if (p.size() == 14 && Invite(me, View(p).U16(8), code))
        Write(s, Simple(kSentNotice, code == kInviteGame ? 11010 : 12010));
      break;
    case kAcceptRoom:
    case kAcceptGame:
    case kRefuseRoom:
    case kRefuseGame:
      Answer(me, p, code);
      break;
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

}  // namespace testsrv
