// The lobby's windows under a real window manager (openbox on a virtual X
// server, started by openbox_session.sh): the first run's profile dialog comes
// over the window once it is up, a tab dragged out of the dock host lands where
// it is dropped, and the window at its least size shows every status panel.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <memory>
#include <vector>
#include <unistd.h>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/notify.h"
#include "foundation/statusbar.h"
#include "lobby/dialogs/logindialog.h"
#include "lobby/dialogs/profiledialog.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "lobby/windows/tabdockhost.h"
#include "waitroom/cmanager.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/otherruns.h"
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

// The client windows the window manager keeps, bottom of the stack first.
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

// The window the window manager has made the active one (_NET_ACTIVE_WINDOW).
qulonglong ActiveWindow() {
  QProcess p;
  p.start("xprop", {"-root", "_NET_ACTIVE_WINDOW"});
  p.waitForFinished(5000);
  const QRegularExpressionMatch m =
      QRegularExpression("0x[0-9a-fA-F]+").match(QString::fromLatin1(p.readAllStandardOutput()));
  return m.hasMatch() ? m.captured().mid(2).toULongLong(nullptr, 16) : 0;
}

bool FramedAt(const QWidget& w, QPoint corner) {
  return AwaitWm([&] { return w.isVisible() && w.frameGeometry() != w.geometry() && w.frameGeometry().topLeft() == corner; });
}

class RealDesktopLobby : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UnderAWindowManager()) GTEST_SKIP() << "runs under openbox_session.sh";
    InitBaxGlobal();
    InitFontInfo(BAX_BIN_DIR);  // the renderer's files, as the build made them
    NoSavedUser = false;
    LoginInfo = TLoginInfo{};
    MainFormInfo = TMainFormInfo{};
    MainFormInfo.fpleft = 100;
    MainFormInfo.fptop = 80;
    MainFormInfo.fpwidth = 680;
    MainFormInfo.fpheight = 491;
    CriticalInfo.baxpath = BAX_BIN_DIR;
  }
  void TearDown() override {
    if (form) {
      ExitRequested = true;
      form->close();
      ExitRequested = false;
      form.reset();
    }
    delete LobbyManager;
    LobbyManager = nullptr;
    FreeNoticeDialogs();
    NoSavedUser = false;
  }
  void MakeForm() {
    form = std::make_unique<TBax4VeyForm>();
    form->FormCreate();
    form->ConnectAdvServer = [] {};
  }
  platform::ScopedFakeClock clock{8 * 3600 * 1000};
  std::unique_ptr<TBax4VeyForm> form;
};

// With no user stored, the profile dialog is on the desktop only once the
// window is: stacked above it, over its middle.
TEST_F(RealDesktopLobby, TheFirstRunsProfileDialogComesOverTheShownWindow) {
  NoSavedUser = true;
  MakeForm();
  struct {
    bool seen = false, windowThere = false;
    int dialogAt = -1, windowAt = -1;
    QRect dialog, window;
  } seen;
  QTimer poll;
  int rounds = 0, stackRounds = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    TMyInfoForm* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<TMyInfoForm*>(top); d && d->isVisible()) dialog = d;
    if (!dialog) {
      // Any other box that comes instead would hold the test up for good.
      if (++rounds > 400) {
        if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) other->reject();
        poll.stop();
      }
      return;
    }
    const QList<qulonglong> stack = Stacking();
    if (!stack.contains(dialog->winId()) && ++stackRounds < 200) return;
    seen.seen = true;
    seen.windowThere = form->testAttribute(Qt::WA_WState_Created) && stack.contains(form->winId());
    seen.dialogAt = int(stack.indexOf(dialog->winId()));
    seen.windowAt = seen.windowThere ? int(stack.indexOf(form->winId())) : -1;
    seen.dialog = dialog->frameGeometry();
    seen.window = form->frameGeometry();
    poll.stop();
    dialog->done(platform::kMrCancel);
  });
  poll.start(20);
  form->show();
  ASSERT_TRUE(AwaitWm([&] { return seen.seen; }, 800));
  EXPECT_TRUE(seen.windowThere) << "the window was on the desktop before the dialog";
  EXPECT_GT(seen.dialogAt, seen.windowAt);
  EXPECT_TRUE(seen.window.contains(seen.dialog.center()));
  EXPECT_EQ(form->ConnState(), stStart) << "the connection starts after the answer";
}

