// The dock host with a stand-in for the game window: where a drop docks, the
// two tabs, a tab dragged out, and the close box.
#include <QPushButton>
#include <QApplication>
#include <QPointer>
#include <QGuiApplication>
#include <QScreen>
#include <QFontInfo>
#include <QHeaderView>
#include <algorithm>
#include <QMouseEvent>
#include <QTabBar>
#include <QRubberBand>
#include <QTabWidget>

#include "foundation/editpanel.h"
#include "foundation/notify.h"
#include "foundation/statusbar.h"
#include "gamechannel/bbs2bax.h"
#include "gamewindow/baxgomainform.h"
#include "lobby/windows/tabdockhost.h"
#include "platform/fonts.h"
#include "platform/screens.h"
#include "tests/lobby/lobbyfixture.h"

namespace bax {
namespace {

class DockTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    game = std::make_unique<QWidget>();
    game->setWindowTitle(QString::fromUtf8("Bax 바둑"));
    game->setAttribute(Qt::WA_DontShowOnScreen);
    game->setGeometry(700, 100, 500, 400);
    game->show();
    form->DockTarget = [this] { return game.get(); };
  }
  void TearDown() override {
    form->CloseDockHost();
    game.reset();
    LobbyFixture::TearDown();
  }
  // The local user's game with "opp", opened in the real game window.
  TBBS2Bax& OpenOwnGame() {
    TBBS2Bax& ch = *form->GameChannel;
    ch.NowInfo.BlackId = "me";
    ch.NowInfo.WhiteId = "opp";
    ch.NowInfo.GameId = "GAM";
    ch.NowInfo.FileBase = "meopp";
    ch.OpenGameWindow(TGameMode::LiveGame);
    return ch;
  }
  std::unique_ptr<QWidget> game;
};

TEST_F(DockTest, OnlyTheMiddleOfTheWindowTakesADrop) {
  QRect f = DockFrame(*game);
  QPoint o = game->mapToGlobal(QPoint(0, 0));
  struct Case {
    int x, y;
    bool docks;
  };
  // 500 x 400: the middle runs from (100, 80) to (399, 319).
  const std::vector<Case> cases = {{250, 200, true}, {100, 80, true}, {399, 319, true}, {99, 200, false},
                                   {400, 200, false}, {250, 79, false}, {250, 320, false}, {5, 5, false}};
  for (const Case& c : cases) EXPECT_EQ(f.contains(o + QPoint(c.x, c.y)), c.docks) << c.x << "," << c.y;
}

TEST_F(DockTest, DragFromTheFillerDocksOverTheMiddleOnly) {
  TBaxStatusBar& bar = *form->MainSB;
  int fx = bar.PanelLeft(TBaxStatusBar::kFillerPanel) + 5;
  auto at = [&](QPoint global) { return bar.mapFromGlobal(global); };
  QPoint edge = game->mapToGlobal(QPoint(20, 20)), middle = game->mapToGlobal(QPoint(250, 200));
  bar.OnMouseDown(TBaxStatusBar::kFillerPanel, fx, 10);
  bar.OnMouseMove(-1, at(edge).x(), at(edge).y());
  ASSERT_NE(form->DockBand, nullptr);
  EXPECT_FALSE(form->DockBand->isVisible());
  bar.OnMouseUp(-1, at(edge).x(), at(edge).y());
  EXPECT_EQ(form->DockHost, nullptr);  // dropped on the edge: nothing
  bar.OnMouseDown(TBaxStatusBar::kFillerPanel, fx, 10);
  bar.OnMouseMove(-1, at(middle).x(), at(middle).y());
  EXPECT_TRUE(form->DockBand->isVisible());
  EXPECT_EQ(form->DockBand->geometry(), DockFrame(*game));
  bar.OnMouseUp(-1, at(middle).x(), at(middle).y());
  ASSERT_NE(form->DockHost, nullptr);
  EXPECT_EQ(form->DockHost->DockedCount(), 2);
  EXPECT_FALSE(form->DockBand->isVisible());
  // A press on another panel drags nothing.
  EXPECT_FALSE(form->DockDragging);
}

