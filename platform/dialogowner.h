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

// Moves a window so that its centre is over the centre of its parent window
// (of the screen when it has none), kept on that screen.
void CentreOverOwner(QWidget& window);

// Where a dialog opens when it shows: at a screen point asked for (its frame's
// corner), else centred over its owner. The dialog applies it from its show
// event; one that clears it from its hide event takes a point for one showing.
class NextPlace {
 public:
  void Set(QPoint at) {
    at_ = at;
    set_ = true;
  }
  void Clear() { set_ = false; }
  void Apply(QWidget& window) const;

 private:
  QPoint at_;
  bool set_ = false;
};

// For the lifetime of the object, a parentless dialog is the transient child of
// its owner (or shown inside the window asked for above). Used around every
// modal showing; afterwards the dialog is a parentless window again.
// `leave_keyboard`: the showing came unasked. The dialog then opens without
// the focus and does not accept it until the user clicks it, so that typing
// goes on where it was. On Wayland, whose compositors give every new window
// the keyboard, it is shown inside its owner window, over its middle.
class OwnedShowing {
 public:
  explicit OwnedShowing(QDialog& dialog, QWidget* owner = nullptr, bool leave_keyboard = false);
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
  QPointer<QWidget> parent_before_;  // the parent a dialog was made with
  Qt::WindowFlags flags_;
  bool reparented_ = false;
  bool leave_keyboard_ = false;
  bool flags_restored_ = false;  // a dialog with a parent of its own
  bool showed_without_activating_ = false;
};

// Runs an unasked dialog's showing in a nested loop, as exec() would, but
// without making it modal for the keyboard: keys go on to the field that has
// them. Clicks on other windows are held off as by a modal dialog; another
// dialog on screen through the UI interface (a prompt up before it, a notice
// come after it) keeps its own clicks. A click on
// the dialog lets it take the focus (from then on keys answer it); the window
// system giving it the focus by itself is undone. Gives the dialog's result.
int ExecLeavingKeyboard(QDialog& dialog);
// The same showing without an event loop: it returns at once, and `closed`
// runs once the dialog was answered, hidden or deleted (the keyboard handed back).
void ShowLeavingKeyboard(QDialog& dialog, std::function<void()> closed);

}  // namespace platform
