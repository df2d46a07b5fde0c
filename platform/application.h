// The client's application object. An exception that leaves an event handler
// is caught where Qt delivers the event and shown in the error box (through the
// UI interface); the program goes on. Nothing throws through Qt's event loop.
#pragma once

#include <QApplication>
#include <functional>

namespace platform {

// The desktop's scale is taken to the nearest whole factor (1.5 becomes 2):
// the bitmap fonts and the board are drawn pixel for pixel, and a scale of 1.5
// with nearest pixels gives strokes of 1 and 2 pixels. Called before the
// application object is made (the application's constructor does it).
void UseWholeScaleFactors();

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Runs one delivery; an exception that leaves it goes to the error box and the
// delivery counts as not handled. Exception texts are CP949 bytes.
// The box shows over the window of `about` when it is a widget (else over the
// window the user is in).
bool DeliverGuarded(const std::function<bool()>& deliver, QObject* about = nullptr);

}  // namespace platform
