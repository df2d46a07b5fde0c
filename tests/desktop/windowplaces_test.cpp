// Under a real window manager (openbox on a virtual X server, started by
// openbox_session.sh): the two windows come back where they were over five
// start and exit cycles, the installer's boxes and the client's notices stack
// above the window they belong to, and a desktop scale of 1.5 draws at 2.
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QPixmap>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "foundation/baxglobal.h"
#include "foundation/notify.h"
#include "foundation/statusbar.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/commentaryforms.h"
#include "gamewindow/gopaintbox.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "lobby/windows/tabdockhost.h"
#include "waitroom/cmanager.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/ui.h"
#include "platform/unasked.h"
#include "setup/setupform.h"
#include "tests/desktop/desktoptools.h"

namespace bax {
namespace {

using desktoptest::OnScreen;

bool UnderAWindowManager() { return QGuiApplication::platformName() == "xcb" && qEnvironmentVariableIsSet("DISPLAY"); }

// The window manager answers in its own time: the event loop runs until the
// condition holds (the bound only ends a test that has failed already).
bool AwaitWm(const std::function<bool()>& cond, int rounds = 400) {
  QTimer wake;
  wake.start(10);
  for (int i = 0; i < rounds && !cond(); ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return cond();
}

// Shown and framed by the window manager, with its frame at `corner`.
bool FramedAt(const QWidget& w, QPoint corner) {
  return AwaitWm([&] { return w.isVisible() && w.frameGeometry() != w.geometry() && w.frameGeometry().topLeft() == corner; });
}

// The client windows from the bottom of the stack to the top, as the window manager keeps them.
QList<qulonglong> Stacking() {
  QProcess p;
  p.start("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
  p.waitForFinished(5000);
  QList<qulonglong> ids;
  const QString out = QString::fromLatin1(p.readAllStandardOutput());
  for (const QRegularExpressionMatch& m : QRegularExpression("0x[0-9a-fA-F]+").globalMatch(out))
    ids.push_back(m.captured().mid(2).toULongLong(nullptr, 16));
  return ids;
}

qulonglong TransientFor(QWidget& w) {
  QProcess p;
  p.start("xprop", {"-id", QString::number(w.winId()), "WM_TRANSIENT_FOR"});
  p.waitForFinished(5000);
  const QRegularExpressionMatch m =
      QRegularExpression("0x[0-9a-fA-F]+").match(QString::fromLatin1(p.readAllStandardOutput()));
  return m.hasMatch() ? m.captured().mid(2).toULongLong(nullptr, 16) : 0;
}

// The least size the window manager has for the window, from its size hints
// ("program specified minimum size: W by H"); empty while it has none.
QSize HintedLeast(QWidget& w) {
  QProcess p;
  p.start("xprop", {"-id", QString::number(w.winId()), "WM_NORMAL_HINTS"});
  p.waitForFinished(5000);
  const QRegularExpressionMatch m = QRegularExpression("minimum size: (\\d+) by (\\d+)")
                                        .match(QString::fromLatin1(p.readAllStandardOutput()));
  return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
}

class RealDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UnderAWindowManager()) GTEST_SKIP() << "runs under openbox_session.sh";
    InitBaxGlobal();
    NoSavedUser = false;
    CriticalInfo.baxpath = BAX_BIN_DIR;  // the board pictures
  }
  void TearDown() override {
    delete LobbyManager;
    LobbyManager = nullptr;
    FreeNoticeDialogs();
  }
  platform::ScopedFakeClock clock{8 * 3600 * 1000};
};

struct Place {
  const char* name;
  QRect stored;
};
const Place kPlaces[] = {
    {"where it crept from", QRect(139, 119, 700, 560)},
    {"the first run's corner", QRect(0, 0, 653, 519)},
    {"lower right", QRect(500, 380, 640, 480)},
};

TEST_F(RealDesktop, TheGameWindowStaysWhereItWasOverFiveRuns) {
  for (const Place& p : kPlaces) {
    SCOPED_TRACE(p.name);
    GoMainFormInfo.fpleft = p.stored.left();
    GoMainFormInfo.fptop = p.stored.top();
    GoMainFormInfo.fpwidth = p.stored.width();
    GoMainFormInfo.fpheight = p.stored.height();
    for (int run = 0; run < 5; ++run) {
      SCOPED_TRACE(run);
      auto w = std::make_unique<TBaxGoMainForm>();
      w->show();
      ASSERT_TRUE(FramedAt(*w, p.stored.topLeft()))
          << w->frameGeometry().x() << "," << w->frameGeometry().y() << " inside " << w->geometry().x() << ","
          << w->geometry().y();
      EXPECT_EQ(w->size(), p.stored.size());
      // Its title bar is on the screen, at the first run's 0,0 too.
      EXPECT_GT(w->geometry().top(), w->frameGeometry().top());
      EXPECT_TRUE(w->close());
      EXPECT_EQ(QRect(GoMainFormInfo.fpleft, GoMainFormInfo.fptop, GoMainFormInfo.fpwidth, GoMainFormInfo.fpheight),
                p.stored);
    }
  }
}

// The user moves the floating game window; then the game channel hides it at
// the end of a record view ("보기 마침" ends the window's use that way), or the
// program ends ("종료") with the window still on the screen. Either way the
// next run shows it where the user left it.
TEST_F(RealDesktop, TheGameWindowKeepsThePlaceItWasMovedTo) {
  const QPoint moved(260, 170);
  for (const bool hidden : {true, false}) {
    SCOPED_TRACE(hidden ? "hidden" : "program end");
    GoMainFormInfo.fpleft = 40;
    GoMainFormInfo.fptop = 30;
    GoMainFormInfo.fpwidth = 700;
    GoMainFormInfo.fpheight = 560;
    auto w = std::make_unique<TBaxGoMainForm>();
    w->show();
    ASSERT_TRUE(FramedAt(*w, QPoint(40, 30)));
    w->move(moved);
    ASSERT_TRUE(FramedAt(*w, moved));
    if (hidden) {
      w->hide();
      EXPECT_EQ(QPoint(GoMainFormInfo.fpleft, GoMainFormInfo.fptop), moved);
    }
    w.reset();
    EXPECT_EQ(QRect(GoMainFormInfo.fpleft, GoMainFormInfo.fptop, GoMainFormInfo.fpwidth, GoMainFormInfo.fpheight),
              QRect(moved, QSize(700, 560)));
    auto next = std::make_unique<TBaxGoMainForm>();
    next->show();
    EXPECT_TRUE(FramedAt(*next, moved)) << next->frameGeometry().x() << "," << next->frameGeometry().y();
  }
}

TEST_F(RealDesktop, TheMainWindowStaysWhereItWasOverFiveRuns) {
  platform::ScopedScriptedUi ui;
  for (const Place& p : kPlaces) {
    SCOPED_TRACE(p.name);
    MainFormInfo = TMainFormInfo{};
    MainFormInfo.fpleft = p.stored.left();
    MainFormInfo.fptop = p.stored.top();
    MainFormInfo.fpwidth = p.stored.width();
    MainFormInfo.fpheight = p.stored.height();
    for (int run = 0; run < 5; ++run) {
      SCOPED_TRACE(run);
      auto w = std::make_unique<TBax4VeyForm>();
      w->FormCreate();
      w->ConnectAdvServer = [] {};
      w->show();
      ASSERT_TRUE(FramedAt(*w, p.stored.topLeft()))
          << w->frameGeometry().x() << "," << w->frameGeometry().y() << " inside " << w->geometry().x() << ","
          << w->geometry().y();
      EXPECT_EQ(w->size(), p.stored.size());
      ExitRequested = true;
      EXPECT_TRUE(w->close());
      ExitRequested = false;
      EXPECT_EQ(QRect(MainFormInfo.fpleft, MainFormInfo.fptop, MainFormInfo.fpwidth, MainFormInfo.fpheight),
                p.stored);
    }
  }
}

// The whole frame, title bar included, within the screen's free area.
bool FrameOnScreen(const QWidget& w) {
  const QScreen* screen = w.screen();
  return w.isVisible() && w.frameGeometry() != w.geometry() && screen &&
         screen->availableGeometry().contains(w.frameGeometry());
}

// Windows stored larger than the screen (another monitor, a larger desktop
// scale) come up whole on it: moved in and shrunk, once the window manager
// has framed them. At the script's scale of 1.5 (drawn at 2) the screen has
// 640 x 512 of room, less than the first run's 800 x 600 main window.
void ExpectWholeOnScreen(QWidget& w, const QRect& stored) {
  w.show();
  ASSERT_TRUE(AwaitWm([&] { return FrameOnScreen(w); }))
      << "frame " << w.frameGeometry().x() << "," << w.frameGeometry().y() << " " << w.frameGeometry().width() << "x"
      << w.frameGeometry().height() << " on " << w.screen()->availableGeometry().width() << "x"
      << w.screen()->availableGeometry().height();
  EXPECT_LE(w.width(), stored.width());
  EXPECT_LE(w.height(), stored.height());
}

const QRect kTooLarge[] = {QRect(0, 0, 800, 600), QRect(300, 200, 1400, 1100)};

void MainWindowsComeUpWhole() {
  platform::ScopedScriptedUi ui;
  for (const QRect& stored : kTooLarge) {
    SCOPED_TRACE(stored.width());
    MainFormInfo = TMainFormInfo{};
    MainFormInfo.fpleft = stored.left();
    MainFormInfo.fptop = stored.top();
    MainFormInfo.fpwidth = stored.width();
    MainFormInfo.fpheight = stored.height();
    auto w = std::make_unique<TBax4VeyForm>();
    w->FormCreate();
    w->ConnectAdvServer = [] {};
    ExpectWholeOnScreen(*w, stored);
    ExitRequested = true;
    EXPECT_TRUE(w->close());
    ExitRequested = false;
  }
}

TEST_F(RealDesktop, AMainWindowLargerThanTheScreenIsShrunkOntoIt) { MainWindowsComeUpWhole(); }

TEST_F(RealDesktop, AtTheLargerScaleTheFirstRunsMainWindowFitsTheScreen) {
  if (qgetenv("BAX_DESKTOP_SCALE") != "1.5") GTEST_SKIP() << "the script's second run";
  MainWindowsComeUpWhole();
}

// The box on screen now, once the window manager has it in its stack; its
// place there and its transient parent are noted, then it is closed.
struct BoxSeen {
  bool seen = false;
  int boxAt = -1, ownerAt = -1;
  qulonglong transientFor = 0;
  QRect box, owner;  // on screen, as the X server has them
};

void WatchForBox(QWidget& owner, BoxSeen& seen, const std::function<QDialog*()>& find) {
  auto* poll = new QTimer;
  auto rounds = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [&owner, &seen, find, poll, rounds] {
    QDialog* box = find();
    const QList<qulonglong> stack = Stacking();
    if (box && box->isVisible() && stack.contains(box->winId())) {
      seen.seen = true;
      seen.boxAt = int(stack.indexOf(box->winId()));
      seen.ownerAt = int(stack.indexOf(owner.winId()));
      seen.transientFor = TransientFor(*box);
      seen.box = OnScreen(*box);
      seen.owner = OnScreen(owner);
      box->done(platform::kMrOk);
    } else if (++*rounds < 200) {
      return;
    } else if (box) {
      box->done(platform::kMrOk);  // never stacked: the test fails below
    }
    poll->stop();
    poll->deleteLater();
  });
  poll->start(20);
}

