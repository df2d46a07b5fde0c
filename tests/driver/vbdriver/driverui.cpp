/*
 * Answers modal dialogs from queued scripts rather than from a user. Exec shows the dialog and
 * uses the front action queued for its name, or else the front general answer, which fills fields
 * and presses a button; then it closes whatever is still open. The free helpers find children by
 * object name and press buttons or set values. File prompts take answers from the same general
 * queue as dialogs, so answers must be pushed in the order the prompts appear. Every dialog,
 * prompt, message and error passes through Record, which counts it per name and keeps a bounded
 * history.
 */
#include "tests/driver/vbdriver/driverui.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>
#include <iterator>
#include <QPointer>

#include "platform/unasked.h"

#include "platform/dialogowner.h"

namespace vbdriver {

namespace {
// Caps only the shown history; counts_ and shown_total keep counting past it.
constexpr size_t kKeepShown = 50;
}

void DriverUi::PushFor(const std::string& name, Action action) { named_[name].push_back(std::move(action)); }

void DriverUi::DropFor(const std::string& name) { named_.erase(name); }

int DriverUi::Count(const std::string& name) const {
  auto it = counts_.find(name);
  return it == counts_.end() ? 0 : it->second;
}

void DriverUi::Record(Shown s) {
  ++shown_total;
  ++counts_[s.name];
  // Push, then trim: the 51st record drops the oldest, leaving 50.
  shown.push_back(std::move(s));
  while (shown.size() > kKeepShown) shown.pop_front();
}

int Press(QDialog& dialog, const char* button, int result) {
  // Clicking can run code that deletes the dialog; the guard then reads null and the requested
  // result is returned without touching the dialog.
  QPointer<QDialog> guard(&dialog);
  // A null or empty name skips the lookup, so the dialog ends through done(result).
  auto* b = button && *button ? dialog.findChild<QAbstractButton*>(button) : nullptr;
  if (b && b->isEnabled()) {
    b->click();
  } else {
    dialog.done(result);
  }
  if (!guard) return result;
  // A form that refused the press (a field it would not take) stays open.
  if (dialog.isVisible()) return platform::kMrCancel;
  return dialog.result();
}

namespace {
// The buttons the forms use for their two answers, in the order tried.
const char* const kOkButtons[] = {"OkButton", "OkBtn", "AcceptBtn", "OButton"};
const char* const kCancelButtons[] = {"CancelBtn", "RefuseBtn", "CButton"};

// Presses the first listed button that exists and is enabled; when none qualifies, the empty name
// makes Press end the dialog with `result` directly.
int PressFirst(QDialog& dialog, const char* const* names, size_t n, int result) {
  for (size_t i = 0; i < n; ++i) {
    auto* b = dialog.findChild<QAbstractButton*>(names[i]);
    if (b && b->isEnabled()) return Press(dialog, names[i], result);
  }
  return Press(dialog, "", result);
}
}  // namespace

int PressOk(QDialog& dialog) { return PressFirst(dialog, kOkButtons, std::size(kOkButtons), platform::kMrOk); }

int PressCancel(QDialog& dialog) {
  return PressFirst(dialog, kCancelButtons, std::size(kCancelButtons), platform::kMrCancel);
}

bool SetField(QDialog& dialog, const QString& name, const QString& value) {
  QObject* o = dialog.findChild<QObject*>(name);
  // "Part/N": the N-th spin box, in their order on the screen, inside a named
  // part (of its page on view, for a page control): spin boxes without a name.
  if (const int slash = name.indexOf('/'); !o && slash > 0) {
    bool ok = false;
    const int n = name.mid(slash + 1).toInt(&ok);
    QObject* part = dialog.findChild<QObject*>(name.left(slash));
    if (auto* pages = qobject_cast<QTabWidget*>(part)) part = pages->currentWidget();
    QList<QSpinBox*> boxes = part ? part->findChildren<QSpinBox*>() : QList<QSpinBox*>();
    // The stable sort keeps the findChildren order for boxes at the same position.
    std::stable_sort(boxes.begin(), boxes.end(), [](QSpinBox* l, QSpinBox* r) {
      return std::pair(l->y(), l->x()) < std::pair(r->y(), r->x());
    });
    if (ok && n >= 0 && n < boxes.size()) o = boxes[n];
  }
  if (!o) return false;
  bool number = false;
  const int n = value.toInt(&number);
  // Only these three spellings check a button; any other value unchecks it.
  const bool on = value == "1" || value == "on" || value == "true";
  if (auto* e = qobject_cast<QLineEdit*>(o)) {
    e->setText(value);
  } else if (auto* c = qobject_cast<QComboBox*>(o)) {
    int i = c->findText(value);
    // Text is matched first, so a combo item whose text is "3" wins over index 3.
    if (i < 0 && number) i = n;
    if (i < 0 || i >= c->count()) return false;
    c->setCurrentIndex(i);
  } else if (auto* sb = qobject_cast<QSpinBox*>(o)) {
    if (!number) return false;
    sb->setValue(n);
  } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
    // Clicking rather than setChecked lets the button's handlers run; a non-checkable button still
    // gives true.
    if (b->isCheckable() && b->isChecked() != on) b->click();
  } else {
    return false;
  }
  return true;
}

