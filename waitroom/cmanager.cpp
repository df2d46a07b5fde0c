/*
 * Keeps the lobby's model of users and rooms. Users and rooms share one Links array: a user's own
 * index holds its place in a chain, and each room's Head holds the ends of a circular chain of its
 * members, so an empty room's head points at itself. Server records come in through AddUser,
 * OpenRoom, LoadRoom, LoadRoomMembers and the game and review calls, and changes are announced
 * through Raise on OnRoomChange, OnMemberChange and OnUserChange. Touch and TouchUser record what
 * changed so that ClearRooms undoes only that, and every chain walk stops after WalkLimit steps.
 */
#include "waitroom/cmanager.h"

#include <algorithm>
#include <cstring>

#include "engine/cp949.h"
#include "waitroom/lobbytext.h"

namespace bax {

TCManager* LobbyManager = nullptr;

// Level 0 gives "18K", 17 "1K", 18 "1D", 29 "12D" and 30 "1P"; with Pad a two-character text gets
// a leading blank, so 17 gives " 1K".
void GradeText(bool Pad, int Level, std::string& Text) {
  const long long n = Level;  // no level overflows the arithmetic
  if (n < 18)
    Text = std::to_string(18 - n) + "K";
  else if (n < 30)
    Text = std::to_string(n - 17) + "D";
  else
    Text = std::to_string(n - 29) + "P";
  if (Pad && Text.size() == 2) Text.insert(Text.begin(), ' ');
}

std::string GradeText(bool Pad, int Level) {
  std::string t;
  GradeText(Pad, Level, t);
  return t;
}

// The whole width is zero-filled before the text, cut by CutCp949 to that width, is copied in; a
// text that fills the width has no zero after it, which FieldText allows for by stopping at the
// width.
static void StrToField(std::string_view Text, char* Field, size_t Width) {
  std::memset(Field, 0, Width);
  std::string_view cut = CutCp949(Text, Width);
  std::memcpy(Field, cut.data(), cut.size());
}

void StrToField8(std::string_view Text, char* Field) { StrToField(Text, Field, 8); }
void StrToField10(std::string_view Text, char* Field) { StrToField(Text, Field, 10); }

std::string FieldText(const char* Field, size_t Width) {
  size_t n = 0;
  while (n < Width && Field[n] != 0) ++n;
  return std::string(Field, n);
}

// Links is twice N long because the rooms' chain heads share it with the users; ClearRooms finally
// sets room 0 up as the lobby.
TCManager::TCManager(int N) {
  if (N < 1) N = 1;  // the caller refuses a capacity of 0; never size empty tables
  UserCount = RoomCount = N;
  LinkCount = 2 * N;
  WalkLimit = N;
  Users.Reset(size_t(N));
  // A room never written is as a reset leaves it.
  TSlotNode blank;
  blank.Title = LobbyText::NoTitle();
  Rooms.Reset(size_t(N), blank);
  Links.resize(2 * N);
  room_touched_.assign(N, 0);
  user_touched_.assign(N, 0);
  ClearRooms();
}

TCManager::~TCManager() = default;

// Member counts go through here so that occupied_rooms_ and member_total_ stay in step; setting a
// room of 3 to 0 takes one room and three members off them.
void TCManager::SetMembers(int room, int32_t members) {
  TSlotNode& s = Rooms[room];
  if (s.Members > 0) {
    --occupied_rooms_;
    member_total_ -= s.Members;
  }
  s.Members = members;
  if (members > 0) {
    ++occupied_rooms_;
    member_total_ += members;
  }
}

void TCManager::Touch(int room) {
  // A room is listed once per reset; nothing is listed while all_touched_ holds, since ClearRooms
  // then goes over every room.
  if (all_touched_ || !IsRoom(room) || room_touched_[room]) return;
  room_touched_[room] = 1;
  touched_rooms_.push_back(room);
}

void TCManager::TouchUser(int user) {
  if (all_touched_ || !IsUser(user) || user_touched_[user]) return;
  user_touched_[user] = 1;
  touched_users_.push_back(user);
}

// The head is pointed at itself, which empties the chain, but users still linked to it are not
// unlinked; callers evict them first. Room 0 becomes the lobby and keeps its title.
void TCManager::ResetRoom(int r) {
  if (!IsRoom(r)) return;
  TSlotNode& s = Rooms[r];
  SetMembers(r, 0);
  s.Owner = -1;
  s.State = kRoomPlain;
  Links[Head(r)] = {Head(r), Head(r)};
  if (r == 0)
    s.State = kRoomLobby;
  else
    s.Title = LobbyText::NoTitle();
}

void TCManager::ClearRooms() {
  // Only what changed since the last reset needs undoing: a server repeating
  // the start of its room list costs nothing per repeat, whatever the capacity.
  auto clearUser = [this](int u) {
    Links[u] = {-1, -1};
    Users[u].Room = -1;
  };
  if (all_touched_) {
    // Pages never made hold blank entries already; only the chains' heads are
    // outside them.
    for (int u = 0; u < UserCount; ++u)
      if (Users.Made(size_t(u)))
        clearUser(u);
      else
        Links[u] = {-1, -1};
    for (int r = 0; r < RoomCount; ++r)
      if (Rooms.Made(size_t(r)))
        ResetRoom(r);
      else
        Links[Head(r)] = {Head(r), Head(r)};
  } else {
    for (int u : touched_users_) clearUser(u);
    for (int r : touched_rooms_) ResetRoom(r);
  }
  for (int u : touched_users_) user_touched_[u] = 0;
  for (int r : touched_rooms_) room_touched_[r] = 0;
  touched_users_.clear();
  touched_rooms_.clear();
  all_touched_ = false;
  ResetRoom(0);
  Rooms[0].Owner = -1;
  Rooms[0].Title = LobbyText::LobbyTitle();
}

// True only for a user whose two links both lie within the array and whose room is a valid room.
bool TCManager::CheckUser(int user) const {
  if (!IsUser(user)) return false;
  const TLinkPair& l = Links[user];
  return l.Prev >= 0 && l.Prev < LinkCount && l.Next >= 0 && l.Next < LinkCount && IsRoom(Users[user].Room);
}

bool TCManager::CheckRoom(int room) const {
  if (!IsRoom(room)) return false;
  const TLinkPair& l = Links[Head(room)];
  return l.Prev >= 0 && l.Prev < LinkCount && l.Next >= 0 && l.Next < LinkCount;
}

bool TCManager::CheckUserRoom(int user) const { return CheckUser(user) && CheckRoom(Users[user].Room); }

// Returns the members in chain order, oldest first, from the head's Next until an index that is
// not a user; WalkLimit caps the steps, so a chain that loops without reaching its head cannot
// hang the walk.
std::vector<int> TCManager::RoomMembers(int room) const {
  std::vector<int> out;
  if (!CheckRoom(room)) return out;
  int i = Links[Head(room)].Next;
  for (int steps = 0; steps < WalkLimit && IsUser(i); ++steps) {
    out.push_back(i);
    i = Links[i].Next;
  }
  return out;
}

// A room whose count is zero is not walked. Index gets the low 16 bits of the user index and
// ConnNo the user's connection number, both set only on a match.
int TCManager::FindRoomMember(std::string_view Id, int Room, int& Index, int& ConnNo) const {
  if (!CheckRoom(Room) || Rooms[Room].Members <= 0) return -1;
  int i = Links[Head(Room)].Next;
  for (int steps = 0; steps < WalkLimit && IsUser(i); ++steps) {
    if (Users[i].UserId == Id) {
      Index = i & 0xFFFF;
      ConnNo = Users[i].ConnNo;
      return i;
    }
    i = Links[i].Next;
  }
  return -1;
}

// The neighbours are joined only when both links are in range, but the user's own links are always
// cleared. The old Next is returned, and MoveUser uses it to pick the next owner.
int TCManager::Unlink(int user) {
  TLinkPair& l = Links[user];
  int prev = l.Prev, next = l.Next;
  if (prev >= 0 && prev < LinkCount && next >= 0 && next < LinkCount) {
    Links[prev].Next = next;
    Links[next].Prev = prev;
  }
  l = {-1, -1};
  return next;
}

// Adds the user at the tail, just before the head: in an empty chain with head H, the user gets
// {H, H} and H points to the user both ways. The user is not unlinked here first.
void TCManager::LinkAtTail(int user, int room) {
  TouchUser(user);
  Touch(room);
  int head = Head(room);
  int tail = Links[head].Prev;
  Links[user] = {tail, head};
  Links[tail].Next = user;
  Links[head].Prev = user;
}

// The nickname is padded to eight characters, so "abc" at "12D" gives "abc      12D".
std::string TCManager::Who(int user) const {
  std::string nick = Users[user].NickName;
  if (nick.size() < 8) nick.append(8 - nick.size(), ' ');
  return nick + " " + Users[user].LevelText;
}

// A game needs both players, a review player 1, and a multi or plain room its owner; when that
// user is not valid, the old text and level stay. OnRoomChange is raised in every case.
void TCManager::UpdateRoomInfo(int room) {
  if (!IsRoom(room)) return;
  TSlotNode& s = Rooms[room];
  if (room > 0 && s.State == kRoomGame) {
    if (IsUser(s.Player1) && IsUser(s.Player2)) {
      s.InfoText = LobbyText::Format(LobbyText::GameInfo(), {Who(s.Player1), Who(s.Player2)});
      s.MaxLevel = std::max(Users[s.Player1].Level, Users[s.Player2].Level);
    }
  } else if (room > 0 && s.State == kRoomReview) {
    if (IsUser(s.Player1)) {
      s.InfoText = LobbyText::Format(LobbyText::ReviewInfo(), {Who(s.Player1)});
      s.MaxLevel = Users[s.Player1].Level;
    }
  } else if (room > 0 && s.State == kRoomMulti) {
    if (IsUser(s.Owner)) {
      s.InfoText = LobbyText::Format(LobbyText::MultiInfo(), {Who(s.Owner)});
      s.MaxLevel = Users[s.Owner].Level;
    }
  } else if (room == 0) {
    if (s.State != kRoomReview && s.State != kRoomGame && s.State != kRoomMulti) s.InfoText = LobbyText::LobbyInfo();
  } else if (IsUser(s.Owner)) {
    s.InfoText = LobbyText::Format(LobbyText::OwnerInfo(), {Who(s.Owner)});
    s.MaxLevel = Users[s.Owner].Level;
  }
  Raise(OnRoomChange, TChange::Changed, room);
}

void TCManager::PlayerIdle(int player) {
  if (!IsUser(player) || Users[player].PlayState != kPlayGame) return;
  Users[player].PlayState = kPlayIdle;
  Raise(OnMemberChange, TChange::Changed, player);
  Raise(OnUserChange, TChange::Changed, player);
}

// A from of -1 brings a new user in, and a to of -1 takes the user out of every room.
void TCManager::MoveUser(int user, int from, int to) {
  if (!IsUser(user) || from == to) return;
  if (to < -1 || to >= RoomCount) return;
  if (from >= 0 && !IsRoom(from)) return;
  TouchUser(user);
  Touch(from);
  Touch(to);
  if (from >= 0) {
    int next = Unlink(user);
    TSlotNode& s = Rooms[from];
    if (s.Members > 0) SetMembers(from, s.Members - 1);
    // The chain, not the server's count, tells whether the room is empty: a reset
    // of a room that still has members would cut them off their head.
    bool empty = !IsUser(Links[Head(from)].Next);
    if (empty) SetMembers(from, 0);
    if (from > 0) {
      if (empty) {
        ResetRoom(from);
      } else {
        if (s.State == kRoomReview && s.Player1 == user) s.State = kRoomPlain;
        // Example: in a chain H, a, b, c owned by b, b leaving hands the room to c; c owning and
        // leaving returns H, which is not a user, so a takes over.
        if (s.State < kRoomMulti && s.Owner == user) {
          // The member that followed takes over; after the newest member, the oldest.
          s.Owner = IsUser(next) ? next : Links[Head(from)].Next;
        }
        // A player who leaves a game ends it: the room turns plain and both players go idle.
        if (s.State == kRoomGame && (s.Player1 == user || s.Player2 == user)) {
          int p1 = s.Player1, p2 = s.Player2;
          s.State = kRoomPlain;
          s.Player1 = s.Player2 = -1;
          PlayerIdle(p1);
          PlayerIdle(p2);
        }
        UpdateRoomInfo(from);
      }
    }
    Raise(OnRoomChange, s.Members == 0 ? TChange::Removed : TChange::Changed, from);
    Raise(OnMemberChange, TChange::Removed, user);
  } else {
    if (Linked(user)) Unlink(user);  // stale links never stay in a chain
    Raise(OnUserChange, TChange::Added, user);
  }
  if (user == OwnIndex) OwnRoom = to;
  TUserNode& u = Users[user];
  if (to < 0) {
    u.Room = -1;
    Raise(OnUserChange, TChange::Removed, user);
    return;
  }
  TSlotNode& t = Rooms[to];
  // Entering the lobby always makes the user idle; an empty lobby chain is reset first so that its
  // count starts from zero.
  if (to == 0) {
    u.PlayState = kPlayIdle;
    if (!IsUser(Links[Head(0)].Next)) ResetRoom(0);
  } else if (t.State == kRoomMulti && t.Owner == user) {
    u.PlayState = kPlayMultiHost;
  }
  LinkAtTail(user, to);
  u.Room = to;
  // The count rises after linking, so the room is reported added exactly when this is its first
  // member.
  SetMembers(to, t.Members + 1);
  Raise(OnRoomChange, t.Members == 1 ? TChange::Added : TChange::Changed, to);
  Raise(OnMemberChange, TChange::Added, user);
  Raise(OnUserChange, TChange::Changed, user);
}

void TCManager::StoreUser(int index, const TUserData& d) {
  TUserNode& u = Users[index];
  u.UserId = std::string(CutCp949(d.UserId, 8));
  u.NickName = std::string(CutCp949(d.NickName, 10));
  u.InviteFlag = d.InviteFlag;
  u.RecordFlag = d.RecordFlag;
  u.Level = d.Level;
  u.PlayState = d.PlayState;
  u.LevelText = GradeText(true, d.Level);
  u.ConnNo = d.ConnNo;
}

void TCManager::AddUser(const TUserData& d) {
  // The own index is never stored here. A user already present is removed first, and a record the
  // checks refuse to move is forced out below; then the user arrives in room 0 with fresh links.
  int i = d.Index;
  if (i == OwnIndex || !IsUser(i)) return;
  if (Users[i].Room >= 0) RemoveUser(i);
  if (Users[i].Room >= 0 || Linked(i)) {
    // A record the checks refused to remove: take it out by hand so no chain
    // keeps a user that is about to be linked again.
    if (IsRoom(Users[i].Room)) MoveUser(i, Users[i].Room, -1);
    if (Linked(i)) Unlink(i);
    Users[i].Room = -1;
  }
  StoreUser(i, d);
  Links[i] = {-1, -1};
  MoveUser(i, -1, 0);
}

void TCManager::MoveUserTo(int user, int room) {
  if (CheckUserRoom(user) && CheckRoom(room)) MoveUser(user, Users[user].Room, room);
}

void TCManager::RemoveUser(int user) {
  if (CheckUserRoom(user)) MoveUser(user, Users[user].Room, -1);
}

// Each value is cast to one byte, so a level of 300 is stored as 44; no room text is refreshed.
void TCManager::UpdateUser(int index, int invite, int record, int level) {
  if (!IsUser(index)) return;
  TUserNode& u = Users[index];
  u.InviteFlag = static_cast<uint8_t>(invite);
  u.RecordFlag = static_cast<uint8_t>(record);
  u.Level = static_cast<uint8_t>(level);
  u.LevelText = GradeText(true, u.Level);
  Raise(OnMemberChange, TChange::Changed, index);
  Raise(OnUserChange, TChange::Changed, index);
}

void TCManager::SetUserFlag(int index, int invite) {
  if (IsUser(index)) Users[index].InviteFlag = static_cast<uint8_t>(invite);
}

void TCManager::EvictMembers(int room) {
  // Only a room record for a room that still has members gets here; without
  // this its old members would keep links into a head that no longer knows them.
  for (int steps = 0; steps <= WalkLimit; ++steps) {
    // Each step takes the head's first member: one recorded in this room moves to the lobby (from
    // room 0, out), and a stray one is only unlinked. Either way the head's Next changes, and
    // WalkLimit + 1 steps bound the loop.
    int i = Links[Head(room)].Next;
    if (!IsUser(i)) break;
    if (Users[i].Room == room)
      MoveUser(i, room, room > 0 ? 0 : -1);
    else
      Unlink(i);
  }
}

// The title stops at its first zero byte and is cut to 31 bytes by CutCp949.
static std::string TitleText(std::string_view t) { return std::string(CutCp949(t.substr(0, t.find('\0')), 31)); }

static int UserOrNone(const TCManager& m, int i) { return m.IsUser(i) ? i : -1; }

// An owner or player that is not a user becomes -1; the owner is moved in last, which counts it as
// the room's first member.
void TCManager::OpenRoom(const TRoomData& d) {
  int r = d.Room;
  if (!IsRoom(r)) return;
  Touch(r);
  EvictMembers(r);
  ResetRoom(r);
  TSlotNode& s = Rooms[r];
  s.Owner = UserOrNone(*this, d.Owner);
  s.Title = TitleText(d.Title);
  s.State = d.State;
  s.Player1 = UserOrNone(*this, d.Player1);
  s.Player2 = UserOrNone(*this, d.Player2);
  UpdateRoomInfo(r);
  if (s.Owner >= 0) MoveUser(s.Owner, Users[s.Owner].Room, r);
}

void TCManager::LoadRoom(const TRoomData& d) {
  int r = d.Room;
  if (!IsRoom(r)) return;
  Touch(r);
  EvictMembers(r);
  ResetRoom(r);
  TSlotNode& s = Rooms[r];
  // The server's count is taken as it stands, a negative one as zero, and no member is moved in.
  SetMembers(r, std::max(0, d.Members));
  s.Owner = UserOrNone(*this, d.Owner);
  s.Title = TitleText(d.Title);
  s.State = d.State;
  s.Player1 = UserOrNone(*this, d.Player1);
  s.Player2 = UserOrNone(*this, d.Player2);
  if (r > 0) UpdateRoomInfo(r - 1);
}

void TCManager::SetRoomTitle(const TRoomData& d) {
  if (!IsRoom(d.Room)) return;
  Touch(d.Room);
  Rooms[d.Room].Title = TitleText(d.Title);
  UpdateRoomInfo(d.Room);
}

void TCManager::LoadRoomMembers(int room, const std::vector<TUserData>& entries) {
  if (!IsRoom(room)) return;
  // At most 50 entries are taken. A user already in a chain is unlinked and its old room's count
  // lowered; this room's count is not raised here, and no change is announced.
  size_t n = std::min<size_t>(entries.size(), 50);
  for (size_t k = 0; k < n; ++k) {
    const TUserData& d = entries[k];
    int i = d.Index;
    if (!IsUser(i)) continue;
    if (Linked(i)) {
      // Already in a chain (a list the server sent twice): take it out first.
      int old = Users[i].Room;
      Unlink(i);
      if (IsRoom(old) && old != room && Rooms[old].Members > 0) SetMembers(old, Rooms[old].Members - 1);
    }
    Users[i].Room = room;
    StoreUser(i, d);
    LinkAtTail(i, room);
  }
}

void TCManager::OpenPairRoom(int room, int userA, int userB, std::string_view title) {
  if (!IsRoom(room)) return;
  Touch(room);
  EvictMembers(room);
  ResetRoom(room);
  // userA owns the room and is moved in before userB, so userB follows it in the chain.
  Rooms[room].Owner = UserOrNone(*this, userA);
  Rooms[room].Title = TitleText(title);
  if (IsUser(userA)) MoveUser(userA, Users[userA].Room, room);
  if (IsUser(userB)) MoveUser(userB, Users[userB].Room, room);
}

void TCManager::GameStarted(int userA, int userB) {
  if (!IsUser(userA) || !IsUser(userB)) return;
  int r = Users[userA].Room;
  if (!IsRoom(r)) return;
  Touch(r);
  TSlotNode& s = Rooms[r];
  // Room 0 never becomes a game room, and a room already at kRoomGame or above keeps its state; a
  // player's state moves to game only from a free state.
  if (s.State < kRoomGame && r != 0) {
    s.State = kRoomGame;
    s.Player1 = userA;
    s.Player2 = userB;
    UpdateRoomInfo(r);
  }
  for (int p : {userA, userB}) {
    if (Users[p].PlayState <= kPlayFreeMax) {
      Users[p].PlayState = kPlayGame;
      Raise(OnMemberChange, TChange::Changed, p);
      Raise(OnUserChange, TChange::Changed, p);
    }
  }
}

void TCManager::GameEnded(int user) {
  if (!IsUser(user)) return;
  int r = Users[user].Room;
  if (!IsRoom(r)) return;
  Touch(r);
  TSlotNode& s = Rooms[r];
  // In a multi room only this user turns idle; otherwise both recorded players do, and PlayerIdle
  // skips -1 and anyone not in a game.
  if (s.State == kRoomMulti) {
    PlayerIdle(user);
    return;
  }
  int p1 = s.Player1, p2 = s.Player2;
  if (s.State == kRoomGame) {
    s.State = kRoomPlain;
    s.Player1 = s.Player2 = -1;
    UpdateRoomInfo(r);
  }
  PlayerIdle(p1);
  PlayerIdle(p2);
}

void TCManager::ReviewStarted(int user) {
  if (!IsUser(user)) return;
  int r = Users[user].Room;
  if (!IsRoom(r)) return;
  Touch(r);
  Rooms[r].State = kRoomReview;
  Rooms[r].Player1 = user;
  Users[user].PlayState = kPlayReview;
  UpdateRoomInfo(r);
  Raise(OnMemberChange, TChange::Changed, user);
  Raise(OnUserChange, TChange::Changed, user);
}

void TCManager::ReviewEnded(int user) {
  if (!IsUser(user)) return;
  int r = Users[user].Room;
  if (!IsRoom(r)) return;
  Touch(r);
  Rooms[r].State = kRoomPlain;
  Users[user].PlayState = kPlayIdle;
  UpdateRoomInfo(r);
  Raise(OnMemberChange, TChange::Changed, user);
  Raise(OnUserChange, TChange::Changed, user);
}

}  // namespace bax
