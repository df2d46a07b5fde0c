// Game servers that misbehave, run against the real client on the fake clock:
// every run ends with a notice and a connect button that starts a new login.
#include <QToolButton>
#include <gtest/gtest.h>

#include "waitroom/lobbytext.h"
#include "platform/codec.h"
#include "tests/lobby/clientfixture.h"
#include "tests/servers/gswire.h"
#include "tests/servers/scriptedserver.h"

namespace bax {
namespace {

using testsrv::WaitUntil;

class HostileServerTest : public ClientFixture {
 protected:
  void SetUp() override {
    ResetGlobals();
    LoginInfo.nickname = "ali";
    FriendsInfo = TFriendsInfo{};
    ASSERT_TRUE(server.Listen());
  }
  // Start-up up to the connect to the game server.
  void Start() {
    MakeForm(server.Port());
    ShowAndConnect();
    ASSERT_TRUE(WaitUntil([&] { return server.Connections() == 1; }));
  }
  int Shown(const std::string& text) {
    int n = 0;
    for (auto& s : ui->shown) n += platform::UnicodeToCp949(s.text) == text;
    return n;
  }
  int Logins() {
    int n = 0;
    for (auto& s : ui->shown) n += s.name == "LoginForm";
    return n;
  }
  int Sent(uint16_t code) const {
    int n = 0;
    for (uint16_t c : server.ReceivedCodes()) n += c == code;
    return n;
  }
  // The end every misbehaving server must lead to: the notice, the buttons of
  // the disconnected client, and a connect button that logs in again.
  void ExpectUsableAfterNotice() {
    ASSERT_TRUE(WaitUntil([&] { return Shown(Kr("연결이 되지 않았습니다. 잠시후에...")) == 1; }));
    EXPECT_EQ(form->ConnState(), stClosed);
    EXPECT_FALSE(Connected);
    EXPECT_TRUE(form->sbConn->isEnabled());
    EXPECT_EQ(form->sbConn->text(), QString::fromUtf8("접속"));
    EXPECT_FALSE(form->sbMyRI->isEnabled());
    EXPECT_FALSE(form->sbRoom->isEnabled());
    Run(400);  // the pause of the closed state
    EXPECT_EQ(form->ConnState(), stIdle);
    const int before = Logins();
    ui->Push("LoginForm", platform::kMrCancel);
    form->sbConn->click();
    EXPECT_EQ(Logins(), before + 1);
    EXPECT_TRUE(form->sbConn->isEnabled());
  }

  testsrv::ScriptedServer server;
};

TEST_F(HostileServerTest, AcceptsAndClosesAtOnce) {
  server.greet = false;
  server.OnAccept({testsrv::CloseStep()});
  Start();
  ExpectUsableAfterNotice();
  EXPECT_EQ(Sent(GS_LOGIN), 0);
}

TEST_F(HostileServerTest, AcceptsAndNeverGreets) {
  server.greet = false;
  Start();
  ASSERT_TRUE(WaitUntil([&] { return form->ConnState() == stOnline; }));
  Run(14800);
  EXPECT_EQ(form->ConnState(), stOnline);
  EXPECT_EQ(Shown(Kr("연결이 되지 않았습니다. 잠시후에...")), 0);
  Run(400);
  ExpectUsableAfterNotice();
}

TEST_F(HostileServerTest, GreetsAndClosesRightAfterTheLogin) {
  server.OnReceive(GS_LOGIN, {testsrv::CloseStep()});
  Start();
  ASSERT_TRUE(WaitUntil([&] { return Sent(GS_LOGIN) == 1; }));
  ExpectUsableAfterNotice();
}

TEST_F(HostileServerTest, RepeatedHellosGetOneLogin) {
  std::vector<testsrv::Step> hellos(200, testsrv::SendStep(testsrv::Hello()));
  server.OnReceive(GS_LOGIN, hellos);
  Start();
  ASSERT_TRUE(WaitUntil([&] { return Sent(GS_LOGIN) == 1; }));
  // A marker after the hellos: once it is through, so are they.
  bool marker = false;
  form->PacketTap = [&](const uint8_t* p, size_t) { marker = marker || GetU16(p) == 27010; };
  server.Play(0, {testsrv::SendStep(testsrv::Builder(27010, 16).Done())});
  ASSERT_TRUE(WaitUntil([&] { return marker; }));
  EXPECT_EQ(Sent(GS_LOGIN), 1);
  EXPECT_EQ(Shown(Kr("대국실 정보를 받고 있습니다")), 1);
  // Still no login reply: the silence limit ends this connection too.
  Run(15200);
  ExpectUsableAfterNotice();
}

// A new connection gets its own login again.
TEST_F(HostileServerTest, ANewConnectionAnswersItsHelloAgain) {
  server.OnReceive(GS_LOGIN, {testsrv::CloseStep()});
  Start();
  ASSERT_TRUE(WaitUntil([&] { return Shown(Kr("연결이 되지 않았습니다. 잠시후에...")) == 1; }));
  Run(400);
  ui->Push("LoginForm", platform::kMrOk);
  form->sbConn->click();
  ASSERT_TRUE(WaitUntil([&] { return Sent(GS_LOGIN) == 2; }));
}

}  // namespace
}  // namespace bax
