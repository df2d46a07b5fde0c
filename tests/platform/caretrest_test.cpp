// The caret's blinking stops after a rest from keyboard and mouse and comes
// back with the next input, on the fake clock.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleHints>
#include <gtest/gtest.h>

#include "platform/caretrest.h"
#include "platform/clock.h"

namespace {

using platform::CaretRest;

// The desktop's flash time for one test, and back afterwards.
class FlashTime {
 public:
  explicit FlashTime(int ms) : before_(QGuiApplication::styleHints()->cursorFlashTime()) {
    QGuiApplication::styleHints()->setCursorFlashTime(ms);
  }
  ~FlashTime() { QGuiApplication::styleHints()->setCursorFlashTime(before_); }
  static int Now() { return QGuiApplication::styleHints()->cursorFlashTime(); }

 private:
  int before_;
};

void Key(QWidget& w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(&w, &press);
}

void Click(QWidget& w) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w.mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &press);
}

TEST(CaretRest, BlinkingStopsAfterTheRestAndComesBackWithInput) {
  platform::ScopedFakeClock clock;
  FlashTime desktop(1000);
  QLineEdit edit;
  CaretRest rest;
  clock->Advance(CaretRest::kRestMs - 1);
  EXPECT_FALSE(rest.Resting());
  EXPECT_EQ(FlashTime::Now(), 1000);
  clock->Advance(1);
  EXPECT_TRUE(rest.Resting());
  EXPECT_EQ(FlashTime::Now(), 0);
  // At rest nothing is left to wake the program.
  EXPECT_EQ(clock->NextDue(), -1);
  clock->Advance(3'600'000);
  EXPECT_EQ(FlashTime::Now(), 0);

  // A key, or a click, brings it back, and the rest counts from that input.
  for (auto input : {&Key, &Click}) {
    input(edit);
    EXPECT_FALSE(rest.Resting());
    EXPECT_EQ(FlashTime::Now(), 1000);
    clock->Advance(CaretRest::kRestMs / 2);
    input(edit);
    clock->Advance(CaretRest::kRestMs - 1);
    EXPECT_EQ(FlashTime::Now(), 1000);
    clock->Advance(1);
    EXPECT_EQ(FlashTime::Now(), 0);
  }
}

TEST(CaretRest, ACaretThatDoesNotBlinkIsLeftAlone) {
  platform::ScopedFakeClock clock;
  FlashTime desktop(0);
  QLineEdit edit;
  CaretRest rest;
  EXPECT_EQ(clock->NextDue(), -1);
  Key(edit);
  clock->Advance(CaretRest::kRestMs);
  EXPECT_FALSE(rest.Resting());
  EXPECT_EQ(FlashTime::Now(), 0);
}

}  // namespace
