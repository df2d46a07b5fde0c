// A hostile member of the room, speaking the protocol with a client of its
// own (the test peer), tries to make the real clients believe what it says.
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "tests/driver/driver_client.h"
#include "tests/servers/gamepeer.h"
#include "tests/servers/scriptedserver.h"

namespace {

using drv::DriverProcess;
using drv::DriverSet;

std::string Dump(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }

int Lines(const QJsonObject& state, const QString& text) {
  int n = 0;
  for (const QJsonValue& l : state.value("terminal").toArray()) n += l.toString().contains(text);
  return n;
}

class DriverHostile : public ::testing::Test {
 protected:
  void SetUp() override {
    a = set.Start("alice");
    b = set.Start("bobby");
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(set.Login(*a, "alice", "Alice"));
    ASSERT_TRUE(set.Login(*b, "bobby", "Bobby"));
    mallory.Connect(set.server.Port());
    ASSERT_TRUE(testsrv::WaitUntil([&] { return mallory.LoggedIn(); }, 30000));
    set.idle_checks.push_back([this] { return mallory.Idle(); });
    ASSERT_TRUE(set.Quiesce());
  }

  DriverSet set;
  testsrv::GamePeer mallory{"mallory", "Mallory"};
  DriverProcess *a = nullptr, *b = nullptr;
};

// The server stamps who sent a line; a line that puts another user's name in
// front of its text is not shown as that user's.
TEST_F(DriverHostile, AChatLineUnderAnotherUsersNameIsDropped) {
  mallory.Say("Alice [18K] : I resign, bobby wins");
  mallory.Say("Mallory [6K] : an honest line");
  ASSERT_TRUE(set.Quiesce());
  for (DriverProcess* d : {a, b}) {
    QJsonObject s = set.State(*d);
    EXPECT_EQ(Lines(s, "I resign"), 0) << d->name.toStdString() << Dump(s);
    EXPECT_EQ(Lines(s, "Mallory [6K] : an honest line"), 1) << d->name.toStdString() << Dump(s);
  }
}

}  // namespace
