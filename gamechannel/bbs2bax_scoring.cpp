/*
 * Runs the end of a game by agreement and the dead-stone count that follows it. A GER request is
 * answered with GEA or GEC, and on GEA both players enter ScoringPhase 1, with the requester
 * marking first. Each accepted dead-stone proposal raises the phase by one. Phase 3 means both
 * markings are agreed: territory is counted, the result is saved and shown, and the phase goes
 * back to 0. Question callbacks compare the phase they captured, so a late answer does nothing.
 */
#include <QFile>

#include "engine/codes.h"
#include "engine/gibo.h"
#include "foundation/baxglobal.h"
#include "foundation/notify.h"
#include "gamechannel/bbs2bax.h"
#include "waitroom/lobbytext.h"
#include "platform/codec.h"

namespace bax {

// Stored with StateMode 2, so this becomes the pending message that ResendPending can send again.
void TBBS2Bax::EndRequestSend() {
  ShowNotify(Kr("대국 종료 요청을 하였습니다."), 1000);
  std::string letter = NextSeqLetter();
  // The requester's clock goes with the request: if the game ends now, every
  // client ends it with the time the requester had when it asked.
  SendGame(true, 2, "GER" + MyId + "\\#" + OwnClockCode() + letter);
}

void TBBS2Bax::EndRequest() {
  Ran("EndRequest");
  {
    // After the requester's id field, the rest is a 10-character clock code and the sequence
    // letter; a rest shorter than 11 characters has no clock code, and an empty one is passed.
    std::string rest = NowPacket.Payload, id;
    SplitField(rest, id);
    // The clock code, when the rest holds one before the sequence letter.
    HoldClocksForRequest(rest.size() >= 11 ? rest.substr(0, 10) : std::string());
  }
  if (!PacketAllowed(3)) return;
  // Asked again once the count has begun: it was answered already (and the
  // answer goes again while unacknowledged).
  if (ScoringPhase != 0) return;
  std::string letter = NextSeqLetter();
  const int phase = ScoringPhase;
  Ask(TQuestion::End, Kr("대국 종료 요청입니다."), Kr("수 락"), Kr("거 부"), platform::Keyboard::Leave,
      [this, letter, phase](bool accepted) {
        if (ScoringPhase != phase) {  // the count has begun meanwhile
          ReleaseHeldClocks();
          return;
        }
        std::string answer;
        if (accepted) {
          // The accepting side lets the requester mark first: EnterScoring(false) sets Marker to
          // the other player.
          EnterScoring(false);
          ScoringNotice(0);
          if (!IsMultiHost()) GoForm->EnableTimer(false);
          ClocksHeld = false;
          answer = "GEA";
        } else {
          answer = "GEC";
        }
        SendGame(true, 2, answer + MyId + "\\#" + letter);
        ReleaseHeldClocks();
      });
}

void TBBS2Bax::EndAccepted() {
  Ran("EndAccepted");
  if (!PacketAllowed(1)) return;
  if (!IsMultiHost()) GoForm->EnableTimer(false);
  ClocksHeld = false;
  GoForm->WriteChat(Kr("대국이 종료 되었습니다."));
  // The phase is set for every allowed receiver, not only one entering scoring, so that
  // DeadStonesAccepted, which needs phase 1 or 2, also advances on the others.
  ScoringPhase = 1;
  if (PacketAllowed(3)) {
    EnterScoring(true);
    ScoringNotice(1);
    GoForm->SetHoverMode(true);
  } else {
    ScoringNotice(2);
  }
}

void TBBS2Bax::EndDeclined() {
  Ran("EndDeclined");
  if (!PacketAllowed(3)) {
    if (PacketAllowed(1)) ReleaseHeldClocks();  // a watcher: play goes on
    return;
  }
  SetInputState(true, false);
  ShowCNotify(Kr("상대방이 응하지 않았습니다."), platform::Keyboard::Leave);
  GoForm->SetHoverMode(true);
  GoForm->WriteChat(Kr("게임을 계속 진행하세요."));
}

void TBBS2Bax::EnterScoring(bool Self) {
  ScoringPhase = 1;
  if (Self) {
    Marker = MyId;
    SetInputState(true, false);
  } else {
    // Marker is the id whose proposal is awaited: Black's id unless MyId is Black, else White's.
    Marker = NowInfo.BlackId != MyId ? NowInfo.BlackId : NowInfo.WhiteId;
  }
  DeadStones->Clear();
}

void TBBS2Bax::ScoringNotice(int Kind) {
  if (Kind == 0) {
    ShowNotify(Kr("상대방이 사석을 지정하고 있습니다."), 1500);
  } else if (Kind == 1) {
    if (DeadStoneNotice) DeadStoneNotice();
  } else {
    ShowNotify(Kr("대국이 종료 되었습니다(사석지정 중)."), 1500);
  }
  if (Kind == 0 || Kind == 1) GoForm->SetCommand(8, TWindowCommand::EndDeadMarking);
}

void TBBS2Bax::DeadStonesProposed() {
  Ran("DeadStonesProposed");
  // Proposals count only while dead stones are marked, and never past the count.
  if (!PacketAllowed(3) || Marker == MyId || Marker.empty() || ScoringPhase < 1 || ScoringPhase > 2) return;
  std::string rest = NowPacket.Payload, code;
  SplitField(rest, code);
  // While the question is up the stones are marked with false; acceptance marks them again with
  // true.
  Board->MarkDeadFromCode(code, false);
  std::string letter = NextSeqLetter();
  // Asked over the game's chat view, beside the marked board: inside the game
  // window, so that it never covers the board.
  if (!ConfirmForm) CreateNoticeDialogs();
  if (QPoint at; QWidget* window = GoForm->NoticeSpot(at))
    ConfirmForm->ShowInside(window, at);
  else if (int x = 0, y = 0; GoForm->ChatOrigin(x, y))
    ConfirmForm->PlaceAt(x, y);
  const int phase = ScoringPhase;
  Ask(TQuestion::DeadStones, Kr("사석지정에 동의 하십니까?"), Kr("확 인"), Kr("거 부"), platform::Keyboard::Leave,
      [this, code, letter, phase](bool accepted) {
        if (ScoringPhase != phase) return;  // the count has moved on meanwhile
        if (accepted) {
          Board->MarkDeadFromCode(code, true);
          // Going from phase 1 to 2, this side now marks and names itself in the GDA. Going from 2
          // to 3, both markings are agreed, the marker field is sent empty, and this side counts
          // at once.
          ++ScoringPhase;
          Marker = MyId;
          DeadStones->Clear();
          if (ScoringPhase == 2) {
            SendGame(true, 1, "GDA" + code + "\\#" + MyId + "\\#" + letter);
            ScoringNotice(1);
            if (IsPlaying()) GoForm->SetHoverMode(true);
          } else {
            SendGame(true, 3, "GDA" + code + "\\#\\#" + letter);
            int b = 0, w = 0;
            Board->CountTerritory(b, w);
            AnnounceResult(b, w);
          }
        } else {
          Board->MarkDeadFromCode(code, false);
          SendGame(true, 2, "GDC" + code + "\\#" + letter);
        }
      });
}

void TBBS2Bax::DeadStonesAccepted() {
  Ran("DeadStonesAccepted");
  if (!PacketAllowed(1) || ScoringPhase < 1 || ScoringPhase > 2) return;
  std::string rest = NowPacket.Payload, code, marker;
  SplitField(rest, code);
  SplitField(rest, marker);
  // The proposer removes only what it proposed.
  if (PacketAllowed(3) && !ProposedCode.empty() && code != ProposedCode) return;
  // The packet's marker field names who marks next.
  ++ScoringPhase;
  Marker = marker;
  if (PacketAllowed(3)) {
    Board->MarkDeadFromCode(code, true);
    // A multi-host table keeps this game's scoring state in its slot and drops the slot's pending
    // message, since the proposal is answered.
    if (IsMultiHost() && CurrentSlot >= 1 && CurrentSlot <= kMaxSlots) {
      TMultiPlay& s = Slots[CurrentSlot];
      s.Phase = ScoringPhase;
      s.Marker = Marker;
      Board->SaveState(s.BoardState);
      s.Info = NowInfo;
      s.Pending.clear();
    }
    if (ScoringPhase == 2) {
      GoForm->SetHoverMode(false);
      SetInputState(false, true);
    }
  } else {
    Board->MarkDeadFromCode(code, false);
    Board->MarkDeadFromCode(code, true);
  }
  ProposedCode.clear();
  if (ScoringPhase == 3) {
    int b = 0, w = 0;
    Board->CountTerritory(b, w);
    AnnounceResult(b, w);
  }
}

void TBBS2Bax::DeadStonesRefused() {
  Ran("DeadStonesRefused");
  if (!PacketAllowed(3) || ScoringPhase < 1 || ScoringPhase > 2) return;
  // The marking goes back to this side, and its proposal is cleared from the board and from
  // ProposedCode, so it may propose again.
  Marker = MyId;
  std::string rest = NowPacket.Payload, code;
  SplitField(rest, code);
  Board->MarkDeadFromCode(code, false);
  DeadStones->Clear();
  ProposedCode.clear();
  SetInputState(true, false);
  ShowNotify(Kr("상대방이 동의하지 않았습니다."), 1500);
}

std::string TBBS2Bax::ResultText(int B, int W, const std::string& KomiSide, const std::string& Komi) {
  // k is komi's whole part; a nonzero komi adds a half point. With KomiSide "A" (taken from
  // Black), B=50, W=40 and k=6, W+k=46<50 gives Black 50-40-6-1=3 plus ".5". With B=46 the else
  // branch gives White 0 plus ".5".
  int k = Code2ToInt(Komi);
  std::string t;
  if (k == 0) {
    if (B > W)
      t = Kr("흑 ") + std::to_string(B - W) + Kr(" 집 승! >> ");
    else if (W > B)
      t = Kr("백 ") + std::to_string(W - B) + Kr(" 집 승! >> ");
    else
      t = Kr("무 승 부 !! >> ");
  } else if (KomiSide == "A") {
    if (W + k < B)
      t = Kr("흑 ") + std::to_string(B - W - k - 1) + Kr(".5 집 승! >> ");
    else
      t = Kr("백 ") + std::to_string(W + k - B) + Kr(".5 집 승! >> ");
  } else {
    if (B + k < W)
      t = Kr("백 ") + std::to_string(W - B - k - 1) + Kr(".5 집 승! >> ");
    else
      t = Kr("흑 ") + std::to_string(B + k - W) + Kr(".5 집 승! >> ");
  }
  // The text before ">>" is the outcome that FinishedRecordText keeps; the part after it gives
  // both raw counts.
  return t + Kr("흑(") + std::to_string(B) + "):" + Kr("백(") + std::to_string(W) + ")";
}

void TBBS2Bax::AnnounceResult(int B, int W) {
  std::string text = ResultText(B, W, NowInfo.KomiSide, NowInfo.Komi);
  SaveFinishedGame(text);
  EndAfterNotice(text);
  // Phase 0 makes later dead-stone packets fail their phase checks.
  ScoringPhase = 0;
}

std::string TBBS2Bax::FinishedRecordName() const {
  return Today("yyyyMMdd") + NowInfo.BlackId + NowInfo.WhiteId + NowInfo.GameId + ".bax";
}

std::string TBBS2Bax::FinishedRecordText(const std::string& Result) const {
  TRecordHeader h;
  h.Black = NowInfo.BlackText;
  h.White = NowInfo.WhiteText;
  h.Method = NowInfo.Handicap + NowInfo.KomiSide + NowInfo.Komi;
  h.Date = Today("yyyy-MM-dd hh:mm");
  h.Title = Kr("Vey Bax대국");
  size_t cut = Result.find(">>");
  h.Result = cut == std::string::npos ? Result : Result.substr(0, cut);
  std::string moves;
  Board->MovesText(moves);
  return HeaderLine(h) + "\r\n" + moves;
}

void TBBS2Bax::SaveFinishedGame(const std::string& Result) {
  // A result is recorded only by a player, after at least 30 moves and with a known handicap; only
  // the result's first two bytes are passed.
  if (IsPlaying() && Board->GetMoveCount() >= 30 && RecordGameResult && !Result.empty() && !NowInfo.Handicap.empty()) {
    bool black = NowInfo.BlackId == MyId;
    RecordGameResult(black, black ? NowInfo.WhiteId : NowInfo.BlackId, NowInfo.Handicap[0], Result.substr(0, 2));
  }
  // The game is over, so the pair's suspended file goes, under either colour order.
  for (const std::string& n : {NowInfo.BlackId + NowInfo.WhiteId + ".tmp", NowInfo.WhiteId + NowInfo.BlackId + ".tmp"}) {
    std::string path = RecordPath(n);
    if (!path.empty()) QFile::remove(platform::Cp949ToUnicode(path));
  }
  std::string name = FinishedRecordName();
  if (WriteRecordFile(name, FinishedRecordText(Result))) {
    RecordFileName = name;
    GoForm->MergePendingCommentary(NowInfo.GameId);
  }
  // Only the Black player sends the game end, so it does not come from both players' clients.
  if (IsBlackPlayer() && SendGameEnd) SendGameEnd();
}

}  // namespace bax
