// The advertisement client of the main window over loopback against the
// advertisement test server, on the fake clock: a first run stores the files and
// the settings, a second run with a valid cache only answers, and every way the
// server can misbehave still ends the exchange and goes on to the login.
#include <QColor>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QPlainTextEdit>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/gifimage.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/secretstore.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "tests/servers/adserver.h"
#include "tests/servers/lobbyserver.h"
#include "tests/servers/scriptedserver.h"

namespace bax {
namespace {

const std::string kAskFiles = std::string("       500         0") + std::string(1, '\0');
const std::string kDone = std::string("         0") + std::string(1, '\0');

// Catches the links a click opens, in place of the browser.
class LinkCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> opened;
 public slots:
  void Open(const QUrl& url) { opened.push_back(url); }
};

class AdvExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    ASSERT_TRUE(dir.isValid());
    CriticalInfo = TCriticalInfo{};
    CriticalInfo.advhdir = Folder().toLocal8Bit().toStdString();
    CriticalInfo.gibodir = QDir(dir.path()).filePath("GIBO").toLocal8Bit().toStdString();
    QDir().mkpath(Folder());
    AdvnHostInfo = FirstRunAdvnHostInfo();
    ASSERT_TRUE(server.Listen());
    AdvnHostInfo.advport = server.Port();
    status = std::make_unique<TBaxStatus>(std::make_unique<platform::SettingsStore>(dir.filePath("settings.conf")), &secrets);
    BaxStatus = status.get();
    // Loading the store set the records from it: point them at the test again.
    CriticalInfo = TCriticalInfo{};
    CriticalInfo.baxpath = QDir(dir.path()).filePath("INSTALL").toLocal8Bit().toStdString();
    CriticalInfo.advhdir = Folder().toLocal8Bit().toStdString();
    CriticalInfo.gibodir = QDir(dir.path()).filePath("GIBO").toLocal8Bit().toStdString();
    AdvnHostInfo = FirstRunAdvnHostInfo();
    AdvnHostInfo.advport = server.Port();
    server.files = testsrv::DefaultAdvFiles(kGamePort, server.Port());
  }
  void TearDown() override {
    form.reset();
    BaxStatus = nullptr;
    status.reset();
  }

  QString Folder() const { return QDir(dir.path()).filePath("ADVH"); }
  std::string Get(const QString& name) const {
    QFile f(QDir(Folder()).filePath(name));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
  }
  // The files in the client's own names (the filter would match any case).
  QStringList Gifs() const {
    QStringList out;
    for (const QString& n : QDir(Folder()).entryList(QDir::Files, QDir::Name))
      if (n.endsWith(".gif")) out << n;
    return out;
  }

  // One exchange from its start until it has ended (the bound only stops a
  // test that has already failed).
  void MakeForm() {
    NowTick = clock->NowTick();
    form = std::make_unique<TBax4VeyForm>();
    form->FormCreate();
  }
  int Logins() {
    int n = 0;
    for (const auto& s : ui->shown) n += s.name == "LoginForm";
    return n;
  }
  void RunExchange(int64_t advanceWhenSilent = 0) {
    MakeForm();
    const int before = form->Session().Adv().Endings;
    const int loginsBefore = Logins();
    form->AdvConnect();
    EXPECT_EQ(form->ConnState(), stAdvConnect);
    if (advanceWhenSilent > 0) {
      ASSERT_TRUE(testsrv::WaitUntil([&] { return form->ConnState() == stAdvConnected; }));
      clock->Advance(advanceWhenSilent);
    }
    ASSERT_TRUE(testsrv::WaitUntil([&] { return form->Session().Adv().Endings > before; }));
    EXPECT_EQ(form->Session().Adv().Endings, before + 1);
    // Every ending goes on to the login, once.
    EXPECT_EQ(Logins(), loginsBefore + 1);
  }
  // The client's socket has gone and the server saw it close.
  void ExpectClosed(int conn) {
    EXPECT_TRUE(testsrv::WaitUntil([&] { return server.ClientClosed(conn); }));
    EXPECT_FALSE(form->Session().Adv().Socket->IsOpen());
    EXPECT_NE(form->ConnState(), stAdvConnected);
    EXPECT_FALSE(form->ReadBusy());
  }

  static constexpr uint16_t kGamePort = 5601;
  platform::ScopedFakeClock clock{10 * 3600 * 1000};
  platform::ScopedScriptedUi ui;
  platform::MemorySecretStore secrets;
  QTemporaryDir dir;
  std::unique_ptr<TBaxStatus> status;
  testsrv::AdServer server;
  std::unique_ptr<TBax4VeyForm> form;
};

