#include "platform/dialogowner.h"

#include "platform/ui.h"
#include "platform/windowplace.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWheelEvent>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/framedplace.h"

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
// and gives the dialog the focus when it comes up (not when it came unasked:
// then the window's field keeps it).
class Cover : public QWidget {
 public:
  Cover(QWidget* window, QDialog* dialog, bool take_focus)
      : QWidget(window), dialog_(dialog), take_focus_(take_focus) {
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
      if (!take_focus_) return false;
      QWidget* first = dialog_->nextInFocusChain();
      (first && dialog_->isAncestorOf(first) ? first : dialog_.data())->setFocus(Qt::OtherFocusReason);
    }
    return false;
  }

 private:
  QPointer<QDialog> dialog_;
  bool take_focus_;
};

bool HoldsOff(const QWidget* w) {
  const Qt::WindowType type = w->window()->windowType();
  return type != Qt::Popup && type != Qt::ToolTip;
}

// Part of a dialog on screen that is shown through the UI interface: another
// prompt or notice, whether it came before this one or after it. The user
// answers it by clicking it, and a notice that comes meanwhile must not take
// that click (nor the release of a button already held down).
bool InShowingDialog(const QWidget* w) {
  for (const QPointer<QDialog>& d : Showing())
    if (d && d->isVisible() && (d.data() == w || d->isAncestorOf(w))) return true;
  return false;
}

// While an unasked dialog shows: clicks elsewhere go nowhere, as with a modal
// dialog, and the dialog takes the focus only once the user clicked it.
class KeyboardLeftAlone : public QObject {
 public:
  // `ended` runs when the dialog hides or goes.
  KeyboardLeftAlone(QDialog& dialog, std::function<void()> ended)
      : dialog_(&dialog), ended_(std::move(ended)), before_(QApplication::activeWindow()) {
    qApp->installEventFilter(this);
    // A dialog that took the keyboard (the user clicked it) gives it back while
    // it is still on screen: the window manager then hands it straight to the
    // window the user typed in.
    QPointer<KeyboardLeftAlone> self(this);
    BeforeNextHide(dialog, [self] {
      if (!self || !self->dialog_ || !self->before_ || !self->before_->isVisible() || self->left_) return;
      if (self->moved_to_ || QApplication::activeWindow() == self->dialog_) {
        self->before_->activateWindow();
        self->handed_ = true;
      }
    });
  }
  ~KeyboardLeftAlone() override {
    if (dialog_) BeforeNextHide(*dialog_, nullptr);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (!dialog_) {
      End();
      return false;
    }
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel: {
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (Within(w)) {
          if (e->type() == QEvent::MouseButtonPress) MovedTo();
          return false;
        }
        return !InShowingDialog(w) && HoldsOff(w);
      }
      case QEvent::WindowActivate:
        // The window system gave the dialog the focus by itself: back to where it was.
        if (watched == dialog_ && dialog_->isWindow() && !moved_to_ && before_ && before_->isVisible() &&
            before_ != dialog_)
          before_->activateWindow();
        return false;
      case QEvent::Hide:
        if (watched == dialog_ && !e->spontaneous()) End();
        return false;
      case QEvent::ApplicationStateChange:
        // The user went to another program (or came back) meanwhile.
        if (watched == qApp) left_ = QGuiApplication::applicationState() != Qt::ApplicationActive;
        return false;
      default:
        return false;
    }
  }

 public:
  QWidget* Before() const { return before_; }
  // The user went to another program and is there still: it keeps the keyboard.
  bool WentElsewhere() const { return left_; }
  bool Clicked() const { return moved_to_; }
  bool HandedBack() const { return handed_; }
  void SetEnded(std::function<void()> ended) { ended_ = std::move(ended); }

 private:
  // The dialog, what it holds, and what was opened from it.
  bool Within(const QWidget* w) const {
    for (const QWidget* p = w; p; p = p->parentWidget())
      if (p == dialog_) return true;
    return false;
  }
  void End() {
    if (ended_) ended_();
  }
  void MovedTo() {
    if (moved_to_) return;
    moved_to_ = true;
    if (!dialog_->isWindow()) return;
    if (QWindow* handle = dialog_->windowHandle()) handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    dialog_->activateWindow();
  }
  QPointer<QDialog> dialog_;
  std::function<void()> ended_;
  QPointer<QWidget> before_;
  bool moved_to_ = false;
  bool left_ = false;
  bool handed_ = false;  // the keyboard was asked back before the dialog hid
};

