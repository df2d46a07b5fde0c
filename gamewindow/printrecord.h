// The record print command and its print kinds: the whole record or a range as
// one figure, the record split into figures of N moves, and every commentary as a
// reference diagram with its text.
#pragma once

#include <functional>
#include <string>

#include "gamewindow/printfigure.h"

class QWidget;

namespace bax {

class TKervForm;

// What the print command needs of the game window.
struct TPrintSource {
  int Handicap = 0;                  // the record view's board handicap
  const TGiboList* List = nullptr;   // the record list (none: an empty record)
  QWidget* Owner = nullptr;          // the dialog's owner
  std::function<void(const std::string&)> SetStatusText;  // panel 0 of the window's status bar
};

// Asks for the settings and prints on the current printer. A printer error ends
// the job, resets the state and goes on to the caller (the error box).
void PrintRecord(const TPrintSource& Source);

void PrintWholeOrRange(TKervForm& Form, const TPrintMoves& Moves, int Handicap);
void PrintSplit(TKervForm& Form, const TPrintMoves& Moves, int Handicap);
void PrintAllCommentaries(TKervForm& Form, const TPrintMoves& Moves, const TGiboList* List, int Handicap);

}  // namespace bax