TEST_F(AdvExchangeTest, FirstRunStoresFilesAndSettingsThenSecondRunOnlyAnswers) {
  server.chunks = {7, 200, 1, 3000};  // the info text and the pictures over several reads
  // The login dialog that follows the exchange shows the server's first notice.
  QString loginNotice;
  ui->Push("LoginForm", [&](QDialog& d) {
    if (auto* memo = d.findChild<QPlainTextEdit*>("Memo")) loginNotice = memo->toPlainText();
    return platform::kMrCancel;
  });
  RunExchange();
  EXPECT_EQ(loginNotice, QString::fromUtf8("VeyBax 시험 서버입니다.\n아이디와 별명을 넣고 확인을 누르세요."));
  ExpectClosed(0);
  EXPECT_EQ(server.Received(0), kAskFiles + kDone);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Get(QString::fromStdString(AdvFileName(i))), server.files[i - 1]) << i;
  EXPECT_EQ(Gifs().size(), 5);
  // The host list points at the test game server, and the section is saved.
  EXPECT_EQ(AdvnHostInfo.baxhost[1], "127.0.0.1");
  EXPECT_EQ(AdvnHostInfo.baxport[1], kGamePort);
  EXPECT_EQ(AdvnHostInfo.nadfile, 5);
  EXPECT_EQ(AdvnHostInfo.aduaddr[4], "https://www.example.com/banner");
  EXPECT_EQ(AdvnHostInfo.notemsg2, platform::Utf8ToCp949("즐거운 대국 되세요!"));
  platform::SettingsStore& st = status->Store();
  EXPECT_EQ(st.ReadInteger(kAdvHostInfo, "baxport1", 0), kGamePort);
  EXPECT_EQ(st.ReadInteger(kAdvHostInfo, "adfsize4", 0), int(server.files[3].size()));
  EXPECT_EQ(st.ReadInteger(kAdvHostInfo, "nadfile", 0), 5);
  // The pictures show, the wide one animated.
  ASSERT_NE(form->AdvImage, nullptr);
  EXPECT_FALSE(form->BaxLogo->Empty());
  EXPECT_FALSE(form->VeyLogo->Empty());
  EXPECT_FALSE(form->AdvImage->Empty());
  EXPECT_EQ(form->AdvImage->FrameCount(), 4);
  EXPECT_TRUE(form->AdvImage->Animate());
  EXPECT_EQ(form->BaxLogo->LogicalWidth(), 180);
  // Each picture in its own control: the colours the server gave each file.
  EXPECT_EQ(form->BaxLogo->Picture().pixelColor(5, 20), QColor(200, 30, 30));
  EXPECT_EQ(form->VeyLogo->Picture().pixelColor(5, 20), QColor(30, 120, 200));
  EXPECT_EQ(form->AdvImage->Picture().pixelColor(5, 20), QColor(30, 160, 60));
  EXPECT_FALSE(form->AskAdvServer);

  // Second run: the cache is valid. Mark the cached files (same sizes) so that a
  // rewrite would show.
  for (int i = 1; i <= 5; ++i) {
    QFile f(QDir(Folder()).filePath(QString::fromStdString(AdvFileName(i))));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(std::string(server.files[i - 1].size(), 'Z').c_str(), qint64(server.files[i - 1].size()));
  }
  // The data file of the download went once it was split.
  EXPECT_EQ(Get("ADVFile.Tmp"), "<missing>");
  RunExchange();
  ExpectClosed(1);
  EXPECT_EQ(server.Received(1), kDone);
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(Get(QString::fromStdString(AdvFileName(i))), std::string(server.files[i - 1].size(), 'Z'));
  EXPECT_EQ(Get("ADVFile.Tmp"), "<missing>");
}

