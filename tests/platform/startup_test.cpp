#include "platform/startup.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include "tests/platform/pages.h"
#include "tests/platform/until.h"

namespace platform {
namespace {

// The store is made at the window's size and mapped before the first frame;
// Qt then paints that frame into the same store.
TEST(StartupBackingStore, TheFirstFrameIsPaintedIntoTheMappedStore) {
  QWidget w;
  w.setAutoFillBackground(true);
  QPalette pal = w.palette();
  pal.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
  w.setPalette(pal);
  w.resize(640, 480);
  w.winId();
  ASSERT_NE(w.windowHandle(), nullptr);
  MapBackingStore(*w.windowHandle());
  ASSERT_NE(w.backingStore(), nullptr);
  EXPECT_EQ(w.backingStore()->size(), w.size());
  const auto* image = dynamic_cast<const QImage*>(w.backingStore()->paintDevice());
  ASSERT_NE(image, nullptr);
  const uchar* bits = image->constBits();
  if (KernelMapsOnAdvice()) {
    EXPECT_EQ(ResidentShare(bits, std::size_t(image->sizeInBytes())), 1.0);
  }

  w.show();
  ASSERT_TRUE(Until([&] { return image->pixel(320, 240) == qRgb(0x12, 0x34, 0x56); }));
  EXPECT_EQ(static_cast<const QImage*>(w.backingStore()->paintDevice())->constBits(), bits);
  // A store that already has the window's size is left as it is.
  MapBackingStore(*w.windowHandle());
  EXPECT_EQ(static_cast<const QImage*>(w.backingStore()->paintDevice())->constBits(), bits);
}

}  // namespace
}  // namespace platform