// The installer's boxes stack above it and open over it: the notice of a
// folder that is not absolute, and the error box of one that cannot be made.
TEST_F(RealDesktop, TheInstallersBoxesOpenOverTheInstaller) {
  const struct {
    const char* name;
    const char* folder;
  } cases[] = {{"not absolute", "VeyBax"}, {"cannot be made", "/proc/VeyBax"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bax::setup::TSetUpForm form;
    form.show();
    ASSERT_TRUE(AwaitWm([&] { return Stacking().contains(form.winId()); }));
    form.edDirPath->setText(c.folder);
    BoxSeen seen;
    WatchForBox(form, seen, [] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible()) return static_cast<QDialog*>(b);
      return static_cast<QDialog*>(nullptr);
    });
    // As the program's event entry does: the error leaves the click in a box.
    platform::DeliverGuarded(
        [&] {
          form.OkBtn->click();
          return true;
        },
        form.OkBtn);
    ASSERT_TRUE(seen.seen);
    EXPECT_GT(seen.boxAt, seen.ownerAt);
    EXPECT_EQ(seen.transientFor, form.winId());
    EXPECT_TRUE(seen.owner.contains(seen.box.center()))
        << "box at " << seen.box.x() << "," << seen.box.y() << ", installer at " << seen.owner.x() << ","
        << seen.owner.y();
    EXPECT_TRUE(form.isVisible());
  }
}

