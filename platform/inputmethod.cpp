#include "platform/inputmethod.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QWidget>

namespace platform {

void CancelComposition(QWidget* w) {
  if (!w) return;
  // Resetting reaches whatever holds the focus, so only our own widget's composition goes.
  if (w->hasFocus() || QGuiApplication::focusObject() == w) QGuiApplication::inputMethod()->reset();
  // An event with neither composition nor commit clears what the widget still shows.
  QInputMethodEvent clear;
  QCoreApplication::sendEvent(w, &clear);
}

}  // namespace platform
