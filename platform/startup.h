// Start-up work that need not wait its turn: memory about to be written whole
// is mapped in one call, and work the first frame does not show is put off
// until it is out. It only saves time; nothing depends on it.
#pragma once

#include <cstddef>
#include <functional>

class QWidget;
class QWindow;

namespace platform {

// Maps the whole pages inside [begin, begin + bytes) for writing, in one call
// rather than one page fault each as they are first written. Older kernels
// refuse the advice; the pages are then faulted in as usual.
void MapPagesForWriting(void* begin, std::size_t bytes);

// The size from which the allocator maps a block apart from its heap, as the
// application sets it.
constexpr int kMappedApartFrom = 128 * 1024;

// Grows the heap by about `bytes` (at most 16 MB) and maps those pages in one
// call, before the objects of a first window are made on them (a page first
// written costs a fault of its own). Where the kernel maps huge pages on
// advice, the run is whole huge pages. It is left free inside the heap, ahead
// of its top, so the allocator does not give it back; large blocks made next
// (a window's backing store, a picture) are taken from it too, before the
// allocator would map them apart. Leaves the allocator mapping blocks apart
// from kMappedApartFrom.
void MapHeapAhead(std::size_t bytes);

// A widget window about to paint its first frame: its backing store is made
// at the window's size now and its pages mapped in one call, rather than one
// page fault each as the frame's background is filled. Qt then paints into
// the same store (it makes none while the size holds). Other windows, and a
// store that already has the window's size, are left alone.
void MapBackingStore(QWindow& window);

// Runs `then` once, queued after the first paint of `within` or of a widget
// inside it: the frame is finished and on the screen first. Nothing runs if
// `within` goes first.
void AfterFirstPaint(QWidget* within, std::function<void()> then);

}  // namespace platform
