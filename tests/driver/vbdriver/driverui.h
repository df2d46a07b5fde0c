// The driver's answers to modal dialogs. A command queues them: answers for a
// named form first (the login command's), then answers for whatever modal
// dialog comes next. A dialog with no answer waiting closes as its close box
// would (cancel); a timed notice closes at once.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui.h"

namespace vbdriver {

class DriverUi : public platform::Ui {
 public:
  using Action = std::function<int(QDialog&)>;

  // An answer for the next dialog of this form name.
  void PushFor(const std::string& name, Action action);
  void DropFor(const std::string& name);
  // An answer for the next modal dialog, whatever it is: "yes" presses its OK
  // (accept) button, "no" its cancel (refuse) button, "text" puts the text into
  // its first input field and presses OK, "with" sets named fields first and
  // presses OK; a file dialog takes the text as the chosen file ("no":
  // cancelled); "hold" leaves the dialog open, its nested loop running, until
  // the test answers it (the Hold hook runs that loop).
  struct Answer {
    enum Kind { Yes, No, Text, With, Hold } kind = Yes;
    QString text;
    std::vector<std::pair<QString, QString>> fields;  // With: object name, value
  };
  void PushNext(Answer a) { next_.push_back(std::move(a)); }
  size_t PendingAnswers() const { return next_.size(); }
  // Keeps a held dialog open while the user would leave it there; the result
  // it ended with.
  std::function<int(QDialog& dialog, const std::string& name)> Hold;
  // The names of the dialogs held open now, the newest last.
  std::vector<std::string> held;

  struct Shown {
    std::string name;
    QString title;
    QString text;
    int result = 0;
    bool keyboard = true;  // it took the keyboard (the dialog's own choice, platform/unasked.h)
  };
  // The dialogs shown, oldest first (the last 50); errors and messages alike.
  std::deque<Shown> shown;
  int shown_total = 0;
  std::deque<QString> errors;
  std::deque<QString> messages;
  // How many dialogs of the name were shown.
  int Count(const std::string& name) const;

  int Exec(QDialog& dialog, const std::string& name) override;
  // As Exec: the script answers a notice at once (or holds it) as it would a dialog.
  void Show(QDialog& dialog, const std::string& name, std::function<void(int)> done = nullptr) override;
  QString OpenFileName(const QString& caption, const QString& folder, const QString& filter) override;
  QString SaveFileName(const QString& caption, const QString& folder, const QString& filter) override;
  void ShowMessage(const QString& text, QWidget* owner = nullptr) override;
  void ShowError(const QString& text, QWidget* owner = nullptr) override;

 private:
  QString FileAnswer();
  void Record(Shown s);
  std::map<std::string, std::deque<Action>> named_;
  std::map<std::string, int> counts_;
  std::deque<Answer> next_;
};

// Presses the dialog's button of this object name when it is there and
// enabled; otherwise ends the dialog with `result`. Gives the result the
// dialog ended with, or the cancel result when it stayed open.
int Press(QDialog& dialog, const char* button, int result);
// The same with the first of the dialog's usual OK or cancel buttons.
int PressOk(QDialog& dialog);
int PressCancel(QDialog& dialog);
// Sets the dialog's child of that object name to the value: a line edit its
// text, a combo box its item (by number or text), a spin box its value, a check
// or radio button checked (1, on, true) or not. False when there is none.
bool SetField(QDialog& dialog, const QString& name, const QString& value);
// Puts the text into the named line edit of the dialog (the first one when
// `edit` is empty); false when there is none.
bool FillEdit(QDialog& dialog, const char* edit, const QString& text);

}  // namespace vbdriver
