#include "platform/ui.h"

#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <map>
#include <memory>

#include "platform/dialogowner.h"
#include "platform/filedialogfit.h"
#include "platform/unasked.h"

namespace platform {

namespace {
std::map<const QDialog*, std::function<void()>>& BeforeHide() {
  static std::map<const QDialog*, std::function<void()>> runs;
  return runs;
}
}  // namespace

void BeforeNextHide(QDialog& dialog, std::function<void()> run) {
  if (run)
    BeforeHide()[&dialog] = std::move(run);
  else
    BeforeHide().erase(&dialog);
}

void RunBeforeHide(QDialog& dialog) {
  auto it = BeforeHide().find(&dialog);
  if (it == BeforeHide().end()) return;
  std::function<void()> run = std::move(it->second);
  BeforeHide().erase(it);
  if (run) run();
}

void ModalForm::setVisible(bool visible) {
  if (!visible && isVisible()) RunBeforeHide(*this);
  QDialog::setVisible(visible);
}

int QtUi::Exec(QDialog& dialog, const std::string&) {
  // One that came unasked must not take a key meant for another field.
  const bool unasked = LeavesKeyboard(dialog);
  OwnedShowing owned(dialog, nullptr, unasked);
  return unasked ? ExecLeavingKeyboard(dialog) : dialog.exec();
}

void QtUi::Show(QDialog& dialog, const std::string&, std::function<void(int)> done) {
  const bool unasked = LeavesKeyboard(dialog);
  // Over its owner for this showing only, as with Exec; it ends when the dialog does.
  auto owned = std::make_shared<std::unique_ptr<OwnedShowing>>(std::make_unique<OwnedShowing>(dialog, nullptr, unasked));
  if (unasked) {
    QPointer<QDialog> guard(&dialog);
    ShowLeavingKeyboard(dialog, [owned, guard, done] {
      owned->reset();
      if (done) done(guard ? guard->result() : 0);
    });
    return;
  }
  // Modal for the keyboard and the clicks as exec() makes it, without its loop.
  QPointer<QDialog> guard(&dialog);
  const bool was_modal = dialog.windowModality() != Qt::NonModal;
  if (!was_modal) dialog.setWindowModality(Qt::ApplicationModal);
  auto finish = [guard, owned, was_modal, done] {
    if (guard && !was_modal) guard->setWindowModality(Qt::NonModal);
    owned->reset();
    if (done) done(guard ? guard->result() : 0);
  };
  // Ends the showing once: at the answer, or (put off to the next round) when
  // the dialog was hidden without one; also when the dialog goes.
  struct EndWatch : QObject {
    std::function<void()> end;
    void End() {
      if (!end) return;
      auto e = std::move(end);
      end = nullptr;
      e();
      deleteLater();
    }
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Hide && !e->spontaneous() && end)
        QMetaObject::invokeMethod(this, [this] { End(); }, Qt::QueuedConnection);
      return false;
    }
  };
  auto* watch = new EndWatch;
  watch->end = finish;
  QObject::connect(&dialog, &QDialog::finished, watch, [watch] { watch->End(); });
  QObject::connect(&dialog, &QObject::destroyed, watch, [watch] { watch->End(); });
  dialog.installEventFilter(watch);
  dialog.setResult(0);
  dialog.show();
}

namespace {

// The file dialog's name field completes what is typed in a popup list; while
// that list shows it takes the keys, and the input method loses them (its
// Hangul key, and with some input methods letters too): a path typed in Korean
// came out as other text, which the dialog then did not find. The name field
// completes nothing; the list of the folder shows what is there.
QString RunFileDialog(QFileDialog& dialog) {
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) edit->setCompleter(nullptr);
  FitFileColumns(dialog);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

}  // namespace

