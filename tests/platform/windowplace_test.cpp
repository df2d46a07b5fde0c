// The window places kept between runs: the frame's corner and the inside's
// size, and no corner where the platform gives windows no position.
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/windowplace.h"

namespace platform {
namespace {

class WindowPlace : public ::testing::Test {
 protected:
  void TearDown() override { SetWindowingNameForTest({}); }
};

TEST_F(WindowPlace, OneRectangleFrameCornerAndInsideSize) {
  QWidget w;
  RestoreWindowPlace(w, QRect(40, 60, 500, 400));
  EXPECT_EQ(w.size(), QSize(500, 400));
  EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(40, 60));
  int left = 0, top = 0, width = 0, height = 0;
  StoreWindowPlace(w, left, top, width, height);
  EXPECT_EQ(QRect(left, top, width, height), QRect(40, 60, 500, 400));
}

TEST_F(WindowPlace, NoPositionWhereThePlatformGivesNone) {
  struct Case {
    const char* name;
    bool places;
  };
  const Case cases[] = {{"wayland", false}, {"wayland-egl", false}, {"xcb", true}, {"offscreen", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowingNameForTest(QString::fromLatin1(c.name));
    EXPECT_EQ(PlacesWindows(), c.places);
    QWidget w;
    w.move(300, 200);
    RestoreWindowPlace(w, QRect(40, 60, 500, 400));
    EXPECT_EQ(w.size(), QSize(500, 400));
    EXPECT_EQ(w.pos(), c.places ? QPoint(40, 60) : QPoint(300, 200));
    // The size is kept; the corner from the last run that had one stays.
    int left = 7, top = 9, width = 0, height = 0;
    StoreWindowPlace(QRect(-3, -30, 640, 480), left, top, width, height);
    EXPECT_EQ(QRect(left, top, width, height), c.places ? QRect(-3, -30, 640, 480) : QRect(7, 9, 640, 480));
  }
}

}  // namespace
}  // namespace platform
