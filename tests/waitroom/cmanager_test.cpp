/*
 * Drives TCManager, the waiting-room model, through user and room packets and checks three things:
 * the events it raises, the rooms' owner, player and state fields, and ChainsSound after each
 * scenario. Model records every callback in call order, so tests compare the exact event sequence.
 * The helpers GradeText and the fixed-width field functions are checked on their own. A seeded
 * random run feeds indexes outside the tables and unsound sequences, and checks the chains after
 * every step. A last test checks that a large capacity only makes the table pages that are
 * written.
 */
#include "waitroom/cmanager.h"

#include <gtest/gtest.h>

#include <climits>

#include <cstring>
#include <random>
#include <set>

#include "waitroom/lobbytext.h"
#include "tests/waitroom/chains.h"

namespace bax {
namespace {

// One recorded callback: 'M', 'U' or 'R' for the member, user or room callback, the TChange kind
// as an int, and the user or room index. The defaulted == lets whole vectors be compared.
struct Ev {
  char which;
  int kind, index;
  bool operator==(const Ev&) const = default;
};
// Lets gtest print a mismatching event, for example R3:0.
std::ostream& operator<<(std::ostream& o, const Ev& e) { return o << e.which << e.kind << ":" << e.index; }

// The callbacks capture this, so a Model must stay where it was built. A copy would still write
// into the first Model's ev.
struct Model {
  explicit Model(int n, int own = 0) : m(n) {
    m.OwnIndex = static_cast<uint16_t>(own);
    m.OnMemberChange = [this](TCManager*, TChange k, int i) { ev.push_back({'M', int(k), i}); };
    m.OnUserChange = [this](TCManager*, TChange k, int i) { ev.push_back({'U', int(k), i}); };
    m.OnRoomChange = [this](TCManager*, TChange k, int i) { ev.push_back({'R', int(k), i}); };
  }
  // ConnNo is 100 plus the index, and id and nick carry the index, so tests can predict values
  // such as connection 103 for user 3.
  TUserData User(int i, uint8_t level = 10) {
    TUserData d;
    d.Index = i;
    d.ConnNo = static_cast<uint16_t>(100 + i);
    d.Level = level;
    d.UserId = "user" + std::to_string(i);
    d.NickName = "nick" + std::to_string(i);
    return d;
  }
  void Add(int i, uint8_t level = 10) { m.AddUser(User(i, level)); }
  TRoomData Room(int r, int owner, int state = 10, int p1 = -1, int p2 = -1) {
    TRoomData d;
    d.Room = r;
    d.Owner = owner;
    d.State = state;
    d.Player1 = p1;
    d.Player2 = p2;
    d.Title = "room";
    return d;
  }
  TCManager m;
  std::vector<Ev> ev;
};

// The cases follow one rule. Below 18 the grade is (18 - level)K, so 8 gives 10K. From 18 to 29 it
// is (level - 17)D, so 26 gives 9D. From 30 it is (level - 29)P. Padding adds a blank to
// two-character results. INT_MIN gives 2147483666K, which needs the subtraction done in a wider
// type.
TEST(GradeTextTest, LevelsAndPadding) {
  struct {
    bool pad;
    int level;
    const char* text;
  } cases[] = {{true, 0, "18K"}, {true, 17, " 1K"}, {true, 18, " 1D"}, {true, 26, " 9D"}, {true, 30, " 1P"},
               {false, 9, "9K"}, {true, 8, "10K"}, {true, 13, " 5K"}, {false, 38, "9P"}, {true, 20, " 3D"},
               // Outside the codes: the same rule, without overflow.
               {false, INT_MIN, "2147483666K"}, {false, INT_MAX, "2147483618P"}};
  for (auto& c : cases) EXPECT_EQ(GradeText(c.pad, c.level), c.text) << c.level;
}

// Each call writes exactly the field width and zero-fills the rest. A two-byte character whose
// second byte would fall past the end is dropped whole. FieldText stops at the first zero byte or
// at the given length.
TEST(FieldTest, FieldsAreZeroFilledAndNeverSplitACharacter) {
  char f[10];
  std::memset(f, 'x', sizeof f);
  StrToField8("abc", f);
  EXPECT_EQ(std::string(f, 8), std::string("abc\0\0\0\0\0", 8));
  EXPECT_EQ(f[8], 'x');  // nothing written past the field
  StrToField8("abcdefgh", f);
  EXPECT_EQ(std::string(f, 8), "abcdefgh");
  // Seven ASCII bytes and a two-byte character: the character does not fit whole.
  StrToField8("abcdefg\xB0\xA1", f);
  EXPECT_EQ(std::string(f, 8), std::string("abcdefg\0", 8));
  StrToField10("\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1", f);
  EXPECT_EQ(std::string(f, 10), "\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1");
  EXPECT_EQ(FieldText("ab\0cd", 5), "ab");
  EXPECT_EQ(FieldText("abcdefgh", 8), "abcdefgh");
}

// With 8 users there are 16 links, so each room head sits after the user entries. Room 0 alone
// starts with state 110 and the lobby title. Building the model raises no event.
TEST(CManagerTest, CreationLeavesAnEmptyWaitingRoom) {
  Model t(8);
  EXPECT_EQ(t.m.UserCount, 8);
  EXPECT_EQ(t.m.LinkCount, 16);
  EXPECT_EQ(t.m.WalkLimit, 8);
  EXPECT_EQ(t.m.Rooms[0].State, 110);
  EXPECT_EQ(t.m.Rooms[0].Title, LobbyText::LobbyTitle());
  EXPECT_EQ(t.m.Rooms[3].Title, LobbyText::NoTitle());
  EXPECT_EQ(t.m.OwnRoom, 0);
  EXPECT_TRUE(ChainsSound(t.m));
  // The texts are the known CP949 bytes.
  EXPECT_EQ(LobbyText::NoTitle(), "\xC1\xA6\xB8\xF1 \xBE\xF8\xC0\xBD");
  EXPECT_TRUE(t.ev.empty());
}

TEST(CManagerTest, FirstAndSecondMemberEventsInOrder) {
  Model t(8, 7);
  t.Add(1);
  t.Add(2);
  t.ev.clear();
  t.m.MoveUserTo(1, 5);
  // Leaving room 0 comes first: its room event, then the member leaving. Then room 5 gets its
  // first-member event and the member joins. The user event is last.
  std::vector<Ev> want = {{'R', 3, 0}, {'M', 2, 1}, {'R', 1, 5}, {'M', 1, 1}, {'U', 3, 1}};
  EXPECT_EQ(t.ev, want);
  t.ev.clear();
  t.m.MoveUserTo(2, 5);
  // The second member of room 5 gets room kind 3 where the first member got kind 1.
  EXPECT_EQ(t.ev[2], (Ev{'R', 3, 5}));
  EXPECT_EQ(t.m.RoomMembers(5), (std::vector<int>{1, 2}));
  EXPECT_EQ(t.m.Rooms[5].Members, 2);
  // A new user entering a room as its first member.
  t.ev.clear();
  t.m.LoadRoomMembers(6, {});
  TUserData d = t.User(3);
  // Both moves left room 0 empty, so user 3 arriving as a new user gives room 0 its first-member
  // event.
  t.m.AddUser(d);
  want = {{'U', 1, 3}, {'R', 1, 0}, {'M', 1, 3}, {'U', 3, 3}};
  EXPECT_EQ(t.ev, want);
  EXPECT_TRUE(ChainsSound(t.m));
}

TEST(CManagerTest, NewUserIntoEmptyRoomGivesRoomFirstMember) {
  Model t(8, 7);
  // The room event comes first, then user 2 is added as a user and joins as room 5's first member.
  t.m.OpenRoom(t.Room(5, 2));  // user 2 was not present: it appears straight in room 5
  std::vector<Ev> want = {{'R', 3, 5}, {'U', 1, 2}, {'R', 1, 5}, {'M', 1, 2}, {'U', 3, 2}};
  EXPECT_EQ(t.ev, want);
  EXPECT_EQ(t.m.Rooms[5].Owner, 2);
  EXPECT_TRUE(ChainsSound(t.m));
}

TEST(CManagerTest, PlayerLeavingEndsTheGameAndOwnershipPasses) {
  Model t(8, 7);
  for (int i = 1; i <= 3; ++i) t.Add(i, static_cast<uint8_t>(10 + i));
  t.m.OpenRoom(t.Room(4, 1));
  t.m.MoveUserTo(2, 4);
  t.m.MoveUserTo(3, 4);
  t.m.GameStarted(1, 2);
  EXPECT_EQ(t.m.Rooms[4].State, 150);
  EXPECT_EQ(t.m.Users[1].PlayState, 190);
  EXPECT_EQ(t.m.Users[2].PlayState, 190);
  // MaxLevel is 12, the higher of the two players' levels. Member 3's level 13 does not count.
  EXPECT_EQ(t.m.Rooms[4].MaxLevel, 12);
  EXPECT_EQ(t.m.Rooms[4].InfoText, LobbyText::Format(LobbyText::GameInfo(), {"nick1     7K", "nick2     6K"}));
  t.ev.clear();
  t.m.MoveUserTo(1, 0);  // Black and owner leaves
  const TSlotNode& s = t.m.Rooms[4];
  EXPECT_EQ(s.State, 10);
  EXPECT_EQ(s.Player1, -1);
  EXPECT_EQ(s.Player2, -1);
  // The game is reset and ownership passes to user 2.
  EXPECT_EQ(s.Owner, 2);
  EXPECT_EQ(t.m.Users[2].PlayState, 10);
  EXPECT_EQ(s.InfoText, LobbyText::Format(LobbyText::OwnerInfo(), {"nick2     6K"}));
  // A late game end for the reset room changes nothing.
  t.ev.clear();
  t.m.GameEnded(2);
  EXPECT_TRUE(t.ev.empty());
  // The owner who arrived last leaves: the oldest member takes over.
  t.m.MoveUserTo(2, 0);
  EXPECT_EQ(s.Owner, 3);
  t.m.MoveUserTo(3, 0);
  EXPECT_EQ(s.State, 10);
  EXPECT_EQ(s.Owner, -1);
  EXPECT_EQ(s.Title, LobbyText::NoTitle());
  EXPECT_TRUE(ChainsSound(t.m));
}

TEST(CManagerTest, LastMemberLeavingRaisesRoomEmpty) {
  Model t(8, 7);
  t.Add(1);
  t.m.OpenRoom(t.Room(2, 1));
  t.ev.clear();
  t.m.RemoveUser(1);
  // Room 2's event comes before the member leaves, and the user event is last.
  std::vector<Ev> want = {{'R', 2, 2}, {'M', 2, 1}, {'U', 2, 1}};
  EXPECT_EQ(t.ev, want);
  EXPECT_EQ(t.m.Rooms[2].Members, 0);
  EXPECT_EQ(t.m.Users[1].Room, -1);
  EXPECT_TRUE(ChainsSound(t.m));
}

TEST(CManagerTest, UserInForOwnOrPresentIndex) {
  Model t(8, 3);
  // Adding the own index is ignored: no event, and the user stays outside every room.
  t.m.AddUser(t.User(3));
  EXPECT_TRUE(t.ev.empty());
  EXPECT_EQ(t.m.Users[3].Room, -1);
  t.Add(1);
  t.m.MoveUserTo(1, 2);
  t.ev.clear();
  TUserData again = t.User(1);
  again.NickName = "renamed";
  // Adding a user who is already present moves them back to room 0 and takes the new nickname. The
  // first event comes from room 2, which they left.
  t.m.AddUser(again);
  EXPECT_EQ(t.ev.front(), (Ev{'R', 2, 2}));
  EXPECT_EQ(t.m.Users[1].Room, 0);
  EXPECT_EQ(t.m.Users[1].NickName, "renamed");
  EXPECT_EQ(t.m.Rooms[2].Members, 0);
  EXPECT_TRUE(ChainsSound(t.m));
}

TEST(CManagerTest, RoomListLoadAndMemberSearch) {
  Model t(10, 0);
  t.m.ClearRooms();
  TRoomData r0 = t.Room(0, -1, 110);
  r0.Members = 2;
  t.m.LoadRoom(r0);
  t.m.LoadRoomMembers(0, {t.User(0), t.User(1)});
  TRoomData r1 = t.Room(1, 2, 150, 2, 3);
  r1.Members = 2;
  t.m.LoadRoom(r1);
  // User 99 lies outside the tables and is dropped. Members keep the order in which they were
  // loaded.
  t.m.LoadRoomMembers(1, {t.User(2, 20), t.User(3, 5), t.User(99)});  // 99 is outside the tables
  TRoomData r2 = t.Room(2, 77, 10);  // owner outside the tables: none
  t.m.LoadRoom(r2);
  EXPECT_EQ(t.m.Rooms[2].Owner, -1);
  // Room 1's text was built when room 2 came.
  EXPECT_EQ(t.m.Rooms[1].InfoText, LobbyText::Format(LobbyText::GameInfo(), {"nick2     3D", "nick3    13K"}));
  EXPECT_EQ(t.m.Rooms[1].MaxLevel, 20);
  EXPECT_EQ(t.m.Rooms[0].InfoText, LobbyText::LobbyInfo());
  EXPECT_EQ(t.m.RoomMembers(1), (std::vector<int>{2, 3}));
  int idx = -5, conn = -5;
  // The match is case-sensitive. It returns the index and sets idx and conn. A room without the
  // member leaves idx untouched.
  EXPECT_EQ(t.m.FindRoomMember("user3", 1, idx, conn), 3);
  EXPECT_EQ(idx, 3);
  EXPECT_EQ(conn, 103);
  EXPECT_EQ(t.m.FindRoomMember("USER3", 1, idx, conn), -1);
  idx = -5;
  EXPECT_EQ(t.m.FindRoomMember("user3", 4, idx, conn), -1);
  EXPECT_EQ(idx, -5);
  EXPECT_TRUE(t.ev.size() >= 1);
  EXPECT_TRUE(ChainsSound(t.m));
  // The same member list again: the users are unlinked first, not linked twice.
  t.m.LoadRoomMembers(1, {t.User(2), t.User(3)});
  EXPECT_EQ(t.m.RoomMembers(1), (std::vector<int>{2, 3}));
  // Loading user 3 into room 2 unlinks it from room 1 and lowers room 1's count to 1.
  t.m.LoadRoomMembers(2, {t.User(3)});
  EXPECT_EQ(t.m.RoomMembers(1), (std::vector<int>{2}));
  EXPECT_EQ(t.m.Rooms[1].Members, 1);
  EXPECT_TRUE(ChainsSound(t.m));
}

TEST(CManagerTest, ReviewAndSimultaneousRooms) {
  Model t(8, 7);
  t.Add(1, 25);
  t.Add(2);
  t.m.OpenRoom(t.Room(3, 1, 190));
  // Opening in state 190 sets the owner's PlayState to 200. Starting a game there keeps state 190
  // and marks only user 2.
  EXPECT_EQ(t.m.Users[1].PlayState, 200);
  EXPECT_EQ(t.m.Rooms[3].InfoText, LobbyText::Format(LobbyText::MultiInfo(), {"nick1     8D"}));
  t.m.MoveUserTo(2, 3);
  t.m.GameStarted(1, 2);
  EXPECT_EQ(t.m.Rooms[3].State, 190);
  EXPECT_EQ(t.m.Users[1].PlayState, 200);
  EXPECT_EQ(t.m.Users[2].PlayState, 190);
  t.m.GameEnded(2);
  EXPECT_EQ(t.m.Users[2].PlayState, 10);
  // The host leaving a simultaneous room keeps it as host's (state 190 keeps the owner).
  t.m.OpenRoom(t.Room(4, 2));
  t.m.ReviewStarted(2);
  EXPECT_EQ(t.m.Rooms[4].State, 120);
  EXPECT_EQ(t.m.Users[2].PlayState, 180);
  EXPECT_EQ(t.m.Rooms[4].InfoText, LobbyText::Format(LobbyText::ReviewInfo(), {"nick2     8K"}));
  // Ending the review brings both the room and user 2 back to state 10.
  t.m.ReviewEnded(2);
  EXPECT_EQ(t.m.Rooms[4].State, 10);
  EXPECT_EQ(t.m.Users[2].PlayState, 10);
  EXPECT_TRUE(ChainsSound(t.m));
}

TEST(CManagerTest, PairRoomAndProfile) {
  Model t(8, 1);
  t.Add(2);
  t.Add(3);
  // The title is cut at the zero byte. The first user becomes owner and both users become members.
  t.m.OpenPairRoom(5, 2, 3, std::string("pair\0junk", 9));
  EXPECT_EQ(t.m.Rooms[5].Title, "pair");
  EXPECT_EQ(t.m.Rooms[5].Owner, 2);
  EXPECT_EQ(t.m.RoomMembers(5), (std::vector<int>{2, 3}));
  t.ev.clear();
  // Level 30 gives " 1P", and the update raises a member event and then a user event for user 3.
  t.m.UpdateUser(3, 10, 30, 30);
  EXPECT_EQ(t.m.Users[3].LevelText, " 1P");
  EXPECT_EQ(t.ev, (std::vector<Ev>{{'M', 3, 3}, {'U', 3, 3}}));
  t.ev.clear();
  // A flag change raises no event.
  t.m.SetUserFlag(3, 20);
  EXPECT_EQ(t.m.Users[3].InviteFlag, 20);
  EXPECT_TRUE(t.ev.empty());
  // The own user moving updates OwnRoom.
  t.m.AddUser(t.User(1));  // own index: ignored
  // The own user can only enter through a member list, not through AddUser.
  t.m.LoadRoomMembers(0, {t.User(1)});
  t.m.MoveUserTo(1, 5);
  EXPECT_EQ(t.m.OwnRoom, 5);
  EXPECT_TRUE(ChainsSound(t.m));
}

// Any sequence of packets, sound or not, keeps every chain sound and every read
// inside the tables.
// Packets with random indexes, for a small model and for a large one whose
// indexes fall on the edges of its pages (entries never written and written
// ones mixed): the chains stay sound.
TEST(CManagerTest, SeededRandomPacketsKeepChainsSound) {
  struct Shape {
    int capacity;
    std::vector<int> indexes;  // empty: every index from -1 to capacity + 1
  };
  // The small model gets every index from -1 to N+1. The large one gets only indexes on either
  // side of 64 and 128 and at the ends of its range.
  const Shape shapes[] = {{7, {}}, {1000, {-1, 0, 1, 63, 64, 65, 127, 128, 500, 998, 999, 1000, 1001}}};
  for (const Shape& shape : shapes)
  for (unsigned seed : {1u, 2u, 3u, 42u}) {
    SCOPED_TRACE(shape.capacity);
    std::mt19937 rng(seed);
    const int N = shape.capacity;
    Model t(N, 0);
    auto idx = [&] {
      if (!shape.indexes.empty()) return shape.indexes[rng() % shape.indexes.size()];
      return static_cast<int>(rng() % (N + 3)) - 1;  // -1 .. N+1
    };
    // 20000 steps pick among 16 operations. After each step the chains are checked, and a search
    // with a random room index must stay inside the tables. Its result is not checked.
    for (int step = 0; step < 20000; ++step) {
      int op = static_cast<int>(rng() % 16);
      switch (op) {
        case 0:
          t.m.ClearRooms();
          ASSERT_TRUE(RoomsCleared(t.m)) << "seed " << seed << " step " << step;
          break;
        case 1:
        case 2: t.m.AddUser(t.User(idx(), static_cast<uint8_t>(rng() % 39))); break;
        case 3:
        case 4: t.m.MoveUserTo(idx(), idx()); break;
        case 5: t.m.RemoveUser(idx()); break;
        case 6: t.m.UpdateUser(idx(), 20, 10, static_cast<int>(rng() % 39)); break;
        case 7: {
          static const int states[] = {10, 120, 140, 150, 190};
          t.m.OpenRoom(t.Room(idx(), idx(), states[rng() % 5], idx(), idx()));
          break;
        }
        case 8: {
          TRoomData d = t.Room(idx(), idx(), (rng() % 2) ? 10 : 150, idx(), idx());
          // Member counts run from -1 to 3, so a negative count is fed too.
          d.Members = static_cast<int>(rng() % 5) - 1;
          t.m.LoadRoom(d);
          break;
        }
        case 9: {
          std::vector<TUserData> es;
          int n = static_cast<int>(rng() % 4);
          for (int k = 0; k < n; ++k) es.push_back(t.User(idx()));
          t.m.LoadRoomMembers(idx(), es);
          break;
        }
        case 10: t.m.OpenPairRoom(idx(), idx(), idx(), "p"); break;
        case 11: t.m.GameStarted(idx(), idx()); break;
        case 12: t.m.GameEnded(idx()); break;
        case 13: t.m.ReviewStarted(idx()); break;
        case 14: t.m.ReviewEnded(idx()); break;
        case 15: t.m.SetRoomTitle(t.Room(idx(), -1)); break;
      }
      ASSERT_TRUE(ChainsSound(t.m)) << "seed " << seed << " step " << step << " op " << op;
      int i = 0, c = 0;
      t.m.FindRoomMember("user1", idx(), i, c);
    }
  }
}

// A server's capacity sizes the tables; only users and rooms that were ever
// written take memory, and the rest reads as a fresh model's.
TEST(CManagerTest, ALargeCapacityHoldsOnlyWhatWasWritten) {
  // The tables report the full 65535 entries but make pages only when an entry is written. Rooms
  // start with one page for room 0.
  Model t(65535, 1);
  const TCManager& m = t.m;
  const size_t page = decltype(m.Users)::PageSize();
  EXPECT_EQ(m.Users.size(), 65535u);
  EXPECT_EQ(m.Rooms.size(), 65535u);
  EXPECT_EQ(m.Users.MadePages(), 0u);
  EXPECT_EQ(m.Rooms.MadePages(), 1u);  // the waiting room itself
  for (int i : {2, 3, 40000}) t.Add(i);
  t.m.OpenRoom(t.Room(30000, 40000));
  t.m.ClearRooms();
  t.m.LoadRoom(t.Room(65534, -1));
  EXPECT_TRUE(ChainsSound(m));
  // Only users 2, 3, 40000 and rooms 0, 30000, 65534 were ever written, hence at most two and
  // three pages.
  EXPECT_LE(m.Users.MadePages(), 2u);
  EXPECT_LE(m.Rooms.MadePages(), 3u);
  // Entries never written: as a reset leaves them, chains and all.
  for (int r : {100, 12345, 65400}) {
    SCOPED_TRACE(r);
    EXPECT_FALSE(m.Rooms.Made(size_t(r)));
    EXPECT_EQ(m.Rooms[r].Title, LobbyText::NoTitle());
    EXPECT_EQ(m.Rooms[r].State, kRoomPlain);
    EXPECT_EQ(m.Rooms[r].Owner, -1);
    EXPECT_EQ(m.Rooms[r].Members, 0);
    EXPECT_TRUE(m.CheckRoom(r));
    EXPECT_TRUE(m.RoomMembers(r).empty());
  }
  // An unwritten user reads as absent and fails CheckUser.
  EXPECT_EQ(m.Users[50000].Room, -1);
  EXPECT_FALSE(m.CheckUser(50000));
  // A user written later on a page of its own is a whole user.
  t.Add(64000);
  EXPECT_TRUE(t.m.Users.Made(64000));
  // Writing user 64000 does not make the page before it.
  EXPECT_FALSE(t.m.Users.Made(64000 - page));
  EXPECT_TRUE(m.CheckUserRoom(64000));
  EXPECT_EQ(m.Users[64000].NickName, "nick64000");
  // ClearRooms emptied room 0 earlier, so user 64000 is its only member.
  EXPECT_EQ(m.RoomMembers(0), (std::vector<int>{64000}));
  EXPECT_TRUE(ChainsSound(m));
}

}  // namespace
}  // namespace bax
