#include "platform/dialogowner.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <map>
#include <vector>

namespace platform {

namespace {

std::function<QWidget*()>& MainWindowHook() {
  static std::function<QWidget*()> hook;
  return hook;
}

struct InsideRequest {
  QPointer<QWidget> window;
  QPoint at;
};

std::map<const QDialog*, InsideRequest>& InsideRequests() {
  static std::map<const QDialog*, InsideRequest> requests;
  return requests;
}

// The dialogs shown through the UI interface now, the latest last.
std::vector<QPointer<QDialog>>& Showing() {
  static std::vector<QPointer<QDialog>> showing;
  return showing;
}

bool Usable(const QWidget* w, const QWidget* except) {
  if (!w || !w->isVisible() || w == except) return false;
  if (except && except->isAncestorOf(w)) return false;
  const Qt::WindowType type = w->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

// Keeps the click off the rest of the window while a dialog shows inside it,
// and gives the dialog the focus when it comes up.
class Cover : public QWidget {
 public:
  Cover(QWidget* window, QDialog* dialog) : QWidget(window), dialog_(dialog) {
    setObjectName("DialogCover");
    setGeometry(window->rect());
    window->installEventFilter(this);
    dialog->installEventFilter(this);
  }

 protected:
  // Clicks beside the dialog go nowhere (not to the board under the cover).
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
  void wheelEvent(QWheelEvent* e) override { e->accept(); }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    if (watched == dialog_ && e->type() == QEvent::Show && dialog_) {
      raise();
      QWidget* first = dialog_->nextInFocusChain();
      (first && dialog_->isAncestorOf(first) ? first : dialog_.data())->setFocus(Qt::OtherFocusReason);
    }
    return false;
  }

 private:
  QPointer<QDialog> dialog_;
};

}  // namespace

void SetMainWindowHook(std::function<QWidget*()> hook) { MainWindowHook() = std::move(hook); }

QWidget* DialogOwner(const QWidget* except) {
  const auto& showing = Showing();
  for (auto it = showing.rbegin(); it != showing.rend(); ++it)
    if (Usable(it->data(), except)) return (*it)->window();
  if (QWidget* modal = QApplication::activeModalWidget(); Usable(modal, except)) return modal->window();
  if (QWidget* active = QApplication::activeWindow(); Usable(active, except)) return active;
  if (MainWindowHook())
    if (QWidget* main = MainWindowHook()(); main && Usable(main->window(), except)) return main->window();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (Usable(w, except) && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) return w;
  return nullptr;
}

void ShowInsideNextTime(QDialog& dialog, QWidget* window, QPoint at) {
  if (!window) {
    InsideRequests().erase(&dialog);
    return;
  }
  InsideRequests()[&dialog] = {window, at};
}

OwnedShowing::OwnedShowing(QDialog& dialog, QWidget* owner) : dialog_(&dialog) {
  Showing().push_back(&dialog);
  Attach(dialog, owner);
}

void OwnedShowing::Attach(QDialog& dialog, QWidget* owner) {
  InsideRequest inside;
  if (auto it = InsideRequests().find(&dialog); it != InsideRequests().end()) {
    inside = it->second;
    InsideRequests().erase(it);
  }
  // A dialog made with a parent is that parent's child already.
  if (dialog.parentWidget()) {
    owner_ = dialog.parentWidget()->window();
    return;
  }
  flags_ = dialog.windowFlags();
  // A window not on screen (a hidden tab) cannot show it: it goes over it instead.
  if (inside.window && inside.window->isVisible()) {
    owner_ = inside.window;
    focus_before_ = inside.window->window()->focusWidget();
    cover_ = new Cover(inside.window, &dialog);
    cover_->show();
    cover_->raise();
    dialog.setParent(cover_, Qt::Widget);
    dialog.setAutoFillBackground(true);
    if (dialog.layout()) dialog.adjustSize();
    const QSize room = inside.window->size() - dialog.size();
    dialog.move(std::clamp(inside.at.x(), 0, std::max(room.width(), 0)),
                std::clamp(inside.at.y(), 0, std::max(room.height(), 0)));
    reparented_ = true;
    return;
  }
  if (!owner && inside.window) owner = inside.window;
  owner_ = owner ? owner->window() : DialogOwner(&dialog);
  if (!owner_) return;
  // Over a window that stays on top, the box must too, or it would open under it.
  dialog.setParent(owner_, flags_ | (owner_->windowFlags() & Qt::WindowStaysOnTopHint));
  reparented_ = true;
}

OwnedShowing::~OwnedShowing() {
  auto& showing = Showing();
  for (auto it = showing.begin(); it != showing.end();)
    it = (!*it || *it == dialog_) ? showing.erase(it) : it + 1;
  if (reparented_ && dialog_) {
    const QPoint at = dialog_->pos();
    const bool inside = cover_ != nullptr;
    // The window must not keep its focus on a widget that leaves it (a dialog
    // freed afterwards would leave the window pointing at nothing): the focus
    // goes back where it was.
    if (QWidget* top = inside ? cover_->window() : nullptr) {
      QWidget* focus = top->focusWidget();
      if (focus && (focus == dialog_ || dialog_->isAncestorOf(focus))) focus->clearFocus();
      if (focus_before_ && top->isAncestorOf(focus_before_)) focus_before_->setFocus(Qt::OtherFocusReason);
    }
    dialog_->setParent(nullptr, flags_);
    if (!inside) dialog_->move(at);
  }
  delete cover_.data();
}

}  // namespace platform