TEST_F(AdvExchangeTest, CachedFilesInOtherCaseCountAndAChangedSizeDownloadsAll) {
  // The installation's files, named in capitals, with the first-run sizes.
  const int sizes[5] = {358, 5678, 2998, 4923, 4923};
  std::vector<std::string> files;
  for (int i = 0; i < 5; ++i) {
    files.push_back(std::string(size_t(sizes[i]), char('a' + i)));
    QFile f(QDir(Folder()).filePath(QString::fromStdString(AdvFileName(i + 1)).toUpper()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(files.back().data(), qint64(files.back().size()));
  }
  server.files = files;
  RunExchange();
  ExpectClosed(0);
  EXPECT_EQ(server.Received(0), kDone);
  EXPECT_EQ(Gifs().size(), 0);  // only the capitals, untouched
  EXPECT_EQ(QDir(Folder()).entryList({"*.GIF"}, QDir::Files).size(), 5);

  // One announced size differs: all five come again, in the client's names.
  server.files = testsrv::DefaultAdvFiles(kGamePort, server.Port());
  RunExchange();
  ExpectClosed(1);
  EXPECT_EQ(server.Received(1), kAskFiles + kDone);
  EXPECT_EQ(Gifs(), QStringList({"ADVInfoA.gif", "ADVInfoB.gif", "ADVInfoC.gif", "ADVInfoD.gif", "ADVInfoE.gif"}));
  EXPECT_EQ(Get("ADVInfoC.gif"), server.files[2]);
}

TEST_F(AdvExchangeTest, NoFilesAnswersShortlyAndWritesNothing) {
  server.mode = testsrv::AdServer::Mode::NoFiles;
  RunExchange();
  ExpectClosed(0);
  EXPECT_EQ(server.Received(0), kDone);
  EXPECT_TRUE(Gifs().isEmpty());
  EXPECT_EQ(AdvnHostInfo, [this] {
    TAdvnHostInfo a = FirstRunAdvnHostInfo();
    a.advport = server.Port();
    return a;
  }());
}

TEST_F(AdvExchangeTest, BrokenHeaderEndsTheExchange) {
  server.mode = testsrv::AdServer::Mode::BadHeader;
  RunExchange();
  ExpectClosed(0);
  EXPECT_EQ(server.Received(0), kDone);
  EXPECT_TRUE(Gifs().isEmpty());
}

TEST_F(AdvExchangeTest, SilentServerIsGivenUpAfterItsLimit) {
  server.mode = testsrv::AdServer::Mode::Silent;
  RunExchange(kAdvSilenceLimit);
  ExpectClosed(0);
  EXPECT_TRUE(server.Received(0).empty());
}

// One byte every 10 s restarts the silence count each time. The login dialog
// does not wait for such a server longer than for one that never answers: it
// comes 15 s after the start, while the exchange runs on to its own limit, 60 s
// after the connect, and no second dialog follows.
TEST_F(AdvExchangeTest, TrickleHoldsTheLoginOnlyForItsWaitAndEndsAtTheExchangeLimit) {
  QTcpServer trickle;
  ASSERT_TRUE(trickle.listen(QHostAddress::LocalHost, 0));
  AdvnHostInfo.advport = trickle.serverPort();
  QTcpSocket* peer = nullptr;
  QObject::connect(&trickle, &QTcpServer::newConnection, [&] { peer = trickle.nextPendingConnection(); });
  MakeForm();
  form->AdvConnect();
  ASSERT_TRUE(testsrv::WaitUntil([&] { return peer && form->ConnState() == stAdvConnected; }));
  for (size_t i = 1; i <= 5; ++i) {
    clock->Advance(kAdvSilenceLimit - 5000);
    peer->write("0", 1);
    ASSERT_TRUE(testsrv::WaitUntil([&] { return form->Session().Adv().HeaderText.size() == i; }));
    EXPECT_EQ(form->Session().Adv().Endings, 0) << i;
    EXPECT_EQ(Logins(), i == 1 ? 0 : 1) << i;
  }
  EXPECT_EQ(form->ConnState(), stIdle);
  EXPECT_TRUE(form->Session().Adv().Socket->IsOpen());
  clock->Advance(kAdvExchangeLimit - 5 * (kAdvSilenceLimit - 5000) - 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->Session().Adv().Endings, 0);
  clock->Advance(1);
  ASSERT_TRUE(testsrv::WaitUntil([&] { return form->Session().Adv().Endings == 1; }));
  EXPECT_EQ(Logins(), 1);
  EXPECT_TRUE(testsrv::WaitUntil([&] { return peer->state() != QAbstractSocket::ConnectedState || peer->atEnd(); }));
  EXPECT_FALSE(form->Session().Adv().Socket->IsOpen());
  EXPECT_NE(form->ConnState(), stAdvConnected);
}

// The login dialog shows the notice of this run's info text and connects to its
// host list, but does not wait for the pictures: they come in behind the dialog
// and show once they are whole.
TEST_F(AdvExchangeTest, TheLoginDialogDoesNotWaitForThePictures) {
  server.mode = testsrv::AdServer::Mode::SlowPictures;
  server.dripMs = 100;
  server.files.resize(1);
  for (int i = 0; i < 4; ++i) server.files.push_back(testsrv::MakeAdvGif(4, 2, 10, 20, uint8_t(30 + i)));
  size_t dripped = 0;
  for (size_t i = 1; i < server.files.size(); ++i) dripped += server.files[i].size();
  QString loginNotice;
  bool picturesAtLogin = true;
  ui->Push("LoginForm", [&](QDialog& d) {
    if (auto* memo = d.findChild<QPlainTextEdit*>("Memo")) loginNotice = memo->toPlainText();
    picturesAtLogin = Get("ADVInfoE.gif") != "<missing>";
    return platform::kMrCancel;
  });
  MakeForm();
  form->AdvConnect();
  ASSERT_TRUE(testsrv::WaitUntil([&] { return Logins() == 1; }));
  EXPECT_EQ(clock->NowTick(), 10 * 3600 * 1000);
  EXPECT_EQ(loginNotice, QString::fromUtf8("VeyBax 시험 서버입니다.\n아이디와 별명을 넣고 확인을 누르세요."));
  EXPECT_FALSE(picturesAtLogin);
  EXPECT_EQ(AdvnHostInfo.baxport[1], kGamePort);
  EXPECT_EQ(form->Session().Adv().Endings, 0);
  EXPECT_TRUE(form->sbConn->isEnabled());
  // The pictures, a byte every 100 ms, over the main timer's ticks.
  NowTick = clock->NowTick();
  const int64_t info = int64_t(server.files[0].size());
  for (size_t i = 1; i <= dripped && form->Session().Adv().Endings == 0; ++i) {
    clock->Advance(100);
    ASSERT_TRUE(testsrv::WaitUntil([&] { return form->Session().Adv().Stream.Received() >= info + int64_t(i) || form->Session().Adv().Endings; }));
  }
  ASSERT_TRUE(testsrv::WaitUntil([&] { return form->Session().Adv().Endings == 1 && server.ClientClosed(0); }));
  EXPECT_EQ(Get("ADVInfoE.gif"), server.files[4]);
  EXPECT_FALSE(form->AdvImage->Empty());
  EXPECT_EQ(server.Received(0), kAskFiles + kDone);
  EXPECT_EQ(Logins(), 1);
}

TEST_F(AdvExchangeTest, ServerClosingInTheMiddleWritesNoFile) {
  server.mode = testsrv::AdServer::Mode::EarlyClose;
  server.closeAfter = server.files[0].size() + 100;  // the info text and part of the first picture
  RunExchange();
  EXPECT_EQ(form->ConnState(), stIdle);
  EXPECT_EQ(server.Received(0), kAskFiles);
  EXPECT_TRUE(Gifs().isEmpty());
  // The info text was whole, so its values were taken.
  EXPECT_EQ(AdvnHostInfo.baxport[1], kGamePort);
}

TEST_F(AdvExchangeTest, SurplusBeyondTheTotalIsIgnored) {
  server.mode = testsrv::AdServer::Mode::Surplus;
  RunExchange();
  ExpectClosed(0);
  EXPECT_EQ(Get("ADVInfoE.gif"), server.files[4]);
  EXPECT_EQ(Get("ADVFile.Tmp"), "<missing>");
}

TEST_F(AdvExchangeTest, BrokenInfoTextEndsTheExchangeWithoutSaving) {
  server.files[0] = "127.0.0.1\\#8080\\#12\\#";  // more game servers than the record holds
  RunExchange();
  ExpectClosed(0);
  EXPECT_EQ(server.Received(0), kAskFiles);
  EXPECT_TRUE(Gifs().isEmpty());
  EXPECT_EQ(AdvnHostInfo.baxport[1], 5554);
  EXPECT_EQ(status->Store().ReadInteger(kAdvHostInfo, "baxport1", 0), 5554);
}

TEST_F(AdvExchangeTest, RefusedConnectShowsTheCachedPicturesAndWaits) {
  {
    QFile f(QDir(Folder()).filePath("ADVINFOD.GIF"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(testsrv::MakeAdvGif(30, 10, 9, 9, 9, 2)));
  }
  server.Stop();
  MakeForm();
  form->AdvConnect();
  ASSERT_TRUE(testsrv::WaitUntil([&] { return !form->FirstShow; }));
  EXPECT_EQ(form->ConnState(), stAdvConnect);  // the state's own limit leads on
  EXPECT_EQ(form->Session().Adv().Endings, 0);
  ASSERT_NE(form->AdvImage, nullptr);
  EXPECT_EQ(form->AdvImage->FrameCount(), 2);
  EXPECT_TRUE(form->AdvImage->Animate());
  EXPECT_TRUE(form->AskAdvServer);
  // The state's limit of 15 seconds leads on to the login.
  NowTick = clock->NowTick();
  form->MainTimer->SetInterval(200);
  for (int i = 0; i < 80 && Logins() == 0; ++i) {
    clock->Advance(200);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(Logins(), 1);
  EXPECT_GE(clock->NowTick() - (10 * 3600 * 1000), 15000);
  EXPECT_EQ(form->ConnState(), stIdle);
  EXPECT_TRUE(form->sbConn->isEnabled());
  EXPECT_FALSE(form->Session().Adv().Socket->IsConnecting());
}

TEST_F(AdvExchangeTest, StartUpFetchesTheHostListAndLogsInThere) {
  testsrv::LobbyServer game;
  ASSERT_TRUE(game.Listen(0));
  server.files = testsrv::DefaultAdvFiles(game.Port(), server.Port());
  LoginInfo = TLoginInfo{};
  LoginInfo.userid = "alice";
  LoginInfo.nickname = "ali";
  NoSavedUser = false;
  MakeForm();
  ui->Push("LoginForm", platform::kMrOk);
  form->show();
  ASSERT_EQ(form->ConnState(), stStart);
  for (int i = 0; i < 400 && !LoggedIn; ++i) {
    clock->Advance(50);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  EXPECT_TRUE(LoggedIn);
  EXPECT_EQ(server.Connections(), 1);
  EXPECT_EQ(server.Received(0), kAskFiles + kDone);
  EXPECT_EQ(AdvnHostInfo.baxport[1], game.Port());
  ASSERT_NE(game.FindUser("alice"), nullptr);
  EXPECT_EQ(Logins(), 1);
  EXPECT_FALSE(form->AdvImage->Empty());
  // A later connect goes straight to the login: the server is asked once a run.
  EXPECT_FALSE(form->AskAdvServer);
}

TEST_F(AdvExchangeTest, LateConnectAfterTheLimitIsDropped) {
  MakeForm();
  form->AdvConnect();
  // The state-8 limit has already sent the client on before the connect completes.
  form->Session().Conn().State = stIdle;
  ASSERT_TRUE(testsrv::WaitUntil([&] { return server.Connections() == 1 && server.ClientClosed(0); }));
  EXPECT_EQ(form->ConnState(), stIdle);
  EXPECT_TRUE(form->AskAdvServer);
  EXPECT_EQ(form->Session().Adv().Endings, 0);
}

TEST_F(AdvExchangeTest, HeaderIsReadOnlyAtItsZeroByteAndCapped) {
  MakeForm();
  form->AdvConnect();  // no socket traffic matters here: the chunks are fed by hand
  form->Session().Adv().Socket->Close();
  form->Session().Adv().Active = true;
  auto feed = [&](const std::string& bytes) {
    form->Session().Adv().Receive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  };
  const std::string header = testsrv::AdvHeaderFor({"abc", "defg"});
  feed(header.substr(0, 15));
  feed(header.substr(15, 10));
  EXPECT_FALSE(form->Session().Adv().DataPhase);
  EXPECT_EQ(form->Session().Adv().HeaderText, header.substr(0, 25));
  feed(header.substr(25));
  EXPECT_TRUE(form->Session().Adv().DataPhase);
  EXPECT_EQ(form->Session().Adv().Header.fileCount, 2);
  EXPECT_EQ(form->Session().Adv().Header.total, 7);
  EXPECT_EQ(form->Session().Adv().Endings, 0);

  // A header that never ends is given up once it is longer than any header.
  MakeForm();
  form->AdvConnect();
  form->Session().Adv().Socket->Close();
  form->Session().Adv().Active = true;
  feed(std::string(kAdvHeaderMaxLength, '0'));
  EXPECT_EQ(form->Session().Adv().Endings, 0);
  feed("0");
  EXPECT_EQ(form->Session().Adv().Endings, 1);
  EXPECT_FALSE(form->Session().Adv().DataPhase);
}

TEST_F(AdvExchangeTest, PictureClicksOpenOnlyWebLinks) {
  LinkCatcher catcher;
  QDesktopServices::setUrlHandler("http", &catcher, "Open");
  QDesktopServices::setUrlHandler("https", &catcher, "Open");
  QDesktopServices::setUrlHandler("file", &catcher, "Open");
  MakeForm();
  form->LoadAdvPictures(false);
  AdvnHostInfo.nadfile = 4;
  AdvnHostInfo.aduaddr[2] = "https://www.example.com/logo";
  AdvnHostInfo.aduaddr[3] = "file:///etc/passwd";
  AdvnHostInfo.aduaddr[4] = "http://www.example.com/banner";
  form->GoWWWClick(form->BaxLogo);
  form->GoWWWClick(form->VeyLogo);
  form->GoWWWClick(form->AdvImage);
  // A Korean host is CP949 text, as every value of the info text.
  AdvnHostInfo.aduaddr[2] = "http://\xC7\xD1\xB1\xB9.kr/\xB1\xA4\xB0\xED";
  form->GoWWWClick(form->BaxLogo);
  AdvnHostInfo.nadfile = 1;  // no link for the logo: nothing opens
  form->GoWWWClick(form->BaxLogo);
  QDesktopServices::unsetUrlHandler("http");
  QDesktopServices::unsetUrlHandler("https");
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_EQ(catcher.opened.size(), 3u);
  EXPECT_EQ(catcher.opened[0], QUrl("https://www.example.com/logo"));
  EXPECT_EQ(catcher.opened[1], QUrl("http://www.example.com/banner"));
  EXPECT_EQ(catcher.opened[2].host(), QString::fromUtf8("한국.kr"));
  EXPECT_EQ(catcher.opened[2].path(), QString::fromUtf8("/광고"));
}

}  // namespace
}  // namespace bax

#include "adv_exchange_test.moc"
