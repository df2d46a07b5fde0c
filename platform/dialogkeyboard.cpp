// The keyboard mark of a dialog (declared in unasked.h): a widget's property,
// so it sits in the widget library while the handler scope stays widget-free.
#include "platform/unasked.h"

#include <QDialog>
#include <QVariant>

namespace platform {

namespace {

constexpr char kKeyboardProperty[] = "bax_keyboard_left";

}  // namespace

void SetKeyboard(QDialog& dialog, Keyboard keyboard) {
  dialog.setProperty(kKeyboardProperty, keyboard == Keyboard::Leave);
}

Keyboard KeyboardOf(const QDialog& dialog) {
  return dialog.property(kKeyboardProperty).toBool() ? Keyboard::Leave : Keyboard::Take;
}

}  // namespace platform
