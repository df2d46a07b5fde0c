// The game window's modes: entering and leaving them with their saved state, the
// commands of the record view, the shared review and the study, board clicks by
// mode and the automatic replay.
#include <QTextCursor>
#include <QTextEdit>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/gopaintbox.h"
#include "gamewindow/gwtext.h"
#include "gamewindow/zibgoinfo.h"
#include "platform/codec.h"
#include "platform/ui.h"
#include "gamewindow/errortext.h"

namespace bax {

using C = TWindowCommand;
using M = TWindowMode;
using L = TButtonLayout;

// Saves the mode and board state being left in PrevMode and PrevState, which LeaveSubMode and
// RestoreSnapshot later read to go back; only one level is kept here, so entering a second mode
// overwrites them.
void TBaxGoMainForm::EnterMode(TWindowMode NewMode, const TBoardState& State) {
  PrevMode = Mode;
  PrevState = State;
  Mode = NewMode;
  switch (NewMode) {
    case M::Live:
      SetCaptionText("Bax 바둑");
      ShowEditor(false);
      FocusChat();
      if (RefreshBoardInput) RefreshBoardInput();
      break;
    case M::WritingCommentary: {
      MarkerActive = false;
      Board.LoadState(State);
      TNumbering n;
      n.StartNumber = 0;
      // The numbering is based on the saved count before one move is taken back: with 50 moves
      // saved, the board shows 49 and the variation is numbered from move 50.
      n.BaseMove = State.MoveCount;
      n.ShowNumbers = 1;
      Board.SetNumbering(n);
      Board.TakeBackMove();
      SetLayout(L::WritingCommentary);
      ShowEditor(true);
      GoEdit->clear();
      GoEdit->setReadOnly(false);
      // The letters of the commentary being extended are drawn again below,
      // each toggling its point: the ones still shown from viewing go first.
      if (ExtendCommentary) GoPaintBox->ClearLetterMarks();
      // The heading is a line of its own; what the user types follows it.
      if (!ExtendCommentary || !ShowCommentary(LastCommentary))
        GoEdit->setPlainText(platform::Cp949ToUnicode(GwText("<< 해 설 >>  ")) + QLatin1Char('\n'));
      GoEdit->moveCursor(QTextCursor::End);
      GoEdit->setFocus();
      break;
    }
    case M::ViewingCommentary:
      Board.LoadState(State);
      SetLayout(L::ViewingCommentary);
      ShowEditor(true);
      GoEdit->clear();
      break;
    case M::RecordView:
      SetCaptionText("기보 보기");
      ShowEditor(false);
      FocusChat();
      aTimer->SetEnabled(false);
      break;
    case M::Review:
      SetCaptionText("기보 복기");
      ShowEditor(false);
      FocusChat();
      break;
    case M::Study:
      Board.LoadState(State);
      PrevLength = Board.GetMoveCount();
      SetLayout(L::Study);
      ShowEditor(false);
      FocusChat();
      aTimer->SetEnabled(false);
      break;
  }
  // Cleared after every entry, so an extend request is used only by the one writing entry that
  // reads it above.
  ExtendCommentary = false;
}

// Gives None for the two commentary modes; a caller such as AbandonCommentaryView skips SetLayout
// then.
TButtonLayout TBaxGoMainForm::LayoutOf(TWindowMode Of) const {
  switch (Of) {
    case M::Live: return Playing() ? L::Player : L::Watcher;
    case M::RecordView: return L::RecordView;
    case M::Review: return L::Review;
    case M::Study: return L::Study;
    case M::WritingCommentary:
    case M::ViewingCommentary: break;
  }
  return L::None;
}

void TBaxGoMainForm::LeaveSubMode() {
  CommentaryPending = false;
  switch (PrevMode) {
    case M::Live:
    case M::RecordView:
    case M::Review:
      // Mode is set back to the parent first, so that EnterMode stores the parent, not
      // ViewingCommentary, as PrevMode, and the writing returns where the viewing would have.
      if (Mode == M::ViewingCommentary && ExtendCommentary) {
        Mode = PrevMode;
        EnterMode(M::WritingCommentary, PrevState);
        return;
      }
      SetLayout(LayoutOf(PrevMode));
      RestoreSnapshot(PrevState);
      break;
    case M::Study:
      SetLayout(L::Study);
      RestoreSnapshot(PrevState);
      break;
    case M::WritingCommentary:
    case M::ViewingCommentary: break;
  }
  Mode = PrevMode;
  // Back in a study, its own previous mode and state come back from StudyPrevState, and the redo
  // limit stops forward steps at the game's position.
  if (Mode == M::Study) {
    PrevMode = StudyPrevState.PrevMode;
    PrevLength = StudyPrevState.PrevLength;
    PrevState = StudyPrevState.PrevState;
    Board.LoadState(StudyPrevState.Board);
    Board.SetRedoLimit(PrevLength);
  }
  if (Mode == M::Live && LiveShown) LiveShown();
}

// Runs while Mode is still the sub-mode being left, so the branches below pick by that mode, not
// by the one returned to.
void TBaxGoMainForm::RestoreSnapshot(const TBoardState& State) {
  TNumbering cleared;
  InitNumbering(cleared);
  Board.SetNumbering(cleared);
  if (Mode == M::WritingCommentary || Mode == M::ViewingCommentary) {
    // Removes the variation, every move numbered VariationStart or above; the loop also stops when
    // a take-back changes nothing.
    while (Board.GetMoveCount() >= VariationStart && Board.GetMoveCount() > 0) {
      const int before = Board.GetMoveCount();
      Board.TakeBackMove();
      if (Board.GetMoveCount() == before) break;
    }
    // Then the board is brought to the saved count. Example: VariationStart 50, board at 53 moves,
    // so the loop leaves 49; with 50 saved, move 50 is replayed from State.Moves[50]. Over a
    // record, the replay stops at the record cursor's number instead.
    if (Board.GetMoveCount() > State.MoveCount) {
      TakeBackTo(State.MoveCount);
    } else {
      int target = PrevMode == M::Live || PrevMode == M::Study ? State.MoveCount : CursorNumber();
      // Entries past the saved count are stale (or past the list's end).
      target = std::min({target, State.MoveCount, kMaxMoves});
      for (int i = Board.GetMoveCount() + 1; i <= target; ++i) {
        const TMoveEntry& e = State.Moves[i];
        if (e.X == 0 && e.Y == 0)
          Board.MakePass();
        else
          Board.MakeMove(e.X, e.Y);
      }
    }
  } else if (Mode != M::Study) {
    Board.LoadState(State);
    GoPaintBox->SetStones(State.Points);
    GameInfo->SetNowSeq(std::to_string(State.MoveCount));
    GameInfo->SetNowTurn(GwText(State.SideToMove == TStone::Black ? "흑" : "백"));
    // The index is clamped into the Moves array's range.
    const TMoveEntry& last = State.Moves[std::clamp(State.MoveCount, 0, kMaxMoves)];
    // The column becomes a letter from 'A' for column 1: X 3, Y 4 give "4 C".
    GameInfo->SetNowPut(std::to_string(last.Y) + " " + std::string(1, static_cast<char>(last.X + 64)));
    GameInfo->SetnBSDied(std::to_string(State.WhiteCaptures));
    GameInfo->SetnWSDied(std::to_string(State.BlackCaptures));
  }
  GoEdit->setReadOnly(false);
  ShowEditor(false);
  FocusChat();
}

// The slot numbers passed match the buttons' slots; the handlers shown ignore them. Nested modes
// unwind one at a time, such as a commentary inside a study, then the study.
void TBaxGoMainForm::LeaveAllSubModes() {
  // Each as its button in its layout's slot would end it.
  while (Mode != M::Live) {
    const TWindowMode before = Mode;
    switch (Mode) {
      case M::WritingCommentary: CommentaryWriteCommand(4, C::CancelWriting); break;
      case M::ViewingCommentary: CommentaryViewCommand(5, C::EndView); break;
      case M::RecordView: RecordViewCommand(5, C::EndView); break;
      case M::Review: ReviewCommand(5, C::EndReview); break;
      case M::Study: StudyCommand(5, C::EndStudy); break;
      case M::Live: return;
    }
    // Prevents an endless loop when a command leaves the mode unchanged.
    if (Mode == before) return;  // a command that could not end its mode
  }
}

// Ends a record view or a review: the record goes back to its file only when a
// commentary was added or deleted, and a failed write still ends the view.
void TBaxGoMainForm::EndRecordUse(bool Review) {
  // Stops any auto-play first, so the timer never steps a record that is about to be freed.
  aTimer->SetEnabled(false);
  if (RecordList && RecordChanged) {
    try {
      RecordList->WriteFile(RecordPath());
    } catch (const std::exception& e) {
      platform::CurrentUi().ShowError(ErrorText(e));
    }
  }
  RecordChanged = false;
  Mode = M::Live;
  GameMode = 0;
  SetCaptionText("Bax 바둑");
  // The list and played_ are cleared together, because played_ holds pointers to the list's nodes.
  RecordList.reset();
  played_.clear();
  if (Review) {
    // Only the leader reports the review's end through SendReviewEnd; ReviewEnded text goes out
    // from any participant.
    if (ReviewLeader && SendReviewEnd) SendReviewEnd();
    if (OnSendText) OnSendText(this, TSendKind::ReviewEnded, "");
  }
  if (OnNavigate) OnNavigate(this, TNavigation::ViewEnded);
}

void TBaxGoMainForm::RecordViewCommand(int, TWindowCommand Command) {
  switch (Command) {
    case C::AutoPlay:
      // The setting is in seconds and the timer takes milliseconds: 3 gives 3000.
      aTimer->SetInterval(EnvSetInfo.autotimei * 1000);
      aTimer->SetEnabled(true);
      break;
    case C::ManualPlay: aTimer->SetEnabled(false); break;
    case C::PrintRecord: PrintRecord(Board.GetHandicap(), RecordList.get()); break;
    case C::EndView: EndRecordUse(false); break;
    default: break;
  }
}

void TBaxGoMainForm::ReviewCommand(int, TWindowCommand Command) {
  switch (Command) {
    case C::Synchronous: Synchronous = true; break;
    case C::Independent: Synchronous = false; break;
    case C::CheckMembers:
      if (OnSendText) OnSendText(this, TSendKind::CheckMembers, "");
      break;
    case C::EndReview: EndRecordUse(true); break;
    default: break;
  }
  // Runs after every command, so switching to Synchronous sends the current position at once if it
  // differs from the last one sent. After EndReview the mode is Live and it returns without
  // sending.
  ReviewSync();
}

void TBaxGoMainForm::StudyCommand(int, TWindowCommand Command) {
  switch (Command) {
    case C::AutoPlay:
      aTimer->SetInterval(EnvSetInfo.autotimei * 1000);
      aTimer->SetEnabled(true);
      break;
    case C::ManualPlay: aTimer->SetEnabled(false); break;
    case C::WatchState:
    case C::EndStudy:
      aTimer->SetEnabled(false);
      // Redoes every study move back to the game's end before leaving, as RestoreSnapshot does not
      // move a study's board.
      while (Board.RedoMove()) {
      }
      LeaveSubMode();
      break;
    default: break;
  }
}

void TBaxGoMainForm::GPMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  const bool left = Button == Qt::LeftButton;
  switch (Mode) {
    case M::RecordView:
    case M::Review:
      // A left click steps forward and any other button steps back; the new position is then
      // shared with the review.
      if (left)
        StepForward();
      else
        StepBack();
      ReviewSync();
      break;
    case M::Study: Navigate(left ? TNavigation::ForwardOne : TNavigation::BackOne); break;
    case M::ViewingCommentary:
      // In a record's commentary, a click ends the view and steps on. In a commentary over a live
      // game or a study, clicks do nothing.
      if (PrevMode == M::RecordView || PrevMode == M::Review) {
        CommentaryViewCommand(5, C::EndView);
        if (left)
          StepForward();
        else
          StepBack();
      }
      break;
    case M::WritingCommentary:
      // While the letter palette is active, clicks place letters instead of moves.
      if (MarkerActive) {
        PlaceLetterMark(X, Y);
      } else if (TGoBoard::InBoard(X, Y)) {
        if (left)
          Board.MakeMove(X, Y);
        else
          Board.TakeBackMove();
      }
      break;
    case M::Live:
      if (OnBoardClick) OnBoardClick(this, Button, Shift, X, Y);
      break;
  }
}

// In a mode with no automatic replay, the timer turns itself off at its first tick.
void TBaxGoMainForm::aTimerTimer() {
  if (Mode == M::RecordView) {
    if (RecordList && RecordList->NextMove()) PlayRecordNode(RecordList->Current, RecordList->Col, RecordList->Row);
  } else if (Mode == M::Study) {
    Navigate(TNavigation::ForwardOne);
  } else {
    aTimer->SetEnabled(false);
  }
}

}  // namespace bax
