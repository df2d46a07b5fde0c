// The waiting room's two lists: rooms (TSlotView) and users (TUserView). Each
// reads the model directly, keeps its own table of rows and is updated one row
// at a time from the model's events, which the main window passes on. Rows are
// drawn on the list box's canvas; the header is a QHeaderView; the user list's
// popup is a QMenu.
#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "lobby/lists/listrows.h"

class QHeaderView;
class QMenu;
class QAction;
class QWidget;
class QStandardItemModel;

namespace bax {

class TCManager;
enum class TChange;

// What a click on the room list asks: the room's members shown, the room
// joined, or the list's empty part clicked.
enum class TRoomAction { ShowMembers = 1, Join = 2, NoRoom = 3 };
// What an item of the user list's menu asks, by its place in the menu.
enum class TUserAction { Play = 0, Invite = 1, Stats = 3, Memo = 5, Friend = 6 };
class TOwnerListBox;

// True when Id is one of the stored friends (the first nfriends entries).
bool IsFriend(std::string_view Id);

// The list colours, in the order the main window gives them.
void SetListColors(const std::array<platform::TColor, 7>& colors);
// The seven the main window sets.
std::array<platform::TColor, 7> DefaultListColors();

// Colour of a level text by band, and of a user refusing invitations.
platform::TColor LevelColor(int level);

// The user the popup refers to (the row last clicked), -1 for none.
extern int SelectedUser;
// What SelectedUser was when the popup was opened (its ID): an item acts only
// while the same user still holds that index.
extern std::string SelectedUserId;

// Room list: sorting direction flags, rows and the selected room.
class TSlotView {
 public:
  TSlotView(QWidget* Panel, TCManager* Model, TOwnerListBox* ListBox, QHeaderView* Header);
  ~TSlotView();
  TSlotView(const TSlotView&) = delete;
  TSlotView& operator=(const TSlotView&) = delete;

  // (Sender, Kind, Room): 1 selected, 2 join, 3 mouse up over the list.
  std::function<void(TSlotView* Sender, TRoomAction Kind, int Room)> OnRoomAction;
  int SelectedRoom = 0;
  int RowCount = 0;
  std::vector<int> RowRooms;  // N entries, -1 for an empty slot
  bool SortNumber = true, SortMembers = true, SortState = true;
  static int CharWidth;

  void RebuildRooms();
  void RoomChanged(TChange Kind, int Room);
  void SelectRoom(int Room, bool Notify);
  void HeaderSectionClick(int Section);
  void PanelResize();
  void DrawRow(const platform::TRect& Rect, int Row, int Kind);
  // The text cut to its column: more than n bytes become n bytes and ".  ".
  std::string FitText(int Column, const std::string& Text) const;
  // n for a column: (section width - 6) / CharWidth, at least 1.
  int FitBytes(int Column) const;
  int RowOf(int Room) const;
  // Input on the list.
  void ListClick();
  void ListDblClick();
  void ListKeyPress(int& Key);
  void ListMouseUp();

  TOwnerListBox* List() const { return list_; }
  QHeaderView* Header() const { return header_; }

  // While held (the window reads a slice of packets) rows are kept up to date
  // but not drawn; the release draws the list once.
  void HoldPainting(bool hold);

 private:
  // The waiting room, listed again after it had emptied, goes back to the top.
  void WaitingRoomFirst();
  void CheckDuplicates();
  QWidget* panel_;
  TCManager* model_;
  TOwnerListBox* list_;
  QHeaderView* header_;
  QStandardItemModel* header_model_;
  QObject* filter_;
  bool rebuilding_ = false;
  TListRows rows_;
  bool rebuild_due_ = false;  // a room was listed twice while painting was held
};

class TUserView {
 public:
  TUserView(QWidget* Panel, TCManager* Model, TOwnerListBox* ListBox, QHeaderView* Header);
  ~TUserView();
  TUserView(const TUserView&) = delete;
  TUserView& operator=(const TUserView&) = delete;

  // (Sender, Tag, User): a popup item was chosen for User.
  std::function<void(TUserView* Sender, TUserAction Tag, int User)> OnUserAction;
  int ShownRoom = -1;
  int RowCount = 0;
  std::vector<int> RowUsers;
  bool SortNick = true, SortLevel = true, SortStatus = true;

  void ShowMembers(int Room);
  void MemberChanged(TChange Kind, int User);
  void WaitingUserChanged(TChange Kind, int User);
  void SortUsers(int Column);
  void DrawRow(const platform::TRect& Rect, int Row, int Kind);
  void MenuItemClick(int Tag);
  // A press on the list: selects the user under it and opens the popup.
  void ListMouseDown(Qt::MouseButton Button, int X, int Y);
  int RowOf(int User) const;
  // The status word and the "+"/"-" flags of column 2.
  std::string StatusText(int User) const;
  std::string HeaderCaption() const;

  QMenu* UserMenu() const { return menu_; }
  QAction* MenuItem(int Tag) const;
  TOwnerListBox* List() const { return list_; }
  // The popup is shown through this hook (tests replace it; unset: QMenu::popup).
  std::function<void(QMenu* Menu, int X, int Y)> PopupMenu;
  // As the room list's.
  void HoldPainting(bool hold);

 private:
  TListRows rows_;
  bool Shown(TChange Kind, int User) const;
  QWidget* panel_;
  TCManager* model_;
  TOwnerListBox* list_;
  QHeaderView* header_;
  QStandardItemModel* header_model_;
  QMenu* menu_;
  std::array<QAction*, 9> items_{};
  int nick_width_;
};

// Gives a header its sections (captions in UTF-8, widths in pixels).
QStandardItemModel* MakeHeader(QHeaderView* header, const std::vector<std::pair<const char*, int>>& sections);

// Current caption of popup item n (CP949), empty without a user view.
std::string UserMenuCaption(int n);
// Enables and captions the items for SelectedUser (no popup).
void PrepareUserMenu(TUserView& View, TCManager& Model);
// Prepares the popup and shows it at (X, Y) of the list.
void ShowUserMenu(int X, int Y, TCManager& Model, TUserView& View);

}  // namespace bax
