// The user list and its popup menu.
#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "lobby/lists/exchangesort.h"
#include "waitroom/cmanager.h"
#include "lobby/lists/lobbylists.h"
#include "waitroom/lobbytext.h"
#include "lobby/lists/ownerlist.h"
#include "platform/codec.h"

namespace bax {

// The index of the user the popup was last opened for; SelectedUserId keeps that user's id, so a
// menu click can check that the index still names the same user.
int SelectedUser = -1;
std::string SelectedUserId;

namespace {

// The argument given to rows_.Trim when a user is removed; sorting trims with 0.
constexpr int kUserSpare = 10;
constexpr platform::TColor kWhite = platform::RGBColor(255, 255, 255);
constexpr platform::TColor kGrey = platform::RGBColor(0xC0, 0xC0, 0xC0);
constexpr platform::TColor kPale = platform::RGBColor(0xD2, 0xFF, 0xD2);

// The palette LevelColor picks from; SetListColors replaces it.
std::array<platform::TColor, 7> g_list_colors = DefaultListColors();
// The last view constructed, read by UserMenuCaption; a view clears it on destruction only while
// it is still the one recorded.
TUserView* g_menu_view = nullptr;

// The list of all users free to play is filled with those whose play state is
// below the first, and an update drops those at the second or above (between
// the two lies no state a server sends).
constexpr int kFreeListTakesBelow = 150, kFreeListDropsFrom = 160;

// The index is the tag: setData, MenuItem, MenuItemClick and TUserAction all use the same number,
// and "-" entries become separators.
const char* const kCaptions[9] = {"대국 신청", "초대 하기", "-", "전적 요청", "-", "메모 설정", "친구 등록", "-", "선택 취소"};

// The sort class for the status column is 0 for review, 2 for plain, 3 for lobby and 1 for any
// other state. A user whose room is not a room is classed by state 0.
int StatusClass(const TCManager& m, int user) {
  int room = m.Users[user].Room;
  int state = m.IsRoom(room) ? m.Rooms[room].State : 0;
  switch (state) {
    case kRoomReview: return 0;
    case kRoomPlain: return 2;
    case kRoomLobby: return 3;
    default: return 1;
  }
}

}  // namespace

bool IsFriend(std::string_view Id) {
  // Friends are stored from index 1 up to the count, and the count is clamped to kMaxFriends.
  int n = std::clamp(FriendsInfo.nfriends, 0, kMaxFriends);
  for (int f = 1; f <= n; ++f)
    if (FriendsInfo.friends[f].id == Id) return true;
  return false;
}

std::array<platform::TColor, 7> DefaultListColors() {
  using platform::RGBColor;
  return {RGBColor(0xFF, 0x80, 0xFF), RGBColor(0xFF, 0xAA, 0x00), RGBColor(0xFF, 0xFF, 0x00), RGBColor(0x00, 0xFF, 0xFF),
          RGBColor(0x00, 0xFF, 0x00), RGBColor(0xD2, 0xFF, 0xD2), RGBColor(0xFF, 0xFF, 0xFF)};
}

void SetListColors(const std::array<platform::TColor, 7>& colors) { g_list_colors = colors; }

platform::TColor LevelColor(int level) {
  const auto& c = g_list_colors;
  // Example: level 20 fails the first two tests, passes 18, and gets the third colour; any level
  // below 9 gets the sixth.
  if (level >= 30) return c[0];
  if (level >= 22) return c[1];
  if (level >= 18) return c[2];
  if (level >= 13) return c[3];
  if (level >= 9) return c[4];
  return c[5];
}

TUserView::TUserView(QWidget* Panel, TCManager* Model, TOwnerListBox* ListBox, QHeaderView* Header)
    : rows_(ListBox, RowUsers, RowCount, [this](int row) { DrawRow(list_->ItemRect(row), row, 1); }),
      panel_(Panel),
      model_(Model),
      list_(ListBox),
      header_(Header) {
  rows_.Reset(Model ? Model->UserCount : 0);
  // The nickname column takes the panel's width less 96: the other columns' 36 + 58, plus 2.
  nick_width_ = (panel_ ? panel_->width() : 0) - 96;
  header_model_ = MakeHeader(header_, {{"참여자", nick_width_}, {"기력", 36}, {"상태", 58}});
  QObject::connect(header_, &QHeaderView::sectionClicked, header_, [this](int s) {
    // Section 0 sorts by nickname, 1 by level and any other by status; SortUsers does not repaint,
    // so the list is repainted here.
    SortUsers(s == 0 ? 0 : s == 1 ? 1 : 2);
    list_->Repaint();
  });
  QObject::connect(header_, &QHeaderView::sectionResized, header_, [this](int, int, int) { list_->Repaint(); });
  list_->OnDrawItem = [this](platform::TCanvas&, const platform::TRect& r, int row) { DrawRow(r, row, 0); };
  list_->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { ListMouseDown(b, x, y); };
  // A no-op replaces any mouse-up handler left on the list.
  list_->OnMouseUp = [](Qt::MouseButton, int, int) {};
  menu_ = new QMenu(list_);
  for (int i = 0; i < 9; ++i) {
    if (std::string_view(kCaptions[i]) == "-") {
      items_[i] = menu_->addSeparator();
    } else {
      items_[i] = menu_->addAction(QString::fromUtf8(kCaptions[i]));
      QObject::connect(items_[i], &QAction::triggered, menu_, [this, i] { MenuItemClick(i); });
    }
    // Separators carry their tag too, so every entry of items_ maps back to its index.
    items_[i]->setData(i);
  }
  g_menu_view = this;
}

TUserView::~TUserView() {
  if (g_menu_view == this) g_menu_view = nullptr;
  list_->OnDrawItem = nullptr;
  list_->OnMouseDown = nullptr;
  list_->OnMouseUp = nullptr;
  QObject::disconnect(header_, nullptr, header_, nullptr);
  // The menu is the list's child, so it is deleted here instead of lasting as long as the list.
  delete menu_;
  // The header keeps its captions (its model is its child) while logged out.
}

QAction* TUserView::MenuItem(int Tag) const { return Tag >= 0 && Tag < 9 ? items_[Tag] : nullptr; }

int TUserView::RowOf(int User) const { return rows_.RowOf(User); }

void TUserView::HoldPainting(bool hold) {
  if (rows_.Hold(hold)) list_->Repaint();
}

// Column 0's caption, converted to CP949.
std::string TUserView::HeaderCaption() const { return platform::UnicodeToCp949(header_model_->horizontalHeaderItem(0)->text()); }

std::string TUserView::StatusText(int User) const {
  if (!model_ || !model_->IsUser(User)) return {};
  const TUserNode& u = model_->Users[User];
  const char* word = nullptr;
  if (model_->IsRoom(u.Room)) {
    const TSlotNode& s = model_->Rooms[u.Room];
    switch (s.State) {
      case kRoomPlain: word = "대화"; break;
      case kRoomLobby:
      case kRoomWaiting: word = "대기"; break;
      case kRoomReview: word = "복기"; break;
      // In a game room, users whose play state is above kPlayFreeMax are playing; the rest are
      // watching.
      case kRoomGame: word = u.PlayState > kPlayFreeMax ? "대국" : "관전"; break;
      // The owner of a multi room gets its own word before the play-state test.
      case kRoomMulti: word = s.Owner == User ? "지도" : u.PlayState > kPlayFreeMax ? "대국" : "관전"; break;
      default: break;
    }
  }
  std::string t = word ? Kr(word) : std::string();
  // Two marks follow: "-" when invites are refused or records closed, "+" otherwise. A user in a
  // lobby-state room who refuses invites and keeps records open reads "대기-+".
  t += u.InviteFlag == kInviteRefused ? "-" : "+";
  t += u.RecordFlag == kRecordClosed ? "-" : "+";
  return t;
}

void TUserView::DrawRow(const platform::TRect& Rect, int Row, int Kind) {
  if (rows_.Held()) {
    rows_.RepaintLater();
    return;
  }
  if (!LoggedIn || !model_ || Row < 0 || Row >= RowCount) return;
  // A row out of sight draws nothing (its text would cost all the same).
  if (Rect.Bottom <= 0 || Rect.Top >= list_->View().height()) return;
  int user = RowUsers[Row];
  if (!model_->IsUser(user)) return;
  platform::TCanvas& c = list_->Canvas();
  c.Brush.Style = platform::TBrushStyle::Solid;
  const TUserNode& u = model_->Users[user];
  // A user who has left (room below 0) gets an empty row in the list's colour; otherwise Kind 1
  // uses the list's colour and Kind 0 the caller's brush.
  if (Kind == 1 || u.Room < 0) c.Brush.Color = list_->Color;
  c.FillRect(Rect);
  if (u.Room >= 0) {
    c.Brush.Style = platform::TBrushStyle::Clear;
    auto put = [&](int col, const std::string& text, platform::TColor color) {
      c.Font.Color = color;
      c.TextRect(Rect, Rect.Left + 2 + header_->sectionPosition(col), Rect.Top + 3, text);
    };
    // The nickname is grey for users who refuse invites.
    put(0, u.NickName + "(" + u.UserId + ")", u.InviteFlag == kInviteRefused ? kGrey : kWhite);
    put(1, u.LevelText, LevelColor(u.Level));
    put(2, StatusText(user), kPale);
    c.Brush.Style = platform::TBrushStyle::Solid;
  }
  if (Kind == 1) list_->Flush();
}

void TUserView::ShowMembers(int Room) {
  if (!model_) return;
  // Clear empties the list's placeholders first, and take adds one per listed user, so the list's
  // count matches RowCount.
  list_->Clear();
  RowCount = 0;
  std::fill(RowUsers.begin(), RowUsers.end(), -1);
  ShownRoom = Room;
  std::string caption = Room < 0 ? Kr("전체 대기자") : Room == 0 ? Kr("대기실 참여자") : std::to_string(Room) + Kr("번 방 참여자");
  header_model_->horizontalHeaderItem(0)->setText(platform::Cp949ToUnicode(caption));
  auto take = [&](int u) {
    // Users past the capacity of RowUsers are not listed.
    if (RowCount >= int(RowUsers.size())) return;
    RowUsers[RowCount++] = u;
    list_->AddItem();
  };
  // A room below 0 lists the free users of every room that has members: those who accept invites
  // and whose play state is below kFreeListTakesBelow.
  if (Room < 0) {
    for (int r = 0; r < model_->RoomCount; ++r) {
      if (std::as_const(*model_).Rooms[r].Members <= 0) continue;
      for (int u : model_->RoomMembers(r)) {
        const TUserNode& n = std::as_const(*model_).Users[u];
        if (n.InviteFlag != kInviteRefused && n.PlayState < kFreeListTakesBelow) take(u);
      }
    }
  } else if (model_->IsRoom(Room)) {
    for (int u : model_->RoomMembers(Room)) take(u);
  }
  rows_.Reindex();
  // SortLevel is set first, so a newly shown list is always sorted by level in the same direction,
  // whatever the last click left.
  SortLevel = true;
  SortUsers(1);
  list_->Repaint();
}

void TUserView::MemberChanged(TChange Kind, int User) {
  // Only users whose room is the shown room are handled.
  if (!LoggedIn || !model_ || !model_->IsUser(User) || model_->Users[User].Room != ShownRoom) return;
  const int top = rows_.TopRow();
  if (Kind == TChange::Added) {
    rows_.Append(User);
  } else if (Kind == TChange::Removed) {
    rows_.Remove(RowOf(User));
    rows_.Trim(kUserSpare);
  } else if (Kind == TChange::Changed) {
    int row = RowOf(User);
    if (row >= 0) DrawRow(list_->ItemRect(row), row, 1);
  }
  rows_.RestoreTop(top);
}

bool TUserView::Shown(TChange Kind, int User) const {
  const TUserNode& u = model_->Users[User];
  // A user with no room appears only through Added, and Removed always hides the user. Example: a
  // play state of 155 stays listed on Changed (below 160), though a fresh fill would skip it (not
  // below 150).
  if (u.Room < 0 && Kind != TChange::Added) return false;
  return u.InviteFlag != kInviteRefused && u.PlayState < kFreeListDropsFrom && Kind != TChange::Removed;
}

void TUserView::WaitingUserChanged(TChange Kind, int User) {
  if (!LoggedIn || !model_ || !model_->IsUser(User)) return;
  const int top = rows_.TopRow();
  int row = RowOf(User);
  // A shown user with a row is redrawn, a shown user without one is appended, and a hidden user
  // with a row is removed.
  bool show = Shown(Kind, User);
  if (show && row >= 0) {
    DrawRow(list_->ItemRect(row), row, 1);
  } else if (show) {
    rows_.Append(User);
  } else if (row >= 0) {
    rows_.Remove(row);
    rows_.Trim(kUserSpare);
  }
  rows_.RestoreTop(top);
}

void TUserView::SortUsers(int Column) {
  if (!model_) return;
  // The rows are trimmed to their count before the keys are read.
  rows_.Trim(0);
  struct Key {
    int user, level, cls;
    std::string_view nick;
  };
  std::vector<Key> k(static_cast<size_t>(RowCount));
  for (int i = 0; i < RowCount; ++i) {
    int u = RowUsers[i];
    if (model_->IsUser(u))
      k[i] = {u, model_->Users[u].Level, StatusClass(*model_, u), model_->Users[u].NickName};
    else
      k[i] = {u, 0, 1, {}};
  }
  bool& flag = Column == 0 ? SortNick : Column == 1 ? SortLevel : SortStatus;
  bool set = flag;
  auto swap = [&](const Key& a, const Key& b) {
    if (Column == 0) return set ? a.nick > b.nick : a.nick < b.nick;
    if (Column == 1) return set ? a.level < b.level : a.level > b.level;
    return set ? a.cls < b.cls : a.cls > b.cls;
  };
  ExchangeSort(k, [&](const Key& a, const Key& b) { return swap(b, a); });
  for (int i = 0; i < RowCount; ++i) RowUsers[i] = k[i].user;
  rows_.Reindex();
  // Flipping after the sort makes the next click on the same column reverse the order.
  flag = !flag;
}

void TUserView::MenuItemClick(int Tag) {
  int row = list_->ItemIndex();
  // Nothing happens without a selected row, a handler or a model.
  if (row < 0 || !OnUserAction || !model_) return;
  // The row may have changed hands since the popup opened.
  if (!model_->IsUser(SelectedUser) || model_->Users[SelectedUser].Room < 0 ||
      model_->Users[SelectedUser].UserId != SelectedUserId)
    return;
  // The menu tag is passed on as the action.
  OnUserAction(this, TUserAction(Tag), SelectedUser);
}

void TUserView::ListMouseDown(Qt::MouseButton Button, int X, int Y) {
  if (Button == Qt::RightButton || !model_) return;
  int row = list_->ItemIndex();
  if (row < 0 || row >= RowCount) return;
  (void)X;
  (void)Y;
  // The list selects the row under a non-right press before it calls OnMouseDown, so ItemIndex is
  // the row that was pressed.
  SelectedUser = RowUsers[row];
  // The user's own row opens no menu, though SelectedUser still changes.
  if (SelectedUser == model_->OwnIndex) return;
  ShowUserMenu(X, Y, *model_, *this);
}

std::string UserMenuCaption(int n) {
  // Empty when no view is recorded or the tag is out of range.
  if (!g_menu_view || !g_menu_view->MenuItem(n)) return {};
  return platform::UnicodeToCp949(g_menu_view->MenuItem(n)->text());
}

void PrepareUserMenu(TUserView& View, TCManager& m) {
  int u = SelectedUser;
  if (!m.IsUser(u)) return;
  const TUserNode& n = m.Users[u];
  int R = n.Room, own = m.OwnRoom;
  // S is 0 when the user's room is not a room.
  int S = m.IsRoom(R) ? m.Rooms[R].State : 0;
  bool accepts = n.InviteFlag != kInviteRefused;
  auto set = [&](int tag, bool on) { View.MenuItem(tag)->setEnabled(on); };
  // The friend entry offers removal for a friend and registration otherwise. The record request
  // needs open records, and the invitation needs a user who accepts, is free to play, and is
  // outside the caller's own room, which must not be room 0.
  View.MenuItem(6)->setText(QString::fromUtf8(IsFriend(n.UserId) ? "친구 해제" : "친구 등록"));
  set(3, n.RecordFlag != kRecordClosed);
  set(1, accepts && n.PlayState <= kPlayFreeMax && own != 0 && own != R);
  // The caption is reset each time, so "관전 하기" set for a multi-room player does not carry over to
  // the next user.
  View.MenuItem(0)->setText(QString::fromUtf8("대국 신청"));
  // A game window already open disables the first entry. In a multi room only its owner, or a
  // member who is playing (offered as watching), enables it. In the caller's own room, room 0
  // needs a user who accepts invites and any other room must be plain. Elsewhere the user must
  // accept and be free to play.
  bool game;
  if (GameWindowOpen) {
    game = false;
  } else if (S == kRoomMulti) {
    if (m.Rooms[R].Owner == u) {
      game = true;
    } else if (n.PlayState == kPlayGame) {
      View.MenuItem(0)->setText(QString::fromUtf8("관전 하기"));
      game = true;
    } else {
      game = false;
    }
  } else if (R == own) {
    game = R == 0 ? accepts : S == kRoomPlain;
  } else {
    game = accepts && n.PlayState <= kPlayFreeMax;
  }
  set(0, game);
  set(5, true);
  set(8, true);
}

void ShowUserMenu(int X, int Y, TCManager& Model, TUserView& View) {
  int u = SelectedUser;
  // A user who has left the waiting room has no room to read: no popup.
  if (!Model.IsUser(u) || Model.Users[u].Room < 0) return;
  // The id is stored so that MenuItemClick can tell whether the index has passed to another user.
  SelectedUserId = Model.Users[u].UserId;
  PrepareUserMenu(View, Model);
  // A PopupMenu hook, when set, shows the menu; otherwise it pops up at the press point mapped to
  // screen coordinates.
  if (View.PopupMenu)
    View.PopupMenu(View.UserMenu(), X, Y);
  else
    View.UserMenu()->popup(View.List()->mapToGlobal(QPoint(X, Y)));
}

}  // namespace bax
