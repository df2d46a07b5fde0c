#include "platform/ui.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace platform {

int QtUi::Exec(QDialog& dialog, const std::string&) { return dialog.exec(); }

QString QtUi::OpenFileName(const QString& caption, const QString& folder, const QString& filter) {
  return QFileDialog::getOpenFileName(nullptr, caption, folder, filter);
}

QString QtUi::SaveFileName(const QString& caption, const QString& folder, const QString& filter) {
  return QFileDialog::getSaveFileName(nullptr, caption, folder, filter);
}

void QtUi::ShowMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("VeyBax"), text, QMessageBox::Ok);
  box.exec();
}

void QtUi::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("VeyBax"), text, QMessageBox::Ok);
  box.exec();
}

void ScriptedUi::Push(const std::string& name, Action action) { actions_[name].push_back(std::move(action)); }

void ScriptedUi::Push(const std::string& name, int result) {
  Push(name, [result](QDialog&) { return result; });
}

size_t ScriptedUi::Pending() const {
  size_t n = 0;
  for (const auto& [name, q] : actions_) n += q.size();
  return n;
}

int ScriptedUi::Exec(QDialog& dialog, const std::string& name) {
  const size_t index = shown.size();
  shown.push_back({name, dialog.windowTitle(), dialog.property("text").toString(), 0});
  QPointer<QDialog> guard(&dialog);
  dialog.setResult(0);
  dialog.show();
  int result = default_result;
  auto it = actions_.find(name);
  if (it != actions_.end() && !it->second.empty()) {
    Action action = std::move(it->second.front());
    it->second.pop_front();
    result = action(dialog);
  }
  if (guard && dialog.isVisible()) {
    dialog.done(result);
  } else if (guard) {
    result = dialog.result();
  }
  shown[index].result = result;
  return result;
}

QString ScriptedUi::OpenFileName(const QString&, const QString&, const QString&) {
  if (open_files.empty()) return {};
  QString f = open_files.front();
  open_files.pop_front();
  return f;
}

QString ScriptedUi::SaveFileName(const QString&, const QString&, const QString&) {
  if (save_files.empty()) return {};
  QString f = save_files.front();
  save_files.pop_front();
  return f;
}

void ScriptedUi::ShowMessage(const QString& text) { messages.push_back(text); }

void ScriptedUi::ShowError(const QString& text) { errors.push_back(text); }

namespace {
Ui* g_ui = nullptr;
}

Ui& CurrentUi() {
  if (g_ui) return *g_ui;
  static QtUi real;
  return real;
}

void SetCurrentUi(Ui* ui) { g_ui = ui; }

}  // namespace platform