TEST_F(DockTest, TwoTabsThenATabDraggedOutFloatsBoth) {
  QSize mainSize = form->size(), gameSize = game->size();
  form->DockToTabHost();
  TTabDockHost* host = form->DockHost;
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->PageControl->count(), 2);
  form->ShowTab(3);
  EXPECT_EQ(host->CurrentWindow(), game.get());
  form->ShowTab(0);
  EXPECT_EQ(host->CurrentWindow(), form.get());
  QImage shot = host->grab().toImage();
  shot.save(QString::fromStdString(testing::TempDir() + "dockhost.png"));
  EXPECT_FALSE(shot.isNull());
  // The close box while nothing asks for it: the host stays and says why.
  host->close();
  EXPECT_EQ(form->DockHost, host);
  // A tab dragged out: both windows float at their own sizes and the host goes.
  host->PageControlUnDock(1, QPoint(900, 300));
  EXPECT_TRUE(form->UndockPending);
  for (int i = 0; i < 5 && form->DockHost; ++i) QApplication::processEvents();
  EXPECT_EQ(form->DockHost, nullptr);
  EXPECT_TRUE(form->isWindow());
  EXPECT_TRUE(game->isWindow());
  EXPECT_EQ(form->size(), mainSize);
  EXPECT_EQ(game->size(), gameSize);
}

// A tab dragged out goes where it is dropped: its window's frame corner at the
// drop point, moved in as far as the frame needs to stay on the screen (pulled
// onto the screen when the point lies off it); the other
// window goes back where it was before docking (both at the host's spot would
// hide the game window under the main window). Each keeps its own size,
// whichever tab is dragged and wherever the host went meanwhile.
TEST_F(DockTest, ATabDraggedOutGoesWhereItIsDropped) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    QPoint main, game;
    int tab;
    QPoint hostMovedTo, drop;
  };
  const Case cases[] = {
      {{40, 50}, {300, 100}, 1, {40, 50}, {220, 180}},
      {{40, 50}, {300, 100}, 0, {300, 200}, {10, 30}},
      {{10, 10}, {10, 10}, 1, {10, 10}, {150, 120}},  // docked where they both were
      {{200, 30}, {5, 300}, 0, {0, 0}, {5000, 5000}},   // off the screen
      {{40, 50}, {300, 100}, 1, {40, 50}, {700, 500}},  // near the corner: moved in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tab " << c.tab << " host at " << c.hostMovedTo.x() << "," << c.hostMovedTo.y());
    form->move(c.main);
    game->move(c.game);
    const QPoint mainAt = form->frameGeometry().topLeft(), gameAt = game->frameGeometry().topLeft();
    const QSize mainSize = form->size(), gameSize = game->size();
    form->DockToTabHost();
    TTabDockHost* host = form->DockHost;
    ASSERT_NE(host, nullptr);
    host->move(c.hostMovedTo);
    // The frame a window dragged out will have: the host's around its size.
    const QSize frames = host->frameGeometry().size() - host->size();
    host->PageControlUnDock(c.tab, c.drop);
    for (int i = 0; i < 5 && form->DockHost; ++i) QApplication::processEvents();
    ASSERT_EQ(form->DockHost, nullptr);
    QWidget* dragged = c.tab == 1 ? static_cast<QWidget*>(game.get()) : form.get();
    QWidget* other = c.tab == 1 ? static_cast<QWidget*>(form.get()) : game.get();
    const QPoint otherAt = c.tab == 1 ? mainAt : gameAt;
    const QSize draggedSize = c.tab == 1 ? gameSize : mainSize;
    const QSize frame = (c.tab == 1 ? gameSize : mainSize) + frames;
    QPoint expected(std::max(screen.left(), std::min(c.drop.x(), screen.right() + 1 - frame.width())),
                    std::max(screen.top(), std::min(c.drop.y(), screen.bottom() + 1 - frame.height())));
    if (!screen.contains(c.drop))  // pulled on by its own frame as it is put
      expected = {std::max(screen.left(), screen.right() + 1 - dragged->frameGeometry().width()),
                  std::max(screen.top(), screen.bottom() + 1 - dragged->frameGeometry().height())};
    if (screen.contains(c.drop) && QRect(c.drop, frame).intersected(screen) == QRect(c.drop, frame)) {
      EXPECT_EQ(expected, c.drop) << "where it fits, exactly at the drop";
    }
    EXPECT_EQ(dragged->frameGeometry().topLeft(), expected);
    // The other window back at its place, its frame pulled whole onto the
    // screen (the headless one is 800 x 600).
    const QSize otherSize = c.tab == 1 ? mainSize : gameSize;
    EXPECT_EQ(other->frameGeometry().topLeft(), platform::PullOntoScreens(QRect(otherAt, otherSize), {screen}).topLeft());
    EXPECT_EQ(dragged->size(), draggedSize);
    EXPECT_EQ(form->size(), mainSize);
    EXPECT_EQ(game->size(), gameSize);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(game->isVisible());
  }
}

