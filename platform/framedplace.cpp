#include "platform/framedplace.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace platform {

namespace {

bool Frameless(const QWidget& w) { return w.windowFlags() & Qt::FramelessWindowHint; }
// Framed, with a frame that holds the window: a window manager's frame not
// sized yet can be told for a moment (Qt then reads it as 1 x 1).
bool Framed(const QWidget& w) {
  const QRect f = w.frameGeometry();
  return f != w.geometry() && f.contains(w.geometry());
}

QMargins FrameOf(const QWidget& w) {
  const QRect f = w.frameGeometry(), g = w.geometry();
  return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

class CentreOnceFramed : public QObject {
 public:
  CentreOnceFramed(QWidget& w, const QRect& over, const QRect& area)
      : QObject(&w), w_(&w), over_(over), area_(area) {
    w.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (!w_) return false;
    if (e->type() == QEvent::Hide) {
      deleteLater();
      return false;
    }
    if (e->type() != QEvent::Move && e->type() != QEvent::Resize && e->type() != QEvent::Show) return false;
    if (!w_->isVisible() || !Framed(*w_)) return false;
    w_->removeEventFilter(this);
    deleteLater();
    const QPoint at = CentredCorner(w_->frameGeometry().size(), over_, area_);
    if (at != w_->frameGeometry().topLeft()) MoveFrameTo(*w_, at);
    return false;
  }

 private:
  QPointer<QWidget> w_;
  QRect over_, area_;
};

}  // namespace

QPoint CentredCorner(const QSize& frame, const QRect& over, const QRect& area) {
  QPoint at = over.center() - QPoint(frame.width() / 2, frame.height() / 2);
  at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
  at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
  return at;
}

bool FixedSize(const QWidget& w) { return w.minimumSize() == w.maximumSize(); }

QMargins ExpectedFrame(const QWidget& w) {
  if (Frameless(w)) return {};
  if (Framed(w)) return FrameOf(w);
  // The frame of a window of the same kind (a dialog, one the user cannot
  // resize: such a frame has no grip) is the likeliest.
  const QWidget* like = nullptr;
  int best = -1;
  for (const QWidget* top : QApplication::topLevelWidgets()) {
    if (top == &w || !top->isVisible() || Frameless(*top) || !Framed(*top)) continue;
    const int score = 2 * (top->windowType() == w.windowType()) + (FixedSize(*top) == FixedSize(w));
    if (score > best) {
      best = score;
      like = top;
    }
  }
  return like ? FrameOf(*like) : QMargins();
}

void MoveFrameTo(QWidget& w, const QPoint& at) {
  w.move(at);
  if (w.testAttribute(Qt::WA_WState_Created) && !Framed(w) && !Frameless(w) && w.windowHandle())
    w.windowHandle()->setFramePosition(at);
}

void CentreWhenFramed(QWidget& w, const QRect& over, const QRect& area) {
  if (Frameless(w) || Framed(w)) return;
  new CentreOnceFramed(w, over, area);
}

}  // namespace platform
