#include "platform/startup.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace platform {

namespace {
class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget* within, std::function<void()> then) : QObject(within), within_(within), then_(std::move(then)) {
    // Where the paint lands is not known ahead (a part may be too small to
    // show), so every paint is looked at until one is inside.
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && then_ && o->isWidgetType() &&
        (o == within_ || within_->isAncestorOf(static_cast<QWidget*>(o)))) {
      qApp->removeEventFilter(this);
      QMetaObject::invokeMethod(
          this,
          [this] {
            const std::function<void()> then = std::move(then_);
            deleteLater();
            then();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QWidget* within_;
  std::function<void()> then_;
};
}  // namespace

void AfterFirstPaint(QWidget* within, std::function<void()> then) { new FirstPaint(within, std::move(then)); }

}  // namespace platform