// A tab dragged out of the dock host lands where it was dropped, in front of
// the other window and active (the window manager says so); the other window
// goes back to its own place, not under the one dragged out.
TEST_F(RealDesktopLobby, ATabDraggedOutLandsWhereItWasDropped) {
  MakeForm();
  QWidget game;
  game.setWindowTitle(QString::fromUtf8("Bax 바둑"));
  game.resize(653, 519);
  form->DockTarget = [&] { return &game; };
  form->show();
  game.move(60, 40);
  game.show();
  ASSERT_TRUE(FramedAt(*form, QPoint(100, 80)));
  ASSERT_TRUE(FramedAt(game, QPoint(60, 40)));
  for (int tab : {1, 0}) {
    SCOPED_TRACE(tab);
    form->DockToTabHost();
    ASSERT_NE(form->DockHost, nullptr);
    TTabDockHost* host = form->DockHost;
    ASSERT_TRUE(AwaitWm([&] { return host->isVisible() && host->frameGeometry() != host->geometry(); }));
    const QPoint drop(420, 300);
    host->PageControlUnDock(tab, drop);
    ASSERT_TRUE(AwaitWm([&] { return form->DockHost == nullptr; }));
    QWidget* dragged = tab == 1 ? &game : static_cast<QWidget*>(form.get());
    QWidget* other = tab == 1 ? static_cast<QWidget*>(form.get()) : &game;
    const QPoint otherAt = tab == 1 ? QPoint(100, 80) : QPoint(60, 40);
    EXPECT_TRUE(FramedAt(*dragged, drop)) << dragged->frameGeometry().x() << "," << dragged->frameGeometry().y();
    EXPECT_TRUE(FramedAt(*other, otherAt)) << other->frameGeometry().x() << "," << other->frameGeometry().y();
    EXPECT_EQ(game.size(), QSize(653, 519));
    const qulonglong draggedId = dragged->winId(), otherId = other->winId();
    EXPECT_TRUE(AwaitWm([&] { return ActiveWindow() == draggedId && dragged->isActiveWindow(); }))
        << "active " << ActiveWindow() << ", dragged " << draggedId << ", other " << otherId;
    EXPECT_TRUE(AwaitWm([&] {
      const QList<qulonglong> stack = Stacking();
      return stack.indexOf(draggedId) > stack.indexOf(otherId);
    })) << "the window dragged out is under the other one";
    // The next round starts from the places the windows had.
    dragged->move(tab == 1 ? QPoint(60, 40) : QPoint(100, 80));
    ASSERT_TRUE(FramedAt(game, QPoint(60, 40)));
    ASSERT_TRUE(FramedAt(*form, QPoint(100, 80)));
  }
}

// The login dialog has no frame. The notice its OK gives for a short ID opens
// centred over it, as over a framed dialog, and shows its text whole. Not
// framed yet, the notice takes its frame to be like the lobby window's, which
// may have a grip that the notice has not: a pixel or two off at most.
TEST_F(RealDesktopLobby, ANoticeOverTheFramelessLoginDialogIsCentredOnIt) {
  MakeForm();
  form->show();
  ASSERT_TRUE(FramedAt(*form, QPoint(100, 80)));
  LoginInfo.userid = "abc";
  CreateNoticeDialogs();
  struct {
    int step = 0;
    QRect notice, login;  // frames, as the window manager has put them
    bool whole = false;
  } seen;
  auto off = [&] { return (seen.notice.center() - seen.login.center()).manhattanLength(); };
  int rounds = 0, settle = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* login = dynamic_cast<TLoginForm*>(QApplication::activeModalWidget());
    if (++rounds > 1200) {
      // The test has failed already: close what is open, the notice first.
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(platform::kMrCancel);
      if (!QApplication::activeModalWidget()) poll.stop();
      return;
    }
    if (seen.step == 0 && login && Stacking().contains(login->winId())) {
      seen.step = 1;
      QTimer::singleShot(0, login->OkButton, &QPushButton::click);
    } else if (seen.step == 1 && CNotifyForm && CNotifyForm->isVisible() &&
               CNotifyForm->frameGeometry() != CNotifyForm->geometry() && Stacking().contains(CNotifyForm->winId())) {
      // It may still settle.
      QWidget* owner = CNotifyForm->parentWidget() ? CNotifyForm->parentWidget()->window() : nullptr;
      seen.notice = CNotifyForm->frameGeometry();
      // The login dialog has no frame: where the X server has it (what the
      // toolkit is told of its frame may for a moment be the window
      // manager's frame not sized yet, 1 x 1 at its corner).
      if (owner) seen.login = OnScreen(*owner);
      auto* label = CNotifyForm->findChild<QLabel*>();
      seen.whole = label && label->width() >= label->fontMetrics().horizontalAdvance(label->text()) &&
                   CNotifyForm->rect().contains(label->geometry());
      if (off() > 4 && ++settle < 100) return;
      seen.step = 2;
      CNotifyForm->grab().save(QString(BAX_BIN_DIR) + "/notice_over_login.png");
      CNotifyForm->done(platform::kMrOk);
    } else if (seen.step == 2 && login && !CNotifyForm->isVisible()) {
      seen.step = 3;
      login->done(platform::kMrCancel);
      poll.stop();
    }
  });
  poll.start(20);
  EXPECT_FALSE(RunLoginDialog(form.get()));
  ASSERT_EQ(seen.step, 3);
  EXPECT_TRUE(seen.whole);
  EXPECT_EQ(seen.login.size(), QSize(320, 260)) << "the login dialog has no frame";
  EXPECT_LE(off(), 4) << "notice " << seen.notice.x() << "," << seen.notice.y() << " " << seen.notice.width() << "x"
                      << seen.notice.height() << ", login " << seen.login.x() << "," << seen.login.y() << " "
                      << seen.login.width() << "x" << seen.login.height();
}

