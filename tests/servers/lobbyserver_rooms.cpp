// The lobby test server's rooms and users: who is where, who leaves, the
// invitations waiting for their answers, and the scripted users.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>

#include "tests/servers/gswire.h"
#include "tests/servers/lobbycodes.h"
#include "tests/servers/lobbyserver.h"

namespace testsrv {

using namespace lobby;

namespace {
// An invitee who never answers must not make the list grow without end.
constexpr size_t kMaxPendingPerInvitee = 64;
}  // namespace

// Takes the user out of its current room and puts it in room, where -1 is nowhere and 0 is the
// lobby. A room other than the lobby that loses its last member is erased; otherwise, while its
// state is below 190, ownership passes on, and a game at state 150 that loses a player ends.
// Example: members {3, 5, 7} with owner 5; when 5 leaves, erase leaves pos on 7, so 7 owns. Had 7
// owned and left, next stays -1 and 3, the front, owns.
void LobbyServer::Place(User& u, int room) {
  const int from = u.room;
  // Without this return the user would be erased and pushed back at the end, which reorders the
  // members and passes ownership away.
  if (from == room) return;
  if (auto it = rooms_.find(from); it != rooms_.end()) {
    Room& rm = it->second;
    int next = -1;
    if (auto pos = std::find(rm.members.begin(), rm.members.end(), u.index); pos != rm.members.end()) {
      pos = rm.members.erase(pos);
      if (pos != rm.members.end()) next = *pos;
    }
    // The lobby stays in the map even when empty. Any other room goes with its last member and is
    // not touched after the erase.
    if (from != 0 && rm.members.empty()) {
      rooms_.erase(it);
    } else if (from != 0) {
      // As the clients' models do: the owner's place passes to the one who came
      // in after it (or the first), and a game ends when a player goes.
      if (rm.state < 190 && rm.owner == u.index) rm.owner = next >= 0 ? next : rm.members.front();
      if (rm.state == 150 && (rm.player1 == u.index || rm.player2 == u.index)) {
        // Both players drop from play 190 back to 10, not only the one leaving.
        for (int player : {rm.player1, rm.player2})
          if (auto p = users_.find(player); p != users_.end() && p->second.play == 190) p->second.play = 10;
        rm.state = 10;
        rm.player1 = rm.player2 = -1;
      }
    }
  }
  // Set before the -1 return, so a user being removed ends with room -1.
  u.room = room;
  if (room < 0) return;
  // operator[] makes a default room when none has this number. ScriptedMove and Answer check that
  // the room exists before they move a user.
  Room& to = rooms_[room];
  to.members.push_back(u.index);
  if (room == 0) u.play = 10;
  if (room > 0 && to.state == 190 && to.owner == u.index) u.play = 200;  // the host, as the clients count it
}

// Place runs while the record is still in users_, because the erase after it destroys u. Session
// links and invitations naming the user are cleared before the others are told.
void LobbyServer::Leave(int user) {
  auto it = users_.find(user);
  if (it == users_.end()) return;
  Place(it->second, -1);
  users_.erase(it);
  for (auto& s : sessions_)
    if (s->user == user) s->user = -1;
  invitations_.erase(std::remove_if(invitations_.begin(), invitations_.end(),
                                    [user](const Invitation& i) { return i.inviter == user || i.invitee == user; }),
                     invitations_.end());
  Broadcast(Simple(kUserOut, uint16_t(user)));
}

// The user keeps its room and its invitations; only ExpireOlder, through Leave, removes it.
// Without a clock the loss is stamped at tick 0.
void LobbyServer::MarkLost(int user) {
  auto it = users_.find(user);
  if (it == users_.end()) return;
  it->second.online = false;
  it->second.lost_at = clock_ ? clock_->NowTick() : 0;
}

void LobbyServer::ExpireLost() { ExpireOlder(-1); }

// Users already offline are stamped with now, so each gets the full ms from this call rather than
// from a stamp of 0 taken without a clock. The timer checks every tenth of the limit, held to
// 1..1000 ms: 30000 gives 1000, and 5 gives 0 and so 1.
void LobbyServer::ExpireAfter(int ms, platform::Clock& clock) {
  clock_ = &clock;
  lost_limit_ = ms;
  for (auto& [i, u] : users_)
    if (!u.online) u.lost_at = clock.NowTick();
  expiry_ = clock.CreateTimer();
  expiry_->SetInterval(std::clamp(ms / 10, 1, 1000));
  expiry_->OnTimer = [this] { ExpireOlder(lost_limit_); };
  expiry_->SetEnabled(true);
}

// ms < 0: every lost user, however short the loss.
void LobbyServer::ExpireOlder(int64_t ms) {
  const int64_t now = clock_ ? clock_->NowTick() : 0;
  std::vector<int> lost;
  for (auto& [i, u] : users_)
    if (!u.online && (ms < 0 || platform::TickSpan(u.lost_at, now) >= ms)) lost.push_back(i);
  for (int i : lost) Leave(i);
}

// A peer whose network went away without a close is found out by the
// system's probes within a minute, and its connection then counts as lost.
void LobbyServer::KeepProbing(int fd) {
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  const int idle = 20, interval = 5, probes = 4;
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
}

// Refuses an unknown or offline invitee, an invitation to oneself, and a room invitation from the
// lobby. The inviter's room is stored now, so an accepted room invitation leads there even if the
// inviter has moved since.
bool LobbyServer::Invite(const User& from, int invitee, uint16_t code) {
  auto it = users_.find(invitee);
  if (it == users_.end() || !it->second.online || invitee == from.index) return false;
  if (code == kInviteRoom && from.room == 0) return false;
  size_t waiting = 0;
  for (const Invitation& i : invitations_) waiting += i.invitee == invitee;
  // At the limit the invitee's oldest invitation, the first in the vector, is dropped, so no
  // invitee holds more than 64.
  if (waiting >= kMaxPendingPerInvitee)
    invitations_.erase(std::find_if(invitations_.begin(), invitations_.end(),
                                    [invitee](const Invitation& i) { return i.invitee == invitee; }));
  invitations_.push_back(Invitation{code, from.index, invitee, from.room});
  SendTo(invitee, testsrv::Invite(code, uint16_t(from.index), from.conn_no, uint16_t(invitee), it->second.conn_no,
                                  uint16_t(from.room)));
  return true;
}

// Only the invitee answers, and only an invitation of the inviter the answer
// names (the invitation's own fields, sent back), once.
void LobbyServer::Answer(User& me, const std::string& p, uint16_t code) {
  const bool accept = code == kAcceptRoom || code == kAcceptGame;
  const bool room_kind = code == kAcceptRoom || code == kRefuseRoom;
  // An acceptance is 14 bytes and a refusal 42; any other size is dropped without a reply.
  if (p.size() != (accept ? 14u : 42u)) return;
  const int named = View(p).U16(accept ? 4 : 6);
  auto pending = std::find_if(invitations_.begin(), invitations_.end(), [&](const Invitation& i) {
    // A room answer matches only a room invitation, and a game answer only a game invitation.
    return i.invitee == me.index && i.inviter == named && (i.code == kInviteRoom) == room_kind;
  });
  if (pending == invitations_.end()) return;
  // Copied because the erase on the next line invalidates the iterator.
  const Invitation inv = *pending;
  invitations_.erase(pending);
  auto inviter = users_.find(inv.inviter);
  if (inviter == users_.end()) return;
  if (!accept) {
    SendTo(inv.inviter,
           Refusal(code, uint16_t(me.index), uint16_t(inv.inviter), inviter->second.conn_no, View(p).Text(10, 32)));
  } else if (code == kAcceptRoom) {
    // The stored room must not be the lobby and must still have members; otherwise the acceptance
    // is used up with no move.
    if (inv.room != 0 && Members(inv.room) > 0) MoveTo(me, inv.room);
  } else {
    const int r = FreeRoom();
    // With no free room the invitation is already gone and neither user moves.
    if (r < 0) return;
    const std::string title = inviter->second.nick + " vs " + me.nick;  // two nicknames of at most 10 bytes fit
    // The new room starts at state 10 with the inviter as owner. Both users leave their old rooms
    // through Place, so those rooms pass ownership or end their games as usual.
    rooms_[r] = Room{10, inv.inviter, title, -1, -1, {}};
    Place(inviter->second, r);
    Place(me, r);
    Broadcast(PairRoom(uint16_t(r), uint16_t(inv.inviter), uint16_t(me.index), title));
    SendTo(inv.inviter, Simple(kInviteAsk, uint16_t(me.index)));
  }
}

void LobbyServer::ScriptedInvite(int user, int invitee, bool toRoom) {
  auto it = users_.find(user);
  if (it != users_.end()) Invite(it->second, invitee, toRoom ? kInviteRoom : kInviteGame);
}

void LobbyServer::MoveTo(User& u, int room) {
  Place(u, room);
  Broadcast(Pair(kUserMove, uint16_t(u.index), uint16_t(room)));
}

// Walks the sorted keys above 0 while they run 1, 2, 3... and returns the first gap: with rooms
// {0, 1, 2, 4}, r climbs to 3 and stops at 4. A number at or past capacity_ gives -1.
int LobbyServer::FreeRoom() const {
  int r = 1;
  for (auto it = rooms_.upper_bound(0); it != rooms_.end() && it->first == r; ++it) ++r;
  return r < capacity_ ? r : -1;
}

int LobbyServer::OpenRoom(User& u, int state, const std::string& title) {
  const int r = FreeRoom();
  if (r < 0) return -1;
  // The title is cut to 31 bytes. The owner is placed before the broadcast, so the record shows it
  // inside.
  rooms_[r] = Room{state, u.index, title.substr(0, 31), -1, -1, {}};
  Place(u, r);
  Broadcast(RoomRecord(kRoomOpened, r));
  return r;
}

int LobbyServer::AddScriptedUser(const std::string& id, const std::string& nick, uint8_t level, uint8_t invite) {
  // Takes the lowest unused index from 1, so index 0 is never given.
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
  // Starting at -1 rather than 0 makes Place(in, 0) below add the user to the lobby instead of
  // returning early.
  u.room = -1;
  u.online = true;
  u.scripted = true;
  User& in = users_[index] = u;
  Place(in, 0);
  Broadcast(UserInfo(kUserIn, Wire(in)));
  return index;
}

void LobbyServer::ScriptedChat(int user, const std::string& text) {
  auto it = users_.find(user);
  if (it == users_.end()) return;
  const User& u = it->second;
  // Level to rank: 0 gives 18K, 17 gives 1K, 18 gives 1D and 20 gives 3D.
  std::string level = u.level <= 17 ? std::to_string(18 - u.level) + "K" : std::to_string(u.level - 17) + "D";
  ScriptedRawChat(user, u.nick + " [" + level + "] : " + text);
}

void LobbyServer::ScriptedRawChat(int user, const std::string& text) {
  auto it = users_.find(user);
  // Only members of the user's room get the chat.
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
  // The target must be the lobby or an existing room with members, so a scripted move never makes
  // a room through Place.
  if (it == users_.end() || (room != 0 && (!rooms_.count(room) || Members(room) == 0))) return;
  MoveTo(it->second, room);
}

int LobbyServer::ScriptedOpenRoom(int user, const std::string& title, int state) {
  auto it = users_.find(user);
  return it == users_.end() ? -1 : OpenRoom(it->second, state, title);
}

void LobbyServer::ScriptedLeave(int user) { Leave(user); }

void LobbyServer::ScriptedGameStart(int a, int b) {
  auto ua = users_.find(a), ub = users_.find(b);
  // Both users must share a room. In the lobby their plays still change, but RoomGameStarted
  // leaves the lobby alone.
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
  // A room already at state 150 or above keeps its players, so a second start does not overwrite
  // them.
  if (room == 0 || it == rooms_.end() || it->second.state >= 150) return;
  it->second.state = 150;
  it->second.player1 = a;
  it->second.player2 = b;
}

// Ends the game of whatever room the user is in, if that room is at state 150, whether or not the
// user is one of its players.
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

// On an empty server with n = 4: bot1 gets index 1 and opens room 1, bot2 and bot3 move to the
// room of user 1 (u - i % 4 is 1 for both), and bot4 stays in the lobby.
void LobbyServer::FillUsers(int n) {
  for (int i = 0; i < n; ++i) {
    std::string id = "bot" + std::to_string(i + 1);
    // Levels run (i × 7) mod 36, and every fifth bot gets invite 10 while the rest get 20.
    int u = AddScriptedUser(id, "Bot" + std::to_string(i + 1), uint8_t((i * 7) % 36), i % 5 == 4 ? 10 : 20);
    // Stops at the first bot that finds no free index.
    if (u < 0) return;
    // Every fourth opens a room; the next two join it.
    if (i % 4 == 0)
      ScriptedOpenRoom(u, "room of " + id);
    else if (i % 4 != 3 && users_.count(u - (i % 4)))
      ScriptedMove(u, users_[u - (i % 4)].room);
  }
}


}  // namespace testsrv
