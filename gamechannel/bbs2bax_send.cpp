/*
 * Sends game messages and keeps one for resending. SendGame prefixes each message with the game id
 * and client id, records end messages, and sets the input state; a stored message becomes Pending,
 * or the slot's Pending on a multi-host table. MainTimerTick resends once ResendInterval has
 * passed. AnswerEndedGame repeats an end message to an opponent still sending packets for that
 * game.
 */
#include "gamechannel/bbs2bax.h"

#include "foundation/baxglobal.h"
#include "gamechannel/senderrules.h"

namespace bax {

std::string TBBS2Bax::NextSeqLetter() {
  // The increment comes first, so after a reset to 0 the first letter is 'B', and 'Z' wraps to
  // 'A'.
  Seq = (Seq + 1) % 26;
  return std::string(1, char('A' + Seq));
}

void TBBS2Bax::PostPacket(const std::string& Packet) {
  // A full queue refuses the packet; a held message goes out again on resend.
  PacketQ->Post(Packet);
}

void TBBS2Bax::SendGame(bool Store, int StateMode, const std::string& Msg) {
  if (Store) {
    if (IsMultiHost()) {
      if (CurrentSlot >= 1 && CurrentSlot <= kMaxSlots) {
        TMultiPlay& s = Slots[CurrentSlot];
        s.Phase = ScoringPhase;
        s.Marker = Marker;
        Board->SaveState(s.BoardState);
        s.Info = NowInfo;
        s.Pending = Msg;
      }
    } else {
      Pending = Msg;
    }
  }
  PostPacket("XA" + NowInfo.GameId + ClientId + Msg);
  NoteGameEnd(Msg);
  // StateMode 4 leaves the input state as it is; resends use it.
  switch (StateMode) {
    case 0: UpdateTurnState(); break;
    case 1: SetInputState(true, false); break;
    case 2: SetInputState(false, true); break;
    case 3: SetInputState(false, false); break;
    default: break;
  }
  // An unstored resend keeps the current interval, possibly a doubled one.
  if (!IsMultiHost() && IsPlaying() && Waiting) {
    if (IsBlackVsHost())
      ArmResend(true, kResendVsHost);
    else if (Store)
      ArmResend(true, kResendDefault);
    else
      ArmResend(true, ResendInterval);
  }
}

void TBBS2Bax::ArmResend(bool Armed, int Interval) {
  ResendArmed = Armed;
  ResendStart = platform::NowTick();
  // A disarm leaves the default, so a later unheld message never arms with 0.
  ResendInterval = Armed ? Interval : kResendDefault;
}

void TBBS2Bax::ResendPending() {
  if (IsMultiHost() || !Waiting) {
    ArmResend(false, kResendDefault);
    return;
  }
  if (IsPlaying() && !Pending.empty()) {
    // The resend goes unstored, so Pending stays as it is.
    ArmResend(true, ResendInterval);
    std::string msg = Pending;
    SendGame(false, 4, msg);
  }
}

void TBBS2Bax::ResendDoubled() {
  if (PacketAllowed(3) && !IsMultiHost() && ResendInterval <= kResendGrowLimit)
    ArmResend(true, 2 * ResendInterval);
}

void TBBS2Bax::MainTimerTick() {
  int64_t now = platform::NowTick();
  if (ResendArmed && platform::TickSpan(ResendStart, now) >= ResendInterval) ResendPending();
  if (ClickLocked && platform::TickSpan(ClickTime, now) >= ClickLockTime) ClickLocked = false;
  CheckSilence();
  WithdrawGoneQuestions();
}

}  // namespace bax

namespace bax {

void TBBS2Bax::NoteGameEnd(const std::string& Msg) {
  if (IsMultiHost() || !IsPlaying() || Msg.size() < 3) return;
  const std::string cmd = Msg.substr(0, 3);
  if (cmd != "GCA" && cmd != "GGR" && cmd != "GGT") return;
  EndedGame = TEndedGame{NowInfo.GameId, NowInfo.BlackId == MyId ? NowInfo.WhiteId : NowInfo.BlackId, Msg, -1};
}

bool TBBS2Bax::AnswerEndedGame(int Sender, const TNowPacket& N) {
  if (EndedGame.GameId.empty() || N.GameId != EndedGame.GameId || N.GameId == NowInfo.GameId) return false;
  if (SenderId(Sender) != EndedGame.Opponent) return false;
  // Its own end, or a commentary, needs no answer.
  if (N.Cmd == "GCA" || N.Cmd == "GGR" || N.Cmd == "GGT" || N.Cmd == "GPV") return true;
  static const TNowInfo none;
  constexpr uint32_t peer = sfMember | sfOther;
  // A sender without both sfMember and sfOther gets no repeat, but its packet still counts as
  // handled.
  if ((BaseFacts(Sender, none, false) & peer) != peer) return true;
  const int64_t now = platform::NowTick();
  // At most one repeat per 5000 ticks.
  if (EndedGame.AnsweredAt >= 0 && platform::TickSpan(EndedGame.AnsweredAt, now) < 5000) return true;
  EndedGame.AnsweredAt = now;
  PostPacket("XA" + EndedGame.GameId + ClientId + EndedGame.Msg);
  return true;
}

}  // namespace bax
