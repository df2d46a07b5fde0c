/*
 * Hosts top-level windows as tabs of one tab widget. Dock records each window's size and window
 * flags and adds it as a tab. UndockAll takes tabs out in reverse order and restores each window's
 * flags, size and on-screen position. The tab bar's event filter tracks a press on a tab; moving
 * it more than 8 pixels outside the bar calls PageControlUnDock, which notifies the owner and,
 * with two or more tabs, queues a close. closeEvent lets the host close only when MayClose agrees,
 * and floats every window out first.
 */
#include "lobby/tabdockhost.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/notify.h"
#include "lobby/lobbytext.h"

namespace bax {

// Exact text comparison: any other caption makes a tab a non-game tab.
bool IsGameCaption(const QString& caption) {
  return caption == QString::fromUtf8("Bax 바둑") || caption == QString::fromUtf8("기보 보기") ||
         caption == QString::fromUtf8("기보 복기");
}

QRect DockFrame(const QWidget& target) {
  QPoint origin = target.mapToGlobal(QPoint(0, 0));
  int w = target.width(), h = target.height();
  // Example: a 500x400 client area at screen (100,50) gives the inclusive rectangle (200,130) to
  // (499,369), 300 by 240.
  return QRect(origin + QPoint(w / 5, h / 5), origin + QPoint(w * 4 / 5 - 1, h * 4 / 5 - 1));
}

TTabDockHost::TTabDockHost(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("TabDockHost");
  setWindowTitle(QString::fromUtf8("Vey Bax 베타 1.8 c"));
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");
  PageControl->setFocusPolicy(Qt::NoFocus);
  PageControl->tabBar()->setMouseTracking(true);
  PageControl->tabBar()->installEventFilter(this);
  box->addWidget(PageControl);
}

// Docked windows are children of the tab widget; floating them out first keeps them from being
// destroyed with the host.
TTabDockHost::~TTabDockHost() { UndockAll(); }

void TTabDockHost::Dock(QWidget* w) {
  if (!w) return;
  // Docking an already docked window does nothing.
  for (const Entry& e : docked_)
    if (e.w == w) return;
  // Size and flags are read before addTab reparents the window into the tab widget.
  docked_.push_back({w, w->size(), w->windowFlags()});
  PageControl->addTab(w, w->windowTitle());
  w->show();
}

void TTabDockHost::UndockAll() {
  while (!docked_.empty()) {
    Entry e = docked_.back();
    docked_.pop_back();
    // The QPointer is null if the window was destroyed while docked; such entries are skipped.
    if (!e.w) continue;
    // Read while still in the tab, so the window floats out where it was seen.
    QPoint at = e.w->mapToGlobal(QPoint(0, 0));
    int i = PageControl->indexOf(e.w);
    if (i >= 0) PageControl->removeTab(i);
    // Passing the stored flags makes it a top-level window again, as it was before docking.
    e.w->setParent(nullptr, e.flags);
    e.w->resize(e.size);
    e.w->move(at);
    e.w->show();
  }
}

void TTabDockHost::ActivateTab(int which) {
  // game is the last tab with a game caption. Example: tabs [game, main] with which 0 select index
  // 1.
  int game = -1;
  for (int i = 0; i < PageControl->count(); ++i)
    if (IsGameCaption(PageControl->tabText(i))) game = i;
  if (which == 1) {
    if (game >= 0) PageControl->setCurrentIndex(game);
  } else if (PageControl->count() > 1) {
    PageControl->setCurrentIndex(game == 0 ? 1 : 0);
  }
}

void TTabDockHost::PageControlUnDock(int tab, QPoint) {
  if (tab < 0 || tab >= PageControl->count()) return;
  // The queued close still goes through closeEvent, so it happens only if MayClose answers true by
  // then.
  if (OnUndockStart) OnUndockStart();
  // Two windows docked and one goes: the other would be alone in the host.
  if (PageControl->count() >= 2) QTimer::singleShot(0, this, [this] { close(); });
}

void TTabDockHost::closeEvent(QCloseEvent* e) {
  // Windows are floated out before accepting, so they outlive the host.
  if (MayClose && MayClose()) {
    UndockAll();
    e->accept();
    if (OnClosed) OnClosed();
    return;
  }
  e->ignore();
  ShowNotify(Kr("'종료' 버튼을 사용하세요!"), 1500);
}

void TTabDockHost::keyPressEvent(QKeyEvent* e) {
  // OnKey sees the key first; returning true consumes it.
  if (OnKey && OnKey(e->key(), e->modifiers())) return;
  QWidget::keyPressEvent(e);
}

bool TTabDockHost::eventFilter(QObject* watched, QEvent* e) {
  QTabBar* bar = PageControl->tabBar();
  if (watched != bar) return QWidget::eventFilter(watched, e);
  if (e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    // A press off every tab gives -1, which turns drag tracking off.
    drag_tab_ = bar->tabAt(m->position().toPoint());
    drag_start_ = m->position().toPoint();
  } else if (e->type() == QEvent::MouseMove && drag_tab_ >= 0) {
    auto* m = static_cast<QMouseEvent*>(e);
    // Out of the bar by more than a few pixels: the tab is dragged out.
    if (!bar->rect().adjusted(-8, -8, 8, 8).contains(m->position().toPoint())) {
      int tab = drag_tab_;
      // Cleared before the call so further moves don't undock again; true swallows the move.
      drag_tab_ = -1;
      PageControlUnDock(tab, m->globalPosition().toPoint());
      return true;
    }
  } else if (e->type() == QEvent::MouseButtonRelease) {
    drag_tab_ = -1;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace bax
