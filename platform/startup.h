// Work the first frame does not show is put off until that frame is out.
#pragma once

#include <functional>

class QWidget;

namespace platform {

// Runs `then` once, queued after the first paint of `within` or of a widget
// inside it: the frame is finished and on the screen first. Nothing runs if
// `within` goes first.
void AfterFirstPaint(QWidget* within, std::function<void()> then);

}  // namespace platform
