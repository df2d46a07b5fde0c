// Start-up work that need not wait its turn: heap a first window is about to
// fill is made resident in one call, and work the first frame does not show
// is put off until that frame is out. It only saves time; nothing depends on it.
#pragma once

#include <cstddef>
#include <functional>

class QWidget;

namespace platform {

// Grows the heap by `bytes` and makes those pages resident in one call, with
// the allocator's documented settings only (mallopt(3)): the heap grows by
// M_TOP_PAD at once, and free memory at its top is kept below
// M_TRIM_THRESHOLD. A first window's objects, its backing store and pictures
// then take pages already mapped instead of one page fault each. Another
// allocator ignores the settings; the pages are then faulted in as usual.
void ReserveHeap(std::size_t bytes);

// Runs `then` once, queued after the first paint of `within` or of a widget
// inside it: the frame is finished and on the screen first. Nothing runs if
// `within` goes first.
void AfterFirstPaint(QWidget* within, std::function<void()> then);

}  // namespace platform
