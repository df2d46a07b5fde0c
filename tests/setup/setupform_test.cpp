// The installer's window: its keys and its look.
#include <QApplication>
#include <QKeyEvent>

#include "platform/ui.h"
#include "setup_fixture.h"

namespace setup_test {
namespace {

using bax::setup::TSetUpForm;

void PressEnter(QWidget* w, int key = Qt::Key_Return) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, "\r");
  QApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, "\r");
  QApplication::sendEvent(w, &up);
}

TEST_F(SetupFixture, EnterInTheEditDoesNothingEnterElsewhereInstalls) {
  platform::ScopedScriptedUi ui;
  TSetUpForm form(Places());
  form.show();
  EXPECT_EQ(form.focusWidget(), form.OkBtn) << "the window opens with the install button focused";
  EXPECT_EQ(form.edDirPath->text(), home_ + "/VeyBax");

  form.edDirPath->setFocus();
  for (int key : {Qt::Key_Return, Qt::Key_Enter}) PressEnter(form.edDirPath, key);
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(QFileInfo::exists(home_ + "/VeyBax"));

  form.OkBtn->setFocus();
  PressEnter(form.OkBtn);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), platform::kMrOk);
  EXPECT_TRUE(QFileInfo(home_ + "/VeyBax/VeyBax").isExecutable());
}

TEST_F(SetupFixture, WindowLayout) {
  TSetUpForm form(Places());
  form.show();
  EXPECT_EQ(form.size(), QSize(266, 142));
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(form.Panel1->geometry(), QRect(5, 5, 257, 132));
  EXPECT_EQ(form.edDirPath->geometry(), QRect(74, 46, 168, 20));
  EXPECT_EQ(form.OkBtn->geometry(), QRect(96, 93, 70, 25));
  EXPECT_EQ(form.CCBtn->geometry(), QRect(172, 93, 70, 25));
  EXPECT_EQ(form.Label1->text(), QString::fromUtf8("VeyBax 바둑 설치"));
  EXPECT_TRUE(form.Label1->font().bold());
  EXPECT_EQ(form.OkBtn->text(), QString::fromUtf8("설 치"));
  EXPECT_EQ(form.CCBtn->text(), QString::fromUtf8("취 소"));

  // Light yellow around, dark blue inside, as drawn.
  const QImage shot = form.grab().toImage();
  EXPECT_EQ(shot.pixelColor(2, 2), QColor(0xFF, 0xFF, 0x80));
  EXPECT_EQ(shot.pixelColor(200, 20), QColor(0x00, 0x00, 0x40));
  shot.save(QString(BAX_BIN_DIR) + "/setupform_screenshot.png");
}

}  // namespace
}  // namespace setup_test
