// What two (and three) users' clients do to each other in the waiting room
// and in rooms: chat, room moves by slash command, memos.
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "tests/driver/driver_client.h"

namespace {

using drv::DriverProcess;
using drv::DriverSet;
using drv::FindUser;
using drv::IsError;

std::string Dump(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }

// The terminal lines holding the text.
int Lines(const QJsonObject& state, const QString& text) {
  int n = 0;
  for (const QJsonValue& l : state.value("terminal").toArray()) n += l.toString().contains(text);
  return n;
}

class DriverChat : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto [id, nick] : {std::pair{"alice", "Alice"}, {"bobby", "Bobby"}, {"carol", "Carol"}}) {
      DriverProcess* d = set.Start(id);
      ASSERT_TRUE(d);
      ASSERT_TRUE(set.Login(*d, id, nick));
      users.push_back(d);
    }
    a = users[0], b = users[1], c = users[2];
  }
  // A typed line; one line per main-timer tick, so the clock moves on first.
  void Type(DriverProcess& d, const QString& line) {
    set.AdvanceAll(200);
    QJsonObject r = set.Send(d, "type " + line);
    ASSERT_FALSE(IsError(r)) << Dump(r);
  }
  int RoomOf(DriverProcess& viewer, const QString& id) { return FindUser(set.State(viewer), id).value("room").toInt(-1); }

  DriverSet set;
  std::vector<DriverProcess*> users;
  DriverProcess *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(DriverChat, ALineReachesEveryoneInTheRoomUnderItsSendersName) {
  Type(*a, QString::fromUtf8("안녕하세요 hello"));
  for (DriverProcess* d : users) {
    QJsonObject s = set.State(*d);
    EXPECT_EQ(Lines(s, QString::fromUtf8("Alice [18K] : 안녕하세요 hello")), 1) << d->name.toStdString() << Dump(s);
  }
}

TEST_F(DriverChat, SlashCommandsMoveBetweenRooms) {
  Type(*a, "/m Go study");
  ASSERT_TRUE(set.WaitFor(*b, [](const QJsonObject& s) { return FindUser(s, "alice").value("room").toInt() > 0; }, 5));
  const int room = RoomOf(*b, "alice");
  QJsonObject sb = set.State(*b);
  bool listed = false;
  for (const QJsonValue& r : sb.value("rooms").toArray())
    listed |= r.toObject().value("index").toInt() == room && r.toObject().value("title").toString() == "Go study";
  EXPECT_TRUE(listed) << Dump(sb);
  EXPECT_EQ(set.State(*a).value("room").toInt(), room);

  // Bobby follows by the room's number; the room's chat stays in the room.
  Type(*b, QString("/%1").arg(room));
  EXPECT_EQ(set.State(*b).value("room").toInt(), room);
  EXPECT_EQ(RoomOf(*c, "bobby"), room);
  Type(*b, "just us");
  EXPECT_EQ(Lines(set.State(*a), "Bobby [18K] : just us"), 1);
  EXPECT_EQ(Lines(set.State(*c), "just us"), 0);
  Type(*c, "lobby talk");
  EXPECT_EQ(Lines(set.State(*a), "lobby talk"), 0);

  // A room nobody is in cannot be entered; "/q" goes back to the waiting room.
  Type(*c, "/15");
  EXPECT_EQ(set.State(*c).value("room").toInt(), 0);
  Type(*b, "/q");
  EXPECT_EQ(set.State(*b).value("room").toInt(), 0);
  EXPECT_EQ(RoomOf(*a, "bobby"), 0);
}

// The memo opens a memo window with its sender on the addressee's screen; the
// answer opens one on the sender's.
TEST_F(DriverChat, AMemoReachesOnlyItsAddressee) {
  auto memo = [](const QJsonObject& s, const QString& with) {
    for (const QJsonValue& m : s.value("memos").toArray())
      if (m.toObject().value("name").toString() == with) return m.toObject().value("text").toString();
    return QString();
  };
  Type(*a, "/to bobby see you at eight");
  QJsonObject sb = set.State(*b);
  EXPECT_EQ(sb.value("memos").toArray().size(), 1) << Dump(sb);
  EXPECT_TRUE(memo(sb, "Alice").contains("see you at eight")) << Dump(sb);
  EXPECT_EQ(Lines(sb, "see you at eight"), 0);
  for (DriverProcess* d : {a, c}) {
    QJsonObject s = set.State(*d);
    EXPECT_TRUE(s.value("memos").toArray().isEmpty()) << d->name.toStdString() << Dump(s);
    EXPECT_EQ(Lines(s, "see you at eight"), 0);
  }
  Type(*b, "/memo alice fine by me");
  QJsonObject sa = set.State(*a);
  EXPECT_TRUE(memo(sa, "Bobby").contains("fine by me")) << Dump(sa);
  EXPECT_TRUE(set.State(*c).value("memos").toArray().isEmpty());
}

// A double click on a room of the list enters it; its members hear of it.
TEST_F(DriverChat, ADoubleClickOnARoomEntersIt) {
  Type(*a, "/m corner");
  const int room = set.State(*a).value("room").toInt();
  ASSERT_GT(room, 0);
  QJsonObject r = set.Send(*b, QString("click room %1").arg(room));
  ASSERT_FALSE(IsError(r)) << Dump(r);
  EXPECT_EQ(set.State(*b).value("room").toInt(), room);
  EXPECT_EQ(Lines(set.State(*a), "Bobby(bobby)"), 1) << Dump(set.State(*a));
  EXPECT_EQ(Lines(set.State(*c), "Bobby(bobby)"), 0);
}

// The statistics asked for through the user list's popup come back to the
// asker only.
TEST_F(DriverChat, StatisticsAskedForReachOnlyTheAsker) {
  QJsonObject r = set.Send(*a, "menu user bobby 3");
  ASSERT_FALSE(IsError(r)) << Dump(r);
  set.AdvanceAll(200);
  const QString answer = QString::fromUtf8("Bobby(bobby) :: 총 0전 0승 0패 0무");
  EXPECT_EQ(Lines(set.State(*a), answer), 1) << Dump(set.State(*a));
  EXPECT_EQ(Lines(set.State(*b), answer), 0);
  EXPECT_EQ(Lines(set.State(*c), answer), 0);
}

}  // namespace
