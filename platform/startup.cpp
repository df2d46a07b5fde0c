#include "platform/startup.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <vector>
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
}  // namespace

void MapHeapAhead(std::size_t bytes) {
  // Blocks below the allocator's mapping threshold (128 KB) come from the heap.
  constexpr std::size_t kBlock = 96 * 1024;
  std::vector<void*> blocks;
  blocks.reserve(bytes / kBlock + 1);
  for (std::size_t n = 0; n < bytes; n += kBlock)
    if (void* b = std::malloc(kBlock)) blocks.push_back(b);
  if (blocks.size() < 2) {
    for (void* b : blocks) std::free(b);
    return;
  }
  auto* first = static_cast<char*>(blocks.front());
  auto* last = static_cast<char*>(blocks.back()) + kBlock;
  if (last > first) MapPagesForWriting(first, static_cast<std::size_t>(last - first));
  // The last block, shrunk in place, stays taken: the freed run before it is
  // then not the heap's top, which the allocator would give back at once.
  heap_fence = std::realloc(blocks.back(), 16);
  blocks.pop_back();
  for (void* b : blocks) std::free(b);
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
