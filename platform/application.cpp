#include "platform/application.h"

#include <QThreadPool>
#include <exception>

#include "platform/codec.h"
#include "platform/inputmethod.h"
#include "platform/ui.h"

namespace platform {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // Qt fills long runs of spans (a tool bar's lines) in the global pool, which
  // would start a thread a core for the first paint; nothing here needs more
  // than one.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  InstallInputGuard();
}

bool Application::notify(QObject* receiver, QEvent* event) {
  return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}

bool DeliverGuarded(const std::function<bool()>& deliver) {
  try {
    return deliver();
  } catch (const std::exception& e) {
    CurrentUi().ShowError(Cp949ToUnicode(e.what()));
  } catch (...) {
    CurrentUi().ShowError(QStringLiteral("Unknown error"));
  }
  return false;
}

}  // namespace platform
