#include "lobby/windows/tabdockhost.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/notify.h"
#include "waitroom/lobbytext.h"
#include "platform/windowplace.h"

namespace bax {

QRect DockFrame(const QWidget& target) {
  QPoint origin = target.mapToGlobal(QPoint(0, 0));
  int w = target.width(), h = target.height();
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
  // The windows it hosts fill their pages, with no frame drawn around them:
  // the frame's translucent lines, cut up by the opaque controls over them,
  // are fills Qt hands to its thread pool (some 2 ms of a record's first frame).
  PageControl->setDocumentMode(true);
  PageControl->tabBar()->setMouseTracking(true);
  PageControl->tabBar()->installEventFilter(this);
  box->addWidget(PageControl);
}

TTabDockHost::~TTabDockHost() { UndockAll(); }

const TTabDockHost::Entry* TTabDockHost::EntryOf(const QObject* w) const {
  for (const Entry& e : docked_)
    if (w && e.w == w) return &e;
  return nullptr;
}

int TTabDockHost::TabOf(const QWidget* w) const {
  const Entry* e = EntryOf(w);
  return e && e->page ? PageControl->indexOf(e->page) : -1;
}

QWidget* TTabDockHost::CurrentWindow() const {
  QWidget* page = PageControl->currentWidget();
  for (const Entry& e : docked_)
    if (page && e.page == page) return e.w;
  return nullptr;
}

void TTabDockHost::Dock(QWidget* w, bool isGame) {
  if (!w || EntryOf(w)) return;
  Entry e{w, new QWidget, w->size(), platform::WindowPlace(*w), w->windowFlags(), isGame};
  auto* box = new QVBoxLayout(e.page);
  box->setContentsMargins(0, 0, 0, 0);
  w->setParent(e.page, Qt::Widget);
  box->addWidget(w);
  docked_.push_back(e);
  PageControl->addTab(e.page, w->windowTitle());
  // The tab shows the window's caption as it changes.
  connect(w, &QWidget::windowTitleChanged, this, [this, w](const QString& title) {
    int i = TabOf(w);
    if (i >= 0) PageControl->setTabText(i, title);
  });
  w->installEventFilter(this);
  w->show();
}

void TTabDockHost::UndockAll() {
  // The window dragged out floats out last and comes up in front, active: it
  // is the one the user is taking along (the other would cover it).
  std::stable_partition(docked_.begin(), docked_.end(), [this](const Entry& e) { return e.w == dropped_; });
  QPointer<QWidget> front;
  while (!docked_.empty()) {
    Entry e = docked_.back();
    docked_.pop_back();
    if (e.w) {
      // The host must not keep the focus on a widget that leaves it: freed
      // later, it would leave the host pointing at nothing (its next activation
      // reads it). The focus goes out with the window instead.
      QWidget* focus = focusWidget();
      if (focus && focus != e.w && !e.w->isAncestorOf(focus)) focus = nullptr;
      if (focus) focus->clearFocus();
      e.w->removeEventFilter(this);
      disconnect(e.w, nullptr, this, nullptr);
      // A window hidden while docked (a closed game window) floats out hidden.
      const bool shown = !e.w->isHidden();
      int i = e.page ? PageControl->indexOf(e.page) : -1;
      if (i >= 0) PageControl->removeTab(i);
      e.w->setParent(nullptr, e.flags);
      // The tab dragged out goes where it was dropped; the other window back
      // where it was before docking (both at the host's spot would hide one
      // under the other).
      const QPoint at = e.w == dropped_ ? DropCorner(e.size) : e.place.topLeft();
      platform::RestoreWindowPlace(*e.w, QRect(at, e.size));
      if (focus) focus->setFocus();
      if (shown) e.w->show();
      if (shown && e.w == dropped_) front = e.w;
    }
    delete e.page;
  }
  dropped_ = nullptr;
  if (front) {
    front->raise();
    front->activateWindow();
  }
}

QPoint TTabDockHost::DropCorner(QSize size) const {
  // Off every screen the place is pulled onto one as it is put.
  const QScreen* screen = QGuiApplication::screenAt(drop_at_);
  if (!screen) return drop_at_;
  // At the drop point, but kept on its screen as far as it fits: its frame is
  // taken to be the host's around the window's own size.
  const QRect area = screen->availableGeometry();
  const QSize frame = size + (frameGeometry().size() - geometry().size());
  return {std::max(area.left(), std::min(drop_at_.x(), area.right() + 1 - frame.width())),
          std::max(area.top(), std::min(drop_at_.y(), area.bottom() + 1 - frame.height()))};
}

void TTabDockHost::ActivateTab(int which) {
  int game = -1;
  for (const Entry& e : docked_)
    if (e.game && e.w) game = TabOf(e.w);
  if (which == 1) {
    if (game < 0 || !PageControl->isTabVisible(game)) return;
    PageControl->setCurrentIndex(game);
    if (FocusGame) FocusGame();
  } else if (PageControl->count() > 1) {
    PageControl->setCurrentIndex(game == 0 ? 1 : 0);
  }
}

void TTabDockHost::PageControlUnDock(int tab, QPoint screen) {
  if (tab < 0 || tab >= PageControl->count()) return;
  for (const Entry& e : docked_)
    if (e.page && PageControl->indexOf(e.page) == tab) dropped_ = e.w;
  drop_at_ = screen;
  if (OnUndockStart) OnUndockStart();
  // Two windows docked and one goes: the other would be alone in the host.
  if (PageControl->count() >= 2) QTimer::singleShot(0, this, [this] { close(); });
}

void TTabDockHost::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Only a top-level window hears that it lost the activation: the docked
  // ones are told here, so that they drop an unfinished syllable as they do
  // floating. Their activation is the host's own (it puts back its focus).
  if (e->type() != QEvent::ActivationChange || isActiveWindow()) return;
  for (const Entry& d : docked_) {
    if (!d.w) continue;
    QEvent change(QEvent::ActivationChange);
    QCoreApplication::sendEvent(d.w, &change);
  }
}

