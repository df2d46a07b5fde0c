// Where a window goes on the desktop: a stored frame that lies wholly or in
// part off the screens (a monitor removed, another resolution, a larger
// desktop scale) is pulled onto one, and shrunk where it cannot fit.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace platform {

// The frame `frame` (title bar and borders included) placed on the screens'
// available areas. A frame that lies within one of them stays as it is.
// Otherwise it goes onto the screen holding most of it (none: the one nearest
// its corner), moved in as far as it must, and shrunk to that screen's size
// where it is larger.
QRect PullOntoScreens(const QRect& frame, const QList<QRect>& screens);

// The available areas of the screens the application has now.
QList<QRect> AvailableScreenAreas();

}  // namespace platform
