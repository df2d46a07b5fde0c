#include "platform/ui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QScreen>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/application.h"

namespace {

TEST(ScriptedUi, AnswersDialogsByNameInOrderAndCancelsTheRest) {
  platform::ScopedScriptedUi ui;
  platform::ModalForm a, b;
  a.setWindowTitle("A");
  bool seen_visible = false;
  ui->Push("A", platform::kMrOk);
  ui->Push("A", [&](QDialog& d) {
    seen_visible = d.isVisible();
    return 7;
  });
  EXPECT_EQ(platform::CurrentUi().Exec(a, "A"), platform::kMrOk);
  EXPECT_FALSE(a.isVisible());
  EXPECT_EQ(platform::CurrentUi().Exec(a, "A"), 7);
  EXPECT_TRUE(seen_visible);
  EXPECT_EQ(platform::CurrentUi().Exec(b, "B"), platform::kMrCancel);
  ASSERT_EQ(ui->shown.size(), 3u);
  EXPECT_EQ(ui->shown[0].title, "A");
  EXPECT_EQ(ui->shown[1].result, 7);
  EXPECT_EQ(ui->shown[2].name, "B");
  EXPECT_EQ(ui->Pending(), 0u);
}

TEST(ScriptedUi, ADialogThatClosesItselfGivesItsOwnResult) {
  platform::ScopedScriptedUi ui;
  platform::ModalForm form;
  auto* ok = new QPushButton("OK", &form);
  QObject::connect(ok, &QPushButton::clicked, &form, [&] { form.done(platform::kMrOk); });
  ui->Push("Form", [&](QDialog&) {
    ok->click();
    return platform::kMrCancel;
  });
  EXPECT_EQ(platform::CurrentUi().Exec(form, "Form"), platform::kMrOk);
  // The close box (reject) gives the cancel result, as the forms expect.
  ui->Push("Form", [&](QDialog& d) {
    d.reject();
    return 99;
  });
  EXPECT_EQ(platform::CurrentUi().Exec(form, "Form"), platform::kMrCancel);
}

TEST(ScriptedUi, FileDialogsTakeQueuedAnswersThenCancel) {
  platform::ScopedScriptedUi ui;
  ui->open_files.push_back("/tmp/a.bax");
  EXPECT_EQ(platform::CurrentUi().OpenFileName("open", "/tmp", "*.bax"), "/tmp/a.bax");
  EXPECT_TRUE(platform::CurrentUi().OpenFileName("open", "/tmp", "*.bax").isEmpty());
  EXPECT_TRUE(platform::CurrentUi().SaveFileName("save", "/tmp", "*.bax").isEmpty());
}

// The record dialogs: a full path typed into the name field opens that file,
// from another folder, in a Korean folder, without the extension the filter
// shows; the field pops no completion list up, which would take the input
// method's keys while the user types.
TEST(QtUiFileDialog, ATypedPathOpensAndNothingPopsUp) {
  QTemporaryDir dir;
  const QString start = dir.filePath("start");
  QDir().mkpath(start);
  QDir().mkpath(dir.filePath(QString::fromUtf8("기보 폴더")));
  const QString files[] = {dir.filePath(QString::fromUtf8("기보 폴더/한판.bax")),
                           dir.filePath(QString::fromUtf8("기보 폴더/대국")), start + "/same.bax"};
  for (const QString& f : files) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  platform::QtUi ui;
  for (const QString& wanted : files) {
    SCOPED_TRACE(wanted.toStdString());
    bool typed = false, popup = true;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      if (!edit) edit = dialog->findChild<QLineEdit*>();
      ASSERT_NE(edit, nullptr);
      for (QChar c : wanted) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &key);
        QCoreApplication::processEvents();
      }
      popup = QApplication::activePopupWidget() != nullptr || edit->completer() != nullptr;
      typed = edit->text() == wanted;
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
      QCoreApplication::sendEvent(edit, &enter);
      if (dialog->isVisible()) dialog->reject();
    });
    EXPECT_EQ(ui.OpenFileName(QString::fromUtf8("기보 보기"), start, QString::fromUtf8("Bax 기보 파일 (*.bax)")),
              wanted);
    EXPECT_TRUE(typed);
    EXPECT_FALSE(popup);
  }
}

// Long record names show whole in the record dialog's list, and so do the
// other columns: each as wide as what it shows, the dialog wider as it needs.
TEST(QtUiFileDialog, TheListShowsItsColumnsWhole) {
  QTemporaryDir dir;
  for (const char* name : {"20261217baxpl22DLL.bax", "20261219longplayername_vs_another01.bax",
                           "한판기보_흑돌님_백돌님_20261217.bax"}) {
    QFile file(dir.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("OO01\\#black\\#white\\#\n");
  }
  platform::QtUi ui;
  bool checked = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    QTreeView* view = nullptr;
    for (QTreeView* v : dialog->findChildren<QTreeView*>())
      if (v->isVisible()) view = v;
    if (!view) {
      // Shown as icons: the details view is the one with columns.
      dialog->setViewMode(QFileDialog::Detail);
      return;
    }
    if (!view->model() || view->model()->rowCount(view->rootIndex()) < 3) return;
    QCoreApplication::processEvents();
    checked = true;
    for (int c = 0; c < view->model()->columnCount(view->rootIndex()); ++c) {
      if (view->isColumnHidden(c)) continue;
      EXPECT_GE(view->columnWidth(c), static_cast<QAbstractItemView*>(view)->sizeHintForColumn(c)) << c;
    }
    const int screen = dialog->screen()->availableGeometry().width();
    EXPECT_TRUE(view->header()->length() <= view->viewport()->width() || dialog->frameGeometry().width() >= screen)
        << view->header()->length() << " of columns in " << view->viewport()->width();
    poll.stop();
    dialog->reject();
  });
  poll.start(10);
  EXPECT_TRUE(ui.OpenFileName(QString::fromUtf8("기보 보기"), dir.path(), QString::fromUtf8("Bax 기보 파일 (*.bax)")).isEmpty());
  EXPECT_TRUE(checked);
}

TEST(ErrorBox, AnErrorLeavingAHandlerIsShownAndTheProgramGoesOn) {
  platform::ScopedScriptedUi ui;
  EXPECT_FALSE(platform::DeliverGuarded([]() -> bool { throw std::runtime_error("Failed to set data for 'fpwidth'"); }));
  EXPECT_FALSE(platform::DeliverGuarded([]() -> bool { throw 42; }));
  EXPECT_TRUE(platform::DeliverGuarded([] { return true; }));
  ASSERT_EQ(ui->errors.size(), 2u);
  EXPECT_EQ(ui->errors[0], "Failed to set data for 'fpwidth'");
  // What carries no text of its own is told in Korean, as every other box.
  EXPECT_EQ(ui->errors[1], QString::fromUtf8("알 수 없는 오류가 발생했습니다."));
  // Texts are CP949: a Korean message reaches the box intact.
  platform::DeliverGuarded([]() -> bool { throw std::runtime_error("\xBF\xC0\xB7\xF9"); });  // 오류
  EXPECT_EQ(ui->errors.back(), QString::fromUtf8("오류"));
}

}  // namespace