// After a dialog that had the keyboard closed, the window manager may hand the
// keyboard to the window the dialog stood over (mutter does) before it answers
// the request to give it back to the window the user typed in, and until the
// window system says where the keyboard went, Qt gives keys to the closed
// dialog; how long that takes is the window manager's affair. Meanwhile every
// key that reaches the window the dialog stood over, or the closed dialog,
// goes on to the window the user typed in, as typed, and the one hand-over is
// undone. It ends once the window the user typed in has the keyboard again, at
// a click (the user chose a window), when the user went to another program, or
// when the window manager never answered.
class HandBack : public QObject {
 public:
  HandBack(QWidget* over, QWidget* typed_in, QDialog* dialog)
      : QObject(typed_in), over_(over), typed_in_(typed_in), dialog_(dialog) {
    qApp->installEventFilter(this);
    // A window manager that has not answered in this time never will.
    QTimer::singleShot(kGiveUpMs, this, [this] { deleteLater(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::InputMethod:
        return Forward(watched, e);
      case QEvent::MouseButtonPress:
        deleteLater();
        return false;
      case QEvent::ApplicationStateChange:
        if (watched == qApp && QGuiApplication::applicationState() != Qt::ApplicationActive && over_seen_)
          deleteLater();
        return false;
      case QEvent::WindowActivate: {
        if (!watched->isWidgetType() || !static_cast<QWidget*>(watched)->isWindow()) return false;
        if (watched == dialog_) return false;  // the closed dialog's own, come late
        if (watched == over_ && typed_in_ && typed_in_->isVisible()) {
          // The window manager's own choice: asked back once, keys held for it meanwhile.
          if (!over_seen_) typed_in_->activateWindow();
          over_seen_ = true;
          return false;
        }
        // The window the user typed in (or another the user went to) has it now.
        deleteLater();
        return false;
      }
      default:
        return false;
    }
  }

 private:
  static constexpr int kGiveUpMs = 10000;
  // A key for the window the dialog stood over goes to the focus of the window
  // the user typed in.
  bool Forward(QObject* watched, QEvent* e) {
    if (!watched->isWidgetType() || !typed_in_ || !typed_in_->isVisible()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() == typed_in_) return false;  // where it belongs (and where the copies go)
    const bool to_dialog = dialog_ && !dialog_->isVisible() && (w == dialog_ || dialog_->isAncestorOf(w));
    if (!to_dialog && (!over_ || w->window() != over_)) return false;
    QWidget* target = typed_in_->focusWidget() ? typed_in_->focusWidget() : typed_in_.data();
    std::unique_ptr<QEvent> copy(e->clone());
    QCoreApplication::sendEvent(target, copy.get());
    e->setAccepted(copy->isAccepted());
    return true;
  }
  QPointer<QWidget> over_;
  QPointer<QWidget> typed_in_;
  QPointer<QDialog> dialog_;
  bool over_seen_ = false;
};

}  // namespace

void CentreOverOwner(QWidget& w) {
  const QWidget* owner = w.parentWidget() ? w.parentWidget()->window() : nullptr;
  QScreen* screen = owner ? owner->screen() : w.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // A window without a frame (the login dialog) may have none to tell, and
  // one not framed yet tells only its inside: then the inside is where it is.
  QRect over = area;
  if (owner) {
    over = owner->frameGeometry();
    if (!over.isValid() || !over.contains(owner->geometry())) over = owner->geometry();
  }
  const QMargins frame = ExpectedFrame(w);
  MoveFrameTo(w, CentredCorner(w.size().grownBy(frame), over, area));
  // With nothing to learn the frame from, it is centred again once framed.
  if (frame.isNull()) CentreWhenFramed(w, over, area);
}

namespace {

// The unasked dialog is closing: typing goes on where it was, unless the user
// went to another program meanwhile.
void HandKeyboardBack(QDialog& dialog, const KeyboardLeftAlone& alone) {
  QPointer<QWidget> over = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  if (dialog.isVisible()) dialog.hide();
  QWidget* before = alone.Before();
  QWidget* active = QApplication::activeWindow();
  // Qt may learn of a focus change late: a clicked dialog had the keyboard.
  if (before && before->isVisible() && !alone.WentElsewhere()) {
    const bool had_keyboard = !active || active == &dialog || alone.Clicked() || alone.HandedBack();
    if (had_keyboard && !alone.HandedBack()) before->activateWindow();
    if (had_keyboard || (over && over != before)) new HandBack(over != before ? over : nullptr, before, &dialog);
  }
}

}  // namespace

int ExecLeavingKeyboard(QDialog& dialog) {
  QPointer<QDialog> guard(&dialog);
  QEventLoop loop;
  KeyboardLeftAlone alone(dialog, [&loop] { loop.quit(); });
  QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  QObject::connect(&dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
  dialog.setResult(0);
  dialog.show();
  if (guard && dialog.isVisible()) loop.exec(QEventLoop::DialogExec);
  if (!guard) return 0;
  HandKeyboardBack(dialog, alone);
  return dialog.result();
}

void ShowLeavingKeyboard(QDialog& dialog, std::function<void()> closed) {
  QPointer<QDialog> guard(&dialog);
  auto ended = std::make_shared<bool>(false);
  auto* alone = new KeyboardLeftAlone(dialog, nullptr);
  auto finish = [alone, guard, ended, closed = std::move(closed)] {
    if (*ended) return;
    *ended = true;
    alone->SetEnded(nullptr);
    if (guard) HandKeyboardBack(*guard, *alone);
    alone->deleteLater();
    if (closed) closed();
  };
  // Hidden without an answer: the rest once the hiding is over.
  alone->SetEnded([alone, finish] { QMetaObject::invokeMethod(alone, finish, Qt::QueuedConnection); });
  QObject::connect(&dialog, &QDialog::finished, alone, finish);
  QObject::connect(&dialog, &QObject::destroyed, alone, finish);
  dialog.setResult(0);
  dialog.show();
}

void NextPlace::Apply(QWidget& window) const {
  if (!window.isWindow()) return;  // drawn inside another window, which placed it
  if (set_)
    window.move(at_);
  else
    CentreOverOwner(window);
}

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

OwnedShowing::OwnedShowing(QDialog& dialog, QWidget* owner, bool leave_keyboard)
    : dialog_(&dialog), leave_keyboard_(leave_keyboard) {
  Showing().push_back(&dialog);
  if (leave_keyboard) {
    showed_without_activating_ = dialog.testAttribute(Qt::WA_ShowWithoutActivating);
    dialog.setAttribute(Qt::WA_ShowWithoutActivating);
  }
  Attach(dialog, owner);
}

void OwnedShowing::Attach(QDialog& dialog, QWidget* owner) {
  InsideRequest inside;
  if (auto it = InsideRequests().find(&dialog); it != InsideRequests().end()) {
    inside = it->second;
    InsideRequests().erase(it);
  }
  bool centre = false;
  // A Wayland compositor gives the keyboard to every window it maps, whatever
  // the client asks (it honours neither WA_ShowWithoutActivating nor
  // WindowDoesNotAcceptFocus): what comes unasked is drawn inside the window
  // it belongs to, over its middle, where no compositor hands it the keyboard.
  if (leave_keyboard_ && !inside.window && !PlacesWindows()) {
    QWidget* host = dialog.parentWidget() ? dialog.parentWidget()->window()
                                          : (owner ? owner->window() : DialogOwner(&dialog));
    if (host && host->isVisible() && host != &dialog) {
      inside.window = host;
      centre = true;
    }
  }
  // A dialog made with a parent is that parent's child already.
  if (dialog.parentWidget() && !(inside.window && inside.window->isVisible())) {
    owner_ = dialog.parentWidget()->window();
    if (leave_keyboard_ && dialog.isWindow()) {
      flags_ = dialog.windowFlags();
      dialog.setWindowFlags(flags_ | Qt::WindowDoesNotAcceptFocus);
      flags_restored_ = true;
    }
    return;
  }
  flags_ = dialog.windowFlags();
  parent_before_ = dialog.parentWidget();
  // A window not on screen (a hidden tab) cannot show it: it goes over it instead.
  if (inside.window && inside.window->isVisible()) {
    owner_ = inside.window;
    focus_before_ = inside.window->window()->focusWidget();
    cover_ = new Cover(inside.window, &dialog, !leave_keyboard_);
    cover_->show();
    cover_->raise();
    dialog.setParent(cover_, Qt::Widget);
    dialog.setAutoFillBackground(true);
    if (dialog.layout()) dialog.adjustSize();
    const QSize room = inside.window->size() - dialog.size();
    if (centre) inside.at = QPoint(room.width() / 2, room.height() / 2);
    dialog.move(std::clamp(inside.at.x(), 0, std::max(room.width(), 0)),
                std::clamp(inside.at.y(), 0, std::max(room.height(), 0)));
    reparented_ = true;
    return;
  }
  if (!owner && inside.window) owner = inside.window;
  owner_ = owner ? owner->window() : DialogOwner(&dialog);
  if (!owner_) return;
  // Over a window that stays on top, the box must too, or it would open under it.
  Qt::WindowFlags flags = flags_ | (owner_->windowFlags() & Qt::WindowStaysOnTopHint);
  if (leave_keyboard_) flags |= Qt::WindowDoesNotAcceptFocus;
  dialog.setParent(owner_, flags);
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
    // Back to its own parent (a dialog made with one), else a window of its own.
    dialog_->setParent(parent_before_, flags_);
    if (!inside) dialog_->move(at);
  }
  if (flags_restored_ && dialog_) dialog_->setWindowFlags(flags_);
  if (leave_keyboard_ && dialog_) dialog_->setAttribute(Qt::WA_ShowWithoutActivating, showed_without_activating_);
  delete cover_.data();
}

}  // namespace platform
