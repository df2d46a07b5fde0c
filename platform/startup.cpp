#include "platform/startup.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <cstdint>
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

}  // namespace platform
