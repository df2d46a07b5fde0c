#include "platform/screens.h"

#include <gtest/gtest.h>

namespace {

TEST(Screens, PositionsOffEveryScreenArePulledOntoTheNearest) {
  // Two screens side by side, the right one lower and smaller; a panel takes
  // the left one's top 30 pixels.
  const QList<QRect> two = {QRect(0, 30, 1920, 1050), QRect(1920, 200, 1280, 800)};
  struct Case {
    const char* what;
    QRect frame;
    QPoint want;
  } cases[] = {
      {"on the left screen", QRect(100, 100, 800, 600), {100, 100}},
      {"on the right screen", QRect(2000, 300, 800, 600), {2000, 300}},
      {"corner on screen, frame past its edge", QRect(1800, 900, 800, 600), {1800, 900}},
      {"title bar above the top", QRect(100, -40, 800, 600), {100, 30}},
      {"under the panel", QRect(100, 10, 800, 600), {100, 30}},
      {"far left", QRect(-5000, 500, 800, 600), {0, 480}},
      {"far right", QRect(9000, 500, 800, 600), {2400, 400}},
      {"below both", QRect(500, 3000, 800, 600), {500, 480}},
      {"in the gap above the right screen", QRect(2500, 50, 800, 600), {2400, 200}},
      {"larger than the screen", QRect(-100, -100, 4000, 3000), {0, 30}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::PullOntoScreens(c.frame, two), c.want) << c.what;
  // Without any screen nothing moves.
  EXPECT_EQ(platform::PullOntoScreens(QRect(-5000, -5000, 10, 10), {}), QPoint(-5000, -5000));
}

}  // namespace
