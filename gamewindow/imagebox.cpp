/*
 * Shows the owner's image. Each paint first runs BeforePaint and then copies the image at the
 * origin, and each resize is passed to the owner through OnResize.
 */
#include "gamewindow/imagebox.h"

#include <QPainter>
#include <QResizeEvent>

namespace bax {

TImageBox::TImageBox(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TImageBox::paintEvent(QPaintEvent*) {
  if (BeforePaint) BeforePaint();
  QPainter p(this);
  p.drawImage(0, 0, Image());
}

void TImageBox::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (OnResize) OnResize();
}

}  // namespace bax
