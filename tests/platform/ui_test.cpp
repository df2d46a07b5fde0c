#include "platform/ui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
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