void TTabDockHost::closeEvent(QCloseEvent* e) {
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
  if (OnKey && OnKey(e->key(), e->modifiers())) return;
  QWidget::keyPressEvent(e);
}

bool TTabDockHost::eventFilter(QObject* watched, QEvent* e) {
  // A docked window shown or hidden on its own (not by a tab switch, which
  // shows and hides the pages): its tab comes and goes with it.
  if ((e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) && EntryOf(watched)) {
    int i = TabOf(static_cast<QWidget*>(watched));
    if (i >= 0) PageControl->setTabVisible(i, e->type() == QEvent::ShowToParent);
    return false;
  }
  QTabBar* bar = PageControl->tabBar();
  if (watched != bar) return QWidget::eventFilter(watched, e);
  if (e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    drag_tab_ = bar->tabAt(m->position().toPoint());
    dragged_out_ = false;
  } else if (e->type() == QEvent::MouseMove && drag_tab_ >= 0) {
    auto* m = static_cast<QMouseEvent*>(e);
    // Out of the bar by more than a few pixels: the tab is being dragged.
    if (!bar->rect().adjusted(-8, -8, 8, 8).contains(m->position().toPoint())) dragged_out_ = true;
  } else if (e->type() == QEvent::MouseButtonRelease && drag_tab_ >= 0) {
    auto* m = static_cast<QMouseEvent*>(e);
    const int tab = drag_tab_;
    const bool out = dragged_out_;
    drag_tab_ = -1;
    dragged_out_ = false;
    // Dropped anywhere but back onto this page control: the tab leaves.
    const QPoint at = m->globalPosition().toPoint();
    if (out && !QRect(PageControl->mapToGlobal(QPoint(0, 0)), PageControl->size()).contains(at)) {
      PageControlUnDock(tab, at);
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace bax
