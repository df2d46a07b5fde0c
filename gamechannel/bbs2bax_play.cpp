/*
 * Runs the local side of a live game: board clicks and window commands are turned into outgoing
 * game packets, and incoming move, resignation, time-loss, restore, name and commentary packets
 * are applied to the board and the window. A move goes out from BoardMoveMade through SendMove as
 * a GPM payload that MoveArrived reads back field by field. A watcher who falls behind asks the
 * game's Black for the missing moves, and MovesAsked is what ApplyMoves checks when the answer
 * comes. Time loss is declared in two steps, through TimeLossDue and TimeLossTimer, so that a move
 * still on its way can arrive first. On a multi-game host, the restore and name handlers first
 * reload or store the current slot.
 */
#include "engine/codes.h"
#include "engine/cp949.h"
#include "foundation/baxglobal.h"
#include "foundation/notify.h"
#include "gamechannel/bbs2bax.h"
#include "waitroom/lobbytext.h"

namespace bax {
namespace {

// Row number, a space, then the column as a capital letter from 1 = 'A': x=4, y=16 gives "16 D".
std::string Put(int x, int y) { return std::to_string(y) + " " + std::string(1, char(x + 64)); }

}  // namespace

void TBBS2Bax::BoardClick(bool Left, int X, int Y) {
  if (!Left || !GameWindowOpen || !IsPlaying() || ClickLocked) return;
  // The lock is set before any branch, so a scoring click or a refused move also locks further
  // clicks.
  ClickLocked = true;
  ClickTime = platform::NowTick();
  if (ScoringPhase > 0) {
    // Only the member named in Marker marks dead stones; anyone else gets the scoring notice.
    if (Marker == MyId) {
      DeadStones->Push(X, Y);
      Board->ToggleDeadGroup(X, Y, false);
    } else {
      ScoringNotice(0);
    }
    return;
  }
  if (CanAct()) Board->MakeMove(X, Y);
}

void TBBS2Bax::BoardMoveMade(TMoveInfo& Info, bool Forward) {
  // While a record is replayed, the panel is not updated, no sound plays and nothing is sent.
  if (Replaying) return;
  // The clocks follow the game at once; the panel's rows belong to the board
  // on view, and show the game's again when a commentary or study ends.
  if (GoForm->Mode() == TWindowMode::Live) {
    GoForm->SetMoveNumber(std::to_string(Info.MoveCount));
    GoForm->SetLastPut(Put(Info.X, Info.Y));
    if (ScoringPhase == 0) GoForm->SetTurnText(Info.SideToMove == TStone::Black ? Kr("흑") : Kr("백"));
    GoForm->SetCaptures(std::to_string(Info.WhiteCaptures), std::to_string(Info.BlackCaptures));
  }
  GoForm->SetNowStone(Info.SideToMove);
  // Moves that are not forward, such as a take-back, update the panel but make no sound and send
  // nothing.
  if (!Forward) return;
  if (PlayStoneSound) PlayStoneSound();
  if (GameWindowOpen && IsMyMove(Info.SideToMove)) SendMove(Info.X, Info.Y, Info.MoveCount, Info.SideToMove);
}

void TBBS2Bax::SendMove(int X, int Y, int MoveCount, TStone SideToMove) {
  // Payload layout: two-letter move count, the side to move next, then the coordinates. MoveCount
  // is the count after this move, so the receiver plays it only when its own board holds one move
  // fewer.
  std::string m = "GPM" + IntToCode2(MoveCount) + (SideToMove == TStone::Black ? "B" : "W");
  std::string letter = NextSeqLetter();
  // The coordinates go out as X Y Y X; MoveArrived accepts a coordinate only when its two copies
  // agree.
  m += IntToLetter(X) + IntToLetter(Y) + IntToLetter(Y) + IntToLetter(X);
  // Given the side to move next, the window gives the mover's clock.
  if (!IsMultiHost()) m += GoForm->ClockCode(SideToMove);
  SendGame(true, 2, m + letter);
}

void TBBS2Bax::MoveArrived() {
  Ran("MoveArrived");
  const std::string& p = NowPacket.Payload;
  // Offsets 0-1 hold the count, offset 2 holds the side letter and offsets 3-6 hold the mirrored
  // coordinates; a clock, when present, fills offsets 7-16.
  if (!PacketAllowed(1) || p.size() < 7) return;
  int n = Code2ToInt(p.substr(0, 2)) - 1;
  // The letter names the side to move next, so the mover is the other colour: 'B' means White
  // moved.
  TStone mover = p[2] == 'B' ? TStone::White : p[2] == 'W' ? TStone::Black : TStone::Empty;
  int x = p[3] == p[6] ? LetterToInt(p.substr(3, 1)) : -1;
  int y = p[4] == p[5] ? LetterToInt(p.substr(4, 1)) : -1;
  bool onBoard = x >= 0 && x <= 19 && y >= 0 && y <= 19;
  ReleaseHeldClocks();  // a move means the request was answered, even if the answer went missing
  if (!IsMultiHost() && p.size() >= 17 && mover != TStone::Empty) GoForm->SyncClock(mover, p.substr(7, 10));
  bool played = false;
  // A pass is x=0 with any y in range; a stone needs x and y from 1 up, so x>0 with y=0 is not
  // played.
  if (Board->GetMoveCount() == n && mover != TStone::Empty && Board->IsTurn(mover) && onBoard) {
    if (x == 0) {
      Board->MakePass();
      ShowNotify(Kr("수순 넘김 하였습니다."), 1000);
      played = true;
    } else if (y >= 1) {
      Board->MakeMove(x, y);
      // A move the board refuses is not played.
      played = Board->GetMoveCount() == n + 1;
    }
  }
  if (played) {
    // A move that waited in the ring past its pace (a commentary or study was on
    // view) began the turn when it arrived: the side now to move is charged from
    // then, as on the mover's client.
    auto turnFromArrival = [this] {
      // The clock is backdated only when the packet waited more than 1000 ticks and the clocks are
      // not held.
      if (!IsMultiHost() && NowPacket.At > 0 && !ClocksHeld &&
          platform::TickSpan(NowPacket.At, platform::NowTick()) > 1000)
        GoForm->SetClockStamp(NowPacket.At);
    };
    if (IsPlaying()) {
      SetInputState(true, false);
      turnFromArrival();
      if (!IsMultiHost()) {
        TStone own = NowInfo.BlackId == MyId ? TStone::Black : TStone::White;
        int last = GoForm->LastPeriodSeconds(own);
        if (last > 0) ShowNotify(LobbyText::Format(Kr("마지막 %s 초 입니다."), {std::to_string(last)}), 1000);
      }
    } else {
      turnFromArrival();
    }
    RefreshBoardInput();
    return;
  }
  // Not played: the same move is taken when it comes again.
  if (IsMultiHost()) {
    // Clearing the remembered payload lets the duplicate check accept the same packet when it is
    // sent again.
    if (CurrentSlot >= 1 && CurrentSlot <= kMaxSlots) Slots[CurrentSlot].LastPayload.clear();
  } else {
    LastAccepted.clear();
  }
  // A watcher whose board is behind asks Black for the moves from its own count. For example, with
  // 12 moves on the board and n=15, it stores MovesAsked=12 and sends the code for 12, its id and
  // the >D< marker.
  if (!IsPlaying() && Board->GetMoveCount() < n && SendUserMessageTo) {
    MovesAsked = Board->GetMoveCount();
    SendUserMessageTo(0, NowInfo.BlackId, ">M<" + IntToCode2(Board->GetMoveCount()) + MyId + "\\#>D<");
  }
  if (IsPlaying()) UpdateTurnState();
}

void TBBS2Bax::LiveCommand(int Slot, TWindowCommand Command) {
  using C = TWindowCommand;
  (void)Slot;
  switch (Command) {
    case C::Commentary: {
      GameKey = NowInfo.GameId;
      // When slot 2 offers HideNumbers, the number marks are cleared before the board is saved for
      // the commentary.
      if (GoForm->SlotCommand(2) == C::HideNumbers) GoForm->ClearMarks();
      TBoardState st;
      Board->SaveState(st);
      GoForm->EnterMode(TWindowMode::WritingCommentary, st);
      break;
    }
    case C::ShowNumbers: {
      TMarkGrid marks{};
      Board->NumberAllMoves(marks);
      GoForm->SetMarks(marks);
      break;
    }
    case C::HideNumbers: {
      GoForm->ClearMarks();
      Board->SetShowNumbers(false);
      // The numbers go; the latest move keeps its sign.
      int x = 0, y = 0;
      Board->LastMove(x, y);
      if (TGoBoard::InBoard(x, y) && Board->Stone(x, y) != TStone::Empty)
        GoForm->PutStone(x, y, LastMoveMark, Board->Stone(x, y));
      break;
    }
    case C::AskUndo:
      if (CanAct()) RequestUndo();
      break;
    case C::BlockChat:
      // Nothing is sent while a block is already on.
      if (OnSend && !ChatBlocked) OnSend(this, "/zibzs");
      break;
    case C::AllowChat:
      if (OnSend) OnSend(this, "/zibzr");
      break;
    case C::Pass:
      if (CanAct()) Board->MakePass();
      break;
    case C::Resign:
      if (CanAct()) Resign(true);
      break;
    case C::AskCount:
      if (CanAct()) EndRequestSend();
      break;
    case C::AskSuspend:
      // A silent opponent whose time is up cannot answer a request: the game
      // ends here as a suspended one.
      if (MultiHostId.empty() && IsPlaying() && !IsMultiHost() && SilentSide() != 0) {
        EndSilentGame();
        break;
      }
      if (MultiHostId.empty() && CanAct()) {
        std::string letter = NextSeqLetter();
        // With the requester's clock, so that both players keep the same suspended game.
        SendGame(true, 2, "GCR" + IntToCode2(std::max(0, Board->GetMoveCount() - 2)) + OwnClockCode() + letter);
      }
      break;
    case C::EndWatching:
      CloseGame();
      if (!MultiHostId.empty() && SendChat) SendChat(">S<GRR>B<" + MyNick + "(" + MyId + ")");
      break;
    case C::LeaveRoom:
      CloseGame();
      if (RequestRoom) RequestRoom(0);
      break;
    case C::EndDeadMarking:
      if (Marker != MyId) {
        ScoringNotice(0);
      } else {
        // Clearing Marker means later clicks on the board show the scoring notice instead of
        // marking stones.
        Marker.clear();
        std::string code;
        Board->DeadStonesCode(code);
        ProposedCode = code;
        std::string letter = NextSeqLetter();
        SendGame(true, 2, "GDR" + code + "\\#" + letter);
      }
      break;
    case C::ClearBoard:
      if (!IsPlaying()) break;
      if (IsMultiHost()) {
        bool active = false;
        for (int i = 1; i <= SlotCount; ++i) active = active || Slots[i].Active;
        // A host with no active slot left has no game to protect, so the window closes without the
        // warning.
        if (!active) {
          CloseGame();
          break;
        }
      }
      ShowCNotify(Kr("대국이 종료되지 않았습니다."), platform::Keyboard::Leave);
      GoForm->WriteChat("     ");
      GoForm->WriteChat(Kr("   ### 게임을 중단 하시려면 '/x' 하세요."));
      break;
    default:
      break;
  }
}

void TBBS2Bax::NavigateCommand(TNavigation Code) {
  using N = TNavigation;
  if (Code == N::ViewEnded) {
    CloseGame();
    GoForm->ResetRows(5);
  } else if ((Code == N::First || Code == N::BackSteps || Code == N::BackOne) && Board->GetMoveCount() >= 1) {
    GameKey = NowInfo.GameId;
    TBoardState st;
    Board->SaveState(st);
    GoForm->EnterMode(TWindowMode::Study, st);
    GoForm->Navigate(Code);
  }
}

void TBBS2Bax::ClockEvent(const TClockReport& E) {
  TStone own = NowInfo.BlackId == MyId ? TStone::Black : TStone::White;
  if (E.LTime == -1 && GameWindowOpen && GameMode == 0) {
    const int side = E.Stone == TStone::Black ? 1 : 2;
    // OutOfTimeAt below 0 means not yet stamped; index 1 is Black and 2 is White, and only the
    // first expiry is kept.
    if (OutOfTimeAt[side] < 0) OutOfTimeAt[side] = platform::NowTick();
  }
  if (E.LTime < 0 && IsPlaying() && !IsMultiHost() && E.Stone == own) {
    // A negative LTime carries the periods left, plus one: -1 means none left and a time loss, -2
    // means the last period, and -4 means three periods are left.
    int left = -E.LTime - 1;
    if (left == 0)
      OwnTimeRanOut();
    else if (left == 1)
      ShowNotify(LobbyText::Format(Kr("마지막 %s 초 입니다."), {std::to_string(E.TUnit)}), 1000);
    else
      ShowNotify(LobbyText::Format(Kr("%s 초 초읽기 %s 번 남았습니다."), {std::to_string(E.TUnit), std::to_string(left)}),
                 1000);
  } else if (E.LTime > 0 && GoForm->Mode() == TWindowMode::Live) {
    int x = 0, y = 0;
    Board->LastMove(x, y);
    // After a pass there is no stone to carry the countdown.
    if (x > 0 && y > 0) GoForm->PutStone(x, y, E.LTime, Board->IsTurn(TStone::Black) ? TStone::White : TStone::Black);
  }
}

// ---- Resignation and time ----

void TBBS2Bax::Resign(bool Sending) {
  if (!Sending) return;
  if (!AskConfirm(Kr("불계패를 선언하시겠습니까?"), Kr("확 인"), Kr("취 소"), platform::Keyboard::Take)) return;
  SetInputState(false, false);
  // The resigner's opponent wins: if this client is not Black, Black wins.
  std::string result = NowInfo.BlackId != MyId ? Kr("흑 불계승") : Kr("백 불계승");
  GoForm->SetResult(result);
  // The packet goes out twice, each copy with its own sequence letter.
  for (int i = 0; i < 2; ++i) {
    std::string letter = NextSeqLetter();
    SendGame(true, 3, "GGR" + MyId + "\\#" + letter);
  }
  SaveFinishedGame(result);
  AfterGameEnd();
}

void TBBS2Bax::ResignArrived() {
  Ran("ResignArrived");
  if (!PacketAllowed(1)) return;
  SetInputState(false, false);
  std::string rest = NowPacket.Payload, id;
  SplitField(rest, id);
  std::string result, loser;
  // Any id other than Black's, White's included, counts as White resigning.
  if (id == NowInfo.BlackId) {
    result = Kr("백 불계승");
    loser = NowInfo.BlackId;
  } else {
    result = Kr("흑 불계승");
    loser = NowInfo.WhiteId;
  }
  GoForm->SetResult(result);
  SaveFinishedGame(result);
  EndAfterNotice(loser + Kr("님이 불계패를 인정했습니다!"));
}

void TBBS2Bax::OwnTimeRanOut() {
  // The flag makes repeated clock reports start the declaration only once.
  if (TimeLossDue) return;
  TimeLossDue = true;
  TimeLossDueAt = platform::NowTick();
  // Out of time: no move may go out any more.
  SetInputState(false, false);
  DeclareDueTimeLoss();
}

void TBBS2Bax::DeclareDueTimeLoss() {
  // If the game is over, is hosted as a multi-game or has no loss due, the pending declaration is
  // dropped and its timer stopped.
  if (!TimeLossDue || !IsPlaying() || IsMultiHost()) {
    TimeLossDue = false;
    TimeLossTimer->SetEnabled(false);
    return;
  }
  const bool waiting = (ReceivedUnread && ReceivedUnread()) || PacketQ->DeliveryWaiting() > 0 || RingCount() > 0;
  // While incoming data is still unread, queued or in the ring, the loss waits up to kTimeLossWait
  // ticks, so that a move already made can arrive before the game is given up.
  if (waiting && platform::TickSpan(TimeLossDueAt, platform::NowTick()) < kTimeLossWait) {
    if (!TimeLossTimer->Enabled()) TimeLossTimer->SetEnabled(true);
    return;
  }
  TimeLossDue = false;
  TimeLossTimer->SetEnabled(false);
  TimeLossSend();
}

void TBBS2Bax::TimeLossSend() {
  std::string result = NowInfo.BlackId != MyId ? Kr("흑 시간승)") : Kr("백 시간승)");
  GoForm->SetResult(result);
  SaveFinishedGame(result);
  for (int i = 0; i < 2; ++i) {
    std::string letter = NextSeqLetter();
    SendGame(true, 3, "GGT" + MyId + "\\#" + letter);
  }
  SetInputState(false, false);
  GoForm->EnableTimer(false);
  EndAfterNotice(Kr("시간패 입니다."));
}

void TBBS2Bax::TimeLoss() {
  Ran("TimeLoss");
  if (!PacketAllowed(1)) return;
  std::string rest = NowPacket.Payload, id;
  SplitField(rest, id);
  // The named id loses; any id other than Black's makes Black the winner.
  std::string result = id == NowInfo.BlackId ? Kr("백 시간승") : Kr("흑 시간승");
  GoForm->SetResult(result);
  SetInputState(false, false);
  GoForm->EnableTimer(false);
  SaveFinishedGame(result);
  EndAfterNotice(result + Kr("입니다."));
}

// ---- Restoring the move list ----

void TBBS2Bax::RequestRestore() {
  Ran("RequestRestore");
  if (!PacketAllowed(3)) return;
  // A host first puts back the current slot's saved board, so that the count sent belongs to that
  // game.
  if (IsMultiHost() && CurrentSlot >= 1 && CurrentSlot <= kMaxSlots) {
    Board->LoadState(Slots[CurrentSlot].BoardState);
    GoForm->SetStones(*Board);
    UpdateInfoPanel();
  }
  ShowCNotify(Kr("수순에 문제가 생겨서 복구요청을 합니다"), platform::Keyboard::Leave);
  std::string letter = NextSeqLetter();
  SendGame(false, 2, "GPR" + IntToCode2(Board->GetMoveCount()) + letter);
}

void TBBS2Bax::RestoreRequested() {
  Ran("RestoreRequested");
  if (!PacketAllowed(3)) return;
  if (IsMultiHost() && CurrentSlot >= 1 && CurrentSlot <= kMaxSlots) {
    Board->LoadState(Slots[CurrentSlot].BoardState);
    GoForm->SetStones(*Board);
    UpdateInfoPanel();
  }
  int n = Code2ToInt(NowPacket.Payload.substr(0, 2));
  while (n < Board->GetMoveCount() && Board->GetMoveCount() > 0) Board->TakeBackMove();
  if (n > Board->GetMoveCount()) n = Board->GetMoveCount();
  std::string letter = NextSeqLetter();
  SendGame(true, 0, "GPS" + IntToCode2(n) + letter);
}

void TBBS2Bax::RestoreDone() {
  Ran("RestoreDone");
  if (!PacketAllowed(1)) return;
  bool host = IsMultiHost() && CurrentSlot >= 1 && CurrentSlot <= kMaxSlots;
  if (host) {
    Board->LoadState(Slots[CurrentSlot].BoardState);
    GoForm->SetStones(*Board);
    UpdateInfoPanel();
  }
  int n = Code2ToInt(NowPacket.Payload.substr(0, 2));
  // The board is only taken back, never moved forward. A host stores the shortened game back into
  // its slot.
  if (n < Board->GetMoveCount()) {
    while (n < Board->GetMoveCount() && Board->GetMoveCount() > 0) Board->TakeBackMove();
    if (host) {
      Board->SaveState(Slots[CurrentSlot].BoardState);
      Slots[CurrentSlot].Info = NowInfo;
    }
  }
  // The notice and AnswerReceived depend on a second, stricter PacketAllowed check.
  if (PacketAllowed(3)) {
    ShowNotify(Kr("수순이 복구 되었습니다."), 1500);
    AnswerReceived();
  }
}

void TBBS2Bax::PlayerNameArrived() {
  Ran("PlayerNameArrived");
  if (!PacketAllowed(1)) return;
  std::string rest = NowPacket.Payload, f;
  SplitField(rest, f);
  if (f.empty()) return;
  // The side letter is removed, and what follows is cut by CutCp949 with a limit of 30; any first
  // letter other than 'B' sets White's text.
  std::string text(CutCp949(std::string_view(f).substr(1), 30));
  if (f[0] == 'B')
    NowInfo.BlackText = text;
  else
    NowInfo.WhiteText = text;
  if (IsMultiHost()) {
    if (CurrentSlot >= 1 && CurrentSlot <= kMaxSlots) Slots[CurrentSlot].Info = NowInfo;
  } else {
    UpdateInfoPanel();
  }
}

void TBBS2Bax::CommentaryArrived() {
  Ran("CommentaryArrived");
  // While this client plays with chat blocked, commentaries are not shown.
  if (!PacketAllowed(1) || (IsPlaying() && ChatBlocked)) return;
  GameKey = NowInfo.GameId;
  CommentaryPending = true;
  TBoardState st;
  Board->SaveState(st);
  GoForm->EnterMode(TWindowMode::ViewingCommentary, st);
  GoForm->ShowCommentary(NowPacket.Payload);
}

}  // namespace bax
