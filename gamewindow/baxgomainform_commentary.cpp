// Commentaries and record printing, as far as the game window has them yet:
// writing (mode 1) and viewing (mode 2) only leave the sub-mode, no commentary
// is shown, and printing does nothing. These members are all that the full
// commentary and printing code replaces.
#include "gamewindow/baxgomainform.h"

namespace bax {

void TBaxGoMainForm::CommentaryWriteCommand(int, int Command) {
  if (Command == 17) LeaveSubMode();
}

void TBaxGoMainForm::CommentaryViewCommand(int, int Command) {
  if (Command == 22) LeaveSubMode();
}

bool TBaxGoMainForm::ShowCommentary(const std::string&) { return false; }

void TBaxGoMainForm::PlaceLetterMark(int, int) {}

void TBaxGoMainForm::PrintRecord(int, TGiboList*) {}

}  // namespace bax
