// The dock host's focus when windows float out of it: the host must keep no
// pointer to a widget of a window that left it, or the window's end leaves the
// host a dangling focus widget that its next activation reads.
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

#include "lobby/windows/tabdockhost.h"

namespace bax {
namespace {

struct Floating {
  std::unique_ptr<QWidget> w = std::make_unique<QWidget>();
  QLineEdit* edit = new QLineEdit(w.get());
  QToolButton* button = nullptr;
  Floating() {
    w->setAttribute(Qt::WA_DontShowOnScreen);
    auto* bar = new QToolBar(w.get());
    button = qobject_cast<QToolButton*>(bar->widgetForAction(bar->addAction("x")));
    w->show();
  }
};

// The focus held inside a docked window, for each of the two windows, and for
// a button of a tool bar (the main window's case): after floating out, the
// host holds none of it, the window keeps its own focus widget, and the
// window's end leaves the host able to take an activation.
TEST(DockFocusTest, AWindowFloatingOutTakesItsFocusWithIt) {
  for (int which : {0, 1}) {
    for (bool onButton : {false, true}) {
      SCOPED_TRACE(std::to_string(which) + (onButton ? " button" : " edit"));
      auto host = std::make_unique<TTabDockHost>();
      host->setAttribute(Qt::WA_DontShowOnScreen);
      Floating main, game;
      ASSERT_NE(main.button, nullptr);
      host->Dock(main.w.get());
      host->Dock(game.w.get(), true);
      host->show();
      Floating& f = which == 0 ? main : game;
      QWidget* focused = onButton ? static_cast<QWidget*>(f.button) : f.edit;
      host->PageControl->setCurrentIndex(which);
      focused->setFocus();
      ASSERT_EQ(host->focusWidget(), focused);

      host->UndockAll();
      QWidget* left = host->focusWidget();
      EXPECT_TRUE(left == nullptr || host->isAncestorOf(left));
      EXPECT_EQ(f.w->focusWidget(), focused);

      f.w.reset();
      QApplication::setActiveWindow(host.get());
      EXPECT_EQ(host->focusWidget(), nullptr);
      QApplication::setActiveWindow(nullptr);
    }
  }
}

}  // namespace
}  // namespace bax
