#include "gamechannel/bbs2bax.h"

#include "foundation/baxglobal.h"

namespace bax {

// The handlers of set-up, play, scoring and review. Those not built yet only
// report that they ran.
void TBBS2Bax::GameRequestArrived() { Ran("GameRequestArrived"); }
void TBBS2Bax::GameAccepted() { Ran("GameAccepted"); }
void TBBS2Bax::GameDeclined() { Ran("GameDeclined"); }
void TBBS2Bax::MoveArrived() { Ran("MoveArrived"); }
void TBBS2Bax::RestoreRequested() { Ran("RestoreRequested"); }
void TBBS2Bax::RestoreDone() { Ran("RestoreDone"); }
void TBBS2Bax::PlayerNameArrived() { Ran("PlayerNameArrived"); }
void TBBS2Bax::RequestRestore() { Ran("RequestRestore"); }
void TBBS2Bax::CommentaryArrived() { Ran("CommentaryArrived"); }
void TBBS2Bax::UndoRequested() { Ran("UndoRequested"); }
void TBBS2Bax::UndoAccepted() { Ran("UndoAccepted"); }
void TBBS2Bax::UndoDeclined() { Ran("UndoDeclined"); }
void TBBS2Bax::SuspendRequested() { Ran("SuspendRequested"); }
void TBBS2Bax::SuspendAccepted() { Ran("SuspendAccepted"); }
void TBBS2Bax::SuspendDeclined() { Ran("SuspendDeclined"); }
void TBBS2Bax::EndRequest() { Ran("EndRequest"); }
void TBBS2Bax::EndAccepted() { Ran("EndAccepted"); }
void TBBS2Bax::EndDeclined() { Ran("EndDeclined"); }
void TBBS2Bax::DeadStonesProposed() { Ran("DeadStonesProposed"); }
void TBBS2Bax::DeadStonesAccepted() { Ran("DeadStonesAccepted"); }
void TBBS2Bax::DeadStonesRefused() { Ran("DeadStonesRefused"); }
void TBBS2Bax::ResignArrived() { Ran("ResignArrived"); }
void TBBS2Bax::TimeLoss() { Ran("TimeLoss"); }
void TBBS2Bax::JoinReview(const std::string&) { Ran("JoinReview"); }
void TBBS2Bax::ReviewCommentaryArrived() { Ran("ReviewCommentaryArrived"); }
void TBBS2Bax::ReviewParticipant() { Ran("ReviewParticipant"); }
void TBBS2Bax::ReviewMoveArrived() { Ran("ReviewMoveArrived"); }
void TBBS2Bax::ReviewConfirm() { Ran("ReviewConfirm"); }
void TBBS2Bax::BoardMoveMade(TMoveInfo&, bool) {}
void TBBS2Bax::BoardClick(bool, int, int) {}
void TBBS2Bax::LiveCommand(int, int) {}
void TBBS2Bax::NavigateCommand(int) {}
void TBBS2Bax::SendTextCommand(int, const std::string&) {}
void TBBS2Bax::ClockEvent(const TTimeEvent&) {}

void TBBS2Bax::UpdateInfoPanel() {
  GoForm->SetPlayers(NowInfo.BlackText, NowInfo.WhiteText);
  GoForm->SetMethod(NowInfo.RuleText);
  GoForm->SetMoveNumber(std::to_string(Board->GetMoveCount()));
}

void TBBS2Bax::CloseGame() {
  ClearRing();
  ScoringPhase = 0;
  ChatBlocked = false;
  ReviewLeader = false;
  GameMode = 6;
  NowInfo.GameId.clear();
  ArmResend(false, kResendDefault);
  Pending.clear();
  ClickLocked = false;
  GoForm->EnableTimer(false);
  if (GameWindowOpen) {
    GoForm->Hide();
    GoForm->ClearStones();
  }
  InputEnabled = false;
  Waiting = false;
  GameWindowOpen = false;
  Replaying = false;
  AwaitingGameAnswer = false;
  if (ShowTab) ShowTab(4);
}

}  // namespace bax
