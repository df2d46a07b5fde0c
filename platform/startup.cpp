#include "platform/startup.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <sys/mman.h>
#include <thread>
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
std::thread& FontConfigThread() {
  static std::thread thread;
  return thread;
}
}  // namespace

void StartFontConfig() {
  std::thread& t = FontConfigThread();
  if (t.joinable()) return;
  // Fontconfig keeps one configuration per process; a second reader racing
  // this one would read its own and drop it, which is only time lost.
  t = std::thread([] {
    FcInit();
    // The parse's scratch memory, freed by now, lies mostly in this thread's
    // own heap, which nothing else would reuse (about 150 KB held to the end
    // of the run): given back, with the free pages of the other heaps.
    malloc_trim(0);
  });
}

void FinishFontConfig() {
  std::thread& t = FontConfigThread();
  if (t.joinable()) t.join();
}

}  // namespace platform
