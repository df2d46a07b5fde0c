// Running the event loop in tests over real sockets.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <functional>

namespace platform {

// Runs the event loop until cond() holds; the bound only ends a broken test.
inline bool Until(const std::function<bool()>& cond, int ms = 5000) {
  bool expired = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&expired] { expired = true; });
  guard.start(ms);
  while (!cond() && !expired) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  return cond();
}

}  // namespace platform
