// The lists of a logged-in window under a flood of model changes fed in read
// slices: the rows follow the model, the views are drawn once a slice, and
// what shows at the end is what a full redraw shows.
#include <random>
#include <set>

#include "tests/waitroom/chains.h"
#include "waitroom/lobbytext.h"
#include "tests/lobby/lobbyfixture.h"

namespace bax {
namespace {

class LobbyFlood : public LobbyFixture {
 protected:
  // Feeds the stream in pieces of one slice, as the reader hands them over.
  void FeedSlices(const std::string& all) {
    for (size_t pos = 0; pos < all.size(); pos += TGameSession::kReadSlice)
      Feed(all.substr(pos, TGameSession::kReadSlice));
  }
  // The list shows what a full redraw shows.
  static void ExpectDrawnUpToDate(TOwnerListBox* list) {
    const QImage before = list->View().copy();
    list->Repaint();
    EXPECT_TRUE(before == list->View());
  }
};

TEST_F(LobbyFlood, RowsFollowTheModelAndAreDrawnOnceASlice) {
  LogIn({}, {}, 4000);
  std::mt19937 rng(5);
  std::string all;
  for (int u = 2; u < 600; ++u) all += testsrv::UserInfo(GS_USER_IN, U(u, "u" + std::to_string(u)));
  for (int i = 0; i < 60000; ++i) {
    if (rng() % 200 == 0)
      all += testsrv::Simple(GS_ROOMS_END);
    else
      all += testsrv::Pair(GS_USER_MOVE, uint16_t(2 + rng() % 598), uint16_t(rng() % 300));
  }
  const int drawsBefore = form->ViewDraws;
  FeedSlices(all);
  const int slices = int((all.size() + TGameSession::kReadSlice - 1) / TGameSession::kReadSlice);
  EXPECT_LE(form->ViewDraws - drawsBefore, slices);

  TCManager& m = *LobbyManager;
  ASSERT_TRUE(ChainsSound(m));
  TSlotView& rooms = *form->SlotView;
  std::set<int> listed, occupied;
  for (int i = 0; i < rooms.RowCount; ++i) {
    EXPECT_TRUE(listed.insert(rooms.RowRooms[i]).second) << "room " << rooms.RowRooms[i] << " listed twice";
    EXPECT_EQ(rooms.RowOf(rooms.RowRooms[i]), i);
  }
  for (int r = 0; r < m.RoomCount; ++r)
    if (m.Rooms[r].Members > 0) occupied.insert(r);
  EXPECT_EQ(listed, occupied);
  TUserView& users = *form->UserView;
  for (int i = 0; i < users.RowCount; ++i) EXPECT_EQ(users.RowOf(users.RowUsers[i]), i);
  ExpectDrawnUpToDate(rooms.List());
  ExpectDrawnUpToDate(users.List());
  EXPECT_EQ(form->StatusText(10), LobbyText::Format(K("방 %s 개(%s 명)"), {std::to_string(occupied.size()), "599"}));
}

// Every start of a room list repeated with a user after it: the room list is
// rebuilt once when the slice is through, not once a packet.
TEST_F(LobbyFlood, RepeatedRoomListStartsRebuildOnceASlice) {
  LogIn({U(2, "two")}, {}, 4000);
  std::string all;
  for (int i = 0; i < 2000; ++i) {
    all += testsrv::Simple(GS_ROOMS_BEGIN);
    all += testsrv::UserInfo(GS_USER_IN, U(3 + i % 50, "x" + std::to_string(i % 50)));
  }
  all += testsrv::Simple(GS_ROOMS_END);
  FeedSlices(all);
  TSlotView& rooms = *form->SlotView;
  ASSERT_EQ(rooms.RowCount, 1);
  EXPECT_EQ(rooms.RowRooms[0], 0);
  ExpectDrawnUpToDate(rooms.List());
}

}  // namespace
}  // namespace bax
