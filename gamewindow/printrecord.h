// The record print command and its print kinds: the whole record or a range as
// one figure, the record split into figures of N moves, and every commentary as a
// reference diagram with its text.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

// Looks up the printer, asks for the settings and prints. When the print
// service must be asked, this returns at once and the rest follows on its
// answer: the window goes on meanwhile, and `Printing` holds off a second
// command until the job is handed on. The record is taken as it is now.
// Every failure ends the job, resets the state and is shown in the error box;
// a job the printer holds is told in a message box.
void PrintRecord(const TPrintSource& Source);

// A commentary line of the record: its number and its data.
struct TCommentaryLine {
  int Seq = 0;
  std::string Data;
};
std::vector<TCommentaryLine> CommentaryLines(const TGiboList* List);

void PrintWholeOrRange(TKervForm& Form, const TPrintMoves& Moves, int Handicap);
void PrintSplit(TKervForm& Form, const TPrintMoves& Moves, int Handicap);
void PrintAllCommentaries(TKervForm& Form, const TPrintMoves& Moves, const std::vector<TCommentaryLine>& Lines,
                          int Handicap);

}  // namespace bax