bool FillEdit(QDialog& dialog, const char* edit, const QString& text) {
  QLineEdit* e = nullptr;
  if (edit && *edit) {
    e = dialog.findChild<QLineEdit*>(edit);
  } else {
    // Without a name, takes the first enabled, writable edit in findChildren order.
    for (QLineEdit* c : dialog.findChildren<QLineEdit*>())
      if (c->isEnabled() && !c->isReadOnly()) {
        e = c;
        break;
      }
  }
  if (!e) return false;
  e->setText(text);
  return true;
}

int DriverUi::Exec(QDialog& dialog, const std::string& name) {
  Shown s{name, dialog.windowTitle(), dialog.property("text").toString(), 0, !platform::LeavesKeyboard(dialog)};
  QPointer<QDialog> guard(&dialog);
  platform::OwnedShowing owned(dialog);
  // Clears any result left from an earlier showing, since Press reads result() after a click.
  dialog.setResult(0);
  dialog.show();
  int result = platform::kMrCancel;
  auto it = named_.find(name);
  // A named action takes precedence over the general queue; an emptied deque for the name falls
  // through to it.
  if (it != named_.end() && !it->second.empty()) {
    Action action = std::move(it->second.front());
    it->second.pop_front();
    result = action(dialog);
  } else if (!next_.empty()) {
    Answer a = std::move(next_.front());
    next_.pop_front();
    if (a.kind == Answer::Hold) {
      held.push_back(name);
      // The name stays in held while the hook runs, so nested holds stack; without a hook, a held
      // dialog cancels.
      result = Hold ? Hold(dialog, name) : platform::kMrCancel;
      held.pop_back();
      if (guard && dialog.isVisible()) dialog.done(result);
      s.result = result;
      Record(std::move(s));
      return result;
    }
    if (a.kind == Answer::Text) FillEdit(dialog, nullptr, a.text);
    for (const auto& [field, value] : a.fields) SetField(dialog, field, value);
    result = a.kind == Answer::No ? PressCancel(dialog) : PressOk(dialog);
  }
  // With nothing queued, the dialog is closed as cancelled.
  if (guard && dialog.isVisible()) dialog.done(result);
  s.result = result;
  Record(std::move(s));
  return result;
}

void DriverUi::Show(QDialog& dialog, const std::string& name, std::function<void(int)> done) {
  const int result = Exec(dialog, name);
  if (done) done(result);
}

QString DriverUi::FileAnswer() {
  if (next_.empty()) return {};
  Answer a = std::move(next_.front());
  next_.pop_front();
  // A "no" answer yields an empty name, which the callers record as a cancel.
  return a.kind == Answer::No ? QString() : a.text;
}

QString DriverUi::OpenFileName(const QString& caption, const QString&, const QString&) {
  QString f = FileAnswer();
  Record({"OpenFile", caption, f, f.isEmpty() ? platform::kMrCancel : platform::kMrOk});
  return f;
}

QString DriverUi::SaveFileName(const QString& caption, const QString&, const QString&) {
  QString f = FileAnswer();
  Record({"SaveFile", caption, f, f.isEmpty() ? platform::kMrCancel : platform::kMrOk});
  return f;
}

void DriverUi::ShowMessage(const QString& text, QWidget*) {
  // Kept whole here, beyond the 50-entry cap on shown.
  messages.push_back(text);
  Record({"Message", QString(), text, platform::kMrOk});
}

void DriverUi::ShowError(const QString& text, QWidget*) {
  errors.push_back(text);
  Record({"Error", QString(), text, platform::kMrOk});
}

}  // namespace vbdriver
