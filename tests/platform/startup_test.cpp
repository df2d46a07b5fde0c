#include "platform/startup.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "tests/platform/pages.h"
#include "tests/platform/until.h"

namespace platform {
namespace {

// The store is made at the window's size and mapped before the first frame;
// Qt then paints that frame into the same store.
TEST(StartupBackingStore, TheFirstFrameIsPaintedIntoTheMappedStore) {
  QWidget w;
  w.setAutoFillBackground(true);
  QPalette pal = w.palette();
  pal.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
  w.setPalette(pal);
  w.resize(640, 480);
  w.winId();
  ASSERT_NE(w.windowHandle(), nullptr);
  MapBackingStore(*w.windowHandle());
  ASSERT_NE(w.backingStore(), nullptr);
  EXPECT_EQ(w.backingStore()->size(), w.size());
  const auto* image = dynamic_cast<const QImage*>(w.backingStore()->paintDevice());
  ASSERT_NE(image, nullptr);
  const uchar* bits = image->constBits();
  if (KernelMapsOnAdvice()) {
    EXPECT_EQ(ResidentShare(bits, std::size_t(image->sizeInBytes())), 1.0);
  }

  w.show();
  ASSERT_TRUE(Until([&] { return image->pixel(320, 240) == qRgb(0x12, 0x34, 0x56); }));
  EXPECT_EQ(static_cast<const QImage*>(w.backingStore()->paintDevice())->constBits(), bits);
  // A store that already has the window's size is left as it is.
  MapBackingStore(*w.windowHandle());
  EXPECT_EQ(static_cast<const QImage*>(w.backingStore()->paintDevice())->constBits(), bits);
}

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
