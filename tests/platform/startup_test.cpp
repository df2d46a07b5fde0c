#include "platform/startup.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <utility>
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

// The heap as the process's own map shows it: its mappings, and the huge
// pages in them (kB).
struct HeapMap {
  std::vector<std::pair<unsigned long, unsigned long>> ranges;
  std::size_t hugeKb = 0;

  HeapMap() {
    std::FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return;
    char line[512];
    bool heap = false;
    unsigned long from = 0, to = 0;
    std::size_t kb = 0;
    while (std::fgets(line, sizeof line, f)) {
      if (std::sscanf(line, "%lx-%lx ", &from, &to) == 2) {
        heap = std::strstr(line, "[heap]") != nullptr;
        if (heap) ranges.emplace_back(from, to);
      }
      if (heap && std::sscanf(line, "AnonHugePages: %zu kB", &kb) == 1) hugeKb += kb;
    }
    std::fclose(f);
  }
  bool Holds(const void* at) const {
    const auto where = reinterpret_cast<unsigned long>(at);
    return std::any_of(ranges.begin(), ranges.end(), [&](const auto& r) { return where >= r.first && where < r.second; });
  }
};

// A counter of the kernel's, or -1.
long VmStat(const char* name) {
  std::FILE* f = std::fopen("/proc/vmstat", "r");
  if (!f) return -1;
  char key[128];
  long value = -1, v = 0;
  while (std::fscanf(f, "%127s %ld", key, &v) == 2)
    if (std::strcmp(key, name) == 0) value = v;
  std::fclose(f);
  return value;
}

// A window's backing store made after the run is taken from it, not mapped
// apart, and is resident before its first write; where the kernel gives huge
// pages on advice the run is made of them.
TEST(StartupHeapAhead, ALargeBlockMadeNextIsTakenFromTheRun) {
  if (!KernelMapsOnAdvice()) GTEST_SKIP() << "this kernel maps pages only as they are touched";
  if (mallinfo2().fordblks > (512 << 10)) GTEST_SKIP() << "the heap holds free blocks already; run alone";
  const long fallbacks = VmStat("thp_fault_fallback");
  const std::size_t hugeBefore = HeapMap().hugeKb;
  MapHeapAhead(6 << 20);
  const std::size_t store = 800 * 600 * 4, apart = mallinfo2().hblkhd;
  auto* p = static_cast<char*>(std::malloc(store));
  ASSERT_NE(p, nullptr);
  const HeapMap heap;
  EXPECT_TRUE(heap.Holds(p) && heap.Holds(p + store - 1));
  EXPECT_EQ(mallinfo2().hblkhd, apart);  // not mapped apart
  EXPECT_EQ(ResidentShare(p, store), 1.0);
  std::FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
  char mode[128] = "";
  if (f) {
    if (!std::fgets(mode, sizeof mode, f)) mode[0] = 0;
    std::fclose(f);
  }
  // The kernel may find no huge page free (it then maps small ones).
  if (std::strstr(mode, "[never]") || !std::strchr(mode, '[') || VmStat("thp_fault_fallback") != fallbacks) {
    std::free(p);
    GTEST_SKIP() << "no huge pages given here";
  }
  EXPECT_GE(heap.hugeKb, hugeBefore + (6u << 10));
  std::free(p);
}

}  // namespace
}  // namespace platform
