// Where a window goes on the desktop: a stored frame position that lies on no
// screen (a monitor removed, another resolution) is pulled onto the nearest.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace platform {

// The top-left corner for a window frame `frame`, given the screens' available
// areas. A frame whose corner lies on one of them stays where it is; otherwise
// it moves onto the screen nearest that corner, as far in as it fits.
QPoint PullOntoScreens(const QRect& frame, const QList<QRect>& screens);

// The available areas of the screens the application has now.
QList<QRect> AvailableScreenAreas();

}  // namespace platform
