#include "platform/caretrest.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace platform {

CaretRest::CaretRest(QObject* parent)
    : QObject(parent), timer_(CurrentClock().CreateTimer()), flash_ms_(QGuiApplication::styleHints()->cursorFlashTime()) {
  timer_->SetName("CaretRest");
  timer_->SetInterval(kRestMs);
  timer_->OnTimer = [this] { Rest(); };
  // A desktop whose caret does not blink has nothing to stop.
  if (flash_ms_ <= 0) return;
  QCoreApplication::instance()->installEventFilter(this);
  timer_->SetEnabled(true);
}

CaretRest::~CaretRest() {
  timer_->OnTimer = nullptr;
  timer_->SetEnabled(false);
}

void CaretRest::Rest() {
  timer_->SetEnabled(false);
  resting_ = true;
  // Zero: the editors keep their caret shown, without a blink timer.
  QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void CaretRest::Wake() {
  if (resting_) {
    resting_ = false;
    QGuiApplication::styleHints()->setCursorFlashTime(flash_ms_);
  }
  timer_->SetEnabled(false);  // the rest counts from this input
  timer_->SetEnabled(true);
}

bool CaretRest::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
      Wake();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace platform
