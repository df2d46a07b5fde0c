// The main window's connection states on the fake clock: the transitions as a
// table, then whole runs over loopback against the lobby test server.
#include <QPushButton>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "waitroom/lobbytext.h"
#include "platform/codec.h"
#include "tests/lobby/clientfixture.h"
#include "tests/servers/gswire.h"

namespace bax {
namespace {

constexpr int64_t kStart = 10 * 3600 * 1000;  // 10:00:00

class ConnectionTest : public ClientFixture {
 protected:
  ConnectionTest() : ClientFixture(kStart) {}
  void SetUp() override {
    ResetGlobals();
    LoginInfo.nickname = "ali";
    LoginInfo.golevel = 20;
    FriendsInfo = TFriendsInfo{};
  }
  std::vector<std::string> Notices() {
    std::vector<std::string> out;
    for (auto& s : ui->shown) out.push_back(platform::UnicodeToCp949(s.text));
    return out;
  }
  bool Noticed(const std::string& text) {
    for (auto& n : Notices())
      if (n == text) return true;
    return false;
  }
  int Sent(uint16_t code) const {
    int n = 0;
    for (auto& p : server.log) n += testsrv::View(p).Code() == code;
    return n;
  }
  const std::string* LastSent(uint16_t code) const {
    for (auto it = server.log.rbegin(); it != server.log.rend(); ++it)
      if (testsrv::View(*it).Code() == code) return &*it;
    return nullptr;
  }
  // Start-up to a complete waiting room.
  void LogIn() {
    ASSERT_TRUE(server.Listen(0));
    MakeForm(server.Port());
    ui->Push("LoginForm", platform::kMrOk);
    form->show();
    ASSERT_EQ(form->ConnState(), stStart);
    Run(300);  // the first tick (250 ms) starts the connection
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn; }));
  }

  testsrv::LobbyServer server;
};

// ---- The window's side of the states, without a server (the states' own
// limits and endings: tests/waitroom/connstates_test.cpp) ----

TEST_F(ConnectionTest, AdvertisementWaitEndsInTheLoginDialog) {
  MakeForm(1);
  form->Session().Conn().State = stAdvConnect;
  form->Session().Conn().AdvConnectTick = kStart - 15000;
  NowTick = kStart;
  ui->Push("LoginForm", platform::kMrCancel);
  form->ConnectionTick();
  EXPECT_EQ(form->ConnState(), stIdle);
  ASSERT_EQ(ui->shown.size(), 1u);
  EXPECT_EQ(ui->shown[0].name, "LoginForm");
  EXPECT_TRUE(form->sbConn->isEnabled());
}

struct LossRow {
  bool dup, dead, leave, exit, reconnecting, model;
  int next;
  const char* notice;  // UTF-8, or null for none
};

TEST_F(ConnectionTest, DisconnectHandlingByCase) {
  MakeForm(1);
  const LossRow rows[] = {
      {true, false, false, false, false, true, stClosed, "같은 아이디가 이미 접속해 있습니다!"},
      {false, true, false, false, false, false, stClosed, "연결이 되지 않았습니다. 잠시후에..."},
      {false, true, false, false, false, true, stClosed, "접속이 끊겼습니다."},
      {false, false, true, false, false, true, stClosed, "접속이 끊겼습니다."},
      {false, false, false, true, false, true, stExit, "접속이 끊겼습니다."},
      {false, false, false, false, true, true, stClosed, "접속이 끊겼습니다."},
      {false, false, false, false, false, true, stLost, nullptr},
      // Closed before any login reply: nothing to reconnect, so it ends here.
      {false, false, false, false, false, false, stClosed, "연결이 되지 않았습니다. 잠시후에..."},
  };
  for (const LossRow& r : rows) {
    ui->shown.clear();
    form->Session().Conn().DupLogin = r.dup;
    form->Session().Conn().ConnDead = r.dead;
    form->Session().Conn().LeaveRequested = r.leave;
    ExitRequested = r.exit;
    form->Session().Conn().Reconnecting = r.reconnecting;
    form->Session().Conn().SendBlocked = false;
    delete LobbyManager;
    LobbyManager = r.model ? new TCManager(4) : nullptr;
    form->Session().Conn().State = stOnline;
    form->Session().GameSocketDisconnect();
    if (r.notice) {
      ASSERT_EQ(ui->shown.size(), 1u);
      EXPECT_EQ(platform::UnicodeToCp949(ui->shown[0].text), Kr(r.notice));
    } else {
      EXPECT_TRUE(ui->shown.empty());
    }
    if (r.next == stLost) {
      EXPECT_TRUE(form->SendBlocked());
      EXPECT_NE(LobbyManager, nullptr);  // the lobby is kept for the relogin
    }
    if (r.dup || r.dead || r.leave || r.exit || r.reconnecting) {
      EXPECT_EQ(LobbyManager, nullptr);
    }
  }
}

