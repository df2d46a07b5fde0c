// Qt's own texts in Korean: the record dialogs ("기보 보기", "기보 복기") are
// Qt's file dialog, with its captions, column headings and "file not found"
// box, and every text field has Qt's menu. Loaded whatever the locale says.
#include "platform/qttexts.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTreeView>
#include <gtest/gtest.h>

#include <memory>

namespace {

bool HasHangul(const QString& s) {
  for (QChar c : s)
    if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) return true;
  return false;
}

class QtTextsTest : public ::testing::Test {
 protected:
  // An English default locale, as under LANG=C or en_US: the texts are Korean all the same.
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(QtTextsTest, TheFileDialogSpeaksKorean) {
  platform::QtKoreanTexts texts;
  ASSERT_TRUE(texts.Loaded()) << "qtbase_ko.qm (qt6-translations-l10n)";
  EXPECT_TRUE(texts.File().endsWith("qtbase_ko.qm")) << texts.File().toStdString();
  QFileDialog dialog(nullptr, QString::fromUtf8("기보 보기"), QDir::tempPath(), QString::fromUtf8("Bax 기보 파일 (*.bax)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
    auto* label = dialog.findChild<QLabel*>(name);
    ASSERT_NE(label, nullptr) << name;
    EXPECT_TRUE(HasHangul(label->text())) << name << ": " << label->text().toStdString();
  }
  auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
  ASSERT_NE(buttons, nullptr);
  for (QAbstractButton* b : buttons->buttons()) EXPECT_TRUE(HasHangul(b->text())) << b->text().toStdString();
  auto* tree = dialog.findChild<QTreeView*>("treeView");
  ASSERT_NE(tree, nullptr);
  QAbstractItemModel* model = tree->model();
  ASSERT_GE(model->columnCount(), 4);
  for (int c = 0; c < 4; ++c) {
    const QString heading = model->headerData(c, Qt::Horizontal).toString();
    EXPECT_TRUE(HasHangul(heading)) << c << ": " << heading.toStdString();
  }
  // The box for a name that is not there.
  const QString notFound = QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.");
  EXPECT_TRUE(HasHangul(notFound)) << notFound.toStdString();
}

TEST_F(QtTextsTest, TheTextFieldsMenuSpeaksKorean) {
  platform::QtKoreanTexts texts;
  ASSERT_TRUE(texts.Loaded());
  QLineEdit edit;
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  int items = 0;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    EXPECT_TRUE(HasHangul(a->text())) << a->text().toStdString();
    ++items;
  }
  EXPECT_GE(items, 6);  // undo, redo, cut, copy, paste, delete, select all
}

// Gone again, Qt's texts are its own: the programs hold the texts for their run.
TEST_F(QtTextsTest, TheTextsLastAsLongAsTheirHolder) {
  { platform::QtKoreanTexts texts; }
  QLineEdit edit;
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  EXPECT_FALSE(HasHangul(menu->actions().front()->text()));
}

}  // namespace
