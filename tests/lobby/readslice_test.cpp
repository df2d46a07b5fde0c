// A server that floods the largest waiting room: the reader works in bounded
// slices, hands back to the event loop between them, keeps every packet in
// order, and the window's views are drawn at most once per slice.
#include <QCoreApplication>
#include <QMetaObject>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"
#include "waitroom/lobbytext.h"
#include "platform/ui.h"
#include "tests/waitroom/chains.h"
#include "tests/servers/gswire.h"
#include "tests/servers/scriptedserver.h"

namespace bax {
namespace {

using testsrv::WaitUntil;

constexpr uint16_t kCapacity = 65535;
constexpr int kUsers = 2000;

class ReadSliceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    FriendsInfo = TFriendsInfo{};
    FriendsInfo.nfriends = 2;
    FriendsInfo.friends[1].id = "u7";
    FriendsInfo.friends[2].id = "u1999";
    delete LobbyManager;
    LobbyManager = nullptr;
    ASSERT_TRUE(server.Listen());
  }
  void TearDown() override {
    delete LobbyManager;
    LobbyManager = nullptr;
  }
  void Connect() {
    Connected = true;
    form.Session().Conn().State = stOnline;
    form.CreateGameSocket();
    form.GameSocket()->SetPort(server.Port());
    form.GameSocket()->Open();
    ASSERT_TRUE(WaitUntil([this] { return form.GameSocket()->IsOpen() && server.Connections() == 1; }));
  }

  platform::ScopedScriptedUi ui;
  testsrv::ScriptedServer server;
  TBax4VeyForm form;
};

TEST_F(ReadSliceTest, FloodOfMovesIntoTheLargestRoomTable) {
  // The login reply, the room list and the users, then 1 MiB of moves with a
  // room-list end now and then; a marker packet closes the flood.
  std::string all = testsrv::LoginOk(0, 1, kCapacity) + testsrv::Simple(GS_ROOMS_BEGIN);
  for (int u = 1; u <= kUsers; ++u) {
    testsrv::User w;
    w.index = uint16_t(u);
    w.id = "u" + std::to_string(u);
    w.nick = "n" + std::to_string(u);
    all += testsrv::UserInfo(GS_USER_IN, w);
  }
  all += testsrv::Simple(GS_ROOMS_END);
  std::mt19937 rng(27);
  std::map<int, int> where;
  for (int u = 1; u <= kUsers; ++u) where[u] = 0;
  int packets = 3 + kUsers;
  const size_t floodStart = all.size();
  while (all.size() - floodStart < (1u << 20)) {
    if (rng() % 64 == 0) {
      all += testsrv::Simple(GS_ROOMS_END);
    } else {
      int u = 1 + int(rng() % kUsers);
      int room = int(rng() % kCapacity);
      all += testsrv::Pair(GS_USER_MOVE, uint16_t(u), uint16_t(room));
      where[u] = room;
    }
    ++packets;
  }
  all += testsrv::Builder(27010, 16).Done();
  ++packets;
  server.OnAccept({testsrv::RawStep(all)});

  int tapped = 0;
  bool marker = false;
  int tappedWhenPostedRan = -1;
  form.PacketTap = [&](const uint8_t* p, size_t) {
    ++tapped;
    if (GetU16(p) == 27010) marker = true;
    // Posted at the first move: it runs when the reader hands back.
    if (GetU16(p) == GS_USER_MOVE && tappedWhenPostedRan == -1) {
      tappedWhenPostedRan = -2;
      QMetaObject::invokeMethod(
          &form, [&] { tappedWhenPostedRan = tapped; }, Qt::QueuedConnection);
    }
  };
  Connect();
  ASSERT_TRUE(WaitUntil([&] { return marker; }, 60000));

  // Every packet, the hello included, in order and none lost.
  EXPECT_EQ(tapped, packets + 1);
  EXPECT_GT(tappedWhenPostedRan, 0);
  EXPECT_LT(tappedWhenPostedRan, tapped);
  // No slice handled more than its bound.
  EXPECT_LE(form.Session().ReadStats().maxBytes, TGameSession::kReadSlice);
  EXPECT_LE(form.Session().ReadStats().maxPackets, TGameSession::kReadSlice / kGSHeaderSize);
  EXPECT_GE(form.Session().ReadStats().slices, int(all.size() / TGameSession::kReadSlice));
  // The views at most once per slice.
  EXPECT_LE(form.ViewDraws, form.Session().ReadStats().slices);

  // The model ends where the moves put everyone.
  ASSERT_NE(LobbyManager, nullptr);
  ASSERT_EQ(LobbyManager->UserCount, kCapacity);
  std::set<int> occupied;
  for (auto [u, room] : where) {
    EXPECT_EQ(LobbyManager->Users[u].Room, room) << u;
    occupied.insert(room);
  }
  EXPECT_EQ(LobbyManager->OccupiedRooms(), int(occupied.size()));
  EXPECT_EQ(LobbyManager->MemberTotal(), kUsers);
  EXPECT_TRUE(ChainsSound(*LobbyManager));
  const int friendsOn = (where.count(7) ? 1 : 0) + (where.count(1999) ? 1 : 0);
  EXPECT_EQ(form.FriendsOnline, friendsOn);
  EXPECT_FALSE(form.ReadBusy());
}

// The start of a room list, repeated, costs what it undoes, not the capacity.
TEST_F(ReadSliceTest, RepeatedRoomListStartsStayCheap) {
  TCManager m(kCapacity);
  TUserData u;
  u.Index = 5;
  u.UserId = "five";
  for (int i = 0; i < 20000; ++i) {
    m.ClearRooms();
    m.AddUser(u);
    m.MoveUserTo(5, 1 + i % 1000);
  }
  EXPECT_EQ(m.Users[5].Room, 1 + 19999 % 1000);
  m.ClearRooms();
  EXPECT_TRUE(RoomsCleared(m));
}

}  // namespace
}  // namespace bax
