// The installer's window: its keys and its look.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include "platform/application.h"
#include "platform/ui.h"
#include "setup_fixture.h"

namespace setup_test {
namespace {

using bax::setup::TSetUpForm;

// Sends the press and the release straight to w with the text "\r", synchronously, so the widget's
// own key handling is what gets tested.
void PressEnter(QWidget* w, int key = Qt::Key_Return) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, "\r");
  QApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, "\r");
  QApplication::sendEvent(w, &up);
}

// The window opens with the default home folder filled in. Return or Enter in the edit must
// neither close it nor install anything. Enter on the focused install button installs, hides the
// window and leaves an executable client.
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

// Checks the exact size, frame flags, geometry and captions the window is built with.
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
  // Point (2,2) lies in the 5-pixel border outside Panel1, which starts at (5,5); point (200,20)
  // lies inside the panel.
  EXPECT_EQ(shot.pixelColor(2, 2), QColor(0xFF, 0xFF, 0x80));
  EXPECT_EQ(shot.pixelColor(200, 20), QColor(0x00, 0x00, 0x40));
  // The screenshot is kept in the build folder for a look by eye.
  shot.save(QString(BAX_BIN_DIR) + "/setupform_screenshot.png");
}

// Every box of the installer opens over the installer, as its transient child
// and on top as the installer is (a box under it left the window looking
// frozen), with the button the client's notices have. The real boxes.
TEST_F(SetupFixture, EveryBoxOfTheInstallerShowsOverIt) {
  // The relative folder leads to a notice and the empty folder to an error; both come through real
  // message boxes.
  const struct {
    const char* name;
    QString folder;
    QString text;
  } cases[] = {
      {"relative path", "VeyBax", QString::fromUtf8("전체 경로")},
      {"no folder", "", "Unable to create directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSetUpForm form(Places());
    form.show();
    form.edDirPath->setText(c.folder);
    struct {
      bool seen = false, onTop = false, transient = false;
      QWidget* parent = nullptr;
      QString text, button;
    } box;
    // The zero-delay timer runs once events are next processed, while the box is open. It records
    // the box's parent, flags, text and single button, then clicks the first button so the install
    // click can return.
    QTimer::singleShot(0, [&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* b = qobject_cast<QMessageBox*>(top);
        if (!b || !b->isVisible()) continue;
        box.seen = true;
        box.parent = b->parentWidget();
        box.onTop = b->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // Transience is compared through the native window handles, since the parent widget alone
        // does not show it.
        box.transient = b->windowHandle() && b->windowHandle()->transientParent() == form.windowHandle();
        box.text = b->text();
        if (b->buttons().size() == 1) box.button = b->buttons().front()->text();
        b->buttons().front()->click();
      }
    });
    platform::DeliverGuarded(
        [&] {
          form.OkBtn->click();
          return true;
        },
        form.OkBtn);
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.parent, &form);
    EXPECT_TRUE(box.transient);
    EXPECT_TRUE(box.onTop);
    EXPECT_TRUE(box.text.contains(c.text)) << box.text.toStdString();
    EXPECT_EQ(box.button, QString::fromUtf8("확 인"));
    EXPECT_TRUE(form.isVisible()) << "the installer stays open";
  }
}

// The installer has no frame: a drag on its body moves it; on the edit or a
// button a press does what it does there and moves nothing.
TEST_F(SetupFixture, ADragOnTheBodyMovesTheInstaller) {
  platform::ScopedScriptedUi ui;
  TSetUpForm form(Places());
  form.show();
  form.move(100, 80);
  // A press on the window, its panel or its title drags; a press on the edit must leave the window
  // where it is.
  const struct {
    const char* name;
    QWidget* where;
    bool moves;
  } cases[] = {
      {"outer border", &form, true},
      {"inner panel", form.Panel1, true},
      {"title", form.Label1, true},
      {"folder edit", form.edDirPath, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QPoint start = form.pos();
    // The same delta is added to the local and the global point, so each event stays consistent
    // for the widget.
    const QPoint local(2, 2), global = c.where->mapToGlobal(local);
    auto send = [&](QEvent::Type type, QPoint delta, Qt::MouseButtons buttons) {
      QMouseEvent e(type, QPointF(local + delta), QPointF(global + delta), Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(c.where, &e);
    };
    // Press, then moves by (15,10) and (30,40) from the press point, then release at (30,40). A
    // moving window ends at start + (30,40).
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    send(QEvent::MouseMove, {15, 10}, Qt::LeftButton);
    send(QEvent::MouseMove, {30, 40}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {30, 40}, Qt::NoButton);
    EXPECT_EQ(form.pos(), c.moves ? start + QPoint(30, 40) : start);
    // Released: moving the mouse on moves nothing.
    send(QEvent::MouseMove, {60, 60}, Qt::NoButton);
    EXPECT_EQ(form.pos(), c.moves ? start + QPoint(30, 40) : start);
  }
  // None of the presses, including the one on the edit, may raise a message.
  EXPECT_TRUE(ui->messages.empty());
}

}  // namespace
}  // namespace setup_test
