#include "platform/application.h"

#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <exception>
#include <malloc.h>

#include "platform/codec.h"
#include "platform/fontfallbacks.h"
#include "platform/inputmethod.h"
#include "platform/paintstyle.h"
#include "platform/ui.h"

namespace platform {

void UseWholeScaleFactors() {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

namespace {
int& BeforeApplication(int& argc) {
  UseWholeScaleFactors();
  PreferOwnFontFallbacks();
  return argc;
}
}  // namespace

Application::Application(int& argc, char** argv) : QApplication(BeforeApplication(argc), argv) {
  // Pictures that come and go (a list's image between its changes, a dialog's)
  // are given back whole when freed: left to itself the allocator raises its
  // threshold to the largest block freed and keeps the next ones in its heap.
  // (Setting the threshold turns that off; mallopt(3).)
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // Qt fills long runs of spans (a tool bar's lines) in the global pool, which
  // would start a thread a core for the first paint; nothing here needs more
  // than one, and the scroll bars, the tall ones of this program's windows,
  // are drawn so that they need none.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  setStyle(new TiledScrollBarStyle);
  InstallInputGuard();
}

bool Application::notify(QObject* receiver, QEvent* event) {
  // The error box belongs over the window whose event failed.
  return DeliverGuarded([&] { return QApplication::notify(receiver, event); }, receiver);
}

bool DeliverGuarded(const std::function<bool()>& deliver, QObject* about) {
  // The handler may have freed the receiver before it threw.
  QPointer<QObject> guard = about;
  auto owner = [&]() -> QWidget* {
    return guard && guard->isWidgetType() ? static_cast<QWidget*>(guard.data())->window() : nullptr;
  };
  try {
    return deliver();
  } catch (const std::exception& e) {
    CurrentUi().ShowError(Cp949ToUnicode(e.what()), owner());
  } catch (...) {
    // Something not thrown as an error of ours has no text to show: the box
    // says so in the program's language.
    CurrentUi().ShowError(QString::fromUtf8("알 수 없는 오류가 발생했습니다."), owner());
  }
  return false;
}

}  // namespace platform
