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

void TBaxGoMainForm::EnterMode(int NewMode, const TBoardState& State) {
  PrevMode = Mode;
  PrevState = State;
  Mode = static_cast<uint8_t>(NewMode);
  switch (NewMode) {
    case 0:
      SetCaptionText("Bax 바둑");
      ShowEditor(false);
      FocusChat();
      if (RefreshBoardInput) RefreshBoardInput();
      break;
    case 1: {
      MarkerActive = false;
      Board.LoadState(State);
      TNumbering n;
      n.StartNumber = 0;
      n.BaseMove = State.MoveCount;
      n.ShowNumbers = 1;
      Board.SetNumbering(n);
      Board.TakeBackMove();
      SetLayout(3);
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
    case 2:
      Board.LoadState(State);
      SetLayout(4);
      ShowEditor(true);
      GoEdit->clear();
      break;
    case 3:
      SetCaptionText("기보 보기");
      ShowEditor(false);
      FocusChat();
      aTimer->SetEnabled(false);
      break;
    case 5:
      SetCaptionText("기보 복기");
      ShowEditor(false);
      FocusChat();
      break;
    case 8:
      Board.LoadState(State);
      PrevLength = Board.GetMoveCount();
      SetLayout(7);
      ShowEditor(false);
      FocusChat();
      aTimer->SetEnabled(false);
      break;
    default: break;
  }
  ExtendCommentary = false;
}

void TBaxGoMainForm::LeaveSubMode() {
  CommentaryPending = false;
  switch (PrevMode) {
    case 0:
    case 3:
    case 5:
      if (Mode == 2 && ExtendCommentary) {
        Mode = PrevMode;
        EnterMode(1, PrevState);
        return;
      }
      SetLayout(PrevMode == 0 ? (Playing() ? 1 : 2) : PrevMode == 3 ? 5 : 6);
      RestoreSnapshot(PrevState);
      break;
    case 8:
      SetLayout(7);
      RestoreSnapshot(PrevState);
      break;
    default: break;
  }
  Mode = PrevMode;
  if (Mode == 8) {
    PrevMode = StudyPrevState.PrevMode;
    PrevLength = StudyPrevState.PrevLength;
    PrevState = StudyPrevState.PrevState;
    Board.LoadState(StudyPrevState.Board);
    Board.SetRedoLimit(PrevLength);
  }
  if (Mode == 0 && LiveShown) LiveShown();
}

void TBaxGoMainForm::RestoreSnapshot(const TBoardState& State) {
  TNumbering cleared;
  InitNumbering(cleared);
  Board.SetNumbering(cleared);
  if (Mode == 1 || Mode == 2) {
    while (Board.GetMoveCount() >= VariationStart && Board.GetMoveCount() > 0) {
      const int before = Board.GetMoveCount();
      Board.TakeBackMove();
      if (Board.GetMoveCount() == before) break;
    }
    if (Board.GetMoveCount() > State.MoveCount) {
      TakeBackTo(State.MoveCount);
    } else {
      int target = PrevMode == 0 || PrevMode == 8 ? State.MoveCount : CursorNumber();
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
  } else if (Mode != 8) {
    Board.LoadState(State);
    GoPaintBox->SetStones(State.Points);
    GameInfo->SetNowSeq(std::to_string(State.MoveCount));
    GameInfo->SetNowTurn(GwText(State.SideToMove == TStone::Black ? "흑" : "백"));
    const TMoveEntry& last = State.Moves[std::clamp(State.MoveCount, 0, kMaxMoves)];
    GameInfo->SetNowPut(std::to_string(last.Y) + " " + std::string(1, static_cast<char>(last.X + 64)));
    GameInfo->SetnBSDied(std::to_string(State.WhiteCaptures));
    GameInfo->SetnWSDied(std::to_string(State.BlackCaptures));
  }
  GoEdit->setReadOnly(false);
  ShowEditor(false);
  FocusChat();
}

void TBaxGoMainForm::LeaveAllSubModes() {
  while (Mode != 0) {
    const uint8_t before = Mode;
    switch (Mode) {
      case 1: CommentaryWriteCommand(4, 17); break;
      case 2: CommentaryViewCommand(5, 22); break;
      case 3: RecordViewCommand(5, 22); break;
      case 5: ReviewCommand(5, 31); break;
      case 8: StudyCommand(5, 34); break;
      default: return;
    }
    if (Mode == before) return;  // a command that could not end its mode
  }
}

// Ends a record view or a review: the record goes back to its file only when a
// commentary was added or deleted, and a failed write still ends the view.
void TBaxGoMainForm::EndRecordUse(bool Review) {
  aTimer->SetEnabled(false);
  if (RecordList && RecordChanged) {
    try {
      RecordList->WriteFile(RecordPath());
    } catch (const std::exception& e) {
      platform::CurrentUi().ShowError(ErrorText(e));
    }
  }
  RecordChanged = false;
  Mode = 0;
  GameMode = TGameMode::LiveGame;
  SetCaptionText("Bax 바둑");
  RecordList.reset();
  played_.clear();
  if (Review) {
    if (ReviewLeader && SendReviewEnd) SendReviewEnd();
    if (OnSendText) OnSendText(this, 5, "");
  }
  if (OnNavigate) OnNavigate(this, 2);
}

void TBaxGoMainForm::RecordViewCommand(int, int Command) {
  switch (Command) {
    case 19:
      aTimer->SetInterval(EnvSetInfo.autotimei * 1000);
      aTimer->SetEnabled(true);
      break;
    case 26: aTimer->SetEnabled(false); break;
    case 24: PrintRecord(Board.GetHandicap(), RecordList.get()); break;
    case 22: EndRecordUse(false); break;
    default: break;
  }
}

void TBaxGoMainForm::ReviewCommand(int, int Command) {
  switch (Command) {
    case 28: Synchronous = true; break;
    case 29: Synchronous = false; break;
    case 30:
      if (OnSendText) OnSendText(this, 3, "");
      break;
    case 31: EndRecordUse(true); break;
    default: break;
  }
  ReviewSync();
}

void TBaxGoMainForm::StudyCommand(int, int Command) {
  switch (Command) {
    case 19:
      aTimer->SetInterval(EnvSetInfo.autotimei * 1000);
      aTimer->SetEnabled(true);
      break;
    case 26: aTimer->SetEnabled(false); break;
    case 33:
    case 34:
      aTimer->SetEnabled(false);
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
    case 3:
    case 5:
      if (left)
        StepForward();
      else
        StepBack();
      ReviewSync();
      break;
    case 8: Navigate(left ? 13 : 12); break;
    case 2:
      if (PrevMode == 3 || PrevMode == 5) {
        CommentaryViewCommand(5, 22);
        if (left)
          StepForward();
        else
          StepBack();
      }
      break;
    case 1:
      if (MarkerActive) {
        PlaceLetterMark(X, Y);
      } else if (TGoBoard::InBoard(X, Y)) {
        if (left)
          Board.MakeMove(X, Y);
        else
          Board.TakeBackMove();
      }
      break;
    default:
      if (OnBoardClick) OnBoardClick(this, Button, Shift, X, Y);
      break;
  }
}

void TBaxGoMainForm::aTimerTimer() {
  if (Mode == 3) {
    if (RecordList && RecordList->NextMove()) PlayRecordNode(RecordList->Current, RecordList->Col, RecordList->Row);
  } else if (Mode == 8) {
    Navigate(13);
  } else {
    aTimer->SetEnabled(false);
  }
}

}  // namespace bax
