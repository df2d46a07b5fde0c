#include "tests/driver/vbdriver/driverui.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>

namespace vbdriver {

namespace {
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
  shown.push_back(std::move(s));
  while (shown.size() > kKeepShown) shown.pop_front();
}

int Press(QDialog& dialog, const char* button, int result) {
  QPointer<QDialog> guard(&dialog);
  auto* b = dialog.findChild<QAbstractButton*>(button);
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

bool FillEdit(QDialog& dialog, const char* edit, const QString& text) {
  QLineEdit* e = nullptr;
  if (edit && *edit) {
    e = dialog.findChild<QLineEdit*>(edit);
  } else {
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
  Shown s{name, dialog.windowTitle(), dialog.property("text").toString(), 0};
  QPointer<QDialog> guard(&dialog);
  dialog.setResult(0);
  dialog.show();
  int result = platform::kMrCancel;
  auto it = named_.find(name);
  if (it != named_.end() && !it->second.empty()) {
    Action action = std::move(it->second.front());
    it->second.pop_front();
    result = action(dialog);
  } else if (!next_.empty()) {
    Answer a = std::move(next_.front());
    next_.pop_front();
    if (a.kind == Answer::Text) FillEdit(dialog, nullptr, a.text);
    if (a.kind == Answer::No)
      result = Press(dialog, "CancelBtn", platform::kMrCancel);
    else
      result = Press(dialog, "OkButton", platform::kMrOk);
  }
  if (guard && dialog.isVisible()) dialog.done(result);
  s.result = result;
  Record(std::move(s));
  return result;
}

QString DriverUi::FileAnswer() {
  if (next_.empty()) return {};
  Answer a = std::move(next_.front());
  next_.pop_front();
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

void DriverUi::ShowMessage(const QString& text) {
  messages.push_back(text);
  Record({"Message", QString(), text, platform::kMrOk});
}

void DriverUi::ShowError(const QString& text) {
  errors.push_back(text);
  Record({"Error", QString(), text, platform::kMrOk});
}

}  // namespace vbdriver
