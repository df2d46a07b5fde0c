// Two users in the waiting room: memos typed into the memo windows both ways,
// each refusing the other's memos, each adding the other as a friend (kept
// over a restart, announced at the friend's next login), and the status
// bar's chat macros.
#include <QJsonArray>
#include <gtest/gtest.h>

#include "tests/driver/peerfixture.h"

namespace {

using drv::DriverProcess;
using drv::Dump;
using drv::IsError;

// The text of the open memo window with this name; empty when none is open.
QString MemoWith(const QJsonObject& s, const QString& name) {
  for (const QJsonValue& m : s.value("memos").toArray())
    if (m.toObject().value("name").toString() == name) return m.toObject().value("text").toString();
  return {};
}

int Lines(const QJsonObject& s, const QString& text) {
  int n = 0;
  for (const QJsonValue& l : s.value("terminal").toArray()) n += l.toString().contains(text);
  return n;
}

class DriverMemo : public drv::TwoClients {
 protected:
  // One typed line per main-timer tick: the clocks move on before each command.
  void Do(DriverProcess& d, const QString& line) {
    set.AdvanceAll(200);
    QJsonObject r = set.Send(d, line);
    ASSERT_FALSE(IsError(r)) << d.name.toStdString() << " " << line.toStdString() << ": " << Dump(r);
  }
};

TEST_F(DriverMemo, TwoUsersExchangeMemosThenRefuseEachOther) {
  Do(*a, "menu user bobby 5");
  Do(*a, "memo bobby hello bob");
  EXPECT_TRUE(MemoWith(set.State(*a), "Bobby").contains("--> hello bob"));
  QJsonObject sb = set.State(*b);
  EXPECT_TRUE(MemoWith(sb, "Alice").contains("<-- hello bob")) << Dump(sb);
  Do(*b, QString::fromUtf8("memo alice 좋아요, and you"));
  EXPECT_TRUE(MemoWith(set.State(*a), "Bobby").contains(QString::fromUtf8("<-- 좋아요, and you")));

  // Bobby closes his window with the refusal box ticked: Alice's next memo
  // is neither shown nor written to his terminal.
  Do(*b, "memo-close alice refuse");
  Do(*a, "memo bobby still there?");
  sb = set.State(*b);
  EXPECT_TRUE(sb.value("memos").toArray().isEmpty()) << Dump(sb);
  EXPECT_EQ(Lines(sb, "still there"), 0) << Dump(sb);

  // Alice refuses Bobby the same way; his memo shows only on his side.
  Do(*a, "memo-close bobby refuse");
  Do(*b, "menu user alice 5");
  Do(*b, "memo alice please answer");
  EXPECT_TRUE(MemoWith(set.State(*b), "Alice").contains("--> please answer"));
  const QJsonObject sa = set.State(*a);
  EXPECT_TRUE(sa.value("memos").toArray().isEmpty()) << Dump(sa);
  EXPECT_EQ(Lines(sa, "please answer"), 0) << Dump(sa);
  // A memo window's input is no way around the refusal on the other side.
  Do(*b, "memo alice and again");
  EXPECT_TRUE(set.State(*a).value("memos").toArray().isEmpty());
}

TEST_F(DriverMemo, TwoUsersAddEachOtherAsFriends) {
  Do(*a, "menu user bobby 6");
  Do(*b, "menu user alice 6");
  for (auto [d, other] : {std::pair{a, "bobby"}, {b, "alice"}}) {
    const QJsonObject s = set.State(*d);
    EXPECT_EQ(s.value("friends").toArray(), QJsonArray{other}) << Dump(s);
    EXPECT_EQ(s.value("status").toArray().at(12).toString(), QString::fromUtf8("친구(1/1)")) << Dump(s);
  }
  // Bobby starts his client again: his friend list is kept, his lobby names
  // Alice as a friend present, and Alice's announces his login.
  ASSERT_TRUE(b->Restart());
  ASSERT_TRUE(set.Quiesce());
  set.server.ExpireLost();  // the server stops holding his old place
  ASSERT_TRUE(set.Quiesce());
  ASSERT_TRUE(drv::FindUser(set.State(*a), "bobby").isEmpty());
  set.Send(*b, "answer yes");
  set.AdvanceAll(15400, 200);
  ASSERT_TRUE(set.WaitFor(*b, [](const QJsonObject& s) { return s.value("logged_in").toBool(); }));
  set.AdvanceAll(400);
  const QJsonObject sb = set.State(*b), sa = set.State(*a);
  EXPECT_EQ(sb.value("friends").toArray(), QJsonArray{"alice"});
  EXPECT_EQ(Lines(sb, QString::fromUtf8("친구정보 :: Alice")), 1) << Dump(sb);
  EXPECT_EQ(Lines(sa, QString::fromUtf8("친구접속 :: Bobby")), 1) << Dump(sa);
  EXPECT_EQ(sa.value("status").toArray().at(12).toString(), QString::fromUtf8("친구(1/1)"));
}

// A click on a macro panel says the macro in the room, once per tick.
TEST_F(DriverMemo, AMacroPanelSendsItsMacroOncePerTick) {
  Do(*a, "panel 0");
  set.Send(*a, "panel 0");  // the same tick: dropped
  set.AdvanceAll(200);
  EXPECT_EQ(Lines(set.State(*b), QString::fromUtf8("Alice [18K] : 안녕하세요.")), 1) << Dump(set.State(*b));
  Do(*a, "panel 1");
  EXPECT_EQ(Lines(set.State(*b), QString::fromUtf8("Alice [18K] : 어서오세요.")), 1);
}

}  // namespace

namespace {

TEST_F(DriverMemo, MalformedLobbyCommandsAnswerAnError) {
  const char* bad[] = {"memo",  "memo bobby",  "memo nobody hi", "memo-close", "memo-close bobby maybe",
                       "panel", "panel 15",    "panel x",        "panel 1 2",  "tab",
                       "tab main", "tab other", "undock",        "undock now"};
  for (const char* line : bad) EXPECT_TRUE(IsError(set.Send(*a, line))) << line;
  EXPECT_TRUE(set.State(*a).value("memos").toArray().isEmpty());
}

}  // namespace
