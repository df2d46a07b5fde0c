// The main window's creation, first show and closing on the fake clock.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QFile>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include "foundation/statusbar.h"
#include "foundation/terminal.h"
#include "platform/codec.h"
#include "platform/secretstore.h"
#include "platform/settings.h"
#include "tests/lobby/clientfixture.h"

namespace bax {
namespace {

class StartupTest : public ClientFixture {
 protected:
  StartupTest() : ClientFixture(8 * 3600 * 1000) {}
  void SetUp() override {
    ResetGlobals();
    MainFormInfo = TMainFormInfo{};
    form = std::make_unique<TBax4VeyForm>();
    form->FormCreate();
  }
  static std::string Local(const QString& s) { return s.toLocal8Bit().toStdString(); }
};

TEST_F(StartupTest, CreationState) {
  EXPECT_EQ(form->ConnState(), stIdle);
  EXPECT_EQ(GameMode, TGameMode::NoGame);
  EXPECT_TRUE(form->AskAdvServer);
  EXPECT_TRUE(form->FirstShow);
  EXPECT_EQ(form->ChatMemoTarget, -1);
  EXPECT_NE(form->GameSocket(), nullptr);
  EXPECT_NE(form->CheckSocket(), nullptr);
  EXPECT_EQ(form->MainSB->PanelCount(), 15);
  EXPECT_FALSE(form->PacketTimer->Enabled());
  // With the renderer's files the notices are made too; without them the error
  // box says why and the window is still made.
  if (SharedBackDraw)
    EXPECT_NE(NotifyForm, nullptr);
  else
    EXPECT_EQ(ui->errors.size(), 1u);
}

TEST_F(StartupTest, WithoutParametersTheFirstTickStartsTheConnection) {
  int asked = 0;
  form->ConnectAdvServer = [&] { ++asked; };  // the advertisement exchange stands in here
  form->show();
  EXPECT_EQ(form->ConnState(), stStart);
  clock->Advance(249);
  EXPECT_EQ(form->ConnState(), stStart);
  clock->Advance(1);
  EXPECT_EQ(form->ConnState(), stAdvConnect);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(form->MainTimer->Interval(), 200);
  EXPECT_FALSE(form->sbConn->isEnabled());
  // The advertisement server stays silent: after 15 s the login dialog.
  ui->Push("LoginForm", platform::kMrCancel);
  clock->Advance(14999);
  EXPECT_EQ(form->ConnState(), stAdvConnect);
  clock->Advance(200);
  EXPECT_EQ(form->ConnState(), stIdle);
  ASSERT_FALSE(ui->shown.empty());
  EXPECT_EQ(ui->shown.back().name, "LoginForm");
  EXPECT_TRUE(form->sbConn->isEnabled());
  EXPECT_EQ(form->StatusText(14), "08:00:15");
}

// The login dialog a tick asks for comes after the tick: while it is up the
// main timer and the status-bar clock run on (keep-alive, reconnect), however
// long the user takes.
TEST_F(StartupTest, TheMainTimerRunsWhileTheLoginDialogOfItsTickIsUp) {
  form->ConnectAdvServer = nullptr;  // straight to the login
  form->show();
  std::string clockBefore;
  ui->Push("LoginForm", [&](QDialog&) {
    // The dialog comes once the tick that asked for it has returned.
    EXPECT_FALSE(platform::InHandler());
    EXPECT_TRUE(form->MainTimer->Enabled());
    clockBefore = form->StatusText(14);
    clock->Advance(20000);
    EXPECT_NE(form->StatusText(14), clockBefore);
    return platform::kMrCancel;
  });
  EXPECT_EQ(form->ConnState(), stStart);
  clock->Advance(250);
  ASSERT_EQ(ui->shown.size(), 1u);
  EXPECT_TRUE(form->MainTimer->Enabled());
  clock->Advance(1000);
  EXPECT_NE(form->StatusText(14), clockBefore);
  EXPECT_EQ(form->ConnState(), stIdle);
}

TEST_F(StartupTest, ParametersNameARecordFileAndNoConnectionStarts) {
  std::string opened;
  form->OpenRecordFile = [&](const std::string& path) { opened = path; };
  form->Params = {"/records/my", "first", "game.bax"};
  form->show();
  EXPECT_EQ(opened, "/records/my first game.bax");
  EXPECT_FALSE(form->FirstShow);
  EXPECT_EQ(form->ConnState(), stIdle);
  clock->Advance(1000);
  EXPECT_EQ(form->ConnState(), stIdle);
  EXPECT_TRUE(ui->shown.empty());
}

// The first run asks for the profile once the window is up (as a later run's
// login dialog comes over it), and connects only after the answer.
TEST_F(StartupTest, NoStoredUserOpensTheProfileDialogOverTheWindow) {
  NoSavedUser = true;
  LoginInfo.userid = "";
  bool windowUp = false;
  ui->Push("MyInfoForm", [&](QDialog& d) {
    windowUp = form->isVisible() && d.parentWidget() == form.get();
    EXPECT_EQ(form->ConnState(), stIdle) << "no connection while the profile is asked for";
    clock->Advance(1000);  // the main timer runs under the dialog
    EXPECT_EQ(ui->shown.size(), 1u) << "and opens no login dialog over it";
    return platform::kMrCancel;
  });
  form->show();
  EXPECT_TRUE(ui->shown.empty()) << "not while the window is still to show";
  EXPECT_EQ(form->ConnState(), stIdle);
  QCoreApplication::processEvents();
  ASSERT_EQ(ui->shown.size(), 1u);
  EXPECT_EQ(ui->shown[0].name, "MyInfoForm");
  EXPECT_TRUE(windowUp);
  EXPECT_EQ(form->ConnState(), stStart);
}

TEST_F(StartupTest, SearchRangeFromTheStoredLevel) {
  struct {
    int level, low, high;
  } cases[] = {{20, 20, 21}, {33, 30, 31}, {38, 35, 35}, {0, 0, 1}};
  for (auto& c : cases) {
    LoginInfo.golevel = c.level;
    TBax4VeyForm f;
    f.FormCreate();
    f.FormShow();
    EXPECT_EQ(f.SearchLevelLow, c.low) << c.level;
    EXPECT_EQ(f.SearchLevelHigh, c.high) << c.level;
  }
}

TEST_F(StartupTest, FirstLoginMovesFilesOutOfTheInstallFolder) {
  QTemporaryDir root;
  QDir dir(root.path());
  dir.mkpath("install");
  CriticalInfo.baxpath = Local(dir.filePath("install"));
  // The settings hold folders as CP949 text: a Korean folder name must come out whole.
  CriticalInfo.gibodir = platform::UnicodeToCp949(dir.filePath(QString::fromUtf8("기보")));
  CriticalInfo.advhdir = Local(dir.filePath("ADVH"));
  // Suffixes in any case; a name that only holds one somewhere else stays.
  for (const char* name : {"a.bax", "b.bax", "ad1.gif", "AD2.GIF", "keep.txt", "x.gif.txt"}) {
    QFile f(dir.filePath(QString("install/") + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(name);
  }
  form->FormShow();  // makes the two folders
  EXPECT_TRUE(QDir(dir.filePath(QString::fromUtf8("기보"))).exists());
  ui->Push("LoginForm", platform::kMrCancel);
  form->LoginAndConnect();
  EXPECT_FALSE(form->FirstShow);
  EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromUtf8("기보/a.bax"))));
  EXPECT_FALSE(QFile::exists(dir.filePath("install/a.bax")));
  EXPECT_TRUE(QFile::exists(dir.filePath("install/b.bax")));  // only the first record
  EXPECT_TRUE(QFile::exists(dir.filePath("ADVH/ad1.gif")));
  EXPECT_TRUE(QFile::exists(dir.filePath("ADVH/AD2.GIF")));
  EXPECT_TRUE(QFile::exists(dir.filePath("install/keep.txt")));
  EXPECT_TRUE(QFile::exists(dir.filePath("install/x.gif.txt")));
  // Only the first attempt of a run moves anything.
  QFile more(dir.filePath("install/c.gif"));
  ASSERT_TRUE(more.open(QIODevice::WriteOnly));
  more.close();
  ui->Push("LoginForm", platform::kMrCancel);
  form->LoginAndConnect();
  EXPECT_TRUE(QFile::exists(dir.filePath("install/c.gif")));
}

TEST_F(StartupTest, ClosingAfterAnExitSavesTheWindow) {
  QTemporaryDir dir;
  platform::MemorySecretStore secrets;
  auto store = std::make_unique<platform::SettingsStore>(dir.filePath("s.conf"));
  platform::SettingsStore* raw = store.get();
  TBaxStatus status(std::move(store), &secrets);
  BaxStatus = &status;
  form->show();
  form->setGeometry(40, 50, 700, 500);
  // The chat panel dragged to 150 pixels: kept for the next start.
  const int total = form->MainSplitter->sizes().value(0) + form->MainSplitter->sizes().value(1);
  form->MainSplitter->setSizes({total - 150, 150});
  ASSERT_EQ(form->ChatPanel->height(), 150);
  form->sbExitClick();  // not connected: the window closes at once
  BaxStatus = nullptr;
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(ExitRequested);
  // The frame's position (title bar included) and the inside's size.
  const QRect frame = form->frameGeometry();
  EXPECT_EQ(MainFormInfo.fpwidth, 700);
  EXPECT_EQ(raw->ReadInteger(kMainFormInfo, "fpwidth", 0), 700);
  EXPECT_EQ(raw->ReadInteger(kMainFormInfo, "fpleft", 0), frame.left());
  EXPECT_EQ(raw->ReadInteger(kMainFormInfo, "fptop", 0), frame.top());
  EXPECT_EQ(raw->ReadInteger(kMainFormInfo, "lengtha", 0), 150);
  EXPECT_EQ(form->GameSocket(), nullptr);
}

// The stored rectangle places the frame, and one that lies on no screen is
// pulled onto it, title bar and all.
TEST_F(StartupTest, TheWindowIsPlacedByItsFrameAndKeptOnScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    int left, top;
    QPoint want;
  } cases[] = {
      {screen.left() + 10, screen.top() + 20, {screen.left() + 10, screen.top() + 20}},
      {screen.left() + 30, screen.top() - 500, {screen.left() + 30, screen.top()}},
      {screen.left() - 3000, screen.top() + 5, {screen.left(), screen.top() + 5}},
  };
  for (const Case& c : cases) {
    form = std::make_unique<TBax4VeyForm>();
    form->FormCreate();
    MainFormInfo.fpleft = c.left;
    MainFormInfo.fptop = c.top;
    MainFormInfo.fpwidth = 640;  // above the window's least size
    MainFormInfo.fpheight = 480;
    form->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->frameGeometry().topLeft(), c.want) << c.left << ", " << c.top;
    EXPECT_TRUE(screen.contains(form->frameGeometry().topLeft()));
    // What was stored comes back: the window does not grow by its frame each run.
    EXPECT_EQ(form->size(), QSize(640, 480));
  }
}