// The first run opens at its drawn place and size. A run that starts while
// another one's window is there (a second client, or a record opened from the
// file manager) opens beside it: here the other run's window is noted as a
// run alive beside this test would note it.
TEST_F(RealDesktopLobby, TheFirstRunOpensAtItsPlaceAndASecondRunBesideTheFirst) {
  FirstRun = true;
  MakeForm();
  form->show();
  EXPECT_TRUE(FramedAt(*form, QPoint(166, 68))) << form->frameGeometry().x() << "," << form->frameGeometry().y();
  EXPECT_EQ(form->size(), QSize(680, 491));
  ExitRequested = true;
  form->close();
  ExitRequested = false;
  form.reset();

  QWidget first;
  first.setWindowTitle("VeyBax");
  first.move(166, 68);
  first.resize(680, 491);
  first.show();
  ASSERT_TRUE(FramedAt(first, QPoint(166, 68)));
  const QRect other = first.frameGeometry();
  const QString notes = platform::OtherRunsFolder();
  QDir().mkpath(notes);
  QString display = qEnvironmentVariable("DISPLAY");
  for (QChar& c : display)
    if (!c.isLetterOrNumber() && c != '.') c = '_';
  const QString note = QDir(notes).filePath(display + '-' + QString::number(::getppid()));
  {
    QFile f(note);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("%1 %2 %3 %4\n").arg(other.x()).arg(other.y()).arg(other.width()).arg(other.height()).toLatin1());
  }
  MakeForm();
  form->show();
  const bool framed = AwaitWm([&] { return form->isVisible() && form->frameGeometry() != form->geometry(); });
  QFile::remove(note);
  FirstRun = false;
  ASSERT_TRUE(framed);
  const QRect mine = form->frameGeometry(), area = form->screen()->availableGeometry();
  const QRect covered = mine & other;
  EXPECT_LT(qint64(covered.width()) * covered.height() * 4, qint64(other.width()) * other.height())
      << "at " << mine.x() << "," << mine.y() << " over the first at " << other.x() << "," << other.y();
  EXPECT_TRUE(area.contains(form->frameGeometry()));
  EXPECT_EQ(form->size(), QSize(680, 491));
}

// The window manager holds the window no narrower than its status panels.
TEST_F(RealDesktopLobby, AtItsLeastSizeTheWindowShowsEveryStatusPanel) {
  MakeForm();
  form->show();
  ASSERT_TRUE(FramedAt(*form, QPoint(100, 80)));
  form->SetStatusText(10, platform::Utf8ToCp949("방 123 개(3000 명)"));
  form->SetStatusText(11, platform::Utf8ToCp949("123 번 방(50 명)"));
  form->SetStatusText(12, platform::Utf8ToCp949("친구(12/50)"));
  TBaxStatusBar& bar = *form->MainSB;
  form->resize(200, 200);
  // Held at its least width once the bar has drawn (and so measured) its panels.
  auto last = [&] { return bar.PanelLeft(14) + bar.PanelWidth(14); };
  ASSERT_TRUE(AwaitWm([&] {
    return bar.isVisible() && !bar.grab().isNull() && form->width() == form->minimumWidth() && last() <= bar.width();
  })) << last() << " of the panels in a bar " << bar.width() << " wide";
  EXPECT_EQ(form->width(), form->minimumWidth());
  EXPECT_GE(bar.PanelWidth(9), 0);
  EXPECT_LE(bar.mapTo(form.get(), QPoint(bar.width(), 0)).x(), form->width());
  form->grab().save(QString(BAX_BIN_DIR) + "/lobby_least_size.png");
}

}  // namespace
}  // namespace bax
