// Questions to the local user that a packet brings: asked without waiting, answered later.
#include "foundation/notify.h"
#include "gamechannel/bbs2bax.h"
#include "waitroom/cmanager.h"
#include "platform/ui.h"

namespace bax {

void TBBS2Bax::PutQuestion(TQuestion Kind, const std::function<TWithdraw(std::function<void(int)>)>& Show,
                           std::function<void(bool)> Answer) {
  if (QuestionUp()) {
    // The question up keeps the form: this one is refused, as the form does.
    Answer(false);
    return;
  }
  const uint64_t serial = ++QuestionSerial;
  Question = TOpenQuestion{Kind, serial, NowInfo.GameId, WindowOpenings, CurrentSlot, nullptr};
  TWithdraw withdraw = Show([this, serial, answer = std::move(Answer)](int result) {
    if (!QuestionUp() || Question.Serial != serial) return;  // taken away
    const TOpenQuestion asked = std::move(Question);
    Question = TOpenQuestion{};
    // Gone unanswered: the game goes on without an answer from here.
    if (result != platform::kMrOk && result != platform::kMrCancel) return;
    // The game it was asked for must still be the one in hand.
    if (asked.GameId != NowInfo.GameId || asked.Openings != WindowOpenings || asked.Slot != CurrentSlot) return;
    answer(result == platform::kMrOk);
  });
  // An answer given at once (a script's) has cleared the question already.
  if (QuestionUp() && Question.Serial == serial) Question.Withdraw = std::move(withdraw);
}

void TBBS2Bax::Ask(TQuestion Kind, const std::string& Text, const std::string& OkCaption,
                   const std::string& CancelCaption, platform::Keyboard Keyboard, std::function<void(bool)> Answer) {
  PutQuestion(
      Kind,
      [&](std::function<void(int)> answered) -> TWithdraw {
        const uint64_t asked = AskConfirm(Text, OkCaption, CancelCaption, Keyboard, std::move(answered));
        return [asked] { WithdrawConfirm(asked); };
      },
      std::move(Answer));
}

void TBBS2Bax::WithdrawQuestion(TQuestion Kind) {
  if (!QuestionUp() || (Kind != TQuestion::None && Question.Kind != Kind)) return;
  TWithdraw withdraw = std::move(Question.Withdraw);
  Question = TOpenQuestion{};
  if (withdraw) withdraw();
}

void TBBS2Bax::WithdrawGoneQuestions() {
  // Another game in hand now (the user's own request went out meanwhile).
  if (QuestionUp() &&
      (Question.GameId != NowInfo.GameId || Question.Openings != WindowOpenings || Question.Slot != CurrentSlot))
    WithdrawQuestion();
  // A game request whose requester left the room, or the room or the
  // connection gone: nobody waits for the answer.
  if (Question.Kind == TQuestion::GameRequest && !IsRoomMemberId(RequestSender)) WithdrawQuestion();
  // The local user's own request went with the room.
  if (SettingsUp && !(LobbyManager && LobbyManager->OwnRoom != 0)) {
    SettingsUp = false;
    if (TWithdraw withdraw = std::move(WithdrawSettings)) withdraw();
  }
}

}  // namespace bax
