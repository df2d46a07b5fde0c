// Whether a dialog takes the keyboard when it shows is a property of the
// dialog, chosen where it is made or shown, never guessed from what runs: the
// login and profile dialogs and what follows the user's own key or click take
// it; invitations, requests, memos and notices the network brings, and a notice
// that closes by itself, leave it where the user types (see OwnedShowing).
//
// No dialog runs an event loop inside a timer's, a socket's or a packet's
// handler: such a handler marks itself with a HandlerScope, and a dialog that
// it must open with an answer to wait for is put off with AfterHandler until
// the handler has returned (its timer re-armed, its socket read).
#pragma once

#include <functional>

class QDialog;

namespace platform {

enum class Keyboard {
  Take,   // the user asked for it: it opens with the focus
  Leave,  // it came unasked: it opens without the focus, keys go on where they went
};

// For every showing of the dialog from now on (a dialog not marked takes it).
// Defined in the widget library (dialogkeyboard.cpp); the rest of this header
// is widget-free.
void SetKeyboard(QDialog& dialog, Keyboard keyboard);
Keyboard KeyboardOf(const QDialog& dialog);
inline bool LeavesKeyboard(const QDialog& dialog) { return KeyboardOf(dialog) == Keyboard::Leave; }

// Marks what runs in its lifetime as a timer's, a socket's or a packet's
// handler. When the outermost one ends, what was put off meanwhile runs, in
// order.
class HandlerScope {
 public:
  HandlerScope();
  ~HandlerScope();
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;
};

// True inside a HandlerScope.
bool InHandler();

// Runs `fn` at once outside a handler, else once the outermost handler returned.
void AfterHandler(std::function<void()> fn);

}  // namespace platform
