// The room and user lists on a model fed with server packets.
#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <random>
#include <set>

#include "waitroom/cmanager.h"
#include "lobby/dialogs/searchform.h"
#include "lobby/lists/lobbylists.h"
#include "lobby/lists/ownerlist.h"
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

// A server of large capacity with a few users: filling, sorting and showing the
// lists, finding users and the friends' count walk every room and user, yet
// only the pages of users and rooms that exist are made.
TEST_F(ListsTest, WalksOverEveryIndexMakeNoEmptyEntries) {
  LogIn({U(2, "zed", 10, 3), U(3000, "amy", 10, 30)}, {{R(2000, 10, 2, 1), {U(40000, "far", 10, 5)}}}, 65535);
  const TCManager& m = *LobbyManager;
  EXPECT_EQ(m.Users.size(), 65535u);
  form->SlotView->RebuildRooms();
  form->UserView->ShowMembers(-1);
  form->UserView->SortUsers(0);
  form->SlotView->HeaderSectionClick(0);
  EXPECT_EQ(form->FindUser("far"), 40000);
  EXPECT_EQ(form->FindUser("nobody"), -1);
  form->SendUserRequest("amy");
  form->SendUserRequest("nobody");
  form->UpdateCounts(4);
  const std::vector<int> rows = UserRows();
  EXPECT_EQ(std::set<int>(rows.begin(), rows.end()), (std::set<int>{1, 2, 3000, 40000}));
  EXPECT_LE(m.Users.MadePages(), 3u);  // users 1 and 2, 3000, 40000
  EXPECT_LE(m.Rooms.MadePages(), 2u);  // the waiting room, room 2000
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

// The waiting room heads the room list whenever it is listed: emptied and
// filled again, its row comes back first, and the other rows and the
// highlight of the selected room stay as they were.
TEST_F(ListsTest, TheWaitingRoomRowStaysFirstAsUsersComeAndGo) {
  LogIn({U(2, "a")}, {{R(4, 10, 5, 1), {U(5, "solo")}}, {R(6, 10, 6, 1), {U(6, "six")}}});
  const struct Step {
    const char* what;
    std::string packet;
    bool waiting;  // the waiting room has members after it
  } steps[] = {
      {"the own user goes into room 4", testsrv::Pair(GS_USER_MOVE, 1, 4), true},
      {"the last one leaves the waiting room", testsrv::Simple(GS_USER_OUT, 2), false},
      {"a user logs in", testsrv::UserInfo(GS_USER_IN, U(7, "g")), true},
      {"and goes into room 6", testsrv::Pair(GS_USER_MOVE, 7, 6), false},
      {"one comes back from room 6", testsrv::Pair(GS_USER_MOVE, 6, 0), true},
      {"another logs in", testsrv::UserInfo(GS_USER_IN, U(8, "h")), true},
      {"the first leaves again", testsrv::Pair(GS_USER_MOVE, 6, 4), true},
      {"the last leaves", testsrv::Simple(GS_USER_OUT, 8), false},
      {"the own user comes back", testsrv::Pair(GS_USER_MOVE, 1, 0), true},
  };
  form->SlotLBox->resize(500, 120);
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    const int selected = form->SlotView->SelectedRoom;
    Feed(st.packet);
    const std::vector<int> rows = RoomRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0] == 0, st.waiting);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 0), st.waiting ? 1 : 0);
    for (int i = 0; i < int(rows.size()); ++i) EXPECT_EQ(form->SlotView->RowOf(rows[size_t(i)]), i);
    // The highlight stays with the room selected before.
    if (form->SlotView->SelectedRoom == selected && form->SlotView->RowOf(selected) >= 0) {
      EXPECT_EQ(form->SlotLBox->ItemIndex(), form->SlotView->RowOf(selected));
    }
  }
  // What the list shows: the waiting room's state word in the first row.
  form->SlotLBox->Repaint();
  EXPECT_EQ(RoomRows().front(), 0);
}

// The search dialog draws a listed user anew as the user leaves or changes,
// without any input: blank once the user is gone.
TEST_F(ListsTest, TheSearchDialogsRowsFollowTheirUsers) {
  LogIn({U(2, "abc", 10, 5), U(3, "abd", 10, 6)});
  const uint32_t pink = 0xFF80FF;  // the level colour from 1P up
  auto pixels = [](TSearchForm& f, int row, uint32_t rgb) {
    const platform::TRect r = f.SListBox->ItemRect(row);
    const QImage& img = f.SListBox->View();
    int n = 0;
    for (int y = std::max(0, r.Top); y < std::min(img.height(), r.Bottom); ++y)
      for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == rgb;
    return n;
  };
  auto drawn = [](TSearchForm& f, int row) {
    const platform::TRect r = f.SListBox->ItemRect(row);
    const QImage& img = f.SListBox->View();
    const QRgb back = platform::ToArgb(f.SListBox->Color) & 0xFFFFFF;
    for (int y = std::max(0, r.Top); y < std::min(img.height(), r.Bottom); ++y)
      for (int x = 0; x < img.width(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) != back) return true;
    return false;
  };
  bool ran = false;
  FriendsInfo.findmode = 0;
  ui->Push("SearchForm", [&](QDialog& d) {
    auto& f = static_cast<TSearchForm&>(d);
    f.NameEdit->setText("ab");
    f.SearchBtnClick();
    EXPECT_EQ(f.Results.size(), 2u);
    const int row = f.Results[0].Id == "abc" ? 0 : 1;
    EXPECT_TRUE(drawn(f, row));
    EXPECT_EQ(pixels(f, row, pink), 0);
    // The user's level changes: the row shows the new level's colour.
    Feed(testsrv::Profile(2, 102, 20, 10, 30));
    EXPECT_GT(pixels(f, row, pink), 0);
    // The user leaves: the row goes blank; the other row stays.
    Feed(testsrv::Simple(GS_USER_OUT, 2));
    EXPECT_FALSE(drawn(f, row));
    EXPECT_TRUE(drawn(f, 1 - row));
    // The connection goes: every row goes blank.
    form->ConnectionLost();
    EXPECT_FALSE(drawn(f, 1 - row));
    ran = true;
    return platform::kMrCancel;
  });
  form->SearchDialog();
  EXPECT_TRUE(ran);
  EXPECT_EQ(form->SearchBox, nullptr);
}

