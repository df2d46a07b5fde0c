/*
 * Builds the game channel and wires its parts to it: the window port's, the packet queue's, the
 * board's and the loss timer's callbacks all lead into member handlers, so input from any of them
 * ends up in this object. The role predicates compare the local id MyId with the players in
 * NowInfo, with MultiHostId and with the board's side to move, and an empty MyId makes each of
 * them false. The turn-state methods set InputEnabled and Waiting and, from them, whether the
 * window's clock runs and whether the board shows a hover cursor.
 */
#include "gamechannel/bbs2bax.h"

#include "engine/codes.h"
#include "foundation/baxglobal.h"
#include "foundation/notify.h"
#include "foundation/terminal.h"
#include "waitroom/lobbytext.h"

namespace bax {

TBBS2Bax::TBBS2Bax(TTerminal* terminal, std::unique_ptr<TGameWindowPort> window, TRandom random)
    : random_(std::move(random)), rng_(uint32_t(platform::NowTick())) {
  ArmResend(false, kResendDefault);
  ClickLocked = false;
  ResendInterval = kResendDefault;
  ClickLockTime = kClickLockTime;
  Transfer.Name.clear();
  Transfer.Cur = 100;
  DeadStones->Clear();
  RingHead = RingTail = 0;
  SlotCount = 0;
  CurrentSlot = 0;
  RecordFileName.clear();
  Replaying = false;
  ReviewLeader = false;
  GameWindowOpen = false;
  Processing = false;
  Waiting = false;

  // A null port is replaced by a TNullGameWindow, so GoForm is set for every call below and later.
  GoForm = window ? std::move(window) : std::make_unique<TNullGameWindow>();
  GoForm->OnSendText = [this](TSendKind kind, const std::string& text) { SendTextCommand(kind, text); };
  GoForm->OnNavigate = [this](TNavigation code) { NavigateCommand(code); };
  GoForm->TimeOver = [this](const TClockReport& e) { ClockEvent(e); };
  GoForm->OnBoardClick = [this](bool left, int x, int y) { BoardClick(left, x, y); };
  GoForm->OnLiveCommand = [this](int slot, TWindowCommand command) { LiveCommand(slot, command); };
  GoForm->OnLiveShown = [this] { LiveBoardShown(); };

  PendingLead = 0;
  // Terminal starts null, so this only hooks the given terminal's OnPacket.
  AttachTerminal(terminal);

  // The queue's keys draw from Draw, the same source as the client id below.
  PacketQ = std::make_unique<TPacketQ>([this](int n) { return Draw(n); });
  PacketQ->OnSend = [this](const std::string& line) { SendFramedLine(line); };
  PacketQ->OnReceive = [this](int sender, const std::string& p) { PacketDelivered(sender, p); };
  // The sender rules run before a packet takes a place in the queue's ring.
  PacketQ->Admit = [this](int sender, const std::string& p) {
    // A packet must have at least 13 letters with 'A' as its second; the sender rules see it from
    // its fifth letter on.
    return p.size() >= 13 && p[1] == 'A' && AdmitPacket(sender, p.substr(4));
  };
  // A review leader's newer position replaces the one still waiting.
  PacketQ->Supersedes = [](const std::string& queued, const std::string& fresh) {
    // Replacement holds only when both the queued and the fresh packet carry "XXXXXXGBS" from
    // their fifth letter.
    return queued.compare(4, 9, "XXXXXXGBS") == 0 && fresh.compare(4, 9, "XXXXXXGBS") == 0;
  };

  // Draw(17575) gives 0 .. 17574, which IntToCode3 turns into the client id.
  ClientId = IntToCode3(Draw(17575));

  TimeLossTimer = platform::CurrentClock().CreateTimer();
  TimeLossTimer->SetName("TimeLossTimer");
  TimeLossTimer->SetInterval(200);
  // While running, the timer looks every 200 ms for a waiting own loss on time that has come due.
  TimeLossTimer->OnTimer = [this] { DeclareDueTimeLoss(); };

  Board = std::make_unique<TGoBoard>();
  Board->OnPointChange = [this](TGoBoard*, int x, int y, int mark, TStone stone) { ForwardBoardMark(x, y, mark, stone); };
  Board->OnMoved = [this](TGoBoard*, TMoveInfo& info, bool forward) { BoardMoveMade(info, forward); };
}

void TBBS2Bax::AttachTerminal(TTerminal* terminal) {
  // The old terminal's handler is cleared first, so it can no longer call into this channel.
  if (Terminal) Terminal->OnPacket = nullptr;
  Terminal = terminal;
  if (Terminal) Terminal->OnPacket = [this](void*, const std::string& line) { HandleTerminalLine(line); };
}

TBBS2Bax::~TBBS2Bax() {
  // What is on screen for this channel goes with it, unanswered.
  WithdrawQuestion();
  SettingsUp = false;
  // The withdraw function is moved out before it runs, so it runs once at most, with SettingsUp
  // already false.
  if (TWithdraw withdraw = std::move(WithdrawSettings)) withdraw();
  // Every callback into this object is cleared before the parts are reset, so no late terminal or
  // timer event reaches a half-destroyed channel.
  if (Terminal) Terminal->OnPacket = nullptr;
  if (PacketTimer) PacketTimer->OnTimer = nullptr;
  TimeLossTimer->OnTimer = nullptr;
  DeadStones->Clear();
  Board.reset();
  PacketQ.reset();
  GoForm.reset();
}

int TBBS2Bax::Draw(int n) {
  if (random_) return random_(n);
  // Without an injected source the draw is uniform over 0 .. n-1, so n must be at least 1.
  return std::uniform_int_distribution<int>(0, n - 1)(rng_);
}

void TBBS2Bax::SendFramedLine(const std::string& Line) {
  if (OnSend) OnSend(this, Line);
}

void TBBS2Bax::PacketDelivered(int Sender, const std::string& Packet) {
  if (OnPacket) OnPacket(Sender, Packet);
}

// Marks that arrive during a replay or outside the live mode are dropped here; LiveBoardShown
// redraws them from Board later.
void TBBS2Bax::ForwardBoardMark(int X, int Y, int Mark, TStone Stone) {
  // While a commentary or study is on view the game's board waits for its end.
  if (!Replaying && GoForm->Mode() == TWindowMode::Live) GoForm->PutStone(X, Y, Mark, Stone);
}

void TBBS2Bax::LiveBoardShown() {
  // Acts only for an open live game (GameMode 0) with the window back in the live mode.
  if (!GameWindowOpen || GameMode != 0 || GoForm->Mode() != TWindowMode::Live) return;
  // The view is over: the board and the panel show the game as it is now,
  // with the moves that came meanwhile.
  GoForm->SetStones(*Board);
  // After SetStones, every marked point from 1 to kBoardSize is drawn again.
  for (int y = 1; y <= kBoardSize; ++y)
    for (int x = 1; x <= kBoardSize; ++x)
      if (Board->Mark(x, y) != 0) GoForm->PutStone(x, y, Board->Mark(x, y), Board->Stone(x, y));
  TBoardState st;
  Board->SaveState(st);
  int lx = 0, ly = 0;
  Board->LastMove(lx, ly);
  GoForm->SetMoveNumber(std::to_string(st.MoveCount));
  // The row comes first, then the column as a letter, lx 1 being 'A': a last move at x 4, y 16
  // shows "16 D".
  GoForm->SetLastPut(std::to_string(ly) + " " + std::string(1, char(lx + 64)));
  if (ScoringPhase == 0) GoForm->SetTurnText(Board->IsTurn(TStone::Black) ? Kr("흑") : Kr("백"));
  GoForm->SetCaptures(std::to_string(st.WhiteCaptures), std::to_string(st.BlackCaptures));
  RefreshBoardInput();
}

// ---- Roles ----

bool TBBS2Bax::IsMultiHost() const { return !MyId.empty() && MultiHostId == MyId; }

// Unlike IsMyTurn, this needs GameMode 0.
bool TBBS2Bax::IsPlaying() const { return GameMode == 0 && !MyId.empty() && (MyId == NowInfo.BlackId || MyId == NowInfo.WhiteId); }

bool TBBS2Bax::IsPlayerId(const std::string& Id) const {
  return GameMode == 0 && !Id.empty() && (Id == NowInfo.BlackId || Id == NowInfo.WhiteId);
}

bool TBBS2Bax::IsBlackPlayer() const { return GameMode == 0 && !MyId.empty() && NowInfo.BlackId == MyId; }

bool TBBS2Bax::IsBlackVsHost() const {
  return GameMode == 0 && !MultiHostId.empty() && NowInfo.WhiteId == MultiHostId && NowInfo.BlackId == MyId;
}

bool TBBS2Bax::HostToMove() const { return IsMultiHost() && NowInfo.WhiteId == MyId && Board->IsTurn(TStone::White); }

bool TBBS2Bax::IsMyTurn() const {
  if (MyId.empty()) return false;
  return (Board->IsTurn(TStone::Black) && NowInfo.BlackId == MyId) ||
         (Board->IsTurn(TStone::White) && NowInfo.WhiteId == MyId);
}

// True when SideToMove is the colour opposite the local player's: for example, White while the
// local user is Black.
bool TBBS2Bax::IsMyMove(TStone SideToMove) const {
  if (MyId.empty()) return false;
  return (SideToMove == TStone::White && NowInfo.BlackId == MyId) ||
         (SideToMove == TStone::Black && NowInfo.WhiteId == MyId);
}

bool TBBS2Bax::IsGameSpeaker(const std::string& Line) const {
  auto has = [&](const std::string& name) { return Line.find(name + " ") != std::string::npos; };
  return has(BlockBlack) || has(BlockWhite) || has(ChatBlocker);
}

// True for three-letter commands whose second and third letters are "SR".
bool TBBS2Bax::IsRequestPacket() const { return NowPacket.Cmd.size() == 3 && NowPacket.Cmd.compare(1, 2, "SR") == 0; }

bool TBBS2Bax::PacketAllowed(int Kind) const {
  // Every kind needs the packet's game id to equal a nonempty NowInfo.GameId. Kind 4 differs from
  // kind 3 in that it ignores GameMode.
  if (NowPacket.GameId != NowInfo.GameId || NowInfo.GameId.empty()) return false;
  switch (Kind) {
    case 1: return GameWindowOpen;
    case 2: return true;
    case 3: return IsPlaying();
    case 4: return !MyId.empty() && (MyId == NowInfo.BlackId || MyId == NowInfo.WhiteId);
    default: return false;
  }
}

// ---- Turn and input ----

void TBBS2Bax::UpdateTurnState() {
  // For the host, input follows whether he holds White and White is on the move. For everyone,
  // waiting is the opposite of IsMyTurn.
  if (IsMultiHost()) InputEnabled = HostToMove();
  SetWaiting(!IsMyTurn());
}

void TBBS2Bax::SetInputState(bool Input, bool W) {
  InputEnabled = Input;
  SetWaiting(W);
}

void TBBS2Bax::SetWaiting(bool W) {
  Waiting = W;
  // The clock and the hover change only for a non-host player on the move with the window open,
  // and not at all during scoring. Every other case turns hover off.
  if (GameWindowOpen && !IsMultiHost() && IsMyTurn()) {
    if (ScoringPhase == 0) {
      GoForm->EnableTimer(!W);
      // No hand cursor over a commentary or study on view: the move is made
      // on the game's board, back in the live mode.
      GoForm->SetHoverMode(InputEnabled && GoForm->Mode() == TWindowMode::Live);
    }
    return;
  }
  GoForm->SetHoverMode(false);
}

void TBBS2Bax::RefreshBoardInput() {
  if (ScoringPhase == 0 && IsPlaying() && !IsMultiHost())
    GoForm->SetHoverMode(InputEnabled && GoForm->Mode() == TWindowMode::Live);
}

bool TBBS2Bax::CanAct() {
  if (!IsPlaying()) {
    ShowNotify(Kr("대국자만 가능합니다!"), 1500);
    return false;
  }
  // Scoring or a pending own loss on time refuses without a notice.
  if (ScoringPhase != 0 || TimeLossDue) return false;
  if (!IsMyTurn()) {
    ShowNotify(Kr("두실 차례에만 가능합니다!"), 1500);
    return false;
  }
  if (Waiting) {
    ShowNotify(Kr("상대방의 응답을 기다리는 중 입니다!"), 1500);
    return false;
  }
  return true;
}

}  // namespace bax
