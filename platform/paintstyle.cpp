#include "platform/paintstyle.h"

#include <QImage>
#include <QPainter>
#include <QStyleOption>

namespace platform {

namespace {

bool Opaque(const QImage& img) {
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(row[x]) != 255) return false;
  }
  return true;
}

}  // namespace

void TiledScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                             QPainter* painter, const QWidget* widget) const {
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  const QRect r = option ? option->rect : QRect();
  const qreal dpr = painter && painter->device() ? painter->device()->devicePixelRatioF() : 1;
  // Upright bars only: shapes are rasterised by rows, so a picture cut into
  // rows gets the same pixels, and one cut into columns does not.
  if (control != CC_ScrollBar || !bar || bar->orientation != Qt::Vertical || !painter || r.height() <= kBand ||
      painter->transform().type() > QTransform::TxTranslate || painter->opacity() != 1 || dpr != 1) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  // The whole bar into a picture of its own, a band of rows at a time: each
  // band is a picture over the same pixels, so that nothing drawn reaches past it.
  QImage whole(r.size(), QImage::Format_ARGB32_Premultiplied);
  whole.fill(Qt::transparent);
  for (int at = 0; at < r.height(); at += kBand) {
    QImage band(whole.bits() + qsizetype(at) * whole.bytesPerLine(), r.width(), std::min(kBand, r.height() - at),
                whole.bytesPerLine(), whole.format());
    QPainter p(&band);
    p.setRenderHints(painter->renderHints());
    p.setFont(painter->font());
    p.translate(-r.left(), -r.top() - at);
    QProxyStyle::drawComplexControl(control, option, &p, widget);
  }
  // A style that leaves some of the bar unpainted shows what is beneath it:
  // that one is drawn as it always is.
  if (!Opaque(whole)) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  // Put down band by band too: a picture is drawn a run a row.
  for (int at = 0; at < r.height(); at += kBand) {
    const QRect part(0, at, r.width(), std::min(kBand, r.height() - at));
    painter->drawImage(part.topLeft() + r.topLeft(), whole, part);
  }
}

}  // namespace platform
