// The client's application object. An exception that leaves an event handler
// is caught where Qt delivers the event and shown in the error box (through the
// UI interface); the program goes on. Nothing throws through Qt's event loop.
#pragma once

#include <QApplication>
#include <functional>

namespace platform {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Runs one delivery; an exception that leaves it goes to the error box and the
// delivery counts as not handled. Exception texts are CP949 bytes.
bool DeliverGuarded(const std::function<bool()>& deliver);

}  // namespace platform