// A tab follows its window: the caption as it changes, hidden while the window
// is hidden; the game tab is found by its window whatever its caption.
TEST_F(DockTest, ATabFollowsItsWindowsCaptionAndVisibility) {
  form->DockToTabHost();
  TTabDockHost* host = form->DockHost;
  ASSERT_NE(host, nullptr);
  QTabWidget* pages = host->PageControl;
  const int g = host->TabOf(game.get());
  ASSERT_GE(g, 0);
  for (const char* caption : {"기보 보기", "기보 복기", "anything else", "Bax 바둑"}) {
    game->setWindowTitle(QString::fromUtf8(caption));
    EXPECT_EQ(pages->tabText(g), QString::fromUtf8(caption));
    form->ShowTab(0);
    EXPECT_EQ(host->CurrentWindow(), form.get());
    form->ShowTab(3);
    EXPECT_EQ(host->CurrentWindow(), game.get()) << caption;
  }
  form->setWindowTitle("lobby");
  EXPECT_EQ(pages->tabText(host->TabOf(form.get())), "lobby");

  // The game window closes on its tab: the tab goes and the lobby shows.
  game->hide();
  EXPECT_FALSE(pages->isTabVisible(g));
  EXPECT_EQ(host->CurrentWindow(), form.get());
  form->ShowTab(3);  // nothing to bring up
  EXPECT_EQ(host->CurrentWindow(), form.get());
  // Tab switches hide and show pages, never the windows on them.
  game->show();
  EXPECT_TRUE(pages->isTabVisible(g));
  form->ShowTab(3);
  form->ShowTab(0);
  form->ShowTab(3);
  EXPECT_TRUE(pages->isTabVisible(host->TabOf(form.get())));
  EXPECT_TRUE(pages->isTabVisible(g));
  // Floated out while hidden, a window stays hidden.
  game->hide();
  form->CloseDockHost();
  EXPECT_TRUE(game->isWindow());
  EXPECT_TRUE(game->isHidden());
  EXPECT_TRUE(form->isWindow());
  EXPECT_FALSE(form->isHidden());
}

// A window leaving the host takes the focus with it: the host keeps no focus
// on a widget it no longer holds (freed later, it would point at nothing).
TEST_F(DockTest, TheHostKeepsNoFocusOnAWindowThatLeftIt) {
  form->DockToTabHost();
  QPointer<TTabDockHost> host = form->DockHost;
  ASSERT_TRUE(host);
  form->ShowTab(0);  // the focus to the lobby's chat input
  ASSERT_NE(host->focusWidget(), nullptr);
  ASSERT_TRUE(form->isAncestorOf(host->focusWidget()));
  form->CloseDockHost();
  ASSERT_TRUE(host);  // freed later
  EXPECT_EQ(host->focusWidget(), nullptr);
}

// The exit closes the main window while it sits in the host: the host goes
// first and the window closes as a window of its own.
TEST_F(DockTest, ExitingWhileDockedClosesTheHostAndTheWindow) {
  form->setGeometry(40, 50, 700, 500);
  form->DockToTabHost();
  ASSERT_NE(form->DockHost, nullptr);
  form->DockHost->move(60, 80);  // the user moved the docked pair
  const QPoint host = form->DockHost->frameGeometry().topLeft();
  ExitRequested = true;
  EXPECT_TRUE(form->close());
  ExitRequested = false;
  EXPECT_EQ(form->DockHost, nullptr);
  EXPECT_TRUE(form->isWindow());
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(game->isWindow());
  // Stored: the host existed, the window's own size where it floated out (not
  // its page's size inside the host), and the host's place, where the user saw
  // the window (not the page's, lower by the tab bar).
  EXPECT_TRUE(MainFormInfo.tabdock);
  EXPECT_EQ(MainFormInfo.fpwidth, 700);
  EXPECT_EQ(MainFormInfo.fpheight, 500);
  EXPECT_EQ(QPoint(MainFormInfo.fpleft, MainFormInfo.fptop), host);
}

