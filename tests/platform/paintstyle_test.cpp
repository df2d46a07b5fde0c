// Upright scroll bars drawn band by band: the pixels of the style beneath, and
// no thread of Qt's pool started for them.
#include "platform/paintstyle.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyleFactory>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace platform {
namespace {

int Threads() { return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

// The bar as it lands on a coloured background, drawn by `style`.
QImage Drawn(QScrollBar& bar, QStyle* style) {
  bar.setStyle(style);
  QImage img(bar.size() + QSize(8, 8), QImage::Format_RGB32);
  img.fill(QColor(0x12, 0x80, 0x40));
  bar.render(&img, QPoint(4, 4), QRegion(), QWidget::RenderFlags());
  return img;
}

TEST(TiledScrollBarStyle, UprightBarsLookAsTheirBaseDrawsThemAndStartNoThread) {
  std::unique_ptr<QStyle> base(QStyleFactory::create("Fusion"));
  TiledScrollBarStyle tiled(QStyleFactory::create("Fusion"));
  struct Case {
    int height, value;
    bool enabled;
  };
  std::vector<Case> cases;
  for (int height : {403, 33, 250})
    for (int value : {0, 12, 30})
      for (bool enabled : {true, false}) cases.push_back({height, value, enabled});
  auto make = [](const Case& c) {
    auto bar = std::make_unique<QScrollBar>(Qt::Vertical);
    bar->resize(16, c.height);
    bar->setRange(0, 30);
    bar->setPageStep(10);
    bar->setValue(c.value);
    bar->setEnabled(c.enabled);
    return bar;
  };
  // All tiled first: the base style's own drawing starts the pool's threads.
  const int threads = Threads();
  std::vector<QImage> mine;
  for (const Case& c : cases) mine.push_back(Drawn(*make(c), &tiled));
  EXPECT_EQ(Threads(), threads);
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(mine[i], Drawn(*make(cases[i]), base.get()))
        << cases[i].height << " value " << cases[i].value << " enabled " << cases[i].enabled;
}

// A style that leaves part of the bar to what lies beneath.
class SparseBarStyle : public QProxyStyle {
 public:
  SparseBarStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
  void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                          const QWidget* w) const override {
    if (cc != CC_ScrollBar) return QProxyStyle::drawComplexControl(cc, opt, p, w);
    p->fillRect(opt->rect.adjusted(2, 2, -2, -opt->rect.height() / 2), QColor(200, 10, 10, 120));
  }
};

TEST(TiledScrollBarStyle, ABarWithGapsIsDrawnAsItsBaseDrawsIt) {
  auto* sparse = new SparseBarStyle;
  TiledScrollBarStyle tiled(sparse);
  SparseBarStyle plain;
  QScrollBar bar(Qt::Vertical);
  bar.resize(16, 200);
  EXPECT_EQ(Drawn(bar, &tiled), Drawn(bar, &plain));
}

}  // namespace
}  // namespace platform
