// A login that gives the largest capacity the reply can carry (65,535): the
// waiting-room model sized for it, then the room and user lists made over it,
// empty and then full (every user in, every room open), and the full user list
// sorted by each header, its nicknames spread in every way a header click can
// meet them. Goal: no step over 250 ms, the model's making under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "foundation/baxglobal.h"
#include "waitroom/cmanager.h"
#include "lobby/lists/lobbylists.h"
#include "lobby/lists/ownerlist.h"

using namespace bax;

namespace {

constexpr int kCapacity = 65535;

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_lobbylogin";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// The model as a login makes it, and freed again.
void BM_ModelForCapacity(benchmark::State& state) {
  for (auto _ : state) {
    auto m = std::make_unique<TCManager>(kCapacity);
    benchmark::DoNotOptimize(m.get());
  }
}
BENCHMARK(BM_ModelForCapacity)->Unit(benchmark::kMillisecond);

// The start of a room list: the model's reset to an empty waiting room.
void BM_RoomListReset(benchmark::State& state) {
  TCManager m(kCapacity);
  for (auto _ : state) m.ClearRooms();
}
BENCHMARK(BM_RoomListReset)->Unit(benchmark::kMillisecond);

struct Lists {
  bool app = (App(), true);  // before any widget
  QWidget roomPanel, userPanel;
  TOwnerListBox* roomList = new TOwnerListBox(&roomPanel, 17);
  TOwnerListBox* userList = new TOwnerListBox(&userPanel, 16);
  QHeaderView* roomHeader = new QHeaderView(Qt::Horizontal, &roomPanel);
  QHeaderView* userHeader = new QHeaderView(Qt::Horizontal, &userPanel);
  Lists() {
    InitBaxGlobal();
    LoggedIn = true;
    roomPanel.resize(470, 300);
    userPanel.resize(211, 300);
    roomList->resize(470, 280);
    userList->resize(211, 280);
  }
};

Lists& TheLists() {
  static Lists lists;
  return lists;
}

// Rooms 1 to half the capacity, each owned by an even-numbered user.
void OpenRooms(TCManager& m) {
  for (int r = 1; r < kCapacity / 2; ++r) {
    TRoomData rd;
    rd.Room = r;
    rd.Owner = 2 * r;
    rd.Title = "room " + std::to_string(r);
    m.OpenRoom(rd);
  }
}

// The model and both lists made for the capacity, the lists drawn once for the
// end of an empty room list, as the login's reply and the lobby's readiness do.
void BM_EmptyLobbyAtCapacity(benchmark::State& state) {
  Lists& l = TheLists();
  for (auto _ : state) {
    TCManager m(kCapacity);
    TSlotView rooms(&l.roomPanel, &m, l.roomList, l.roomHeader);
    TUserView users(&l.userPanel, &m, l.userList, l.userHeader);
    rooms.RebuildRooms();
    users.ShowMembers(-1);
  }
}
BENCHMARK(BM_EmptyLobbyAtCapacity)->Unit(benchmark::kMillisecond);

// Every index in use: 65,535 users in the waiting room, then each other user
// opening a room of its own, and the lists drawn at the room list's end (while
// a slice of packets is read the main window holds the lists, so the model's
// events do not reach them one by one): the rebuild, and the user list sorted
// by level, most of the users sharing a level with others.
void BM_FullLobbyAtCapacity(benchmark::State& state) {
  Lists& l = TheLists();
  for (auto _ : state) {
    TCManager m(kCapacity);
    TSlotView rooms(&l.roomPanel, &m, l.roomList, l.roomHeader);
    TUserView users(&l.userPanel, &m, l.userList, l.userHeader);
    for (int u = 0; u < kCapacity; ++u) {
      TUserData d;
      d.Index = u;
      d.ConnNo = uint16_t(u);
      d.Level = uint8_t(u % 36);
      d.UserId = "id" + std::to_string(u);
      d.NickName = "nick" + std::to_string(u * 7919 % 100003);
      m.AddUser(d);
    }
    OpenRooms(m);
    rooms.RebuildRooms();
    users.ShowMembers(-1);
  }
}
BENCHMARK(BM_FullLobbyAtCapacity)->Unit(benchmark::kMillisecond)->Iterations(1);

// A click on each header of the full user list, twice (the second reverses):
// levels and states shared by many users, nicknames each once.
void BM_SortFullUserList(benchmark::State& state) {
  Lists& l = TheLists();
  TCManager m(kCapacity);
  for (int u = 0; u < kCapacity; ++u) {
    TUserData d;
    d.Index = u;
    d.Level = uint8_t(u % 36);
    d.UserId = "id" + std::to_string(u);
    d.NickName = "nick" + std::to_string(u * 7919 % 100003);
    m.AddUser(d);
  }
  TUserView users(&l.userPanel, &m, l.userList, l.userHeader);
  users.ShowMembers(-1);
  for (auto _ : state)
    for (int column : {0, 0, 1, 1, 2, 2}) users.SortUsers(column);
  state.counters["rows"] = users.RowCount;
}
BENCHMARK(BM_SortFullUserList)->Unit(benchmark::kMillisecond)->Iterations(1);

// Nicknames over the full user list (all levels equal, so the rows start in
// user order): each shape clicked on twice, the second click meeting the list
// exactly reversed. The time is the slower of the two clicks.
enum Shape { kAllEqual, kFewDistinct, kAllDistinct, kRising, kFalling, kFallingThreeOrFour, kRandomRepeated };

std::string Nick(int shape, int u, std::mt19937& rng) {
  char text[16];
  int key = 0;
  switch (shape) {
    case kAllEqual: key = 0; break;
    case kFewDistinct: key = u % 7; break;
    case kAllDistinct: key = u * 7919 % 100003; break;
    case kRising: key = u; break;
    case kFalling: key = kCapacity - u; break;
    case kFallingThreeOrFour: key = (kCapacity - u) * 2 / 7; break;  // each 3 or 4 times
    default: key = static_cast<int>(rng() % 18000); break;
  }
  snprintf(text, sizeof text, "nick%06d", key);
  return text;
}

void BM_SortUserListByNickname(benchmark::State& state) {
  Lists& l = TheLists();
  TCManager m(kCapacity);
  std::mt19937 rng(65535);
  for (int u = 0; u < kCapacity; ++u) {
    TUserData d;
    d.Index = u;
    d.Level = 18;
    d.UserId = "id" + std::to_string(u);
    d.NickName = Nick(static_cast<int>(state.range(0)), u, rng);
    m.AddUser(d);
  }
  TUserView users(&l.userPanel, &m, l.userList, l.userHeader);
  users.ShowMembers(-1);
  for (auto _ : state) {
    double worst = 0;
    for (int click = 0; click < 2; ++click) {
      const auto start = std::chrono::steady_clock::now();
      users.SortUsers(0);
      worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetIterationTime(worst);
  }
  state.counters["rows"] = users.RowCount;
}
BENCHMARK(BM_SortUserListByNickname)
    ->ArgName("shape")
    ->DenseRange(kAllEqual, kRandomRepeated)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// A click on each header of the full room list (32,767 rooms, most of them
// sharing a member count and a state), twice; the slowest click is reported.
void BM_SortFullRoomList(benchmark::State& state) {
  Lists& l = TheLists();
  TCManager m(kCapacity);
  TSlotView rooms(&l.roomPanel, &m, l.roomList, l.roomHeader);
  for (int u = 0; u < kCapacity; ++u) {
    TUserData d;
    d.Index = u;
    d.Level = uint8_t(u % 36);
    d.UserId = "id" + std::to_string(u);
    d.NickName = "nick" + std::to_string(u);
    m.AddUser(d);
  }
  OpenRooms(m);
  rooms.RebuildRooms();
  for (auto _ : state) {
    double worst = 0;
    for (int section : {0, 0, 3, 3, 4, 4}) {
      const auto start = std::chrono::steady_clock::now();
      rooms.HeaderSectionClick(section);
      worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetIterationTime(worst);
  }
  state.counters["rows"] = rooms.RowCount;
}
BENCHMARK(BM_SortFullRoomList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
