// The room and user lists on a model fed with server packets.
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <random>
#include <set>

#include "waitroom/cmanager.h"
#include "lobby/lists/lobbylists.h"
#include "tests/waitroom/chains.h"
#include "tests/lobby/lobbyfixture.h"

namespace bax {
namespace {

class ListsTest : public LobbyFixture {
 protected:
  std::vector<int> RoomRows() const {
    return {form->SlotView->RowRooms.begin(), form->SlotView->RowRooms.begin() + form->SlotView->RowCount};
  }
  std::vector<int> UserRows() const {
    return {form->UserView->RowUsers.begin(), form->UserView->RowUsers.begin() + form->UserView->RowCount};
  }
};

TEST_F(ListsTest, ViewsFollowTheModelThroughRandomEvents) {
  const int N = 30;
  LogIn({}, {}, N);
  TCManager& m = *LobbyManager;
  std::mt19937 rng(18);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  auto present = [&] {
    std::vector<int> v;
    for (int i = 2; i < N; ++i)
      if (m.Users[i].Room >= 0) v.push_back(i);
    return v;
  };
  for (int step = 0; step < 400; ++step) {
    std::vector<int> in = present();
    int what = pick(7);
    if (what == 0 || in.size() < 3) {
      int i = 2 + pick(N - 2);
      if (m.Users[i].Room < 0)
        Feed(testsrv::UserInfo(GS_USER_IN, U(i, "u" + std::to_string(i), 10, uint8_t(pick(36)), pick(4) ? 20 : 10)));
    } else if (what == 1) {
      Feed(testsrv::Simple(GS_USER_OUT, uint16_t(in[pick(int(in.size()))])));
    } else if (what == 2) {
      // A user opens a free room.
      int r = 1 + pick(N - 1);
      if (m.Rooms[r].Members == 0) {
        testsrv::Room room = R(r, 10, in[pick(int(in.size()))], 0);
        Feed(testsrv::RoomInfo(GS_ROOM_OPENED, room));
      }
    } else if (what == 3) {
      std::vector<int> rooms = {0};
      for (int r = 1; r < N; ++r)
        if (m.Rooms[r].Members > 0) rooms.push_back(r);
      Feed(testsrv::Pair(GS_USER_MOVE, uint16_t(in[pick(int(in.size()))]), uint16_t(rooms[pick(int(rooms.size()))])));
    } else if (what == 4) {
      int a = in[pick(int(in.size()))];
      int r = m.Users[a].Room;
      for (int b : in)
        if (b != a && r > 0 && m.Users[b].Room == r) {
          Feed(testsrv::Pair(GS_GAME_START, uint16_t(a), uint16_t(b)));
          break;
        }
    } else if (what == 5) {
      Feed(testsrv::Simple(GS_GAME_END, uint16_t(in[pick(int(in.size()))])));
    } else {
      int i = in[pick(int(in.size()))];
      Feed(testsrv::Profile(uint16_t(i), m.Users[i].ConnNo, pick(2) ? 20 : 10, 10, uint8_t(pick(36))));
    }
    ASSERT_TRUE(ChainsSound(m));
    std::vector<int> rows = RoomRows();
    std::set<int> shown(rows.begin(), rows.end()), want;
    for (int r = 0; r < N; ++r)
      if (m.Rooms[r].Members > 0) want.insert(r);
    ASSERT_EQ(shown.size(), rows.size()) << "a room twice at step " << step;
    ASSERT_EQ(shown, want) << "step " << step;
    ASSERT_EQ(form->SlotLBox->Count() >= form->SlotView->RowCount, true);
    std::vector<int> users = UserRows();
    std::set<int> listed(users.begin(), users.end()), free;
    for (int i = 0; i < N; ++i)
      if (m.Users[i].Room >= 0 && m.Users[i].InviteFlag != 10 && m.Users[i].PlayState < 160) free.insert(i);
    ASSERT_EQ(listed.size(), users.size()) << "a user twice at step " << step;
    ASSERT_EQ(listed, free) << "step " << step;
  }
}

TEST_F(ListsTest, RoomSortsKeepTheWaitingRoomFirst) {
  LogIn({U(2, "a"), U(3, "b")},
        {{R(3, 150, 4, 2, 4, 5), {U(4, "c", 190, 20), U(5, "d", 190, 10)}},
         {R(7, 10, 6, 1), {U(6, "e", 10, 25)}},
         {R(5, 120, 7, 3, 7), {U(7, "f", 180, 30), U(8, "g"), U(9, "h")}}});
  TSlotView& v = *form->SlotView;
  EXPECT_EQ(RoomRows(), (std::vector<int>{0, 3, 5, 7}));
  v.HeaderSectionClick(0);
  EXPECT_EQ(RoomRows(), (std::vector<int>{0, 7, 5, 3}));
  v.HeaderSectionClick(0);
  EXPECT_EQ(RoomRows(), (std::vector<int>{0, 3, 5, 7}));
  v.HeaderSectionClick(3);  // members, ascending first
  EXPECT_EQ(RoomRows(), (std::vector<int>{0, 7, 3, 5}));
  v.HeaderSectionClick(2);  // state, ascending first
  EXPECT_EQ(RoomRows(), (std::vector<int>{0, 7, 5, 3}));
  v.HeaderSectionClick(2);
  EXPECT_EQ(RoomRows(), (std::vector<int>{0, 3, 5, 7}));
}

TEST_F(ListsTest, UserSortsAndTheListOfFreeUsers) {
  LogIn({U(2, "zed", 10, 3), U(3, "amy", 10, 30), U(4, "kim", 10, 12), U(5, "shy", 10, 28, 10)},
        {{R(3, 150, 6, 2, 6, 7), {U(6, "p1", 190), U(7, "p2", 190)}}, {R(4, 10, 8, 1), {U(8, "chat", 10, 5)}}});
  // Free users only (no one refusing, no player), strongest first.
  EXPECT_EQ(UserRows(), (std::vector<int>{3, 1, 4, 8, 2}));
  EXPECT_EQ(form->UserView->HeaderCaption(), K("전체 대기자"));
  form->UserView->SortUsers(0);
  std::vector<std::string> nicks;
  for (int u : UserRows()) nicks.push_back(LobbyManager->Users[u].NickName);
  EXPECT_EQ(nicks, (std::vector<std::string>{"amyN", "chatN", "kimN", "meNick", "zedN"}));
  form->UserView->SortUsers(2);  // waiting room, then chat rooms
  EXPECT_EQ(UserRows().back(), 8);
  form->UserView->ShowMembers(3);
  EXPECT_EQ(form->UserView->HeaderCaption(), "3" + K("번 방 참여자"));
  std::vector<int> rows = UserRows();
  EXPECT_EQ(std::set<int>(rows.begin(), rows.end()), (std::set<int>{6, 7}));
}

TEST_F(ListsTest, FitTextCutsWholeCharactersOnly) {
  LogIn();
  TSlotView& v = *form->SlotView;
  int cw = TSlotView::CharWidth;
  std::string title = K("가나다라마바사");  // 14 bytes
  struct Case {
    int width;
    std::string text, want;
  };
  const std::vector<Case> cases = {
      {6 + 20 * cw, title, title},                         // fits
      {6 + 14 * cw, title, title},                         // exactly
      {6 + 13 * cw, title, K("가나다라마바") + ".  "},     // 13 bytes: cut before the last character
      {6 + 4 * cw, "abcdefg", "abcd.  "},
      {6 + 1 * cw, title, ".  "},                          // not even one character fits whole
      {6, title, ""},                                      // nothing fits: nothing is drawn
  };
  for (const Case& c : cases) {
    v.Header()->resizeSection(2, c.width);
    EXPECT_EQ(v.FitText(2, c.text), c.want) << "width " << c.width;
  }
}

TEST_F(ListsTest, SelectedRoomThatEmptiesHandsTheSelectionToTheOwnRoom) {
  LogIn({U(2, "a")}, {{R(4, 10, 5, 1), {U(5, "solo")}}});
  form->SlotView->SelectRoom(4, true);
  EXPECT_TRUE(form->RoomUsersShown);
  EXPECT_EQ(form->UserView->ShownRoom, 4);
  Feed(testsrv::Pair(GS_USER_MOVE, 5, 0));
  EXPECT_EQ(RoomRows(), (std::vector<int>{0}));
  EXPECT_EQ(form->SlotView->SelectedRoom, 0);
  EXPECT_EQ(form->UserView->ShownRoom, 0);
}

// A room dropping out of the list moves the last row into its place: the
// highlight goes with the selected room, never left on an empty row.
TEST_F(ListsTest, TheSelectionStaysWithItsRoomWhenAnotherDropsOut) {
  LogIn({U(2, "a")}, {{R(4, 10, 5, 1), {U(5, "solo")}}});
  form->SlotLBox->resize(500, 120);
  Feed(testsrv::Pair(GS_USER_MOVE, 1, 4));  // the own user goes into room 4
  ASSERT_EQ(RoomRows(), (std::vector<int>{0, 4}));
  ASSERT_EQ(form->SlotLBox->ItemIndex(), 1);
  Feed(testsrv::Simple(GS_USER_OUT, 2));  // the waiting room empties
  ASSERT_EQ(RoomRows(), (std::vector<int>{4}));
  EXPECT_EQ(form->SlotLBox->ItemIndex(), 0);
  form->SlotLBox->Repaint();
  const QImage& img = form->SlotLBox->View();
  const uint32_t hl = 0x000080;
  auto highlighted = [&](int row) {
    int n = 0;
    for (int y = row * 17; y < row * 17 + 17; ++y)
      for (int x = 0; x < img.width() - 20; ++x) n += (img.pixel(x, y) & 0xFFFFFF) == hl;
    return n;
  };
  EXPECT_GT(highlighted(0), 0);
  EXPECT_EQ(highlighted(1), 0);
  // The selected room itself going clears the selection.
  Feed(testsrv::Pair(GS_USER_MOVE, 1, 0));
  Feed(testsrv::Pair(GS_USER_MOVE, 5, 0));
  EXPECT_EQ(RoomRows(), (std::vector<int>{0}));
  EXPECT_LT(form->SlotLBox->ItemIndex(), 1);
}

TEST_F(ListsTest, PopupItemsFollowTheUsersState) {
  LogIn({U(2, "t")}, {{R(5, 10, 3, 1), {U(3, "x")}}, {R(6, 190, 4, 2), {U(4, "host", 200), U(7, "pl", 190)}}});
  TCManager& m = *LobbyManager;
  TUserView& v = *form->UserView;
  struct Case {
    const char* name;
    int ownRoom, target, room, invite, play, record;
    bool window;
    bool item0, item1, item3;
    const char* caption0;
  };
  const std::vector<Case> cases = {
      {"lobby peer", 0, 2, 0, 20, 10, 10, false, true, false, true, "대국 신청"},
      {"lobby peer refusing", 0, 2, 0, 10, 10, 30, false, false, false, false, "대국 신청"},
      {"room mate in a chat room", 5, 3, 5, 20, 10, 10, false, true, false, true, "대국 신청"},
      {"waiting user seen from a room", 5, 2, 0, 20, 10, 10, false, true, true, true, "대국 신청"},
      {"playing user elsewhere", 5, 2, 0, 20, 190, 10, false, false, false, true, "대국 신청"},
      {"game window open", 0, 2, 0, 20, 10, 10, true, false, false, true, "대국 신청"},
      {"simultaneous host", 0, 4, 6, 20, 200, 10, false, true, false, true, "대국 신청"},
      {"simultaneous player", 0, 7, 6, 20, 190, 10, false, true, false, true, "관전 하기"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.OwnRoom = c.ownRoom;
    TUserNode& u = m.Users[c.target];
    int oldRoom = u.Room;
    u.Room = c.room;
    u.InviteFlag = uint8_t(c.invite);
    u.PlayState = uint8_t(c.play);
    u.RecordFlag = uint8_t(c.record);
    GameWindowOpen = c.window;
    SelectedUser = c.target;
    PrepareUserMenu(v, m);
    EXPECT_EQ(v.MenuItem(0)->isEnabled(), c.item0);
    EXPECT_EQ(v.MenuItem(1)->isEnabled(), c.item1);
    EXPECT_EQ(v.MenuItem(3)->isEnabled(), c.item3);
    EXPECT_EQ(UserMenuCaption(0), K(c.caption0));
    EXPECT_TRUE(v.MenuItem(5)->isEnabled());
    u.Room = oldRoom;
  }
  GameWindowOpen = false;
  m.OwnRoom = 0;
  FriendsInfo.nfriends = 1;
  FriendsInfo.friends[1].id = "t";
  SelectedUser = 2;
  PrepareUserMenu(v, m);
  EXPECT_EQ(UserMenuCaption(6), K("친구 해제"));
}

TEST_F(ListsTest, PopupOpensOnlyForOthersAndActsOnlyForTheSameUser) {
  LogIn({U(2, "bob")});
  TUserView& v = *form->UserView;
  int popups = 0;
  v.PopupMenu = [&](QMenu*, int, int) { ++popups; };
  std::vector<std::pair<int, int>> actions;
  v.OnUserAction = [&](TUserView*, int tag, int user) { actions.emplace_back(tag, user); };
  int ownRow = v.RowOf(1), bobRow = v.RowOf(2);
  ASSERT_GE(ownRow, 0);
  ASSERT_GE(bobRow, 0);
  form->UserLBox->SetItemIndex(ownRow);
  v.ListMouseDown(Qt::LeftButton, 5, 5);
  EXPECT_EQ(popups, 0);
  form->UserLBox->SetItemIndex(bobRow);
  v.ListMouseDown(Qt::RightButton, 5, 5);
  EXPECT_EQ(popups, 0);
  v.ListMouseDown(Qt::LeftButton, 5, 5);
  EXPECT_EQ(popups, 1);
  v.MenuItemClick(3);
  EXPECT_EQ(actions, (std::vector<std::pair<int, int>>{{3, 2}}));
  // Bob leaves and someone else gets his index before the item is chosen.
  Feed(testsrv::Simple(GS_USER_OUT, 2));
  Feed(testsrv::UserInfo(GS_USER_IN, U(2, "eve")));
  form->UserLBox->SetItemIndex(v.RowOf(2));
  v.MenuItemClick(3);
  EXPECT_EQ(actions.size(), 1u);
  // A user in no room gets no popup.
  LobbyManager->Users[2].Room = -1;
  SelectedUser = 2;
  ShowUserMenu(0, 0, *LobbyManager, v);
  EXPECT_EQ(popups, 1);
}

TEST_F(ListsTest, RowsAreDrawnInTheirColours) {
  LogIn({U(2, "grey", 10, 15, 10), U(3, "dan", 10, 30)}, {{R(3, 150, 4, 2, 4, 5), {U(4, "b", 190), U(5, "w", 190)}}});
  form->SlotLBox->resize(500, 120);
  form->UserLBox->resize(211, 120);
  form->SlotLBox->Repaint();
  form->UserView->ShowMembers(0);  // the refusing user shows among the members
  auto count = [](const QImage& img, uint32_t rgb, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1 && y < img.height(); ++y)
      for (int x = x0; x < x1 && x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == rgb;
    return n;
  };
  const QImage& rooms = form->SlotLBox->View();
  int row = form->SlotView->RowOf(3);
  int x1 = form->SIHeader->sectionPosition(1), x2 = form->SIHeader->sectionPosition(2);
  EXPECT_GT(count(rooms, 0x00FF00, x1, x2, row * 17, row * 17 + 17), 0);  // "대국중" in green
  EXPECT_GT(count(rooms, 0xFFFFFF, x2, x2 + 60, 0, 17), 0);              // the waiting room's title
  rooms.save(QString::fromStdString(testing::TempDir() + "roomlist.png"));
  const QImage& users = form->UserLBox->View();
  int g = form->UserView->RowOf(2), d = form->UserView->RowOf(3);
  int c1 = form->UIHeader->sectionPosition(1);
  EXPECT_GT(count(users, 0xC0C0C0, 0, c1, g * 16, g * 16 + 16), 0);  // refuses invitations: grey
  EXPECT_GT(count(users, 0xFF80FF, c1, c1 + 36, d * 16, d * 16 + 16), 0);  // a professional level
  users.save(QString::fromStdString(testing::TempDir() + "userlist.png"));
}

// The invite-flag packet changes only the flag, yet both lists show it: the
// users free to play leave out whoever refuses, a member's row turns grey.
TEST_F(ListsTest, TheUserListFollowsTheInviteFlag) {
  LogIn({U(2, "dan", 10, 15), U(3, "eve", 10, 20)});
  form->UserLBox->resize(211, 120);
  auto listed = [&](int u) { return form->UserView->RowOf(u) >= 0; };
  ASSERT_TRUE(listed(2));
  Feed(testsrv::InviteFlag(2, 10));
  EXPECT_FALSE(listed(2));
  EXPECT_TRUE(listed(3));
  Feed(testsrv::InviteFlag(2, 20));
  EXPECT_TRUE(listed(2));
  // Among the members of the waiting room the row stays and changes colour.
  form->UserView->ShowMembers(0);
  form->RoomUsersShown = true;
  auto greyPixels = [&] {
    const QImage& img = form->UserLBox->View();
    int row = form->UserView->RowOf(2), n = 0, c1 = form->UIHeader->sectionPosition(1);
    for (int y = row * 16; y < row * 16 + 16 && y < img.height(); ++y)
      for (int x = 0; x < c1 && x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0;
    return n;
  };
  EXPECT_EQ(greyPixels(), 0);
  Feed(testsrv::InviteFlag(2, 10));
  EXPECT_TRUE(listed(2));
  EXPECT_GT(greyPixels(), 0);
}

// Header sorts are the exchange sort the lists always had: each row against
// every later one. Among equal keys that order is not a stable sort's, so a
// faster sort must give exactly these rows.
TEST_F(ListsTest, SortsKeepTheExchangeOrderAmongEqualKeys) {
  LogIn({U(10, "a", 10, 1), U(11, "b", 10, 2), U(12, "c", 10, 2), U(13, "d", 10, 3)},
        {{R(3, 10, 2, 1), {U(2, "p")}},
         {R(5, 10, 3, 2, 3), {U(3, "q"), U(4, "r")}},
         {R(7, 10, 5, 2, 5), {U(5, "s"), U(6, "t")}},
         {R(9, 10, 7, 3, 7), {U(7, "u"), U(8, "v"), U(9, "w")}}});
  // Levels 1, 2, 2, 3 in list order, strongest first: 3, then the two 2s the
  // other way round (a stable sort would keep 11 before 12).
  TUserView& v = *form->UserView;
  ASSERT_GE(v.RowUsers.size(), 4u);
  v.RowCount = 4;
  v.RowUsers[0] = 10, v.RowUsers[1] = 11, v.RowUsers[2] = 12, v.RowUsers[3] = 13;
  v.SortLevel = true;
  v.SortUsers(1);
  EXPECT_EQ(UserRows(), (std::vector<int>{13, 12, 11, 10}));
  // Rooms of 1, 2, 2 and 3 members, most first: a stable sort would give 5 before 7.
  TSlotView& sv = *form->SlotView;
  ASSERT_EQ(RoomRows(), (std::vector<int>{0, 3, 5, 7, 9}));
  sv.SortMembers = false;
  sv.HeaderSectionClick(3);
  EXPECT_EQ(RoomRows(), (std::vector<int>{0, 9, 7, 5, 3}));
}

}  // namespace
}  // namespace bax
