/*
 * Finds users in the waiting-room model by ID or nickname prefix, by a level range or by a friend
 * test, sorts the results by a column and builds the display texts of one result row. FindUsers
 * walks the occupied rooms and their members and records each match as its index plus its ID.
 * SortResults checks each row again with RowHolds, so a row whose index no longer holds its ID
 * sorts as room -1, level -1 or an empty nickname. SearchCells takes its status column from
 * SearchStatusWord.
 */
#include "waitroom/usersearch.h"

#include <algorithm>
#include <cstdio>

#include "waitroom/cmanager.h"
#include "platform/codec.h"

namespace bax {

namespace {

// substr clamps to the string's length, so a prefix longer than `s` fails the comparison, and an
// empty prefix matches every string.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::vector<TFoundUser> FindUsers(const TCManager& model, int mode, std::string_view text, int itemA, int itemB,
                                  const std::function<bool(std::string_view id)>& isFriend, size_t limit) {
  std::vector<TFoundUser> out;
  // Taking the min and max lets the two items come in either order: items 30 and 5 give low 5 and
  // high 33 (30 + 3).
  const int low = LevelItemCode(std::min(itemA, itemB));
  const int high = LevelItemCode(std::max(itemA, itemB));
  // The limit is checked here and again after each push, so collecting stops as soon as the table
  // is full; a limit of 0 collects nothing.
  for (int room = 0; room < model.RoomCount && out.size() < limit; ++room) {
    if (model.Rooms[room].Members <= 0) continue;
    for (int u : model.RoomMembers(room)) {
      const TUserNode& user = model.Users[u];
      bool take = false;
      // An unknown mode leaves `take` false, so it matches nobody.
      switch (mode) {
        case smId: take = StartsWith(user.UserId, text); break;
        case smNick: take = StartsWith(user.NickName, text); break;
        case smLevel: take = user.Level >= low && user.Level <= high; break;
        // An empty isFriend function makes friend mode match nobody instead of calling an empty
        // std::function.
        case smFriend: take = isFriend && isFriend(user.UserId); break;
      }
      if (!take) continue;
      out.push_back({u, user.UserId});
      if (out.size() >= limit) break;
    }
  }
  return out;
}

bool RowHolds(const TCManager* model, const TFoundUser& row) {
  // IsUser is checked before Users is indexed, and the Room and ID checks reject a slot that is
  // now empty or reused by another user.
  return model && model->IsUser(row.Index) && model->Users[row.Index].Room >= 0 &&
         model->Users[row.Index].UserId == row.Id;
}

void SortResults(const TCManager& model, std::vector<TFoundUser>& rows, int column, bool ascending) {
  // Rows whose user has gone sort as the lowest of everything.
  auto room = [&](const TFoundUser& r) { return RowHolds(&model, r) ? model.Users[r.Index].Room : -1; };
  auto level = [&](const TFoundUser& r) { return RowHolds(&model, r) ? int(model.Users[r.Index].Level) : -1; };
  auto nick = [&](const TFoundUser& r) {
    return RowHolds(&model, r) ? std::string_view(model.Users[r.Index].NickName) : std::string_view();
  };
  // Ordinal byte order, as the nicknames are CP949 bytes.
  auto less = [](std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  };
  // Exchange sort: each later row is compared with the current rows[i], so the sort takes n² steps
  // and does not keep the order of equal rows.
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t j = i + 1; j < rows.size(); ++j) {
      const TFoundUser &a = rows[i], &b = rows[j];
      bool swap = false;
      switch (column) {
        case scRoom: swap = ascending ? room(b) < room(a) : room(a) < room(b); break;
        case scNick: swap = ascending ? less(nick(b), nick(a)) : less(nick(a), nick(b)); break;
        case scLevel: swap = ascending ? level(b) < level(a) : level(a) < level(b); break;
      }
      if (swap) std::swap(rows[i], rows[j]);
    }
  }
}

std::string SearchStatusWord(const TCManager& model, int user) {
  const TUserNode& u = model.Users[user];
  if (!model.IsRoom(u.Room)) return {};
  const TSlotNode& r = model.Rooms[u.Room];
  static const std::string talk = platform::Utf8ToCp949("대화"), wait = platform::Utf8ToCp949("대기"),
                           review = platform::Utf8ToCp949("복기"), game = platform::Utf8ToCp949("대국"),
                           watch = platform::Utf8ToCp949("관전"), teach = platform::Utf8ToCp949("지도");
  // A PlayState above kPlayFreeMax counts as playing; any lower value shows the watching word.
  const std::string& playing = u.PlayState > kPlayFreeMax ? game : watch;
  switch (r.State) {
    case kRoomPlain: return talk;
    case kRoomLobby: return wait;
    case kRoomReview: return review;
    case kRoomGame: return playing;
    // In a multi room, only the owner gets the teaching word.
    case kRoomMulti: return r.Owner == user ? teach : playing;
    default: return {};
  }
}

TSearchCells SearchCells(const TCManager& model, int user) {
  const TUserNode& u = model.Users[user];
  TSearchCells c;
  char room[16];
  // Right-aligns the room number in five columns; 16 bytes hold any int.
  std::snprintf(room, sizeof room, "%5d", int(u.Room));
  c.Room = room;
  c.Name = u.NickName + "(" + u.UserId + ")";
  c.Level = u.LevelText;
  c.LevelCode = u.Level;
  c.Status = SearchStatusWord(model, user);
  c.InviteRefused = u.InviteFlag == kInviteRefused;
  c.RecordClosed = u.RecordFlag == kRecordClosed;
  return c;
}

}  // namespace bax
