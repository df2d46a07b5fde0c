// The advertisement client alone, without a window: real sockets against the
// advertisement test server, on the fake clock. Every way an exchange can go
// lets the login follow once; the login waits for the info text (the host list
// and the notice), never for the pictures, and never longer than its limit.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/clientsocket.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "waitroom/advclient.h"
#include "tests/servers/adserver.h"
#include "tests/servers/scriptedserver.h"

namespace bax {
namespace {

using Mode = testsrv::AdServer::Mode;

const std::string kAskFiles = testsrv::AdvField(500) + testsrv::AdvField(0) + std::string(1, '\0');
const std::string kDone = testsrv::AdvField(0) + std::string(1, '\0');

class AdvClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(server.Listen());
    info.advhost = "127.0.0.1";
    info.advport = server.Port();
    server.files = testsrv::DefaultAdvFiles(kGamePort, server.Port());
    client.LoginDue = [this] {
      ++logins;
      loginAt = clock->Elapsed();
      loginNotice = info.notemsg1;
    };
    client.Ended = [this] { ++ended; };
    client.InfoTaken = [this] { ++infos; };
    client.PicturesReady = [this](bool animate) {
      ++pictures;
      EXPECT_TRUE(animate);
    };
    client.ConnectFailed = [this] { ++failures; };
  }

  std::string Get(const char* name) const {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
  }
  void Start() { client.Start(dir.path()); }
  bool Wait(const std::function<bool()>& cond) { return testsrv::WaitUntil(cond); }
  // Steps the clock, letting the sockets run between the steps.
  void Run(int64_t ms, int64_t step = 500) {
    for (int64_t done = 0; done < ms; done += step) {
      clock->Advance(std::min(step, ms - done));
      for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
  }

  static constexpr uint16_t kGamePort = 5601;
  platform::ScopedFakeClock clock{10 * 3600 * 1000};
  QTemporaryDir dir;
  testsrv::AdServer server;
  TAdvnHostInfo info;
  bool readBusy = false;
  TAdvClient client{info, readBusy};
  int logins = 0, ended = 0, infos = 0, pictures = 0, failures = 0;
  int64_t loginAt = -1;
  std::string loginNotice;
};

TEST_F(AdvClientTest, DownloadsTheFilesTakesTheInfoAndLetsTheLoginGoOnce) {
  server.chunks = {7, 200, 1, 3000};  // the info text and the pictures over several reads
  Start();
  ASSERT_TRUE(Wait([&] { return ended == 1; }));
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(infos, 1);
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(loginAt, 0);
  // The login saw the notice of this exchange.
  EXPECT_EQ(loginNotice, platform::Utf8ToCp949("VeyBax 시험 서버입니다.\\!아이디와 별명을 넣고 확인을 누르세요."));
  EXPECT_TRUE(Wait([&] { return server.ClientClosed(0); }));
  EXPECT_EQ(server.Received(0), kAskFiles + kDone);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Get(AdvFileName(i).c_str()), server.files[i - 1]) << i;
  EXPECT_EQ(info.baxport[1], kGamePort);
  EXPECT_EQ(info.nadfile, 5);
  EXPECT_EQ(info.adfsize[4], int(server.files[3].size()));
  EXPECT_FALSE(client.Active);
  EXPECT_FALSE(readBusy);

  // A second exchange finds the cache valid: it only answers.
  Start();
  ASSERT_TRUE(Wait([&] { return ended == 2; }));
  EXPECT_EQ(logins, 2);
  EXPECT_EQ(pictures, 1);
  EXPECT_TRUE(Wait([&] { return server.ClientClosed(1); }));
  EXPECT_EQ(server.Received(1), kDone);
}

// However the server misbehaves, the exchange ends once and the login follows once.
TEST_F(AdvClientTest, EveryFaultyServerEndsOnceAndLetsTheLoginGo) {
  struct Case {
    const char* what;
    Mode mode;
    int64_t advance;  // fake time the fault needs to show
    std::string reply;
    int infos;
  };
  const Case cases[] = {
      {"no files", Mode::NoFiles, 0, kDone, 0},
      {"broken header", Mode::BadHeader, 0, kDone, 0},
      {"close in the middle", Mode::EarlyClose, 0, kAskFiles, 1},
      {"silent", Mode::Silent, kAdvSilenceLimit, "", 0},
      {"surplus", Mode::Surplus, 0, kAskFiles + kDone, 1},
  };
  int conn = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    server.mode = c.mode;
    server.closeAfter = server.files[0].size() + 100;
    logins = ended = infos = 0;
    Start();
    ASSERT_TRUE(Wait([&] { return client.Online || ended == 1; }));
    if (c.advance) Run(c.advance);
    ASSERT_TRUE(Wait([&] { return ended == 1; }));
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(infos, c.infos);
    EXPECT_TRUE(Wait([&] { return server.ClientClosed(conn); }));
    EXPECT_EQ(server.Received(conn), c.reply);
    EXPECT_FALSE(client.Socket->IsOpen());
    EXPECT_FALSE(readBusy);
    ++conn;
  }
}