// Logged out, the lists keep their column captions; the next login gives
// them anew.
TEST_F(ListsTest, TheHeadersKeepTheirCaptionsWhenTheConnectionGoes) {
  auto captions = [](QHeaderView* h) {
    std::vector<QString> out;
    for (int i = 0; i < h->count(); ++i) out.push_back(h->model()->headerData(i, Qt::Horizontal).toString());
    return out;
  };
  const std::vector<QString> rooms = {QString::fromUtf8("번호"), QString::fromUtf8("방상태"), QString::fromUtf8("방제목"),
                                      QString::fromUtf8("인원"), QString::fromUtf8("대국정보")};
  for (int login = 0; login < 2; ++login) {
    LogIn({U(2, "a")});
    EXPECT_EQ(captions(form->SIHeader), rooms);
    ASSERT_EQ(form->UIHeader->count(), 3);
    form->ConnectionLost();
    EXPECT_EQ(LobbyManager, nullptr);
    EXPECT_EQ(captions(form->SIHeader), rooms) << "login " << login;
    ASSERT_EQ(form->UIHeader->count(), 3);
    EXPECT_EQ(captions(form->UIHeader)[1], QString::fromUtf8("기력"));
    EXPECT_EQ(captions(form->UIHeader)[2], QString::fromUtf8("상태"));
    form->Session().Conn().State = stOnline;
    Connected = true;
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

// A room the model announces again stands in two rows until the list is
// rebuilt (while a slice of packets is read, once the slice is through). Until
// then either row leaving keeps the room findable at the other.
TEST_F(ListsTest, ARoomListedTwiceStaysFindableUntilTheListHeals) {
  LogIn({U(2, "a")}, {{R(3, 10, 5, 1), {U(5, "p")}}, {R(6, 10, 7, 1), {U(7, "q")}}, {R(8, 10, 9, 1), {U(9, "r")}}});
  TSlotView& view = *form->SlotView;
  ASSERT_EQ(RoomRows(), (std::vector<int>{0, 3, 6, 8}));
  view.HoldPainting(true);
  view.RoomChanged(TChange::Added, 3);
  ASSERT_EQ(RoomRows(), (std::vector<int>{0, 3, 6, 8, 3}));
  EXPECT_EQ(view.RowOf(3), 1);  // the first row holding it
  view.RoomChanged(TChange::Removed, 8);  // the last row, room 3, moves into its place
  ASSERT_EQ(RoomRows(), (std::vector<int>{0, 3, 6, 3}));
  view.RoomChanged(TChange::Removed, 3);
  ASSERT_EQ(RoomRows(), (std::vector<int>{0, 3, 6}));
  EXPECT_EQ(view.RowOf(3), 1);
  EXPECT_EQ(view.RowOf(6), 2);
  EXPECT_EQ(view.RowOf(8), -1);
  view.HoldPainting(false);  // rebuilt from the model, which still has all three
  EXPECT_EQ(RoomRows(), (std::vector<int>{0, 3, 6, 8}));
  for (int r : {0, 3, 6, 8}) EXPECT_EQ(RoomRows()[size_t(view.RowOf(r))], r);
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
  v.OnUserAction = [&](TUserView*, TUserAction tag, int user) { actions.emplace_back(int(tag), user); };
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


// The room list's last column ends where its rows do: with the scroll bar
// shown (rooms overflowing the list) it leaves the bar's width, and takes it
// back once the rooms fit again.
TEST_F(ListsTest, TheRoomListsLastColumnEndsWhereTheRowsDo) {
  std::vector<std::pair<testsrv::Room, std::vector<testsrv::User>>> rooms;
  for (int r = 1; r <= 40; ++r) rooms.push_back({R(r, 10, 100 + r, 1), {U(100 + r, "u" + std::to_string(r))}});
  LogIn({}, rooms, 200);
  QCoreApplication::processEvents();
  TOwnerListBox& list = *form->SlotLBox;
  QWidget* panel = form->SIHeader->parentWidget();
  auto end = [&] { return form->SIHeader->sectionPosition(4) + form->SIHeader->sectionSize(4); };
  ASSERT_GT(form->SlotView->RowCount, list.WholeRows());
  EXPECT_TRUE(list.ScrollBarShown());
  EXPECT_EQ(end(), list.ClientWidth() - 2);
  EXPECT_LT(list.ClientWidth(), panel->width());
  // The rooms empty until the list's lines fit (it keeps a few spare ones
  // after the last room before it lets them go).
  for (int r = 40; r >= 1 && list.Count() > list.WholeRows(); --r)
    Feed(testsrv::Pair(GS_USER_MOVE, 100 + r, 0));
  ASSERT_LE(list.Count(), list.WholeRows());
  EXPECT_FALSE(list.ScrollBarShown());
  EXPECT_EQ(list.ClientWidth(), panel->width());
  EXPECT_EQ(end(), panel->width() - 2);
}

}  // namespace
}  // namespace bax
