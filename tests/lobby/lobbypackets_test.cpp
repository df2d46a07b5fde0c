// The waiting-room model fed through the main window's reader and dispatcher,
// packet by packet as the server writes them, with its chains checked after
// every packet.
#include <gtest/gtest.h>

#include <random>

#include "foundation/baxglobal.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"
#include "platform/ui.h"
#include "tests/waitroom/chains.h"
#include "tests/lobby/lobbyfixture.h"
#include "tests/servers/gswire.h"

namespace bax {
namespace {

class LobbyPackets : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    // LobbyManager is a global that the login reply creates, so it is deleted before and after
    // each test; no model from an earlier test leaks in. Unlike the lobby fixture, this one has no
    // fake clock and does not record sent packets or terminal texts.
    delete LobbyManager;
    LobbyManager = nullptr;
    Connected = true;
    form.Session().Conn().State = stOnline;
  }
  void TearDown() override {
    delete LobbyManager;
    LobbyManager = nullptr;
  }
  void Feed(const std::string& bytes) {
    form.FeedGameBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  static testsrv::User User(int index, const std::string& id, uint8_t play = 10) {
    testsrv::User u;
    u.index = uint16_t(index);
    u.connNo = uint16_t(100 + index);
    u.id = id;
    u.nick = id + "n";
    u.level = 15;
    u.play = play;
    return u;
  }
  static testsrv::Room Room(int r, int state, int owner, int members, int p1 = -1, int p2 = -1) {
    return RoomRecord(r, state, owner, members, p1, p2);
  }
  platform::ScopedScriptedUi ui;
  TBax4VeyForm form;
};

TEST_F(LobbyPackets, LoginListAndChanges) {
  // The arguments are own index 2, connection number 7 and capacity 10, the same order the lobby
  // fixture's LogIn uses; the first two are read back below.
  Feed(testsrv::LoginOk(2, 7, 10));
  ASSERT_NE(LobbyManager, nullptr);
  TCManager& m = *LobbyManager;
  EXPECT_EQ(m.OwnIndex, 2);
  EXPECT_EQ(m.OwnConnNo, 7);
  std::vector<std::string> list = {
      testsrv::Simple(GS_ROOMS_BEGIN),
      testsrv::RoomInfo(GS_ROOM_ENTRY, Room(0, 110, -1, 2)),
      testsrv::RoomMembers(0, {User(2, "me"), User(3, "bob")}),
      testsrv::RoomInfo(GS_ROOM_ENTRY, Room(4, 150, 5, 2, 5, 6)),
      testsrv::RoomMembers(4, {User(5, "black", 190), User(6, "white", 190)}),
      testsrv::Simple(GS_ROOMS_END),
      testsrv::UserInfo(GS_USER_IN, User(7, "carol")),
      testsrv::Pair(GS_USER_MOVE, 7, 4),
      testsrv::Simple(GS_USER_OUT, 5),  // Black leaves: the game ends
      testsrv::Pair(GS_USER_MOVE, 2, 4),
  };
  // The chains are checked after every single packet, so a broken link is pinned to the packet
  // that broke it, not found only at the end.
  for (const std::string& p : list) {
    Feed(p);
    ASSERT_TRUE(ChainsSound(m));
  }
  EXPECT_TRUE(LoggedIn);
  EXPECT_EQ(m.RoomMembers(0), (std::vector<int>{3}));
  EXPECT_EQ(m.RoomMembers(4), (std::vector<int>{6, 7, 2}));
  EXPECT_EQ(m.Rooms[4].State, 10);
  EXPECT_EQ(m.Rooms[4].Owner, 6);
  EXPECT_EQ(m.Users[6].PlayState, 10);
  EXPECT_EQ(m.OwnRoom, 4);
  EXPECT_EQ(m.Users[5].Room, -1);
  // A relogin's reply keeps the model and renews the own fields.
  Feed(testsrv::LoginOk(2, 9, 10));
  EXPECT_EQ(LobbyManager, &m);
  EXPECT_EQ(m.OwnConnNo, 9);
}

// Whatever the server sends, sound or not, the chains stay sound and no read
// leaves the tables.
TEST_F(LobbyPackets, SeededRandomPackets) {
  // N is both the login capacity and the table bound used below. idx draws 0..N+3 and turns N+3
  // into 65535, so indices N..N+2 and 65535 fall outside the tables.
  const int N = 6;
  Feed(testsrv::LoginOk(1, 1, N));
  ASSERT_NE(LobbyManager, nullptr);
  // The fixed seed makes every run replay the same 5000 packets, so a failing step number can be
  // reproduced.
  std::mt19937 rng(20261215);
  auto idx = [&]() -> int {
    int k = int(rng() % (N + 4));
    return k == N + 3 ? 65535 : k;
  };
  static const uint16_t states[] = {10, 110, 120, 140, 150, 190};
  int busy = 0;  // steps that found a game room with members: the run reaches deep states
  for (int step = 0; step < 5000; ++step) {
    std::string p;
    switch (rng() % 14) {
      case 0: p = testsrv::Simple(GS_ROOMS_BEGIN); break;
      case 1:
      case 2: p = testsrv::UserInfo(GS_USER_IN, User(idx(), "u" + std::to_string(rng() % 9), uint8_t(rng() % 250))); break;
      case 3:
      case 4: p = testsrv::Pair(GS_USER_MOVE, uint16_t(idx()), uint16_t(idx())); break;
      case 5: p = testsrv::Simple(GS_USER_OUT, uint16_t(idx())); break;
      case 6:
        p = testsrv::RoomInfo(rng() % 2 ? GS_ROOM_OPENED : GS_ROOM_ENTRY,
                              Room(idx(), states[rng() % 6], idx() - 1, int(rng() % 8) - 2, idx() - 1, idx() - 1));
        break;
      case 7: {
        std::vector<testsrv::User> es;
        for (int k = int(rng() % 4); k > 0; --k) es.push_back(User(idx(), "m" + std::to_string(k)));
        p = testsrv::RoomMembers(uint16_t(idx()), es);
        break;
      }
      case 8: p = testsrv::PairRoom(uint16_t(idx()), uint16_t(idx()), uint16_t(idx()), "pair"); break;
      case 9: p = testsrv::Pair(GS_GAME_START, uint16_t(idx()), uint16_t(idx())); break;
      case 10: p = testsrv::Simple(GS_GAME_END, uint16_t(idx())); break;
      case 11: p = testsrv::Simple(rng() % 2 ? GS_REVIEW_START : GS_REVIEW_END, uint16_t(idx())); break;
      case 12: p = testsrv::Profile(uint16_t(idx()), 0, 20, 10, uint8_t(rng() % 39)); break;
      case 13: p = testsrv::RoomInfo(GS_ROOM_TITLE, Room(idx(), 10, -1, 0)); break;
    }
    Feed(p);
    ASSERT_NE(LobbyManager, nullptr);
    ASSERT_TRUE(ChainsSound(*LobbyManager)) << "step " << step;
    // Each feed is one whole packet, so no bytes should stay in the assembly; any left over would
    // mean a packet was not consumed as one.
    ASSERT_EQ(form.Session().GameAssembly().Count(), 0u) << "step " << step;
    // A room counts toward busy on each step it is in game state 150 with members, so the final
    // check shows the random stream really reached games in progress.
    for (int r = 1; r < N; ++r) busy += LobbyManager->Rooms[r].State == 150 && LobbyManager->Rooms[r].Members > 0;
  }
  EXPECT_GT(busy, 50);
}

}  // namespace
}  // namespace bax
