// A game request is accepted, whatever the session went through before it:
// the invitee's first ID refused by the login dialog, the requester's secret
// store refusing (its prompt cancelled) at the profile dialog and at the
// login, and record views opened and ended on the requester's client.
#include <QJsonArray>
#include <gtest/gtest.h>

#include "tests/driver/peerfixture.h"

namespace {

using drv::DriverProcess;
using drv::DriverSet;
using drv::Dump;
using drv::IsError;

QJsonObject Game(const QJsonObject& state) { return state.value("game").toObject(); }
QJsonObject Window(const QJsonObject& state) { return state.value("window").toObject(); }

class DriverSetbacks : public ::testing::Test {
 protected:
  void Do(DriverProcess& d, const QString& line) {
    set.AdvanceAll(200);
    QJsonObject r = set.Send(d, line);
    ASSERT_FALSE(IsError(r)) << line.toStdString() << ": " << Dump(r);
  }
  void Press(DriverProcess& d, const char* caption) {
    for (const QJsonValue& v : Window(set.State(d)).value("commands").toArray()) {
      const QJsonObject cmd = v.toObject();
      if (cmd.value("caption").toString().remove(' ') != QString::fromUtf8(caption).remove(' ')) continue;
      Do(d, QString("command %1").arg(cmd.value("slot").toInt()));
      return;
    }
    ADD_FAILURE() << d.name.toStdString() << " has no button " << caption << ": " << Dump(Window(set.State(d)));
  }
  DriverSet set;
};

TEST_F(DriverSetbacks, TheRequestIsAcceptedAfterEachSetback) {
  DriverProcess* a = set.Start("alice", {"--secret-store", "refusing"});
  DriverProcess* b = set.Start("bobby");
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(set.Login(*a, "alice", "Alice"));
  // Bobby's first ID is one byte short.
  const QJsonObject refused = set.Send(*b, "login bob Bob");
  ASSERT_TRUE(IsError(refused)) << Dump(refused);
  ASSERT_TRUE(set.Login(*b, "bobby", "Bobby"));

  // Alice's profile saved twice with the store refusing.
  for (int i = 0; i < 2; ++i) {
    Do(*a, "answer yes");
    Do(*a, "click sbInfo");
  }
  // Three record views opened and ended.
  for (int i = 0; i < 3; ++i) {
    Do(*a, "answer text " BAX_TEST_DATA "/gibo/record.bax");
    Do(*a, "click sbVGibo");
    ASSERT_EQ(Window(set.State(*a)).value("mode").toInt(), 3) << Dump(set.State(*a));
    Press(*a, "보기 마침");
    ASSERT_FALSE(Window(set.State(*a)).value("open").toBool()) << Dump(set.State(*a));
  }

  // Alice makes a room, Bobby comes in, Alice asks, Bobby accepts.
  Do(*a, "type /m a game");
  const int room = set.State(*a).value("room").toInt();
  ASSERT_GT(room, 0);
  Do(*b, QString("click room %1").arg(room));
  ASSERT_TRUE(set.Quiesce());
  Do(*a, "answer with rbBlack=1");
  Do(*b, "answer yes");
  Do(*a, "menu user bobby 0");
  const auto playing = [](const QJsonObject& s) { return Game(s).value("playing").toBool(); };
  ASSERT_TRUE(set.WaitFor(*a, playing, 20)) << Dump(set.State(*a));
  ASSERT_TRUE(set.WaitFor(*b, playing, 20)) << Dump(set.State(*b));
  const QJsonObject sb = set.State(*b);
  EXPECT_EQ(Game(sb).value("black").toString(), "alice") << Dump(sb);
  EXPECT_EQ(Game(sb).value("white").toString(), "bobby") << Dump(sb);
}

}  // namespace