QString QtUi::OpenFileName(const QString& caption, const QString& folder, const QString& filter) {
  QFileDialog dialog(DialogOwner(), caption, folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return RunFileDialog(dialog);
}

QString QtUi::SaveFileName(const QString& caption, const QString& folder, const QString& filter) {
  QFileDialog dialog(DialogOwner(), caption, folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  return RunFileDialog(dialog);
}

namespace {

// A box over its owner, with the button the client's own notices have.
void ShowBox(QMessageBox::Icon icon, const QString& text, QWidget* owner) {
  QMessageBox box(icon, QStringLiteral("VeyBax"), text, QMessageBox::NoButton);
  QPushButton* ok = box.addButton(QString::fromUtf8("확 인"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  OwnedShowing owned(box, owner);
  box.exec();
}

}  // namespace

void QtUi::ShowMessage(const QString& text, QWidget* owner) { ShowBox(QMessageBox::NoIcon, text, owner); }

void QtUi::ShowError(const QString& text, QWidget* owner) { ShowBox(QMessageBox::Critical, text, owner); }

void ScriptedUi::Push(const std::string& name, Action action) { actions_[name].push_back(std::move(action)); }

void ScriptedUi::Push(const std::string& name, int result) {
  Push(name, [result](QDialog&) { return result; });
}

size_t ScriptedUi::Pending() const {
  size_t n = 0;
  for (const auto& [name, q] : actions_) n += q.size();
  return n;
}

int ScriptedUi::Exec(QDialog& dialog, const std::string& name) { return Run(dialog, name, true); }

void ScriptedUi::Show(QDialog& dialog, const std::string& name, std::function<void(int)> done) {
  Run(dialog, name, false, std::move(done));
}

int ScriptedUi::Run(QDialog& dialog, const std::string& name, bool wait, std::function<void(int)> done) {
  const size_t index = shown.size();
  shown.push_back({name, dialog.windowTitle(), dialog.property("text").toString(), 0, nullptr, false,
                   !LeavesKeyboard(dialog), wait});
  QPointer<QDialog> guard(&dialog);
  // Over (or inside) its window for this showing only, as the real one is.
  auto owned = std::make_unique<OwnedShowing>(dialog);
  shown[index].owner = owned->Owner();
  shown[index].inside = dialog.parentWidget() && !dialog.isWindow();
  dialog.setResult(0);
  dialog.show();
  int result = default_result;
  auto it = actions_.find(name);
  if (it != actions_.end() && !it->second.empty()) {
    Action action = std::move(it->second.front());
    it->second.pop_front();
    result = action(dialog);
  }
  if (!wait && result == kLeaveOpen && guard && dialog.isVisible()) {
    // Up until the test closes it; its showing ends with it.
    auto* kept = owned.release();
    auto once = std::make_shared<std::function<void()>>([kept] { delete kept; });
    auto run = [once] {
      if (*once) {
        auto f = std::move(*once);
        *once = nullptr;
        f();
      }
    };
    // `done` once: at the answer, or with 0 when the dialog goes unanswered, as the real one's.
    auto doneOnce = std::make_shared<std::function<void(int)>>(std::move(done));
    auto finish = [doneOnce](int r) {
      if (!*doneOnce) return;
      auto d = std::move(*doneOnce);
      *doneOnce = nullptr;
      d(r);
    };
    auto* watch = new QObject(&dialog);
    QObject::connect(&dialog, &QDialog::finished, watch,
                     [this, alive = std::weak_ptr<int>(alive_), index, guard, run, finish, watch] {
      const int r = guard ? guard->result() : 0;
      if (!alive.expired() && index < shown.size()) shown[index].result = r;
      run();
      watch->deleteLater();
      finish(r);
    });
    QObject::connect(&dialog, &QObject::destroyed, [run, finish] {
      run();
      finish(0);
    });
    return kLeaveOpen;
  }
  if (guard && dialog.isVisible()) {
    dialog.done(result);
  } else if (guard) {
    result = dialog.result();
  }
  owned.reset();
  shown[index].result = result;
  if (done) done(result);
  return result;
}

QString ScriptedUi::OpenFileName(const QString&, const QString& folder, const QString&) {
  open_starts.push_back(folder);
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

void ScriptedUi::ShowMessage(const QString& text, QWidget* owner) {
  messages.push_back(text);
  message_owners.push_back(owner ? owner->window() : DialogOwner());
}

void ScriptedUi::ShowError(const QString& text, QWidget* owner) {
  errors.push_back(text);
  error_owners.push_back(owner ? owner->window() : DialogOwner());
}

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