// The login needs the host list and the notice of the info text, not the
// pictures: it goes on as soon as the text is in, while the pictures drip.
TEST_F(AdvClientTest, TheLoginDoesNotWaitForThePictures) {
  server.mode = Mode::SlowPictures;
  server.dripMs = 1000;
  server.files = {server.files[0], "GIF89a-logo", "GIF89a-banner"};
  const size_t dripped = server.files[1].size() + server.files[2].size();
  Start();
  ASSERT_TRUE(Wait([&] { return logins == 1; }));
  EXPECT_EQ(loginAt, 0);
  EXPECT_EQ(infos, 1);
  EXPECT_EQ(info.baxport[1], kGamePort);
  EXPECT_TRUE(client.Active);
  EXPECT_EQ(pictures, 0);
  // The pictures still come in behind the login, and show once they are whole.
  const int64_t info = int64_t(server.files[0].size());
  for (size_t i = 1; i <= dripped && ended == 0; ++i) {
    Run(1000);
    ASSERT_TRUE(Wait([&] { return client.Stream.Received() >= info + int64_t(i) || ended; })) << i;
  }
  ASSERT_TRUE(Wait([&] { return ended == 1 && server.ClientClosed(0); }));
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(Get("ADVInfoC.gif"), "GIF89a-banner");
  EXPECT_EQ(server.Received(0), kAskFiles + kDone);
}

// The program ends while the server still holds the info back: the socket
// is closed and no login starts.
TEST_F(AdvClientTest, ShutAtProgramEndClosesTheSocketAndStartsNoLogin) {
  server.mode = Mode::Silent;
  Start();
  ASSERT_TRUE(Wait([&] { return client.Online; }));
  client.Shut();
  EXPECT_FALSE(client.Active);
  EXPECT_TRUE(Wait([&] { return server.ClientClosed(0); }));
  Run(kAdvExchangeLimit + 1000);
  EXPECT_EQ(logins, 0);
  EXPECT_EQ(ended, 1);
  client.Shut();  // twice is harmless
  EXPECT_EQ(ended, 1);
}

// A server that trickles its header, or says nothing at all, holds the login
// back no longer than the login's own wait; the exchange keeps its limits.
TEST_F(AdvClientTest, ASlowOrSilentServerHoldsTheLoginOnlyForItsWait) {
  for (Mode mode : {Mode::Trickle, Mode::Silent}) {
    SCOPED_TRACE(mode == Mode::Trickle ? "trickle" : "silent");
    server.mode = mode;
    logins = ended = 0;
    const int conn = server.Connections();
    const int64_t start = clock->Elapsed();
    Start();
    ASSERT_TRUE(Wait([&] { return client.Online; }));
    Run(kAdvLoginWait - 500);
    EXPECT_EQ(logins, 0);
    Run(500);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(loginAt - start, kAdvLoginWait);
    if (mode == Mode::Trickle) {
      // Its bytes keep the exchange alive up to the exchange's limit.
      EXPECT_EQ(ended, 0);
      EXPECT_TRUE(client.Active);
      EXPECT_FALSE(client.HeaderText.empty());
      Run(kAdvExchangeLimit - kAdvLoginWait - 500);
      EXPECT_EQ(ended, 0);
      Run(500);
    }
    ASSERT_TRUE(Wait([&] { return ended == 1; }));
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(Wait([&] { return server.ClientClosed(conn); }));
  }
}

// The host list that arrives after the login went on is still taken and saved.
TEST_F(AdvClientTest, AnInfoTextAfterTheWaitIsStillTaken) {
  server.mode = Mode::Trickle;
  server.dripMs = 600;
  // The header alone takes longer than the wait; the info text then comes at once.
  server.files = {server.files[0]};
  const size_t header = testsrv::AdvHeaderFor(server.files).size();
  ASSERT_GT(int64_t(header) * 600, kAdvLoginWait);
  Start();
  ASSERT_TRUE(Wait([&] { return client.Online; }));
  Run(kAdvLoginWait, 100);
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(infos, 0);
  Run(int64_t(header) * 600 - kAdvLoginWait + 100, 100);
  ASSERT_TRUE(Wait([&] { return ended == 1; }));
  EXPECT_EQ(infos, 1);
  EXPECT_EQ(info.baxport[1], kGamePort);
  EXPECT_EQ(logins, 1);
}

TEST_F(AdvClientTest, AConnectNoLongerWantedIsDroppedAndAFailedOneReported) {
  client.ConnectWanted = [] { return false; };
  Start();
  ASSERT_TRUE(Wait([&] { return server.Connections() == 1 && server.ClientClosed(0); }));
  EXPECT_FALSE(client.Active);
  EXPECT_EQ(logins, 0);
  EXPECT_EQ(ended, 0);
  // Nothing more comes of it, whatever the time.
  Run(kAdvExchangeLimit);
  EXPECT_EQ(logins, 0);

  // A refused connect only reports: the window's connect limit leads on.
  client.ConnectWanted = nullptr;
  server.Stop();
  Start();
  ASSERT_TRUE(Wait([&] { return failures == 1; }));
  Run(kAdvLoginWait);
  EXPECT_EQ(logins, 0);
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(client.Socket->IsConnecting());
}

// The login never runs from inside the read that let it go: the read's guard
// is clear by then, so the login's own connection can read.
TEST_F(AdvClientTest, TheLoginRunsAfterTheReadHasReturned) {
  bool busyAtLogin = true;
  client.LoginDue = [&] {
    ++logins;
    busyAtLogin = readBusy;
  };
  Start();
  ASSERT_TRUE(Wait([&] { return ended == 1; }));
  EXPECT_EQ(logins, 1);
  EXPECT_FALSE(busyAtLogin);
}

}  // namespace
}  // namespace bax
