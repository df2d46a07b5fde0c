// The waiting room's lists with 3,000 users in 1,000 rooms. Goals: the list of
// all free users with its sort, and the room list's rebuild, under 20 ms each;
// the nickname sort under 50 ms; one user's move (one model event) under 1 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QWidget>
#include <memory>
#include <string>

#include "foundation/baxglobal.h"
#include "waitroom/cmanager.h"
#include "lobby/lists/lobbylists.h"
#include "lobby/lists/ownerlist.h"

using namespace bax;

namespace {

// Rooms 1 to 999 are opened; each holds two users.
constexpr int kUsers = 3000;
constexpr int kRooms = 1000;

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_lists";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// Members are made in declaration order, so `app` creates the application before either panel
// widget exists. The list boxes and headers belong to the panels.
struct Lobby {
  bool app = (App(), true);  // before any widget
  TCManager model{kUsers + 10};
  QWidget roomPanel, userPanel;
  TOwnerListBox* roomList = new TOwnerListBox(&roomPanel, 17);
  TOwnerListBox* userList = new TOwnerListBox(&userPanel, 16);
  QHeaderView* roomHeader = new QHeaderView(Qt::Horizontal, &roomPanel);
  QHeaderView* userHeader = new QHeaderView(Qt::Horizontal, &userPanel);
  std::unique_ptr<TSlotView> rooms;
  std::unique_ptr<TUserView> users;

  Lobby() {
    LoggedIn = true;
    roomPanel.resize(470, 300);
    userPanel.resize(211, 300);
    roomList->resize(470, 280);
    userList->resize(211, 280);
    for (int u = 1; u <= kUsers; ++u) {
      TUserData d;
      d.Index = u;
      d.ConnNo = uint16_t(u);
      d.Level = uint8_t(u % 36);
      // The multipliers scatter ids and nicknames so that neither follows user order, which gives
      // the sorts real work.
      d.UserId = "id" + std::to_string(u * 7919 % 100000);
      d.NickName = "nick" + std::to_string(u * 104729 % 1000003);
      model.AddUser(d);
    }
    // Users 1001.. open rooms 1..999 in pairs.
    for (int r = 1; r < kRooms; ++r) {
      // Room r belongs to user 1000 + 2r - 1 and takes the next user as its guest. For example,
      // room 1 holds users 1001 and 1002, and room 999 holds 2997 and 2998. The break guards
      // against any room whose guest would pass kUsers.
      int owner = 1000 + 2 * r - 1;
      if (owner + 1 > kUsers) break;
      TRoomData rd;
      rd.Room = r;
      // Every third room gets state 150 and the rest get 10.
      rd.State = r % 3 == 0 ? 150 : 10;
      rd.Owner = owner;
      rd.Title = "room " + std::to_string(r);
      model.OpenRoom(rd);
      model.MoveUserTo(owner + 1, r);
    }
    // The views are made only after the model is filled. The callbacks are hooked after that,
    // because the lambdas call through `rooms` and `users`, which are empty until then.
    rooms = std::make_unique<TSlotView>(&roomPanel, &model, roomList, roomHeader);
    users = std::make_unique<TUserView>(&userPanel, &model, userList, userHeader);
    model.OnRoomChange = [this](TCManager*, TChange kind, int room) { rooms->RoomChanged(kind, room); };
    model.OnUserChange = [this](TCManager*, TChange kind, int user) { users->WaitingUserChanged(kind, user); };
    rooms->RebuildRooms();
    users->ShowMembers(-1);
  }
};

Lobby& TheLobby() {
  // One lobby is shared by every benchmark below. It is built on the first call, before any timing
  // loop starts.
  static Lobby lobby;
  return lobby;
}

void BM_ShowAllFreeUsers(benchmark::State& state) {
  Lobby& l = TheLobby();
  for (auto _ : state) l.users->ShowMembers(-1);
  state.counters["rows"] = l.users->RowCount;
}
BENCHMARK(BM_ShowAllFreeUsers)->Unit(benchmark::kMillisecond);

void BM_RebuildRooms(benchmark::State& state) {
  Lobby& l = TheLobby();
  for (auto _ : state) l.rooms->RebuildRooms();
  state.counters["rows"] = l.rooms->RowCount;
}
BENCHMARK(BM_RebuildRooms)->Unit(benchmark::kMillisecond);

void BM_SortByNickname(benchmark::State& state) {
  Lobby& l = TheLobby();
  // The full free-user list is shown first, so the sort works on every free user.
  l.users->ShowMembers(-1);
  for (auto _ : state) l.users->SortUsers(0);
}
BENCHMARK(BM_SortByNickname)->Unit(benchmark::kMillisecond);

void BM_OneUserMoves(benchmark::State& state) {
  Lobby& l = TheLobby();
  l.users->ShowMembers(-1);
  // User 500 is not among users 1001 to 2998 that the rooms hold, so each iteration moves a free
  // user into room 7 and back to 0. That is two moves, which the model's hooked callbacks pass to
  // the views.
  int user = 500, room = 7;
  for (auto _ : state) {
    l.model.MoveUserTo(user, room);
    l.model.MoveUserTo(user, 0);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_OneUserMoves)->Unit(benchmark::kMicrosecond);

}  // namespace
