#include "platform/screens.h"

#include <gtest/gtest.h>

namespace {

TEST(Screens, FramesOffTheScreensArePulledOnAndShrunkToFit) {
  // Two screens side by side, the right one lower and smaller; a panel takes
  // the left one's top 30 pixels.
  const QList<QRect> two = {QRect(0, 30, 1920, 1050), QRect(1920, 200, 1280, 800)};
  struct Case {
    const char* what;
    QRect frame;
    QRect want;
  } cases[] = {
      {"on the left screen", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
      {"on the right screen", QRect(2000, 300, 800, 600), QRect(2000, 300, 800, 600)},
      // Most of it on the right screen: it goes there, wholly.
      {"corner on screen, frame past its edge", QRect(1800, 900, 800, 600), QRect(1920, 400, 800, 600)},
      {"bottom past the left screen", QRect(100, 700, 800, 600), QRect(100, 480, 800, 600)},
      {"right edge past the right screen", QRect(2600, 300, 800, 600), QRect(2400, 300, 800, 600)},
      {"title bar above the top", QRect(100, -40, 800, 600), QRect(100, 30, 800, 600)},
      {"under the panel", QRect(100, 10, 800, 600), QRect(100, 30, 800, 600)},
      {"far left", QRect(-5000, 500, 800, 600), QRect(0, 480, 800, 600)},
      {"far right", QRect(9000, 500, 800, 600), QRect(2400, 400, 800, 600)},
      {"below both", QRect(500, 3000, 800, 600), QRect(500, 480, 800, 600)},
      {"in the gap above the right screen", QRect(2500, 50, 800, 600), QRect(2400, 200, 800, 600)},
      // Larger than its screen: shrunk to it, whole.
      {"larger than the screen", QRect(-100, -100, 4000, 3000), QRect(0, 30, 1920, 1050)},
      {"taller than the right screen", QRect(2000, 200, 800, 1200), QRect(2000, 200, 800, 800)},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::PullOntoScreens(c.frame, two), c.want) << c.what;
  // A desktop scale of 2 on a 1600 x 1000 screen leaves 800 x 475 beside a
  // panel; the 800 x 600 window with its frame is shrunk to it.
  const QList<QRect> scaled = {QRect(0, 25, 800, 475)};
  EXPECT_EQ(platform::PullOntoScreens(QRect(0, 0, 802, 625), scaled), QRect(0, 25, 800, 475));
  // Without any screen nothing moves.
  EXPECT_EQ(platform::PullOntoScreens(QRect(-5000, -5000, 10, 10), {}), QRect(-5000, -5000, 10, 10));
}

}  // namespace
