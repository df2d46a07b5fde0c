// Every modal interaction goes through one small interface, so that tests can
// answer dialogs by script. The real one's Exec runs QDialog::exec(): a nested
// event loop in which timers and sockets go on firing; Show runs none (a
// notice shows and the caller goes on). Whether a dialog takes the keyboard is
// its own property (platform/unasked.h).
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Modal results as the forms use them: 1 OK (accept), 2 cancel (refuse, or the
// window was closed).
constexpr int kMrOk = 1;
constexpr int kMrCancel = 2;

// A dialog whose close box and Escape give the cancel result (2), not 0.
// Before it hides, a form that has the keyboard hands it back to the window
// the user typed in (see ExecLeavingKeyboard): asked before the window goes,
// the window manager gives it there and not to the window the form stood over,
// and no key typed meanwhile reaches a window that is gone.
class ModalForm : public QDialog {
 public:
  using QDialog::QDialog;
  void reject() override { done(kMrCancel); }
  void setVisible(bool visible) override;
};

// What runs right before the dialog next hides (once), while it is still on screen.
void BeforeNextHide(QDialog& dialog, std::function<void()> run);
void RunBeforeHide(QDialog& dialog);

class Ui {
 public:
  virtual ~Ui() = default;
  // Shows the dialog modally and gives its result. `name` names the form
  // ("NotifyForm", "LoginForm" ...) so that a script can tell dialogs apart.
  virtual int Exec(QDialog& dialog, const std::string& name) = 0;
  // Shows the dialog as Exec does (over its owner, modal for clicks), but
  // returns at once: it stays up until answered or closed, and holds up no
  // timer, socket or deletion meanwhile. For what has nothing to answer;
  // `done` (if any) gets the result once it closed.
  virtual void Show(QDialog& dialog, const std::string& name, std::function<void(int)> done = nullptr) = 0;
  // File dialogs; an empty result means the user cancelled.
  virtual QString OpenFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
  virtual QString SaveFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
  // The plain message box with an OK button ("확 인"), over `owner` (null: the
  // window the user is in, see DialogOwner).
  virtual void ShowMessage(const QString& text, QWidget* owner = nullptr) = 0;
  // The application's error box for an error that left an event handler.
  virtual void ShowError(const QString& text, QWidget* owner = nullptr) = 0;
};

class QtUi : public Ui {
 public:
  int Exec(QDialog& dialog, const std::string& name) override;
  void Show(QDialog& dialog, const std::string& name, std::function<void(int)> done = nullptr) override;
  QString OpenFileName(const QString& caption, const QString& folder, const QString& filter) override;
  QString SaveFileName(const QString& caption, const QString& folder, const QString& filter) override;
  void ShowMessage(const QString& text, QWidget* owner = nullptr) override;
  void ShowError(const QString& text, QWidget* owner = nullptr) override;
};

// Answers dialogs from a script. Exec shows the dialog (so it is visible and its
// show handler runs), then runs the next action queued for that name; the
// action may look at the dialog, click its buttons, advance a fake clock or call
// other code as a handler in the nested loop would. When the dialog is still
// showing after the action, it is closed with the action's result. Without an
// action the dialog is closed with `default_result`. Show does the same, and
// returns once the action ran; an action of a Show may give kLeaveOpen, and
// the dialog then stays up (the test closes it) as a real one would.
class ScriptedUi : public Ui {
 public:
  using Action = std::function<int(QDialog&)>;
  static constexpr int kLeaveOpen = -1;

  void Push(const std::string& name, Action action);
  void Push(const std::string& name, int result);

  struct Shown {
    std::string name;
    QString title;
    QString text;  // the dialog's "text" property when it has one
    int result;
    QPointer<QWidget> owner;  // the window it was shown over or inside
    bool inside = false;      // drawn inside that window
    bool keyboard = true;     // it took the keyboard (its property, platform/unasked.h)
    bool waited = true;       // shown by Exec (false: by Show, without waiting)
  };
  std::vector<Shown> shown;     // every Exec, in order (result filled on return)
  std::vector<QString> messages;  // ShowMessage texts
  std::vector<QString> errors;    // ShowError texts
  std::vector<QPointer<QWidget>> message_owners;  // the window of each message box
  std::vector<QPointer<QWidget>> error_owners;    // and of each error box
  std::deque<QString> open_files;  // answers of OpenFileName, then empty
  std::deque<QString> save_files;  // answers of SaveFileName, then empty
  std::vector<QString> open_starts;  // where each OpenFileName was to start
  int default_result = kMrCancel;

  // How many actions are still queued (for all names).
  size_t Pending() const;

  int Exec(QDialog& dialog, const std::string& name) override;
  void Show(QDialog& dialog, const std::string& name, std::function<void(int)> done = nullptr) override;
  QString OpenFileName(const QString& caption, const QString& folder, const QString& filter) override;
  QString SaveFileName(const QString& caption, const QString& folder, const QString& filter) override;
  void ShowMessage(const QString& text, QWidget* owner = nullptr) override;
  void ShowError(const QString& text, QWidget* owner = nullptr) override;

 private:
  int Run(QDialog& dialog, const std::string& name, bool wait, std::function<void(int)> done = nullptr);
  std::map<std::string, std::deque<Action>> actions_;
  // A dialog left open may outlive this script (the notice dialogs are kept
  // for the whole run): its answer then records nothing here.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The interface the client uses: QtUi unless a test installed another.
Ui& CurrentUi();
void SetCurrentUi(Ui* ui);  // nullptr restores QtUi

// Installs a ScriptedUi for the lifetime of the object.
class ScopedScriptedUi {
 public:
  ScopedScriptedUi() { SetCurrentUi(&ui_); }
  ~ScopedScriptedUi() { SetCurrentUi(nullptr); }
  ScriptedUi& operator*() { return ui_; }
  ScriptedUi* operator->() { return &ui_; }

 private:
  ScriptedUi ui_;
};

}  // namespace platform