TEST_F(ConnectionTest, LoginReplyWithCapacityZeroIsRefused) {
  MakeForm(1);
  Connected = true;
  form->Session().Conn().State = stOnline;
  std::string reply = testsrv::LoginOk(1, 1, 0);
  form->FeedGameBytes(reinterpret_cast<const uint8_t*>(reply.data()), reply.size());
  EXPECT_EQ(LobbyManager, nullptr);
  EXPECT_TRUE(form->Session().Conn().LeaveRequested);
}

TEST_F(ConnectionTest, IdentityIsAdjustedForTheServer) {
  MakeForm(1);
  LoginInfo.userid = "abc";
  LoginInfo.nickname = "";
  form->AdjustIdentity();
  EXPECT_EQ(LoginInfo.userid, "abcAAAA");
  EXPECT_EQ(LoginInfo.nickname, "A");
  LoginInfo.userid = "abcdefghij";
  LoginInfo.nickname = "abcdefghij";
  form->AdjustIdentity();
  EXPECT_EQ(LoginInfo.userid, "abcdefgh");
  EXPECT_EQ(LoginInfo.nickname, "abcdefgh");
  // Seven bytes and a two-byte character: the cut keeps the character whole or not at all.
  LoginInfo.nickname = "abcdefg\xB0\xA1";
  form->AdjustIdentity();
  EXPECT_EQ(LoginInfo.nickname, "abcdefg");
}

