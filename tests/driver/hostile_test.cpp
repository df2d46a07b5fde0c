// A hostile member of the room, speaking the protocol with a client of its
// own (the test peer), tries to make the real clients believe what it says.
#include <gtest/gtest.h>

#include "tests/driver/peerfixture.h"

namespace {

using drv::DriverProcess;
using drv::Dump;

int Lines(const QJsonObject& state, const QString& text) {
  int n = 0;
  for (const QJsonValue& l : state.value("terminal").toArray()) n += l.toString().contains(text);
  return n;
}

class DriverHostile : public drv::TwoClientsAndAPeer {
 protected:
  DriverHostile() : TwoClientsAndAPeer("Mallory") {}
  void SetUp() override {
    TwoClientsAndAPeer::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(set.Quiesce());
  }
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
