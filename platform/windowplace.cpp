#include "platform/windowplace.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "platform/screens.h"

namespace platform {

namespace {
QString& PretendedName() {
  static QString name;
  return name;
}
}  // namespace

QString WindowingName() {
  return PretendedName().isEmpty() ? QGuiApplication::platformName() : PretendedName();
}

void SetWindowingNameForTest(const QString& name) { PretendedName() = name; }

bool PlacesWindows() { return !WindowingName().startsWith(QLatin1String("wayland")); }

QRect WindowPlace(const QWidget& w) { return QRect(w.frameGeometry().topLeft(), w.size()); }

void RestoreWindowPlace(QWidget& w, const QRect& place) {
  if (place.width() <= 0 || place.height() <= 0) return;
  w.resize(place.size());
  if (!PlacesWindows()) return;
  const QPoint at = PullOntoScreens(QRect(place.topLeft(), w.frameGeometry().size()), AvailableScreenAreas());
  // Before the native window exists, a move names the frame's corner and the
  // window manager is asked to put the frame there. Once it exists but before
  // the window manager has framed it, the frame is not known yet and a move
  // would put the inside there (the window would creep by its title bar each
  // run): the native window is then told the frame's corner itself.
  const bool framed = w.frameGeometry() != w.geometry();
  if (!w.testAttribute(Qt::WA_WState_Created) || framed || !w.windowHandle()) {
    w.move(at);
    return;
  }
  w.move(at);
  w.windowHandle()->setFramePosition(at);
}

void StoreWindowPlace(const QWidget& w, int& left, int& top, int& width, int& height) {
  StoreWindowPlace(WindowPlace(w), left, top, width, height);
}

void StoreWindowPlace(const QRect& place, int& left, int& top, int& width, int& height) {
  if (PlacesWindows()) {
    left = place.left();
    top = place.top();
  }
  width = place.width();
  height = place.height();
}

}  // namespace platform