TEST_F(ConnectionTest, CloseBoxOnlyReminds) {
  MakeForm(1);
  form->show();
  form->Session().Conn().State = stIdle;
  form->close();
  EXPECT_TRUE(form->isVisible());
  ASSERT_FALSE(ui->shown.empty());
  EXPECT_EQ(platform::UnicodeToCp949(ui->shown.back().text), Kr("'종료' 버튼을 사용하세요!"));
  form->IsPlaying = [] { return true; };
  ui->shown.clear();
  form->close();
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(ui->shown.empty());
  form->sbExitClick();  // playing and not connected: the window closes at once
  EXPECT_TRUE(form->isVisible());
  form->IsPlaying = nullptr;
  form->sbExitClick();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(ConnectionTest, StatusBarClockAndRequestLimit) {
  MakeForm(1);
  NowTick = (13 * 3600 + 5 * 60 + 9) * 1000LL;
  form->ClockTick();
  EXPECT_EQ(form->StatusText(14), "01:05:09");
  AwaitingGameAnswer = true;
  RequestTick = 86'390'000;  // before midnight
  clock->Set(20'001);        // 30,001 ms later, over midnight
  form->MainTimerTimer();
  EXPECT_FALSE(AwaitingGameAnswer);
  ASSERT_FALSE(ui->shown.empty());
  EXPECT_EQ(platform::UnicodeToCp949(ui->shown.back().text), Kr("상대방이 응답하지 않습니다."));
  EXPECT_EQ(form->MainTimer->Interval(), 200);
}

// ---- Whole runs against the lobby test server ----

TEST_F(ConnectionTest, StartHelloLoginListsAndLobbyComplete) {
  LogIn();
  EXPECT_EQ(form->ConnState(), stOnline);
  EXPECT_TRUE(Connected);
  ASSERT_NE(LobbyManager, nullptr);
  EXPECT_EQ(LobbyManager->OwnIndex, 1);
  EXPECT_EQ(LobbyManager->OwnConnNo, 1);
  EXPECT_EQ(LobbyManager->OwnId, "alice");
  EXPECT_EQ(LobbyManager->Users[1].Room, 0);  // the client itself in the waiting room
  EXPECT_EQ(LobbyManager->OwnRoom, 0);
  EXPECT_EQ(LobbyManager->OwnLevelText, "3D");
  EXPECT_TRUE(form->sbRoom->isEnabled());
  EXPECT_EQ(form->StatusText(10), Kr("방 1 개(1 명)"));
  EXPECT_EQ(form->StatusText(11), Kr("대기실"));
  EXPECT_EQ(form->StatusText(13), Kr("일반 대화"));
  const std::string* login = LastSent(20010);
  ASSERT_NE(login, nullptr);
  testsrv::View v(*login);
  EXPECT_EQ(v.Length(), 38);
  EXPECT_EQ(v.Text(20, 8), "alice");
  EXPECT_EQ(v.Text(28, 10), "ali");
  EXPECT_EQ(v.U8(4), 20);
  EXPECT_EQ(v.U8(5), 10);
  EXPECT_EQ(v.U8(6), 20);
  EXPECT_EQ(MyGradeText, "3D");
  EXPECT_TRUE(Noticed(Kr("대국실 정보를 받고 있습니다")));
}

// The clock stands still while the sockets work: a limit fires only where the
// test advances the clock to it. Ticks fall at 250 ms and then every 200 ms; the
// login's data arrives at the first tick's time, so the first check starts at
// the tick 15 s later (15,250 ms).
TEST_F(ConnectionTest, KeepAliveCheckAnswers) {
  LogIn();
  TCManager* model = LobbyManager;
  EXPECT_EQ(form->LastDataTick(), kStart + 250);
  Run(14800);
  EXPECT_EQ(form->ConnState(), stOnline);
  Run(200);
  EXPECT_EQ(form->ConnState(), stCheck);
  // The server finds the connection alive (0).
  ASSERT_TRUE(PumpUntil([&] { return Sent(20060) == 1 && form->ConnState() == stOnline; }));
  const std::string* check = LastSent(20060);
  EXPECT_EQ(testsrv::View(*check).U16(10), 1);
  EXPECT_EQ(testsrv::View(*check).U16(12), 1);
  EXPECT_EQ(testsrv::View(*check).Text(20, 8), "alice");
  EXPECT_EQ(form->LastDataTick(), kStart + 15250);
  // The next check 15 s after that answer; the server says: reconnect (2).
  server.check_answer = 2;
  Run(14900);
  EXPECT_EQ(form->ConnState(), stOnline);
  Run(100);
  ASSERT_TRUE(PumpUntil([&] { return form->ConnState() == stLost; }));
  EXPECT_TRUE(form->SendBlocked());
  Run(400);  // 300 ms after the loss the reconnect starts
  ASSERT_TRUE(PumpUntil([&] { return Sent(20020) == 1 && LoggedIn && form->ConnState() == stOnline; }));
  EXPECT_EQ(LobbyManager, model);  // the lobby is kept
  const std::string* relogin = LastSent(20020);
  EXPECT_EQ(testsrv::View(*relogin).U16(10), 1);
  EXPECT_EQ(testsrv::View(*relogin).U16(12), 1);
  EXPECT_FALSE(Noticed(Kr("접속이 끊겼습니다.")));
  // No answer within 8 s: the same reconnect. The reconnect connected at 30,650.
  server.check_answer = testsrv::LobbyServer::kNoAnswer;
  Run(14900);
  EXPECT_EQ(form->ConnState(), stOnline);
  Run(100);
  ASSERT_TRUE(PumpUntil([&] { return Sent(20060) == 3; }));
  EXPECT_EQ(form->ConnState(), stCheck);
  Run(7900);
  EXPECT_EQ(form->ConnState(), stCheck);
  Run(100);
  EXPECT_EQ(form->ConnState(), stLost);
  Run(400);
  ASSERT_TRUE(PumpUntil([&] { return Sent(20020) == 2 && LoggedIn && form->ConnState() == stOnline; }));
  // The server calls the connection dead (1): it ends, with no reconnect.
  server.check_answer = 1;
  Run(15000);
  ASSERT_TRUE(PumpUntil([&] { return Noticed(Kr("접속이 끊겼습니다.")); }));
  EXPECT_EQ(LobbyManager, nullptr);
  EXPECT_EQ(form->ConnState(), stClosed);
  Run(1000);
  EXPECT_EQ(Sent(20020), 2);
  EXPECT_EQ(form->ConnState(), stIdle);
  EXPECT_TRUE(form->sbConn->isEnabled());
}

TEST_F(ConnectionTest, DataDuringACheckWins) {
  LogIn();
  server.check_answer = testsrv::LobbyServer::kNoAnswer;
  Run(15000);
  ASSERT_TRUE(PumpUntil([&] { return Sent(20060) == 1; }));
  ASSERT_EQ(form->ConnState(), stCheck);
  server.SendTo(1, testsrv::Text(GS_CHAT, 1, "still here"));
  ASSERT_TRUE(PumpUntil([&] { return form->ConnState() == stOnline; }));
  Run(8000);
  EXPECT_EQ(form->ConnState(), stOnline);
  EXPECT_EQ(Sent(20020), 0);
}

TEST_F(ConnectionTest, ServerLossAndReloginWithTheOldIndex) {
  LogIn();
  TCManager* model = LobbyManager;
  uint16_t port = server.Port();
  server.Stop();
  ASSERT_TRUE(PumpUntil([&] { return form->ConnState() == stLost; }));
  EXPECT_TRUE(form->SendBlocked());
  ASSERT_TRUE(server.Listen(port));
  Run(400);
  ASSERT_TRUE(PumpUntil([&] { return Sent(20020) == 1 && LoggedIn; }));
  EXPECT_EQ(LobbyManager, model);
  EXPECT_EQ(testsrv::View(*LastSent(20020)).U16(10), 1);
  EXPECT_EQ(form->ConnState(), stOnline);
  EXPECT_FALSE(form->SendBlocked());
  EXPECT_FALSE(form->Reconnecting());
  // The server does not come back: the reconnect fails and the lobby ends.
  server.Stop();
  ASSERT_TRUE(PumpUntil([&] { return form->ConnState() == stLost; }));
  Run(700);  // lost again soon after the reconnect: twice the pause
  ASSERT_TRUE(PumpUntil([&] { return form->ConnState() == stClosed; }));
  EXPECT_TRUE(Noticed(Kr("접속이 끊겼습니다.")));
  EXPECT_EQ(LobbyManager, nullptr);
}

TEST_F(ConnectionTest, AServerThatDropsEveryReloginIsNotTriedForEver) {
  LogIn();
  server.OnPacket = [&](uint16_t code) {
    if (code == 20020) QTimer::singleShot(0, &server, [&] { server.DropUser(1); });
  };
  server.DropUser(1);
  ASSERT_TRUE(PumpUntil([&] {
    Run(200);
    return LobbyManager == nullptr;
  }));
  EXPECT_EQ(Sent(20020), kMaxQuickLosses);
  EXPECT_TRUE(Noticed(Kr("접속이 끊겼습니다.")));
}

TEST_F(ConnectionTest, ReconnectStartsAFreshPacketAssembly) {
  LogIn();
  uint16_t port = server.Port();
  // Half a packet, then the loss: the relogin must still see the new hello.
  server.SendTo(1, testsrv::Text(GS_CHAT, 1, "cut off").substr(0, 5));
  ASSERT_TRUE(PumpUntil([&] { return form->Session().GameAssembly().Count() == 5; }));
  server.Stop();
  ASSERT_TRUE(server.Listen(port));
  ASSERT_TRUE(PumpUntil([&] { return form->ConnState() == stLost; }));
  Run(400);
  ASSERT_TRUE(PumpUntil([&] { return Sent(20020) == 1 && LoggedIn; }));
}

TEST_F(ConnectionTest, DuplicateLogin) {
  ASSERT_TRUE(server.Listen(0));
  // Someone else is logged in as alice already.
  QTcpSocket other;
  other.connectToHost("127.0.0.1", server.Port());
  ASSERT_TRUE(PumpUntil([&] { return server.Connections() == 1 && other.bytesAvailable() >= 6; }));
  testsrv::User alice;
  alice.id = "alice";
  alice.nick = "other";
  std::string login = testsrv::UserInfo(GS_LOGIN, alice);
  other.write(login.data(), qint64(login.size()));
  ASSERT_TRUE(PumpUntil([&] { return server.FindUser("alice") != nullptr; }));
  MakeForm(server.Port());
  ui->Push("LoginForm", platform::kMrOk);
  form->show();
  Run(300);
  ASSERT_TRUE(PumpUntil([&] { return Noticed(Kr("같은 아이디가 이미 접속해 있습니다!")); }));
  EXPECT_EQ(form->ConnState(), stClosed);
  EXPECT_FALSE(Connected);
  EXPECT_EQ(LobbyManager, nullptr);
}

TEST_F(ConnectionTest, FailedConnectEndsAsADeadConnection) {
  ASSERT_TRUE(server.Listen(0));
  uint16_t port = server.Port();
  server.Stop();  // nothing listens there any more
  MakeForm(port);
  ui->Push("LoginForm", platform::kMrOk);
  form->show();
  Run(300);
  ASSERT_TRUE(PumpUntil([&] { return Noticed(Kr("연결이 되지 않았습니다. 잠시후에...")); }));
  EXPECT_EQ(form->ConnState(), stClosed);
  EXPECT_TRUE(form->sbConn->isEnabled());
  Run(400);
  EXPECT_EQ(form->ConnState(), stIdle);
}

TEST_F(ConnectionTest, KickEndsWithoutReconnect) {
  LogIn();
  server.SendTo(1, testsrv::Simple(GS_KICK));
  ASSERT_TRUE(PumpUntil([&] { return form->ConnState() == stClosed; }));
  EXPECT_TRUE(Noticed(Kr("접속이 끊겼습니다.")));
  Run(1000);
  EXPECT_EQ(Sent(20020), 0);
}

TEST_F(ConnectionTest, ExitWhileConnected) {
  LogIn();
  form->sbExitClick();
  EXPECT_EQ(form->ConnState(), stLogout);
  ASSERT_TRUE(PumpUntil([&] { return Sent(21020) == 1; }));
  EXPECT_EQ(testsrv::View(*LastSent(21020)).U16(4), 1);
  form->sbExitClick();  // a second click does nothing
  Run(4400);
  EXPECT_EQ(form->ConnState(), stLogout);
  EXPECT_TRUE(form->isVisible());
  Run(200);
  ASSERT_TRUE(PumpUntil([&] { return Noticed(Kr("접속이 끊겼습니다.")); }));
  Run(400);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(form->Closed);
  EXPECT_EQ(Sent(21020), 1);
}

TEST_F(ConnectionTest, ConnectButtonLogsOutAndStaysReady) {
  LogIn();
  form->ConnTBClick();
  EXPECT_EQ(form->ConnState(), stLogout);
  EXPECT_FALSE(form->sbConn->isEnabled());
  Run(4600);
  ASSERT_TRUE(PumpUntil([&] { return form->ConnState() == stClosed; }));
  form->ConnTBClick();  // in state 7 nothing happens
  EXPECT_EQ(form->ConnState(), stClosed);
  Run(400);
  EXPECT_EQ(form->ConnState(), stIdle);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->sbConn->isEnabled());
}

// The notice of the user's own 접속끊기 takes the keyboard (Enter closes it)
// and holds nothing up while it waits: the status-bar clock and the main
// timer run on (the states go on to idle), and the connect button connects
// again with the notice still up. The loss a server brings (a kick) leaves
// the keyboard alone.
TEST_F(ConnectionTest, ANoticeUpHoldsNeitherTheClockNorTheConnection) {
  LogIn();
  ui->Push("CNotifyForm", [](QDialog&) { return platform::ScriptedUi::kLeaveOpen; });
  form->ConnTBClick();
  Run(4600);
  ASSERT_TRUE(PumpUntil([&] { return form->ConnState() == stClosed; }));
  ASSERT_TRUE(CNotifyForm->isVisible());
  ASSERT_FALSE(ui->shown.empty());
  EXPECT_EQ(platform::UnicodeToCp949(ui->shown.back().text), Kr("접속이 끊겼습니다."));
  EXPECT_TRUE(ui->shown.back().keyboard);
  EXPECT_FALSE(ui->shown.back().waited);
  const std::string clock = form->StatusText(14);
  Run(2000);
  EXPECT_NE(form->StatusText(14), clock);
  EXPECT_TRUE(form->MainTimer->Enabled());
  EXPECT_EQ(form->ConnState(), stIdle);
  EXPECT_TRUE(CNotifyForm->isVisible());
  ui->Push("LoginForm", platform::kMrOk);
  form->ConnTBClick();
  ASSERT_TRUE(PumpUntil([&] { return LoggedIn; }));
  CNotifyForm->OkButton()->click();
  EXPECT_FALSE(CNotifyForm->isVisible());
  server.SendTo(1, testsrv::Simple(GS_KICK));
  ASSERT_TRUE(PumpUntil([&] { return form->ConnState() == stClosed; }));
  EXPECT_EQ(platform::UnicodeToCp949(ui->shown.back().text), Kr("접속이 끊겼습니다."));
  EXPECT_FALSE(ui->shown.back().keyboard);
}

TEST_F(ConnectionTest, ChatReachesTheSendersRoom) {
  LogIn();
  std::vector<std::string> texts;
  // The router is not built here; the tap shows what the dispatcher got.
  form->PacketTap = [&](const uint8_t* p, size_t n) {
    if (GetU16(p) == GS_CHAT) texts.emplace_back(reinterpret_cast<const char*>(p) + 6, n - 6);
  };
  TGSText chat;
  chat.Code = GS_CHAT;
  chat.Sender = 1;
  chat.Text = "hello";
  form->SendRecord(chat);
  ASSERT_TRUE(PumpUntil([&] { return texts.size() == 1; }));
  EXPECT_EQ(texts[0], "hello");
}

// A game between two clients of the server shows in both models.
TEST_F(ConnectionTest, GameStartReachesTheModel) {
  LogIn();
  QTcpSocket other;
  other.connectToHost("127.0.0.1", server.Port());
  ASSERT_TRUE(PumpUntil([&] { return other.bytesAvailable() >= 6; }));
  testsrv::User bob;
  bob.id = "bob";
  bob.nick = "bob";
  std::string login = testsrv::UserInfo(GS_LOGIN, bob);
  other.write(login.data(), qint64(login.size()));
  ASSERT_TRUE(PumpUntil([&] { return LobbyManager->Users[2].Room == 0; }));
  EXPECT_EQ(LobbyManager->Users[2].UserId, "bob");
  EXPECT_EQ(form->StatusText(10), Kr("방 1 개(2 명)"));
  std::string start = testsrv::Pair(GS_GAME_START, 1, 2);
  other.write(start.data(), qint64(start.size()));
  ASSERT_TRUE(PumpUntil([&] { return LobbyManager->Users[1].PlayState == 190; }));
  EXPECT_EQ(LobbyManager->Users[2].PlayState, 190);
  EXPECT_EQ(LobbyManager->Rooms[0].State, 110);  // the waiting room stays what it is
  std::string end = testsrv::Simple(GS_GAME_END, 2);
  other.write(end.data(), qint64(end.size()));
  std::string out = testsrv::Simple(GS_LOGOUT, 2);
  other.write(out.data(), qint64(out.size()));
  ASSERT_TRUE(PumpUntil([&] { return LobbyManager->Users[2].Room == -1; }));
}

}  // namespace
}  // namespace bax
