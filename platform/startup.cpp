#include "platform/startup.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

void ReserveHeap(std::size_t bytes) {
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older kernels refuse it
#endif
  // Room for whole huge pages (2 MB on x86-64) inside the block.
  constexpr std::uintptr_t kHuge = 2 << 20;
  const std::size_t size = bytes + kHuge;
  mallopt(M_TOP_PAD, static_cast<int>(size));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * size));
  // A block this large would be mapped apart, outside the heap, for now.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(2 * size));
  void* block = std::malloc(size);
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  if (!block) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  // Where the kernel gives huge pages on advice, one fault maps 2 MB.
  const std::uintptr_t hugeFirst = (at + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t hugeLast = (at + size) & ~(kHuge - 1);
  if (hugeLast > hugeFirst) madvise(reinterpret_cast<void*>(hugeFirst), hugeLast - hugeFirst, MADV_HUGEPAGE);
  const std::uintptr_t first = (at + page - 1) & ~(page - 1);
  const std::uintptr_t last = (at + size) & ~(page - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
  // Back to the top of the heap, where it stays (below the trim threshold).
  std::free(block);
  mallopt(M_TOP_PAD, 128 * 1024);
}

namespace {
class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget* within, std::function<void()> then) : QObject(within), within_(within), then_(std::move(then)) {
    // Where the paint lands is not known ahead (a part may be too small to
    // show), so every paint is looked at until one is inside.
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && then_ && o->isWidgetType() &&
        (o == within_ || within_->isAncestorOf(static_cast<QWidget*>(o)))) {
      qApp->removeEventFilter(this);
      QMetaObject::invokeMethod(
          this,
          [this] {
            const std::function<void()> then = std::move(then_);
            deleteLater();
            then();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QWidget* within_;
  std::function<void()> then_;
};
}  // namespace

void AfterFirstPaint(QWidget* within, std::function<void()> then) { new FirstPaint(within, std::move(then)); }

}  // namespace platform
