// Where a top-level window is kept between runs. One rectangle serves both
// windows: the frame's top-left corner (title bar included, where the user put
// it) and the inside's size (a window manager tells the frame's size only
// after the window is up, and a window must not grow by it each run).
// A Wayland session gives a client no global position: there the place is
// neither read nor written, and the one from the last X11 run is kept.
#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace platform {

// False where the windowing system places windows itself (Wayland).
bool PlacesWindows();
// The platform name the checks above read; a test may pretend another one
// (an empty name goes back to the real one).
QString WindowingName();
void SetWindowingNameForTest(const QString& name);

// The rectangle to store for a top-level window: frame corner, inside size.
QRect WindowPlace(const QWidget& w);
// Puts a window at a stored rectangle: the size always, the corner only where
// the platform places windows, pulled onto a screen when it lies on none.
// Done before the window is first shown, the window manager sets the frame
// (not the inside) at the corner.
void RestoreWindowPlace(QWidget& w, const QRect& place);
// Stores `w`'s place into the four fields; where the platform gives no
// position the stored corner is left as it was.
void StoreWindowPlace(const QWidget& w, int& left, int& top, int& width, int& height);
// The same with a corner taken from elsewhere (the dock host holding it).
void StoreWindowPlace(const QRect& place, int& left, int& top, int& width, int& height);

}  // namespace platform