// Five start and exit cycles leave the window where it was: what is stored is
// what is put back, frame corner and inside size.
TEST_F(StartupTest, FiveRunsLeaveTheWindowWhereItWas) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect stored(screen.left() + 139, screen.top() + 119, 640, 480);
  MainFormInfo.fpleft = stored.left();
  MainFormInfo.fptop = stored.top();
  MainFormInfo.fpwidth = stored.width();
  MainFormInfo.fpheight = stored.height();
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    form = std::make_unique<TBax4VeyForm>();
    form->FormCreate();
    form->show();
    EXPECT_EQ(QRect(form->frameGeometry().topLeft(), form->size()), stored);
    ExitRequested = true;
    EXPECT_TRUE(form->close());
    ExitRequested = false;
    EXPECT_EQ(QRect(MainFormInfo.fpleft, MainFormInfo.fptop, MainFormInfo.fpwidth, MainFormInfo.fpheight), stored);
  }
}

}  // namespace
}  // namespace bax

namespace bax {
namespace {

// Heights the terminal is given while it is laid out.
class HeightSpy : public QObject {
 public:
  std::vector<int> heights;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize) heights.push_back(static_cast<QResizeEvent*>(e)->size().height());
    return false;
  }
};

// The first show lays the lobby out once as it is set up: the terminal never
// gets the sliver the chat input's history lines would leave it (where it
// would look for a font small enough for five rows), and the chat panel comes
// up at its stored height.
TEST_F(StartupTest, TheTerminalIsLaidOutAtItsOwnSizeFromTheStart) {
  MainFormInfo.lengtha = 139;
  HeightSpy spy;
  form->Terminal->installEventFilter(&spy);
  form->setAttribute(Qt::WA_DontShowOnScreen);
  form->show();
  QCoreApplication::processEvents();
  ASSERT_FALSE(spy.heights.empty());
  for (int h : spy.heights) EXPECT_GE(h, 80);
  EXPECT_EQ(form->Terminal->CellH(), 16);
  EXPECT_EQ(form->ChatPanel->height(), 139);
  form->Terminal->removeEventFilter(&spy);
}

}  // namespace
}  // namespace bax