// A run that docks and exits docked leaves the window where it started: the
// next docked run does not creep down by the tab bar.
TEST_F(DockTest, DockedRunsKeepTheWindowsPlace) {
  // A window of the platform's own, framed as the host is.
  form->hide();
  form->setAttribute(Qt::WA_DontShowOnScreen, false);
  form->show();
  form->setGeometry(40, 50, 700, 500);
  const QPoint start = form->frameGeometry().topLeft();
  for (int run = 0; run < 3; ++run) {
    form->DockToTabHost();
    ASSERT_NE(form->DockHost, nullptr);
    ExitRequested = true;
    EXPECT_TRUE(form->close());
    ExitRequested = false;
    EXPECT_EQ(QPoint(MainFormInfo.fpleft, MainFormInfo.fptop), start) << run;
    // The next run opens the window at the stored place.
    form->move(MainFormInfo.fpleft, MainFormInfo.fptop);
    form->show();
  }
}

// The game channel opening the game window docks it while the setting is on
// and no host exists; closing it leaves the host as it is.
TEST_F(DockTest, TheGameWindowOpeningDocksWhileTheSettingIsOn) {
  ASSERT_TRUE(form->GameChannel);
  auto& showTab = form->GameChannel->ShowTab;
  ASSERT_TRUE(showTab);
  MainFormInfo.tabdock = false;
  showTab(3);
  EXPECT_EQ(form->DockHost, nullptr);
  MainFormInfo.tabdock = true;
  showTab(3);
  TTabDockHost* host = form->DockHost;
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->DockedCount(), 2);
  EXPECT_EQ(host->CurrentWindow(), game.get());
  showTab(3);  // already docked: the same host
  EXPECT_EQ(form->DockHost, host);
}

// A tab dragged out of the tab bar undocks only when it is dropped outside the
// page control; dropped back onto it, nothing changes.
TEST_F(DockTest, ATabDroppedBackOntoThePagesStaysDocked) {
  form->DockToTabHost();
  TTabDockHost* host = form->DockHost;
  ASSERT_NE(host, nullptr);
  host->setGeometry(100, 100, 600, 400);
  QTabBar* bar = host->PageControl->tabBar();
  const QPoint tab = bar->tabRect(1).center();
  auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    QMouseEvent m(type, QPointF(local), QPointF(bar->mapToGlobal(local)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(bar, &m);
  };
  const QPoint inside = bar->mapFromGlobal(host->PageControl->mapToGlobal(QPoint(300, 250)));
  const QPoint outside = bar->mapFromGlobal(host->mapToGlobal(QPoint(800, 250)));
  // Out of the bar, then back onto the pages: still docked.
  send(QEvent::MouseButtonPress, tab, Qt::LeftButton);
  send(QEvent::MouseMove, inside, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, inside, Qt::NoButton);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  ASSERT_EQ(form->DockHost, host);
  EXPECT_FALSE(form->UndockPending);
  // A press and release on the tab alone: still docked.
  send(QEvent::MouseButtonPress, tab, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, tab, Qt::NoButton);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  ASSERT_EQ(form->DockHost, host);
  // Dropped outside the host: both windows float.
  send(QEvent::MouseButtonPress, tab, Qt::LeftButton);
  send(QEvent::MouseMove, outside, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, outside, Qt::NoButton);
  for (int i = 0; i < 5 && form->DockHost; ++i) QApplication::processEvents();
  EXPECT_EQ(form->DockHost, nullptr);
  EXPECT_TRUE(form->isWindow());
  EXPECT_TRUE(game->isWindow());
}

TEST_F(DockTest, AltDigitInTheHostSendsTheMacro) {
  LogIn();
  EnvSetInfo.macrotext[4] = "hi from the host";
  form->DockToTabHost();
  ASSERT_NE(form->DockHost, nullptr);
  EXPECT_TRUE(form->DockHost->OnKey(Qt::Key_4, Qt::AltModifier));
  EXPECT_EQ(SentTexts(GS_CHAT), std::vector<std::string>{"meNick [5K] : hi from the host"});
}

}  // namespace
}  // namespace bax

