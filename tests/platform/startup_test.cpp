#include "platform/startup.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <vector>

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

// The heap mapped ahead stays in the heap, free and resident: what is made
// next takes its pages, already mapped, and the heap does not grow for it.
TEST(StartupHeapAhead, WhatIsMadeNextTakesPagesMappedAhead) {
  if (!KernelMapsOnAdvice()) GTEST_SKIP() << "this kernel maps pages only as they are touched";
  // Earlier tests in the same process leave free blocks, which would be taken first.
  if (mallinfo2().fordblks > (512 << 10)) GTEST_SKIP() << "the heap holds free blocks already; run alone";
  const std::size_t before = mallinfo2().arena;
  const auto* low = static_cast<const char*>(sbrk(0));
  MapHeapAhead(2 << 20);
  const auto* high = static_cast<const char*>(sbrk(0));
  const std::size_t grown = mallinfo2().arena;
  EXPECT_GE(grown, before + (2 << 20) - (128 << 10));
  EXPECT_GE(mallinfo2().fordblks, std::size_t(1900) << 10);
  // A window's objects: many small ones and some of a few kilobytes. Those
  // the run holds (free blocks left by earlier work are taken first) were
  // mapped before they were written.
  std::vector<void*> made;
  int inRun = 0, mapped = 0;
  for (int i = 0; i < 1500; ++i) {
    const std::size_t size = i % 50 == 0 ? 16 << 10 : 600;
    auto* p = static_cast<char*>(std::malloc(size));
    ASSERT_NE(p, nullptr);
    if (size > 4096 && p >= low && p + size <= high) {
      ++inRun;
      mapped += ResidentShare(p, size) == 1.0;
    }
    std::memset(p, 1, size);
    made.push_back(p);
  }
  EXPECT_EQ(mallinfo2().arena, grown);
  EXPECT_GE(inRun, 20);
  EXPECT_EQ(mapped, inRun);
  for (void* p : made) std::free(p);
}

}  // namespace
}  // namespace platform
