// Which window a dialog or box belongs to. Each one is shown as a transient
// child of that window: the window manager or compositor then keeps it over
// that window (and places it there, where a client may not place its own
// windows), without a global stay-on-top.
// A dialog may instead be shown inside a window, at a spot of that window (a
// notice at the corner of a view): it is then drawn in the window itself, over
// a cover that keeps the rest of the window from taking clicks while it shows.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

class QDialog;

namespace platform {

// The window for a dialog that is shown now: the modal dialog on screen (a box
// asked from inside a dialog belongs to it), else the active window, else the
// application's main window as the hook below names it; null when none is shown.
// `except` (the dialog being shown) is never its own owner.
QWidget* DialogOwner(const QWidget* except = nullptr);
// The main window (or the host holding it); unset, the first visible window.
void SetMainWindowHook(std::function<QWidget*()> hook);

// The next showing of `dialog` (only that one) is drawn inside `window` with its
// top-left corner at `at` (window coordinates), moved in as far as it must to fit.
void ShowInsideNextTime(QDialog& dialog, QWidget* window, QPoint at);

// For the lifetime of the object, a parentless dialog is the transient child of
// its owner (or shown inside the window asked for above). Used around every
// modal showing; afterwards the dialog is a parentless window again.
class OwnedShowing {
 public:
  explicit OwnedShowing(QDialog& dialog, QWidget* owner = nullptr);
  ~OwnedShowing();
  OwnedShowing(const OwnedShowing&) = delete;
  OwnedShowing& operator=(const OwnedShowing&) = delete;
  QWidget* Owner() const { return owner_; }

 private:
  void Attach(QDialog& dialog, QWidget* owner);
  QPointer<QDialog> dialog_;
  QPointer<QWidget> owner_;
  QPointer<QWidget> cover_;
  QPointer<QWidget> focus_before_;  // in the window a dialog is shown inside
  Qt::WindowFlags flags_;
  bool reparented_ = false;
};

}  // namespace platform
