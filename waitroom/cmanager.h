// The client's picture of the game server's waiting room: every user, every room
// with its member chain, and the local user's own place. Filled only by server
// packets; every change is reported through three events. Free of widgets, so
// tests and the test servers link it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "waitroom/pagedtable.h"

namespace bax {

// Level code to text: 0..17 are 18K..1K, 18..26 1D..9D, 30.. 1P..; with Pad a
// two-character text gets one leading blank (" 5K").
void GradeText(bool Pad, int Level, std::string& Text);
std::string GradeText(bool Pad, int Level);

// Zero the 8- or 10-byte field, then copy Text's bytes from the start (no
// terminator). Longer text is cut without splitting a two-byte character.
void StrToField8(std::string_view Text, char* Field);
void StrToField10(std::string_view Text, char* Field);

// The text of a zero-padded fixed field: bytes up to the first zero, at most Width.
std::string FieldText(const char* Field, size_t Width);

struct TUserNode {
  std::string UserId;    // at most 8 bytes
  std::string NickName;  // at most 10 bytes
  uint16_t ConnNo = 0;
  uint8_t InviteFlag = 0;  // kInviteRefused, or accepts invitations
  uint8_t Level = 0;
  uint8_t RecordFlag = 0;  // kRecordClosed, or statistics public
  uint8_t PlayState = 0;   // kPlayIdle, kPlayReview, kPlayGame or kPlayMultiHost
  std::string LevelText;   // padded
  int32_t Room = -1;       // -1: not present
};

struct TSlotNode {
  std::string Title;  // at most 31 bytes
  std::string InfoText;
  int32_t Player1 = -1;
  int32_t Player2 = -1;
  int32_t State = 10;
  int32_t MaxLevel = 0;
  int32_t Owner = -1;
  int32_t Members = 0;
};

struct TLinkPair {
  int32_t Prev = -1;
  int32_t Next = -1;
};

// Room states.
enum : int32_t {
  kRoomPlain = 10,
  kRoomLobby = 110,
  kRoomReview = 120,
  kRoomWaiting = 140,
  kRoomGame = 150,
  kRoomMulti = 190,
};

// A user's play state; a value above kPlayFreeMax counts as busy.
enum : uint8_t {
  kPlayIdle = 10,
  kPlayFreeMax = 140,
  kPlayReview = 180,     // leads a review
  kPlayGame = 190,       // plays a game
  kPlayMultiHost = 200,  // hosts simultaneous games
};

// A user's invitation and statistics flags (any other value counts as the second).
constexpr uint8_t kInviteRefused = 10, kInviteAccepted = 20;
constexpr uint8_t kRecordClosed = 30, kRecordOpen = 10;

// What a user record (user-in packet) or a room member entry carries, already
// taken out of its wire fields.
struct TUserData {
  int Index = 0;
  uint16_t ConnNo = 0;
  uint8_t InviteFlag = kInviteAccepted;
  uint8_t RecordFlag = kRecordOpen;
  uint8_t Level = 0;
  uint8_t PlayState = kPlayIdle;
  std::string UserId;
  std::string NickName;
};

// What a room record carries.
struct TRoomData {
  int Room = 0;
  int State = kRoomPlain;
  int Player1 = -1;
  int Player2 = -1;
  int Owner = -1;
  int Members = 0;
  std::string Title;
};

class TCManager;
// What happened to the user, member or room an event names.
enum class TChange { Added = 1, Removed = 2, Changed = 3 };
using TManagerEvent = std::function<void(TCManager* Sender, TChange Kind, int Index)>;

class TCManager {
 public:
  explicit TCManager(int N);
  ~TCManager();
  TCManager(const TCManager&) = delete;
  TCManager& operator=(const TCManager&) = delete;

  TManagerEvent OnMemberChange;
  TManagerEvent OnUserChange;
  TManagerEvent OnRoomChange;

  uint16_t OwnIndex = 0;
  uint16_t OwnConnNo = 0;
  std::string OwnId;
  std::string OwnNick;
  std::string OwnLevelText;
  int32_t OwnRoom = 0;

  int UserCount = 0;
  int RoomCount = 0;
  int LinkCount = 0;
  int WalkLimit = 0;

  // Written only by the handlers below: the counts and the room-list reset
  // follow what they change.
  // Users and rooms take memory as they are written (the capacity is the
  // server's, the waiting room mostly far emptier): loops over every index read
  // them through a const model.
  TPagedTable<TUserNode> Users;
  TPagedTable<TSlotNode> Rooms;
  std::vector<TLinkPair> Links;

  // Rooms with members, and the members of all rooms, kept as the handlers
  // change them (the status bar reads them on every change).
  int OccupiedRooms() const { return occupied_rooms_; }
  int64_t MemberTotal() const { return member_total_; }

  // Packet handlers.
  void ClearRooms();
  void AddUser(const TUserData& u);
  void MoveUserTo(int user, int room);
  void RemoveUser(int user);
  void UpdateUser(int index, int invite, int record, int level);
  void SetUserFlag(int index, int invite);
  void OpenRoom(const TRoomData& r);
  void LoadRoom(const TRoomData& r);
  void SetRoomTitle(const TRoomData& r);
  void LoadRoomMembers(int room, const std::vector<TUserData>& entries);
  void OpenPairRoom(int room, int userA, int userB, std::string_view title);
  void GameStarted(int userA, int userB);
  void GameEnded(int user);
  void ReviewStarted(int user);
  void ReviewEnded(int user);

  // Queries.
  int FindRoomMember(std::string_view Id, int Room, int& Index, int& ConnNo) const;
  bool CheckUser(int user) const;
  bool CheckRoom(int room) const;
  bool CheckUserRoom(int user) const;
  bool IsUser(int i) const { return i >= 0 && i < UserCount; }
  bool IsRoom(int r) const { return r >= 0 && r < RoomCount; }
  // The members of a room in arrival order (a walk of its chain).
  std::vector<int> RoomMembers(int room) const;

  void ResetRoom(int r);
  void MoveUser(int user, int from, int to);
  void UpdateRoomInfo(int room);

 private:
  void Raise(const TManagerEvent& e, TChange kind, int index) {
    if (e) e(this, kind, index);
  }
  int Head(int room) const { return UserCount + room; }
  bool Linked(int user) const { return Links[user].Prev >= 0 || Links[user].Next >= 0; }
  // Takes the user out of whatever chain holds it; returns the link that followed.
  int Unlink(int user);
  void LinkAtTail(int user, int room);
  // Members still linked into a room that a room record resets are taken out first.
  void EvictMembers(int room);
  void StoreUser(int index, const TUserData& u);
  void PlayerIdle(int player);
  std::string Who(int user) const;
  void SetMembers(int room, int32_t members);
  // What a reset of the room list must undo: rooms and users changed since the last.
  void Touch(int room);
  void TouchUser(int user);

  int occupied_rooms_ = 0;
  int64_t member_total_ = 0;
  bool all_touched_ = true;
  std::vector<int> touched_rooms_, touched_users_;
  std::vector<uint8_t> room_touched_, user_touched_;
};

// The one waiting-room model, nil while logged out.
extern TCManager* LobbyManager;

}  // namespace bax
