#include "gamechannel/bbs2bax.h"

#include "engine/codes.h"
#include "foundation/baxglobal.h"
#include "gamechannel/senderrules.h"
#include "waitroom/cmanager.h"
#include "waitroom/lobbytext.h"

namespace bax {

void TBBS2Bax::PacketArrived(int Sender, const std::string& P) {
  if (!AdmitPacket(Sender, P)) return;
  NoteHeard(Sender, P);
  auto answerRepeat = [&] {
    if (IsPlaying()) PostPacket("XA" + P.substr(0, 3) + ClientId + "GPT" + NextSeqLetter());
  };
  // A repeat is the same packet from the same sender: someone else's copy must
  // not make the real one look repeated.
  if (P == LastPacket && Sender == LastPacketFrom) {
    answerRepeat();
    return;
  }
  auto hostNotice = [&] {
    if (!IsMultiHost() || P.compare(6, 3, "GSR") != 0 || !SendUserMessageTo) return;
    std::string payload = P.substr(9), requester;
    SplitField(payload, requester);
    // Only to the one who sent the request.
    if (LobbyManager && LobbyManager->IsUser(Sender) && LobbyManager->Users[Sender].Room >= 0 &&
        LobbyManager->Users[Sender].UserId == requester)
      SendUserMessageTo(0, requester, Kr("   ### 대국 신청을 처리 중입니다. 잠시 기다려 주세요.") + "\r\n");
  };
  if (RingHead == RingTail) {
    if (PacketTimer) PacketTimer->OnTimer = [this] { ProcessNextPacket(); };
    RingTail = (RingTail + 1) % kRingSize;
    Ring[RingTail] = TRingEntry{P, Sender, platform::NowTick()};
    hostNotice();
    if (PacketTimer) {
      PacketTimer->SetInterval(200);
      PacketTimer->SetEnabled(true);
    }
    return;
  }
  bool leaderStep = P.find("XXXXXXGBS") != std::string::npos;
  int held = 0;
  for (int i = RingHead; i != RingTail;) {
    i = (i + 1) % kRingSize;
    TRingEntry& e = Ring[i];
    if (e.From == Sender) ++held;
    if (e.P == P && e.From == Sender) {
      answerRepeat();
      return;
    }
    // A newer position of the review leader supersedes its queued one (never
    // someone else's).
    if (GameMode == 5 && leaderStep && e.From == Sender && e.P.find("XXXXXXGBS") != std::string::npos) {
      e.P = P;
      return;
    }
  }
  int tail = (RingTail + 1) % kRingSize;
  // Full, or the sender's share taken: a real sender resends what it holds.
  if (tail == RingHead || held >= kRingShare) return;
  RingTail = tail;
  Ring[RingTail] = TRingEntry{P, Sender, platform::NowTick()};
  hostNotice();
}

void TBBS2Bax::ProcessNextPacket() {
  if (RingHead == RingTail) {
    if (PacketTimer) PacketTimer->SetEnabled(false);
    return;
  }
  // Review packets only while the channel's review is open in the window.
  if (GoForm->Mode() == TWindowMode::Review && GameWindowOpen && GameMode == 5) {
    Processing = true;
    if (PacketTimer) PacketTimer->SetInterval(100);
    RingHead = (RingHead + 1) % kRingSize;
    TRingEntry e = Ring[RingHead];
    ParseReviewPacket(e);
    Processing = false;
    return;
  }
  // The game's next packets come after the question that is up: they wait for its answer.
  if (Processing || QuestionUp()) return;
  // The local player is on the move: nothing is taken but the end of the game
  // its opponent made while this client was silent with its time run out (a
  // client that goes on again hears of it at once).
  if (IsPlaying() && InputEnabled && Ring[(RingHead + 1) % kRingSize].P.compare(6, 3, "GCA") != 0) return;
  if (GoForm->Mode() != TWindowMode::Live && GameMode != 6) {
    // A commentary or a study is on view over the live game. The game goes on
    // meanwhile: a move is taken at once (the clocks follow it, the board shows
    // it when the view ends); anything else waits for the end of the view.
    const std::string& next = Ring[(RingHead + 1) % kRingSize].P;
    const TWindowMode mode = GoForm->Mode();
    const bool onView = mode == TWindowMode::WritingCommentary || mode == TWindowMode::ViewingCommentary ||
                        mode == TWindowMode::Study;
    if (GameMode != 0 || !onView || IsMultiHost() ||
        (next.compare(6, 3, "GPM") != 0 && next.compare(6, 3, "GPT") != 0))
      return;
  }
  Processing = true;
  if (PacketTimer) PacketTimer->SetInterval(150);
  RingHead = (RingHead + 1) % kRingSize;
  TRingEntry e = Ring[RingHead];
  ParseGamePacket(e);
  Processing = false;
  DeclareDueTimeLoss();
}

static void SplitPacket(const TRingEntry& E, TNowPacket& N) {
  N.GameId = E.P.substr(0, 3);
  N.Sender = E.P.substr(3, 3);
  N.Cmd = E.P.substr(6, 3);
  N.Payload = E.P.size() > 9 ? E.P.substr(9) : std::string();
  N.From = E.From;
  N.At = E.At;
}

void TBBS2Bax::ParseGamePacket(const TRingEntry& E) {
  SplitPacket(E, NowPacket);
  if (NowPacket.Cmd.compare(1, 2, "PT") != 0) {
    LastPacket = E.P;
    LastPacketFrom = E.From;
  }
  CurrentSlot = 0;
  if (IsMultiHost() && !IsRequestPacket()) {
    for (int i = SlotCount; i >= 1; --i) {
      if (Slots[i].Active && Slots[i].Info.GameId == NowPacket.GameId) {
        CurrentSlot = i;
        break;
      }
    }
    if (CurrentSlot == 0) return;
    NowInfo = Slots[CurrentSlot].Info;
    ScoringPhase = Slots[CurrentSlot].Phase;
    Marker = Slots[CurrentSlot].Marker;
  }
  if (NowPacket.Cmd[0] == 'G') DispatchGame();
}

void TBBS2Bax::ParseReviewPacket(const TRingEntry& E) {
  LastPacket = E.P;
  LastPacketFrom = E.From;
  SplitPacket(E, NowPacket);
  if (!SenderAccepted(NowPacket.Cmd, TTextKind::RoomChat, PacketFacts())) {
    Refused(NowPacket.Cmd, NowPacket.From);
    return;
  }
  std::string c = NowPacket.Cmd.substr(1, 2);
  if (c == "BH") {
    ReviewCommentaryArrived();
  } else if (c == "BP") {
    ReviewParticipant();
  } else if (c == "BR") {
    std::string rest = NowPacket.Payload, name;
    SplitField(rest, name);
    JoinReviewOf(NowPacket.From, name);
  } else if (c == "BS") {
    ReviewMoveArrived();
  } else if (c == "BY") {
    ReviewConfirm();
  }
}

bool TBBS2Bax::CheckDuplicate(bool Accept) {
  // Only the opponent answers what the local player holds: a commentary, or
  // anything from anyone else, neither ends the wait nor stops the resend.
  const bool answer = NowPacket.Cmd != "GPV" && (PacketFacts() & sfOpponent);
  if (!IsMultiHost()) {
    if (NowPacket.Payload == LastAccepted) {
      if (answer && PacketAllowed(3) && Waiting) {
        if (!Pending.empty()) {
          std::string msg = Pending;
          SendGame(false, 4, msg);
        } else {
          RequestRestore();
        }
      }
      return true;
    }
    if (answer && PacketAllowed(3)) {
      SetWaiting(false);
      ArmResend(false, kResendDefault);
      if (Accept) {
        Pending.clear();
        LastAccepted = NowPacket.Payload;
      }
    }
    return false;
  }
  std::string letter = NextSeqLetter();
  if (CurrentSlot < 1 || CurrentSlot > kMaxSlots) return false;
  TMultiPlay& s = Slots[CurrentSlot];
  if (NowPacket.Payload == s.LastPayload) {
    const std::string head = "XA" + s.Info.GameId + ClientId;
    if (answer) {
      if (InputEnabled)
        PostPacket(head + "GPT" + letter);
      else if (!s.Pending.empty())
        SendGame(false, 4, std::string(s.Pending));
      else
        PostPacket(head + "GPE");
    }
    return true;
  }
  Board->LoadState(s.BoardState);
  GoForm->SetStones(*Board);
  GoForm->SetCommand(8, s.Phase == 0 ? TWindowCommand::AskCount : TWindowCommand::EndDeadMarking);
  UpdateInfoPanel();
  if (answer && PacketAllowed(3)) {
    SetWaiting(false);
    ArmResend(false, kResendDefault);
    if (Accept) {
      s.Pending.clear();
      s.LastPayload = NowPacket.Payload;
    }
  }
  return false;
}

}  // namespace bax
