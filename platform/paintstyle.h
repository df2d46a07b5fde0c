// The application's style: the desktop's own, with upright scroll bars drawn
// in bands of rows. Qt's raster engine hands a fill of 96 rows or more that is
// not plain and opaque (a gradient, a half-transparent line) to its thread
// pool and waits for it: a scroll bar's first paint started a thread, and
// every paint of it cost two thread switches a fill. Drawn band by band, each
// fill stays short and is done in place, with the same pixels.
#pragma once

#include <QProxyStyle>

namespace platform {

class TiledScrollBarStyle : public QProxyStyle {
 public:
  // Rows in one band.
  static constexpr int kBand = 32;

  TiledScrollBarStyle() = default;
  explicit TiledScrollBarStyle(QStyle* base) : QProxyStyle(base) {}

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
};

}  // namespace platform