namespace bax {
namespace {

TEST_F(DockTest, TheGameWindowDocksByItsOwnFiller) {
  form->DockTarget = nullptr;  // the real game window
  ASSERT_TRUE(form->GameWindow());
  QWidget& go = *form->GameWindow();
  go.setAttribute(Qt::WA_DontShowOnScreen);
  go.setGeometry(700, 100, 600, 450);
  go.show();
  TBaxStatusBar& bar = *form->GameWindow()->MainSB;
  QPoint middle = bar.mapFromGlobal(form->mapToGlobal(QPoint(form->width() / 2, form->height() / 2)));
  bar.OnMouseDown(TBaxStatusBar::kFillerPanel, bar.PanelLeft(TBaxStatusBar::kFillerPanel) + 5, 10);
  bar.OnMouseMove(-1, middle.x(), middle.y());
  bar.OnMouseUp(-1, middle.x(), middle.y());
  ASSERT_NE(form->DockHost, nullptr);
  EXPECT_EQ(form->DockHost->DockedCount(), 2);
  // The host with the lobby and the real game window, the game tab in front.
  form->DockHost->ActivateTab(1);
  QImage shot = form->DockHost->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  shot.save(QString::fromStdString(testing::TempDir() + "dockhost_game.png"));
  form->CloseDockHost();
  go.hide();
}

}  // namespace
}  // namespace bax

namespace bax {
namespace {

// The connection drops while the user plays, docked: the game ends, and the
// lobby is left whole, as a window of its own with its lists' captions and
// its chat input line; the next game docks again.
TEST_F(DockTest, AConnectionLostDuringAGameLeavesTheLobbyWhole) {
  form->DockTarget = nullptr;  // the real game window
  MainFormInfo.tabdock = true;
  QWidget& go = *form->GameWindow();
  go.setAttribute(Qt::WA_DontShowOnScreen);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    LogIn({U(2, "opp")});
    TBBS2Bax& ch = OpenOwnGame();
    ASSERT_TRUE(ch.IsPlaying());
    ASSERT_NE(form->DockHost, nullptr);
    ASSERT_EQ(form->DockHost->CurrentWindow(), &go);
    form->ConnectionLost();
    EXPECT_FALSE(GameWindowOpen);
    EXPECT_EQ(GameMode, TGameMode::NoGame);
    EXPECT_EQ(form->DockHost, nullptr);
    EXPECT_TRUE(form->isWindow());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(go.isWindow());
    EXPECT_FALSE(go.isVisible());
    EXPECT_EQ(form->SIHeader->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("번호"));
    // The chat input line is shown and drawn: white where it stands.
    QWidget* input = form->ChatBox->InputEdit;
    ASSERT_TRUE(input->isVisible());
    ASSERT_GT(input->height(), 4);
    const QImage shot = form->grab().toImage();
    const QPoint at = input->mapTo(form.get(), QPoint(input->width() / 2, input->height() / 2));
    EXPECT_EQ(shot.pixel(at) & 0xFFFFFF, 0xFFFFFFu);
    // Keys reach it.
    EXPECT_TRUE(input->hasFocus() || !form->isActiveWindow());
    form->Session().Conn().State = stOnline;
    Connected = true;
  }
}

// The connection drops during a docked game, in the main timer's tick, with
// the real notices: the host goes while "접속이 끊겼습니다." is still up (the
// notice runs no loop that would hold its deletion back), and the notice
// leaves the keyboard where the user typed, the loss being the network's.
TEST_F(DockTest, TheDockHostGoesWhileTheLostConnectionsNoticeIsUp) {
  form->DockTarget = nullptr;  // the real game window
  MainFormInfo.tabdock = true;
  QWidget& go = *form->GameWindow();
  go.setAttribute(Qt::WA_DontShowOnScreen);
  LogIn({U(2, "opp")});
  OpenOwnGame();
  ASSERT_NE(form->DockHost, nullptr);
  QPointer<QWidget> host = form->DockHost;
  platform::SetCurrentUi(nullptr);  // the real one
  {
    platform::HandlerScope tick;
    form->ConnectionLost();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(CNotifyForm && CNotifyForm->isVisible());
  EXPECT_TRUE(host.isNull());
  EXPECT_TRUE(platform::LeavesKeyboard(*CNotifyForm));
  CNotifyForm->OkButton()->click();
  EXPECT_FALSE(CNotifyForm->isVisible());
  platform::SetCurrentUi(&*ui);
}

// Every show of a top-level window, by the window shown.
class ShownWindows : public QObject {
 public:
  std::vector<QObject*> shown;
  QObject* page = nullptr;  // also noted when shown, window or not
  int pageShown = 0;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) shown.push_back(o);
    if (e->type() == QEvent::Show && page && o == page) ++pageShown;
    return false;
  }
};

