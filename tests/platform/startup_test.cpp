#include "platform/startup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <memory>

#include "tests/platform/until.h"

namespace platform {
namespace {

// Put off until the frame is out: a paint anywhere inside counts (here only a
// child paints, the parent's own background is covered), the work runs once,
// after that paint; and not at all for a widget that is gone first.
TEST(StartupFirstPaint, RunsOnceAfterTheFirstPaintInside) {
  QWidget w;
  w.resize(200, 100);
  auto* child = new QWidget(&w);
  child->setAutoFillBackground(true);
  child->setAttribute(Qt::WA_OpaquePaintEvent);
  child->setGeometry(0, 0, 200, 100);
  int runs = 0;
  bool paintedFirst = false;
  struct Seen : QObject {
    bool* painted;
    explicit Seen(bool* p) : painted(p) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) *painted = true;
      return false;
    }
  } seen(&paintedFirst);
  child->installEventFilter(&seen);
  AfterFirstPaint(&w, [&] {
    EXPECT_TRUE(paintedFirst);
    ++runs;
  });
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(runs, 0);
  w.show();
  ASSERT_TRUE(Until([&] { return runs > 0; }));
  w.repaint();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(runs, 1);

  bool ran = false;
  auto gone = std::make_unique<QWidget>();
  AfterFirstPaint(gone.get(), [&] { ran = true; });
  gone.reset();
  QWidget other;
  other.show();
  other.repaint();
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace platform
