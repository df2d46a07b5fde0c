// Placing a window by its frame before the window manager has framed it: its
// title bar and borders are not known until it is on the screen, and a place
// worked out from its inside alone is off by them.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace platform {

// The frame around `w` (title bar and borders): its own once framed, else as
// around the program's other framed windows (the window manager draws them
// alike); none for a window without a frame.
QMargins ExpectedFrame(const QWidget& w);

// Once the window manager has framed `w`, its frame is centred over `over`
// again when the frame came out other than expected. Only for this showing.
void CentreWhenFramed(QWidget& w, const QRect& over, const QRect& area);

// The corner of a frame of `frame`'s size centred over `over`, kept inside `area`.
QPoint CentredCorner(const QSize& frame, const QRect& over, const QRect& area);

// Puts the frame's corner at `at`, whether or not the window is framed yet.
// Before the native window exists a move names the frame's corner; once it
// exists but is not framed, a move would put the inside there.
void MoveFrameTo(QWidget& w, const QPoint& at);

}  // namespace platform
