// The member picker's rows in both modes.
#include "waitroom/memberpick.h"

#include <gtest/gtest.h>

#include "waitroom/cmanager.h"
#include "platform/codec.h"

namespace bax {
namespace {

class PickModel : public ::testing::Test {
 protected:
  // OwnIndex stays 999 while the users are added, and only afterwards becomes 3 ("me") in room 4,
  // so the pickers see the local user as a member of room 4 with id "me".
  PickModel() : m(30) {
    m.OwnIndex = 999;
    m.OpenRoom({4, 190, -1, -1, -1, 0, "multi"});
    m.OpenRoom({5, 10, -1, -1, -1, 0, "other"});
    // (index, id, play state, room)
    const struct {
      int i;
      const char* id;
      int play, room;
    } users[] = {{2, "host", 200, 4}, {3, "me", 190, 4},  {4, "", 10, 4},    {5, "kim", 190, 4},
                 {6, "lee", 10, 4},   {7, "far", 190, 5}, {8, "park", 180, 4}};
    for (const auto& u : users) {
      TUserData d;
      d.Index = u.i;
      d.UserId = u.id;
      d.NickName = "n" + std::string(u.id);
      m.AddUser(d);
      m.MoveUserTo(u.i, u.room);
      // PlayState is set after MoveUserTo, so the fixture's play states are the ones in the table
      // above.
      m.Users[u.i].PlayState = uint8_t(u.play);
    }
    m.OwnIndex = 3;
    m.OwnRoom = 4;
  }
  std::vector<std::string> Ids(int mode, size_t limit = kMaxPickerRows) {
    std::vector<std::string> out;
    for (const auto& r : PickerRows(m, mode, "host", limit)) out.push_back(r.Id);
    return out;
  }
  TCManager m;
};

TEST_F(PickModel, BothModes) {
  // Memo mode lists every member of room 4 in index order, the host, the local user and the empty
  // id included; "far" sits in room 5 and is left out.
  EXPECT_EQ(Ids(pmMemo), (std::vector<std::string>{"host", "me", "", "kim", "lee", "park"}));
  // Playing members only (above 140), never the host of the simultaneous games.
  EXPECT_EQ(Ids(pmWatch), (std::vector<std::string>{"me", "kim", "park"}));
  // A limit of 2 keeps only the first two rows.
  EXPECT_EQ(Ids(pmMemo, 2), (std::vector<std::string>{"host", "me"}));

  EXPECT_EQ(PickerName(m, 5), "nkim(kim)");
  EXPECT_EQ(platform::Cp949ToUnicode(PickerName(m, 4)), QString::fromUtf8("접속중(TRYCON)"));

  const auto rows = PickerRows(m, pmMemo, "host");
  const struct {
    int mode;
    int row;  // -1 none
    bool may;
  } cases[] = {{pmMemo, 1, false}, {pmMemo, 3, true}, {pmMemo, -1, false}, {pmWatch, 1, true}, {pmWatch, -1, false}};
  for (const auto& c : cases)
    EXPECT_EQ(PickerMayChoose(&m, c.mode, c.row < 0 ? nullptr : &rows[c.row], "me"), c.may) << c.mode << c.row;

  // A member who left, or whose index went to someone else, cannot be chosen.
  m.RemoveUser(5);
  EXPECT_FALSE(PickerMayChoose(&m, pmMemo, &rows[3], "me"));
  TUserData d;
  d.Index = 5;
  d.UserId = "other";
  m.AddUser(d);
  // The row still names "kim" while index 5 now holds "other", so the choice is refused.
  EXPECT_FALSE(PickerMayChoose(&m, pmMemo, &rows[3], "me"));
  EXPECT_FALSE(PickerMayChoose(nullptr, pmWatch, &rows[1], "me"));
}

}  // namespace
}  // namespace bax
