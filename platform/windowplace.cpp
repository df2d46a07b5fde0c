#include "platform/windowplace.h"

#include <QEvent>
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

namespace {

// Puts the frame where PullOntoScreens wants it: a frame larger than its
// screen gives up the difference from the inside.
QPoint FitFrame(QWidget& w, const QRect& frame) {
  const QRect fit = PullOntoScreens(frame, AvailableScreenAreas());
  if (fit.size() != frame.size()) w.resize(w.size() - (frame.size() - fit.size()));
  return fit.topLeft();
}

// The frame's size is known only once the window manager has framed the
// window: then the whole frame, title bar included, is fitted once more.
class FitWhenFramed : public QObject {
 public:
  explicit FitWhenFramed(QWidget& w) : QObject(&w), w_(w) { w.installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (done_ || (e->type() != QEvent::Move && e->type() != QEvent::Resize && e->type() != QEvent::Show))
      return false;
    if (!w_.isVisible() || w_.frameGeometry() == w_.geometry()) return false;
    done_ = true;
    w_.removeEventFilter(this);
    const QRect frame = w_.frameGeometry();
    const QPoint at = FitFrame(w_, frame);
    if (at != frame.topLeft()) w_.move(at);
    deleteLater();
    return false;
  }

 private:
  QWidget& w_;
  bool done_ = false;
};

}  // namespace

void RestoreWindowPlace(QWidget& w, const QRect& place) {
  if (place.width() <= 0 || place.height() <= 0) return;
  w.resize(place.size());
  if (!PlacesWindows()) return;
  const bool framed = w.frameGeometry() != w.geometry();
  // Not framed yet, the frame is only the inside for now.
  const QPoint at = FitFrame(w, QRect(place.topLeft(), w.frameGeometry().size()));
  if (!framed) new FitWhenFramed(w);
  // Before the native window exists, a move names the frame's corner and the
  // window manager is asked to put the frame there. Once it exists but before
  // the window manager has framed it, the frame is not known yet and a move
  // would put the inside there (the window would creep by its title bar each
  // run): the native window is then told the frame's corner itself.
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
