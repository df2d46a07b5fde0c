// The user search on a small waiting room.
#include "waitroom/usersearch.h"

#include <gtest/gtest.h>

#include "waitroom/cmanager.h"
#include "platform/codec.h"

namespace bax {
namespace {

// Users and rooms of the fixture: (index, id, nickname, level, room, play state).
struct Who {
  int index;
  const char* id;
  const char* nick;
  int level;
  int room;
  int play;
};

class SearchModel : public ::testing::Test {
 protected:
  SearchModel() : m(40) {
    m.OwnIndex = 999;  // the local user is not among them
    m.OpenRoom({3, 150, -1, -1, -1, 0, "game"});
    m.OpenRoom({4, 190, -1, -1, -1, 0, "multi"});
    m.OpenRoom({5, 120, -1, -1, -1, 0, "review"});
    m.OpenRoom({6, 10, -1, -1, -1, 0, "chat"});
    for (const Who& w : kUsers) {
      TUserData d;
      d.Index = w.index;
      d.UserId = w.id;
      d.NickName = platform::Utf8ToCp949(w.nick);
      d.Level = uint8_t(w.level);
      d.PlayState = uint8_t(w.play);
      // Only user 7 gets InviteFlag 10 and only user 8 gets RecordFlag 30; RowTexts expects
      // exactly those two to show as invite refused and record closed.
      d.InviteFlag = w.index == 7 ? 10 : 20;
      d.RecordFlag = w.index == 8 ? 30 : 10;
      m.AddUser(d);
      // Room 0 users get no move and stay in the waiting room.
      if (w.room) m.MoveUserTo(w.index, w.room);
      m.Users[w.index].PlayState = uint8_t(w.play);  // entering the waiting room resets it
    }
    // "host" (index 10) owns room 4, and RowTexts expects a different status word for it than for
    // "pupil", who plays in the same room with state 190.
    m.Rooms[4].Owner = 10;
  }
  std::vector<std::string> Ids(const std::vector<TFoundUser>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.Id);
    return out;
  }
  static constexpr Who kUsers[] = {
      {1, "abc", "김철수", 5, 0, 10},  {2, "ab1", "kimchi", 30, 0, 10}, {3, "cab", "Lee", 38, 6, 10},
      {7, "AB", "Park", 20, 3, 190},  {8, "zed", "Kim", 33, 3, 10},     {10, "host", "Teacher", 32, 4, 200},
      {11, "pupil", "Pupil", 2, 4, 190}, {12, "guest", "Guest", 0, 4, 10}, {13, "rev", "Rev", 17, 5, 180},
  };
  TCManager m;
};

TEST_F(SearchModel, ModesFindTheirUsers) {
  auto friends = [](std::string_view id) { return id == "zed" || id == "pupil" || id == "gone"; };
  const struct {
    int mode;
    const char* text;
    int a, b;
    std::vector<std::string> ids;  // rooms in index order, members in chain order
  } cases[] = {
      {smId, "ab", 0, 0, {"abc", "ab1"}},        // not "cab", not "AB"
      {smId, "AB", 0, 0, {"AB"}},
      {smId, "abcd", 0, 0, {}},
      {smNick, "kim", 0, 0, {"ab1"}},            // case-sensitive
      {smNick, "\xB1\xE8", 0, 0, {"abc"}},       // "김", a byte prefix
      {smLevel, "", 27, 35, {"ab1", "zed", "host", "cab"}},  // " 1P" to " 9P": codes 30 to 38
      {smLevel, "", 35, 27, {"ab1", "zed", "host", "cab"}},  // ends in either order
      {smLevel, "", 0, 2, {"pupil", "guest"}},   // 18K..16K: codes 0..2
      {smLevel, "", 26, 27, {"ab1"}},            // " 9D" and " 1P": codes 26 and 30
      {smLevel, "", 17, 17, {"rev"}},
      {smFriend, "", 0, 0, {"zed", "pupil"}},
  };
  for (const auto& c : cases) {
    // The predicate also names "gone", who is not in the room list, so only present users can be
    // returned.
    EXPECT_EQ(Ids(FindUsers(m, c.mode, c.text, c.a, c.b, friends)), c.ids) << c.mode << " " << c.text;
  }
  // Without a friend predicate the friend search finds no one.
  EXPECT_EQ(Ids(FindUsers(m, smFriend, "", 0, 0, nullptr)), std::vector<std::string>{});
}

TEST_F(SearchModel, CollectingStopsWhenTheTableIsFull) {
  // A limit of 4 cuts the collection at 4 rows; without a limit all nine fixture users come back.
  EXPECT_EQ(FindUsers(m, smId, "", 0, 0, nullptr, 4).size(), 4u);
  EXPECT_EQ(FindUsers(m, smId, "", 0, 0, nullptr).size(), std::size(kUsers));
  TCManager big(kMaxSearchResults + 500);
  // OwnIndex is outside the indices 0 and up that get added, so every added user can be found.
  big.OwnIndex = 60000;
  for (int i = 0; i < kMaxSearchResults + 500; ++i) {
    TUserData d;
    d.Index = i;
    d.UserId = "u" + std::to_string(i);
    big.AddUser(d);
  }
  // With no explicit limit the results stop at kMaxSearchResults, although 500 more users match
  // "u".
  EXPECT_EQ(FindUsers(big, smId, "u", 0, 0, nullptr).size(), size_t(kMaxSearchResults));
}

TEST_F(SearchModel, SortsByColumnBothWays) {
  auto rows = FindUsers(m, smId, "", 0, 0, nullptr);
  const struct {
    int column;
    bool ascending;
    std::vector<std::string> ids;
  } cases[] = {
      {scLevel, false, {"cab", "zed", "host", "ab1", "AB", "rev", "abc", "pupil", "guest"}},
      {scLevel, true, {"guest", "pupil", "abc", "rev", "AB", "ab1", "host", "zed", "cab"}},
      {scNick, true, {"AB", "Guest", "Kim", "Lee", "Pupil", "Rev", "Teacher", "kimchi", "abc"}},
  };
  for (const auto& c : cases) {
    SortResults(m, rows, c.column, c.ascending);
    auto ids = Ids(rows);
    if (c.column == scNick) {
      // Nicknames in byte order: ASCII capitals, then lower case, then Hangul.
      std::vector<std::string> nicks;
      for (const auto& r : rows) nicks.push_back(m.Users[r.Index].NickName);
      EXPECT_TRUE(std::is_sorted(nicks.begin(), nicks.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
          return (unsigned char)x < (unsigned char)y;
        });
      }));
      EXPECT_EQ(ids.back(), "abc");
    } else {
      EXPECT_EQ(ids, c.ids) << c.column << c.ascending;
    }
  }
  SortResults(m, rows, scRoom, true);
  // Ascending by room gives non-decreasing room numbers, and descending puts "cab" in room 6, the
  // highest, first.
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_LE(m.Users[rows[i - 1].Index].Room, m.Users[rows[i].Index].Room);
  SortResults(m, rows, scRoom, false);
  EXPECT_EQ(m.Users[rows.front().Index].Room, 6);
}

