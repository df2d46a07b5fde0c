#include "platform/startup.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

void MapPagesForWriting(void* begin, std::size_t bytes) {
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23;
#endif
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto at = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t first = (at + page - 1) & ~(page - 1);
  const std::uintptr_t last = (at + bytes) & ~(page - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

namespace {
// Holds the heap's run mapped ahead apart from its top.
void* heap_fence = nullptr;
// The run's start below its first huge page, taken.
void* heap_head = nullptr;

// The size of the pages the kernel maps whole on advice, or 0.
std::size_t HugePageSize() {
  std::size_t size = 0;
  if (std::FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", "r")) {
    if (std::fscanf(f, "%zu", &size) != 1) size = 0;
    std::fclose(f);
  }
  return size;
}
}  // namespace

void MapHeapAhead(std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t huge = HugePageSize();
  const bool aligning = huge > page && huge <= bytes;
  // Room for the huge pages to begin past the heap's free top (128 KB, as the
  // allocator keeps it) and on a whole huge page.
  const std::size_t span = bytes + (aligning ? huge + (256u << 10) : 0) + 2 * page;
  // For now the allocator keeps blocks this large in its heap (32 MB is the
  // most it takes).
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  // Pages above the heap's end as it is now were never written: the run takes
  // the heap's free top first, which may have been.
  const auto fresh = reinterpret_cast<std::uintptr_t>(sbrk(0));
  auto* run = static_cast<char*>(std::malloc(span));
  // A block larger than any free one comes from the heap's top, just after the
  // run; shrunk in place, it stays taken, so the run freed is not the top,
  // which the allocator would give back at once.
  void* after = run ? std::malloc(span + page) : nullptr;
  mallopt(M_MMAP_THRESHOLD, kMappedApartFrom);
  // Both must lie in the heap (the allocator maps blocks apart when it cannot
  // grow it).
  const auto* top = static_cast<const char*>(sbrk(0));
  if (!run || !after || run + span > top || static_cast<const char*>(after) > top) {
    std::free(after);
    std::free(run);
    return;
  }
  heap_fence = std::realloc(after, 16);
  const auto at = reinterpret_cast<std::uintptr_t>(run);
  const std::uintptr_t first = (at + page - 1) & ~(page - 1);
  const std::uintptr_t last = (at + span - page) & ~(page - 1);
  // At least a page in, so that the start kept has room for the allocator's notes.
  const std::uintptr_t aligned = (std::max(at + page, fresh) + huge - 1) & ~(huge - 1);
  if (aligning && last >= aligned + huge) {
    // Whole huge pages: one fault and one mapping each, where small pages cost
    // a fault each and, on a machine that shadows page tables, about as much
    // again at their first touch. The run's start below the first of them
    // stays taken (shrunk in place), so what is made next begins on it; the
    // allocator's notes of the free rest lie below it too.
    heap_head = std::realloc(run, aligned - at - 96);
    const std::size_t whole = (last - aligned) & ~(huge - 1);
    madvise(reinterpret_cast<void*>(aligned), whole, MADV_HUGEPAGE);
    MapPagesForWriting(reinterpret_cast<void*>(aligned), whole);
    return;
  }
  std::free(run);
  if (last > first) MapPagesForWriting(reinterpret_cast<void*>(first), last - first);
}

void MapBackingStore(QWindow& window) {
  QWidget* widget = QWidget::find(window.winId());
  if (!widget || !widget->isWindow()) return;
  QBackingStore* store = widget->backingStore();
  if (!store || store->size() == widget->size()) return;
  store->resize(widget->size());
  QPaintDevice* device = store->paintDevice();
  if (!device || device->devType() != QInternal::Image) return;
  const auto* image = static_cast<const QImage*>(device);
  // Read-only access: the store's picture must not be detached.
  MapPagesForWriting(const_cast<uchar*>(image->constBits()), static_cast<std::size_t>(image->sizeInBytes()));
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