TEST_F(RealDesktop, AGameWindowsNoticeStacksAboveTheGameWindow) {
  QWidget lobby;
  lobby.resize(400, 300);
  lobby.show();
  TBaxGoMainForm go;
  go.show();
  go.activateWindow();
  ASSERT_TRUE(AwaitWm([&] { return go.isActiveWindow() && Stacking().contains(go.winId()); }));
  CreateNoticeDialogs();
  BoxSeen seen;
  WatchForBox(go, seen, [] { return static_cast<QDialog*>(CNotifyForm); });
  ShowCNotify(platform::Utf8ToCp949("알림"), platform::Keyboard::Take);
  // The notice runs no loop of its own: it is up once the call returns.
  EXPECT_TRUE(CNotifyForm->isVisible());
  AwaitWm([&] { return !CNotifyForm->isVisible(); });
  ASSERT_TRUE(seen.seen);
  EXPECT_GT(seen.boxAt, seen.ownerAt);
  EXPECT_EQ(seen.transientFor, go.winId());
}

// A commentary arrives in a live game: while its notice is up, the screen
// already shows the commentary's board (the commented move taken back, its
// variation played), not the game's.
void CommentaryOnScreen(bool docked) {
  EnvSetInfo.recvvhelp = true;
  GoMainFormInfo.fpleft = 0;
  GoMainFormInfo.fptop = 0;
  GoMainFormInfo.fpwidth = 700;
  GoMainFormInfo.fpheight = 560;
  TBaxGoMainForm go;
  std::unique_ptr<TTabDockHost> host;
  if (docked) {
    host = std::make_unique<TTabDockHost>();
    host->resize(760, 640);
    host->move(0, 0);
    host->show();
    host->Dock(&go, true);
    host->ActivateTab(1);
    ASSERT_TRUE(AwaitWm([&] { return go.isVisible() && host->frameGeometry() != host->geometry(); }));
  } else {
    go.show();
    ASSERT_TRUE(FramedAt(go, QPoint(0, 0)));
  }
  QWidget& top = *go.window();
  TGoBoard game;
  for (auto [x, y] : {std::pair{4, 4}, {16, 16}, {16, 4}}) game.MakeMove(x, y);
  TBoardState state;
  game.SaveState(state);
  go.Board.LoadState(state);
  go.GoPaintBox->SetStones(state.Points);
  ASSERT_TRUE(AwaitWm([&] { return top.windowHandle() && top.windowHandle()->isExposed(); }));
  // A point as the screen shows it, read back from the X server: four spots
  // inside a stone's round, clear of the number or sign at its centre.
  QImage shown;
  auto Dark = [&](int x, int y) {
    const int c = go.GoPaintBox->Cell(), d = c * 3 / 10;
    const QPoint centre = go.GoPaintBox->mapTo(&top, QPoint((x - 1) * c + c / 2, (y - 1) * c + c / 2));
    int sum = 0;
    for (QPoint o : {QPoint(-d, -d), QPoint(d, -d), QPoint(-d, d), QPoint(d, d)}) sum += qGray(shown.pixel(centre + o));
    return sum / 4 < 80;
  };
  QTimer poll;
  int rounds = 0;
  bool seen = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* notice = qobject_cast<TNConfirmForm*>(w);
      if (!notice || !notice->isVisible()) continue;
      // Off the board, so that the screen shows the board beside it.
      const QRect screen = top.screen()->availableGeometry();
      notice->move(screen.right() - notice->frameGeometry().width(), screen.bottom() - notice->frameGeometry().height());
      if (++rounds < 30) return;
      shown = top.screen()->grabWindow(top.winId()).toImage();
      seen = true;
      notice->done(platform::kMrOk);
      poll.stop();
    }
  });
  poll.start(20);
  go.EnterMode(bax::TWindowMode::ViewingCommentary, state);
  ASSERT_TRUE(go.ShowCommentary("AD" "AC" "QEEQ\\#AA\\#here"));
  ASSERT_TRUE(seen);
  EXPECT_TRUE(Dark(4, 4));     // a stone of the game before the commented move
  EXPECT_FALSE(Dark(16, 4));   // the commented move, taken back
  EXPECT_TRUE(Dark(4, 16));    // the variation's stone
  if (host) host->UndockAll();
}

