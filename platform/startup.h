// Start-up work that need not wait its turn: memory about to be written whole
// is mapped in one call, and the font configuration is read while the
// application object is made. Both only save time; nothing depends on them.
#pragma once

#include <cstddef>

class QWindow;

namespace platform {

// Maps the whole pages inside [begin, begin + bytes) for writing, in one call
// rather than one page fault each as they are first written. Older kernels
// refuse the advice; the pages are then faulted in as usual.
void MapPagesForWriting(void* begin, std::size_t bytes);

// A widget window about to paint its first frame: its backing store is made
// at the window's size now and its pages mapped in one call, rather than one
// page fault each as the frame's background is filled. Qt then paints into
// the same store (it makes none while the size holds). Other windows, and a
// store that already has the window's size, are left alone.
void MapBackingStore(QWindow& window);

// Reads the desktop's font configuration on a thread of its own (its files,
// about 50 of them, take some milliseconds to parse). FinishFontConfig waits
// for it. Qt's first use of a font reads the configuration itself if it is
// not read by then: call FinishFontConfig before anything measures or draws
// text, so the work is not done twice.
void StartFontConfig();
void FinishFontConfig();

}  // namespace platform
