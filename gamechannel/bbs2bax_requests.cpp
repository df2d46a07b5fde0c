// Requests a player makes on its own turn and their answers: take-back and
// suspension, and the clocks that stand still on every client meanwhile; and a
// player whose time ran out and who stays silent.
#include <algorithm>

#include "engine/codes.h"
#include "foundation/baxglobal.h"
#include "foundation/notify.h"
#include "gamechannel/bbs2bax.h"
#include "waitroom/cmanager.h"
#include "waitroom/lobbytext.h"

namespace bax {

// ---- Requests made on the move ----

void TBBS2Bax::HoldClocksForRequest(const std::string& ClockCode) {
  if (!PacketAllowed(1) || IsMultiHost() || ScoringPhase != 0) return;
  std::string sender = SenderId(NowPacket.From);
  TStone side = sender == NowInfo.BlackId ? TStone::Black : sender == NowInfo.WhiteId ? TStone::White : TStone::Empty;
  // Only the side on the move asks; anyone else's request leaves the clocks alone.
  if (side == TStone::Empty || !Board->IsTurn(side)) return;
  GoForm->EnableTimer(false);
  ClocksHeld = true;
  if (ClockCode.size() >= 10) GoForm->SyncClock(side, ClockCode.substr(0, 10));
}

std::string TBBS2Bax::OwnClockCode() {
  if (IsMultiHost()) return {};
  // The window gives the clock of the side opposite to the one named.
  return GoForm->ClockCode(NowInfo.BlackId == MyId ? TStone::White : TStone::Black);
}

void TBBS2Bax::ReleaseHeldClocks() {
  if (!ClocksHeld) return;
  ClocksHeld = false;
  if (GameWindowOpen && ScoringPhase == 0) GoForm->EnableTimer(true);
}

// ---- Take-back ----

void TBBS2Bax::AnswerReceived() {
  // The requester is on the move again when the board says so: the answer
  // gives it input, as a move would.
  if (IsPlaying() && !IsMultiHost() && ScoringPhase == 0) InputEnabled = IsMyTurn();
  UpdateTurnState();
}

void TBBS2Bax::RequestUndo() {
  if (Board->GetMoveCount() <= 1) return;
  std::string letter = NextSeqLetter();
  SendGame(true, 2, "GRR" + IntToCode2(Board->GetMoveCount() - 2) + letter);
}

void TBBS2Bax::UndoRequested() {
  Ran("UndoRequested");
  if (Board->GetMoveCount() != Code2ToInt(NowPacket.Payload.substr(0, 2)) + 2) return;
  if (!PacketAllowed(3)) {
    HoldClocksForRequest("");  // a watcher
    return;
  }
  HoldClocksForRequest("");
  std::string letter = NextSeqLetter();
  std::string payload = NowPacket.Payload;
  const int moves = Board->GetMoveCount();
  Ask(TQuestion::Undo, Kr("물림요청입니다!"), Kr("수 락"), Kr("거 부"), platform::Keyboard::Leave,
      [this, payload, letter, moves](bool accepted) {
        if (Board->GetMoveCount() != moves) {  // the moves asked for are not the last two any more
          ReleaseHeldClocks();
          return;
        }
        if (accepted) {
          // The clocks run again before the moves go, as on the requester's side,
          // where the answer has started them: each take-back switches the side.
          ReleaseHeldClocks();
          Board->TakeBackMove();
          Board->TakeBackMove();
          SendGame(true, 0, "GRA" + payload + letter);
        } else {
          SendGame(true, 0, "GRC" + payload + letter);
        }
        ReleaseHeldClocks();
      });
}

void TBBS2Bax::UndoAccepted() {
  Ran("UndoAccepted");
  if (!PacketAllowed(1) || Board->GetMoveCount() != Code2ToInt(NowPacket.Payload.substr(0, 2)) + 2) return;
  ShowNotify(Kr("물림요청이 수락되었습니다!"), 2000);
  ReleaseHeldClocks();  // a watcher: before the moves go, as above
  Board->TakeBackMove();
  Board->TakeBackMove();
  AnswerReceived();
}

void TBBS2Bax::UndoDeclined() {
  Ran("UndoDeclined");
  if (Board->GetMoveCount() != Code2ToInt(NowPacket.Payload.substr(0, 2)) + 2) return;
  if (!PacketAllowed(3)) {
    if (PacketAllowed(1)) ReleaseHeldClocks();
    return;
  }
  AnswerReceived();
  ShowCNotify(Kr("상대방이 응하지 않았습니다."), platform::Keyboard::Leave);
}

// ---- Suspension ----

void TBBS2Bax::SuspendRequested() {
  Ran("SuspendRequested");
  // The count, then the requester's clock when it carries one, then the letter.
  const std::string& asked = NowPacket.Payload;
  HoldClocksForRequest(asked.size() >= 13 ? asked.substr(2, 10) : std::string());
  if (!PacketAllowed(3)) return;
  std::string letter = NextSeqLetter();
  std::string payload = NowPacket.Payload;
  Ask(TQuestion::Suspend, Kr("대국 중단 요청입니다."), Kr("수 락"), Kr("거 부"), platform::Keyboard::Leave,
      [this, payload, letter](bool accepted) {
        if (accepted) {
          SendGame(true, 0, "GCA" + payload + letter);
          SuspendGame();
        } else {
          SendGame(true, 0, "GCC" + payload + letter);
          ReleaseHeldClocks();
        }
      });
}

void TBBS2Bax::SuspendAccepted() {
  Ran("SuspendAccepted");
  if (!PacketAllowed(1)) return;
  // A watcher who saw the other player fall silent after its time ran out:
  // the game was ended for that silence, and is kept as when a player leaves.
  const int sender = SenderId(NowPacket.From) == NowInfo.BlackId ? 1 : 2;
  if (!IsPlaying() && SilentSide() == 3 - sender) {
    WriteSuspendedFile(false);
    GameAbortedNotice();
    return;
  }
  SuspendGame();
}

// ---- A player silent after its time ran out ----

void TBBS2Bax::NoteHeard(int Sender, const std::string& P) {
  if (!GameWindowOpen || GameMode != 0 || NowInfo.GameId.empty() || P.compare(0, 3, NowInfo.GameId) != 0) return;
  const std::string id = SenderId(Sender);
  if (id.empty() || (LobbyManager && Sender == LobbyManager->OwnIndex)) return;
  if (id == NowInfo.BlackId) HeardAt[1] = platform::NowTick();
  if (id == NowInfo.WhiteId) HeardAt[2] = platform::NowTick();
}

int TBBS2Bax::SilentSide() const {
  if (!GameWindowOpen || GameMode != 0 || ScoringPhase != 0 || IsMultiHost() || !MultiHostId.empty() ||
      NowInfo.GameId.empty())
    return 0;
  const TStone to_move = Board->GetTurn() == TStone::White ? TStone::White : TStone::Black;
  const int side = to_move == TStone::Black ? 1 : 2;
  // The local player's own silence is not the question.
  const std::string& id = side == 1 ? NowInfo.BlackId : NowInfo.WhiteId;
  if (!MyId.empty() && id == MyId) return 0;
  if (OutOfTimeAt[side] < 0 || !GoForm->OutOfTime(to_move)) return 0;
  const int64_t now = platform::NowTick();
  const int64_t since = std::max<int64_t>(0, std::min(platform::TickSpan(OutOfTimeAt[side], now),
                                                      platform::TickSpan(HeardAt[side], now)));
  return since >= kSilentGrace ? side : 0;
}

void TBBS2Bax::CheckSilence() {
  if (SilentSide() == 0) {
    SilenceTold = false;  // heard again: a new silence is told anew
    return;
  }
  if (SilenceTold) return;
  SilenceTold = true;
  // In the window's chat view: it takes no key and asks nothing.
  GoForm->WriteChat("     ");
  if (IsPlaying())
    GoForm->WriteChat(Kr("   ### 상대방이 시간을 다 쓰고 응답이 없습니다. '중단 요청'을 누르면 대국을 중단하고 기보를 저장합니다."));
  else
    GoForm->WriteChat(Kr("   ### 대국자가 시간을 다 쓰고 응답이 없습니다."));
}

void TBBS2Bax::EndSilentGame() {
  // Watchers end the game with it; the silent client does too once it wakes.
  std::string letter = NextSeqLetter();
  SendGame(false, 3, "GCA" + IntToCode2(std::max(0, Board->GetMoveCount() - 2)) + OwnClockCode() + letter);
  WriteSuspendedFile(true);
  GameAbortedNotice();
  if (SendGameEnd) SendGameEnd();
}

void TBBS2Bax::SuspendDeclined() {
  Ran("SuspendDeclined");
  if (!PacketAllowed(3)) {
    if (PacketAllowed(1)) ReleaseHeldClocks();
    return;
  }
  AnswerReceived();
  ShowCNotify(Kr("상대방이 응하지 않았습니다."), platform::Keyboard::Leave);
}

}  // namespace bax
