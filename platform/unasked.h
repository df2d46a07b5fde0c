// What the program shows while it handles a timer or a message from the
// network came unasked: the user did not just press anything for it. Such a
// dialog must not take the keyboard: it opens without the focus and leaves
// typing where it was (see OwnedShowing). Whatever the user presses afterwards
// asks again: a dialog opened from that key or click is asked for.
#pragma once

class QDialog;

namespace platform {

// Marks what runs in its lifetime as not asked for by the user (a timer's
// handler, a packet's dispatch).
class UnaskedScope {
 public:
  UnaskedScope();
  ~UnaskedScope();
  UnaskedScope(const UnaskedScope&) = delete;
  UnaskedScope& operator=(const UnaskedScope&) = delete;

 private:
  unsigned input_at_entry_;
  unsigned outer_input_;
};

// True when a dialog shown now comes unasked: inside an UnaskedScope, with no
// key or click of the user since it began.
bool ShowingUnasked();

// A dialog that is never asked for (a request from another user, a notice that
// closes by itself): every showing of it leaves the keyboard alone.
void MarkUnasked(QDialog& dialog);
// Whether this showing of the dialog leaves the keyboard alone.
bool ComesUnasked(const QDialog& dialog);

}  // namespace platform
