// Cancelling an unfinished input-method composition (a Hangul syllable still
// being typed) in any text widget.
#pragma once

class QWidget;

namespace platform {

// The desktop's input method drops its composition when `w` holds the focus,
// and `w` is told to show none, so the syllable never reaches the text.
void CancelComposition(QWidget* w);

}  // namespace platform