TEST_F(SearchModel, RowsHoldOnlyWhileTheirUserIsThere) {
  auto rows = FindUsers(m, smId, "ab", 0, 0, nullptr);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(RowHolds(&m, rows[0]));
  m.RemoveUser(1);  // "abc" leaves
  EXPECT_FALSE(RowHolds(&m, rows[0]));
  TUserData other;
  other.Index = 1;
  other.UserId = "thief";
  m.AddUser(other);  // and its index is taken by another user
  EXPECT_FALSE(RowHolds(&m, rows[0]));
  EXPECT_TRUE(RowHolds(&m, rows[1]));
  EXPECT_FALSE(RowHolds(nullptr, rows[1]));
  // Index 5000 holds no user, so the row cannot hold.
  TFoundUser outside{5000, "x"};
  EXPECT_FALSE(RowHolds(&m, outside));
  // A row that no longer holds sorts as the lowest.
  SortResults(m, rows, scLevel, false);
  EXPECT_EQ(rows.back().Id, "abc");
}

TEST_F(SearchModel, RowTexts) {
  const struct {
    int user;
    const char* status;
  } cases[] = {
      {1, "대기"}, {3, "대화"}, {7, "대국"}, {8, "관전"}, {10, "지도"}, {11, "대국"}, {12, "관전"}, {13, "복기"},
  };
  for (const auto& c : cases) EXPECT_EQ(SearchStatusWord(m, c.user), platform::Utf8ToCp949(c.status)) << c.user;
  // Room 3 changes to state 140, and user 7's status word turns empty.
  m.Rooms[3].State = 140;
  EXPECT_EQ(SearchStatusWord(m, 7), "");

  const TSearchCells c = SearchCells(m, 10);
  // The room number is right-aligned in five characters, the name reads nickname(id), and level
  // code 32 shows as " 3P", two above the " 1P" of code 30.
  EXPECT_EQ(c.Room, "    4");
  EXPECT_EQ(c.Name, "Teacher(host)");
  EXPECT_EQ(c.Level, " 3P");
  EXPECT_FALSE(c.InviteRefused);
  EXPECT_TRUE(SearchCells(m, 7).InviteRefused);
  EXPECT_TRUE(SearchCells(m, 8).RecordClosed);
  EXPECT_FALSE(SearchCells(m, 7).RecordClosed);
}

}  // namespace
}  // namespace bax
