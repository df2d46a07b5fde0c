// Input-method text (a Hangul syllable being composed, then committed) as it
// reaches the widgets: cancelling an unfinished composition, and a guard that
// keeps a commit out of every widget it does not belong to.
#pragma once

class QWidget;

namespace platform {

// Watches every input-method event of the application (once; later calls do
// nothing). A commit never reaches
// - a read-only view, or a widget that takes no input-method text;
// - a widget other than the one its composition began in (the desktop's input
//   method may deliver it late, to whatever holds the focus by then);
// - any widget, once CancelComposition dropped that composition.
void InstallInputGuard();

// Drops the unfinished syllable of `w`: the desktop's input method cancels its
// composition when `w` holds the focus, and `w` is told to show none. When the
// input method already committed the syllable as the window lost the focus
// (and nothing was typed since), that commit is taken back out of `w`; when
// it commits the syllable afterwards, the commit is dropped.
void CancelComposition(QWidget* w);

// For a field that holds only ASCII (an ID, a password, a number): no input
// method composes in it, whatever mode the desktop's is in (Hangul mode would
// turn "h2user" into jamo), and the hints say Latin only. A line edit tells
// the input method it takes text whatever its attributes say, so the field's
// answer to that question is changed here.
void KeepInputMethodAway(QWidget* w);

}  // namespace platform