TEST_F(RealDesktop, AReceivedCommentarysBoardShowsWithItsNotice) { CommentaryOnScreen(false); }
TEST_F(RealDesktop, AReceivedCommentarysBoardShowsWithItsNoticeInTheDockHost) { CommentaryOnScreen(true); }

// The least size comes once the first frame is out; the window manager
// then holds the window to it, and a stored place below it grows to it.
TEST_F(RealDesktop, TheWindowManagerHoldsTheGameWindowToItsLeastSize) {
  GoMainFormInfo.fpleft = 40;
  GoMainFormInfo.fptop = 40;
  GoMainFormInfo.fpwidth = 200;
  GoMainFormInfo.fpheight = 150;
  TBaxGoMainForm go;
  go.show();
  ASSERT_TRUE(FramedAt(go, QPoint(40, 40)));
  const QSize least = go.LeastSize();
  ASSERT_TRUE(AwaitWm([&] { return HintedLeast(go) == least; }))
      << HintedLeast(go).width() << "x" << HintedLeast(go).height() << " hinted, " << least.width() << "x"
      << least.height() << " least";
  ASSERT_TRUE(AwaitWm([&] { return go.width() >= least.width() && go.height() >= least.height(); }));
  EXPECT_EQ(go.size(), least);
}

// At a desktop scale of 1.5 the windows are drawn at 2: the bitmap fonts and
// the board keep whole pixels, so every stroke is as wide as every other.
TEST_F(RealDesktop, AScaleOfOneAndAHalfDrawsAtTwo) {
  if (qgetenv("BAX_DESKTOP_SCALE") != "1.5") GTEST_SKIP() << "the script's second run";
  TBaxGoMainForm go;
  go.show();
  ASSERT_TRUE(AwaitWm([&] { return go.isVisible() && go.windowHandle() && go.windowHandle()->isExposed(); }));
  EXPECT_EQ(go.devicePixelRatio(), 2.0);
  EXPECT_EQ(go.GoPaintBox->devicePixelRatioF(), 2.0);
  EXPECT_EQ(go.MainSB->grab().devicePixelRatio(), 2.0);
}

}  // namespace
}  // namespace bax