// The game window that opens while docking is on goes into the host before it
// is shown: it never appears on its own, and the host appears once, with the
// game tab in front. With docking off it is shown on its own, as before.
TEST_F(DockTest, TheOpeningGameWindowIsShownOnlyWhereItEndsUp) {
  form->DockTarget = nullptr;  // the real game window
  for (bool dock : {true, false}) {
    SCOPED_TRACE(dock);
    MainFormInfo.tabdock = dock;
    TBaxGoMainForm* go = form->GameWindow();
    ASSERT_TRUE(go);
    go->setAttribute(Qt::WA_DontShowOnScreen);
    ShownWindows watch;
    watch.page = form->findChild<QWidget*>("UserLBox");
    ASSERT_TRUE(watch.page);
    qApp->installEventFilter(&watch);
    form->GameChannel->OpenGameWindow(TGameMode::RecordView);
    qApp->removeEventFilter(&watch);
    const bool shownAlone = std::count(watch.shown.begin(), watch.shown.end(), go) > 0;
    EXPECT_EQ(shownAlone, !dock);
    if (dock) {
      TTabDockHost* host = form->DockHost;
      ASSERT_NE(host, nullptr);
      EXPECT_EQ(std::count(watch.shown.begin(), watch.shown.end(), host), 1);
      EXPECT_TRUE(host->isVisible());
      EXPECT_EQ(host->CurrentWindow(), go);
      EXPECT_TRUE(go->isVisible());
      EXPECT_FALSE(go->isWindow());
      // The lobby's page behind the game's is not shown (nor laid out) on the
      // way; it is when the user turns to it.
      EXPECT_EQ(watch.pageShown, 0);
      EXPECT_FALSE(form->isVisible());
      host->ActivateTab(0);
      EXPECT_TRUE(form->isVisible());
      EXPECT_TRUE(watch.page->property("visible").toBool());
      EXPECT_EQ(form->size(), host->PageControl->currentWidget()->size());
    } else {
      EXPECT_EQ(form->DockHost, nullptr);
      EXPECT_TRUE(go->isVisible());
      EXPECT_TRUE(go->isWindow());
    }
    form->GameChannel->CloseGame();
    form->CloseDockHost();
  }
}

// The main window's form font is "굴림체" 12 pixels, and every control that
// sets none of its own shows it; the host's tab captions use it too, so a
// Korean caption needs no face found by fallback.
TEST_F(DockTest, TheWindowsAndTheTabCaptionsUseTheFormFace) {
  const QString face = platform::SubstituteFace(QString::fromUtf8("굴림체"));
  auto check = [&](const QWidget& w) {
    const QFontInfo info(w.font());
    EXPECT_EQ(info.family(), face) << w.metaObject()->className() << " " << w.objectName().toStdString();
    EXPECT_EQ(info.pixelSize(), 12) << w.metaObject()->className() << " " << w.objectName().toStdString();
  };
  check(*form);
  int inherited = 0;
  for (const QWidget* w : form->findChildren<QWidget*>()) {
    bool own = false;
    // Forms of their own (memo windows, dialogs) have their own fonts.
    for (const QWidget* p = w; p && p != form.get(); p = p->parentWidget())
      own = own || p->testAttribute(Qt::WA_SetFont) || p->isWindow();
    if (own) continue;
    check(*w);
    ++inherited;
  }
  EXPECT_GT(inherited, 20);
  form->DockToTabHost();
  ASSERT_NE(form->DockHost, nullptr);
  check(*form->DockHost->PageControl->tabBar());
}

}  // namespace
}  // namespace bax
