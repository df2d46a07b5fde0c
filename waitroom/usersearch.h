// The user search over the waiting-room model, free of widgets: the matching,
// the sorting of the results and the texts of a result row. A result keeps the
// user's ID beside its index; it is drawn or acted on only while the index
// still holds that ID in the current model (users leave and indexes are reused
// while the dialog is up).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bax {

class TCManager;

// The result table's size: collecting stops when it is full.
constexpr int kMaxSearchResults = 3001;

enum TSearchMode { smId = 0, smNick = 1, smLevel = 2, smFriend = 3 };

// Item of the level lists (0 "18K" .. 35 " 9P") to its level code.
inline int LevelItemCode(int item) { return item <= 26 ? item : item + 3; }

struct TFoundUser {
  int Index = -1;
  std::string Id;
};

// Every present user who matches, rooms in index order and each room's members
// in chain order. `text` is the ID or nickname prefix (bytes, case-sensitive);
// the level range is given as two list items in either order.
std::vector<TFoundUser> FindUsers(const TCManager& model, int mode, std::string_view text, int itemA, int itemB,
                                  const std::function<bool(std::string_view id)>& isFriend,
                                  size_t limit = kMaxSearchResults);

// True while the row's index holds its user in `model` (null: never).
bool RowHolds(const TCManager* model, const TFoundUser& row);

// The sortable columns: 0 room number, 1 nickname, 2 level.
enum TSearchColumn { scRoom = 0, scNick = 1, scLevel = 2 };
// One exchange sort by the column; `ascending` is the column's flag.
void SortResults(const TCManager& model, std::vector<TFoundUser>& rows, int column, bool ascending);

// The texts of a row (CP949), column by column.
struct TSearchCells {
  std::string Room;    // "%5d"
  std::string Name;    // nickname(ID)
  std::string Level;   // level text
  int LevelCode = 0;
  std::string Status;  // by the state of the user's room, may be empty
  bool InviteRefused = false;
  bool RecordClosed = false;
};
TSearchCells SearchCells(const TCManager& model, int user);

// The status word of a user by the state of the room it is in.
std::string SearchStatusWord(const TCManager& model, int user);

}  // namespace bax
