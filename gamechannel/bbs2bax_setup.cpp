#include <QDateTime>
#include <QDir>
#include <QFile>

#include "engine/codes.h"
#include "engine/cp949.h"
#include "engine/gibo.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/notify.h"
#include "gamechannel/bbs2bax.h"
#include "waitroom/cmanager.h"
#include "waitroom/lobbytext.h"
#include "platform/codec.h"
#include "platform/ui.h"

namespace bax {
namespace {

std::string Cut30(const std::string& s) { return std::string(CutCp949(s, 30)); }
bool InRoom() { return LobbyManager && LobbyManager->OwnRoom != 0; }

}  // namespace

std::string TBBS2Bax::Today(const char* format) const {
  if (DateText) return DateText(format);
  return QDateTime::currentDateTime().toString(QString::fromLatin1(format)).toStdString();
}

std::string TBBS2Bax::BuildRuleText() const {
  std::string t = HandicapName(LetterToInt(NowInfo.Handicap)) + "(";
  int k = Code2ToInt(NowInfo.Komi);
  if (k != 0)
    t += (NowInfo.KomiSide == "A" ? Kr("흑 ") : Kr("백 ")) + std::to_string(k) + Kr("집 반 공제)");
  else
    t += Kr("공제 없음)");
  return t;
}

void TBBS2Bax::SetUpClocks() {
  int m = 90, s = 60, p = 3;
  if (NowInfo.TimeMode == "B") {
    m = Code2ToInt(NowInfo.MainMinutes);
    s = Code2ToInt(NowInfo.ByoSeconds);
    p = Code2ToInt(NowInfo.ByoPeriods);
  }
  GoForm->SetClock(1, m * 60, s, p);
  if (!MultiHostId.empty())
    GoForm->SetClock(2, 5400, 60, 3);
  else
    GoForm->SetClock(2, m * 60, s, p);
  GoForm->SetClockColors();
}

std::string TBBS2Bax::DrawGameId() {
  // "XXX" stands for both ids of a review packet and "GSI" names a review
  // record in a transfer: a game under either would be taken for a review.
  for (;;) {
    std::string id = IntToCode3(Draw(17575));
    if (id != "XXX" && id != "GSI") return id;
  }
}

void TBBS2Bax::UpdateInfoPanel() {
  GoForm->SetPlayers(NowInfo.BlackText, NowInfo.WhiteText);
  GoForm->SetMethod(NowInfo.RuleText);
  GoForm->SetMoveNumber(std::to_string(Board->GetMoveCount()));
}

void TBBS2Bax::SetUpGameRequest(const std::string& OpponentId) {
  if (!InRoom()) return;
  // One request is set up at a time: the dialog up stays as it is.
  if (SettingsUp) return;
  // An earlier request may have been accepted before the settings open: that
  // game is the one in hand, and this request goes no further.
  if (!GameSettingsDialog || GameWindowOpen) {
    SettingsAnswered(OpponentId, platform::kMrCancel, TGameSettings{});
    return;
  }
  SettingsUp = true;
  TWithdraw withdraw = GameSettingsDialog(OpponentId, [this, OpponentId](int result, const TGameSettings& g) {
    if (!SettingsUp) return;  // taken away
    SettingsUp = false;
    WithdrawSettings = nullptr;
    SettingsAnswered(OpponentId, result, g);
  });
  if (SettingsUp) WithdrawSettings = std::move(withdraw);
}

void TBBS2Bax::SettingsAnswered(const std::string& OpponentId, int Result, const TGameSettings& g) {
  if (!InRoom()) return;  // the room went while the settings were open: so did the request
  // A game accepted while the settings were open is the one in hand.
  if (Result != platform::kMrOk || GameWindowOpen) {
    if (SendSimple) SendSimple(32040);
    return;
  }
  if (CheckUserInRoom && !CheckUserInRoom(OpponentId)) return;
  // The two players are the local user and the opponent, in either colour.
  if (!((g.BlackId == MyId && g.WhiteId == OpponentId) || (g.WhiteId == MyId && g.BlackId == OpponentId))) return;
  Seq = 0;
  LastAccepted.clear();
  ArmResend(false, kResendDefault);
  NowInfo = TNowInfo{};
  NowInfo.Filled = 1;
  NowInfo.BlackId = Cut30(g.BlackId);
  NowInfo.WhiteId = Cut30(g.WhiteId);
  NowInfo.BlackText = Cut30(DescribeUser ? DescribeUser(g.BlackId) : g.BlackId);
  NowInfo.WhiteText = Cut30(DescribeUser ? DescribeUser(g.WhiteId) : g.WhiteId);
  NowInfo.GameId = DrawGameId();
  NowInfo.RequestNumber = IntToCode2(0);
  NowInfo.Handicap = IntToLetter(g.Handicap);
  NowInfo.KomiSide = IntToLetter(g.KomiSide);
  NowInfo.Komi = IntToCode2(g.Komi);
  NowInfo.TimeMode = IntToLetter(g.TimeKind);
  if (NowInfo.TimeMode == "B") {
    NowInfo.MainMinutes = IntToCode2(g.Minutes);
    NowInfo.ByoSeconds = IntToCode2(g.Seconds);
    NowInfo.ByoPeriods = IntToCode2(g.Periods);
  } else {
    // No limit and the international page both run the default clock.
    NowInfo.MainMinutes = IntToCode2(90);
    NowInfo.ByoSeconds = IntToCode2(60);
    NowInfo.ByoPeriods = IntToCode2(3);
  }
  NowInfo.FileBase = NowInfo.BlackId + NowInfo.WhiteId;
  NowInfo.RuleText = BuildRuleText();
  RequestSender = MyId;
  std::string found;
  for (const std::string& name : {NowInfo.BlackId + NowInfo.WhiteId + ".tmp", NowInfo.WhiteId + NowInfo.BlackId + ".tmp"}) {
    std::string path = RecordPath(name);
    if (found.empty() && !path.empty() && QFile::exists(platform::Cp949ToUnicode(path))) found = name;
  }
  if (found.empty()) {
    SendGameRequest();
    return;
  }
  // Reading the suspended game fills NowInfo with that game's players and
  // settings, and declining it empties the game id: a new request needs its own.
  const TNowInfo requested = NowInfo;
  ResumeSuspended(found, [this, requested](bool resumed) {
    if (resumed) {
      StartResumedGame();
      return;
    }
    NowInfo = requested;
    SendGameRequest();
  });
}

void TBBS2Bax::StartResumedGame() {
  Pending.clear();
  // The server hears of the game before the room gets its record, so that
  // watchers know the record for a running game's.
  if (SendGameStart) SendGameStart(NowInfo.BlackId, NowInfo.WhiteId);
  if (!MultiHostId.empty()) {
    std::string letter = NextSeqLetter();
    SendGame(true, 3, "GPR" + IntToCode2(Board->GetMoveCount()) + letter);
  } else {
    UpdateTurnState();
    SendGameRecord();
    OnTheMoveAtStart();
    if (SetLastPartner) SetLastPartner(NowInfo.BlackId, NowInfo.WhiteId);
  }
}

void TBBS2Bax::SendGameRequest() {
  AwaitingGameAnswer = true;
  RequestTick = platform::NowTick();
  SetUpClocks();
  std::string letter = NextSeqLetter();
  SendGame(false, 2,
           "GSR" + MyId + "\\#" + NowInfo.RequestNumber + NowInfo.BlackId + "\\#" + NowInfo.WhiteId + "\\#" +
               NowInfo.Handicap + NowInfo.KomiSide + NowInfo.Komi + NowInfo.TimeMode + NowInfo.MainMinutes +
               NowInfo.ByoSeconds + NowInfo.ByoPeriods + "\\#" + NowInfo.BlackText + "\\#" + NowInfo.WhiteText +
               "\\#" + letter);
}

void TBBS2Bax::ReadRequestPayload(const std::string& Payload, TNowInfo& In, std::string& Requester) {
  std::string p = Payload, f;
  In = TNowInfo{};
  SplitField(p, Requester);
  In.RequesterId = Requester.substr(0, 3);
  TakePrefix(2, p, In.RequestNumber);
  SplitField(p, f);
  In.BlackId = Cut30(f);
  SplitField(p, f);
  In.WhiteId = Cut30(f);
  TakePrefix(1, p, In.Handicap);
  TakePrefix(1, p, In.KomiSide);
  TakePrefix(2, p, In.Komi);
  TakePrefix(1, p, In.TimeMode);
  TakePrefix(2, p, In.MainMinutes);
  TakePrefix(2, p, In.ByoSeconds);
  TakePrefix(2, p, In.ByoPeriods);
  SplitField(p, f);  // the empty field after the clock values
  SplitField(p, f);
  In.BlackText = Cut30(f);
  SplitField(p, f);
  In.WhiteText = Cut30(f);
  In.FileBase = In.BlackId + In.WhiteId;
}

void TBBS2Bax::GameRequestArrived() {
  Ran("GameRequestArrived");
  if (!InRoom()) return;
  // While the own request waits, only its own game id counts: another pair's
  // requests pass it by. When the player asked asks back at the same moment,
  // both clients keep the same one of the two requests, that of the player
  // whose id sorts first; the other client answers it at once (a game or a
  // refusal), and the request it gives up is never answered.
  TNowInfo in;
  std::string requester;
  ReadRequestPayload(NowPacket.Payload, in, requester);
  if (!IsBareFileName(in.FileBase + ".tmp")) return;
  if (AwaitingGameAnswer && NowPacket.GameId != NowInfo.GameId) {
    if (!CrossingRequest(in, requester) || MyId < SenderId(NowPacket.From)) return;
    AwaitingGameAnswer = false;
  }
  // Watchers keep the request the two players keep, whichever came last.
  const bool watcher = MyId.empty() || (MyId != in.BlackId && MyId != in.WhiteId);
  if (watcher && WatcherKeepsCrossed(in)) return;
  Seq = 0;
  Pending.clear();
  in.Filled = 1;
  in.GameId = NowPacket.GameId;
  in.PeerClient = NowPacket.Sender;
  NowInfo = in;
  NowInfo.RuleText = BuildRuleText();
  RequestSender = SenderId(NowPacket.From);
  RequestHeldAt = watcher ? platform::NowTick() : -1;
  SetUpClocks();
  std::string time;
  if (NowInfo.TimeMode == "A") {
    time = Kr("시간 제한 없음");
  } else if (NowInfo.TimeMode == "B") {
    time = Kr("각 ") + std::to_string(Code2ToInt(NowInfo.MainMinutes)) + Kr("분에 ") +
           std::to_string(Code2ToInt(NowInfo.ByoSeconds)) + Kr("초 초읽기 ") +
           std::to_string(Code2ToInt(NowInfo.ByoPeriods)) + Kr("회");
  }
  if (!PacketAllowed(4)) return;  // watchers keep the settings without a prompt
  std::string letter = NextSeqLetter();
  if (NowInfo.RequestNumber != "AA") return;
  if (IsMultiHost() && FreeMultiSlot() == 0) {
    SendGame(false, 3, "GSC" + MyId + letter);  // the table is full
    return;
  }
  // The prompt refuses by itself after ten seconds; the requester may go first.
  PutQuestion(
      TQuestion::GameRequest,
      [&](std::function<void(int)> answered) -> TWithdraw {
        if (!GameRequestPrompt) {
          answered(platform::kMrCancel);
          return nullptr;
        }
        return GameRequestPrompt(NowInfo.BlackText, NowInfo.WhiteText, NowInfo.RuleText, time, std::move(answered));
      },
      [this, letter](bool accepted) { GameRequestAnswered(accepted ? platform::kMrOk : platform::kMrCancel, letter); });
}

void TBBS2Bax::GameRequestAnswered(int answer, const std::string& letter) {
  // Gone with the room or the connection: nobody waits for the answer.
  if (!InRoom()) return;
  if (answer == platform::kMrOk) {
    FreshPanel();
    UpdateInfoPanel();
    ResetBoardForGame();
    ShowSideToMove();
    if (IsMultiHost()) TakeSlot();
    OpenGameWindow(0);
    GoForm->SetPlayMode(true);
    GoForm->EnableTimer(true);
    GoForm->SetNowStone(Board->GetTurn());
    UpdateInfoPanel();
    if (SendGameStart) SendGameStart(NowInfo.BlackId, NowInfo.WhiteId);
    SendGame(true, 0, "GSA" + MyId + "\\#" + NowInfo.RequestNumber + "\\#" + letter);
    OnTheMoveAtStart();
    if (SetLastPartner) SetLastPartner(NowInfo.BlackId, NowInfo.WhiteId);
  } else {
    SendGame(false, 3, "GSC" + MyId + letter);
  }
}

bool TBBS2Bax::WatcherKeepsCrossed(const TNowInfo& In) const {
  if (RequestHeldAt < 0 || GameWindowOpen || NowInfo.GameId.empty() || NowInfo.GameId == NowPacket.GameId) return false;
  if (platform::TickSpan(RequestHeldAt, platform::NowTick()) >= 30000) return false;  // its answer time is over
  const std::string sender = SenderId(NowPacket.From);
  const bool samePair = (In.BlackId == NowInfo.BlackId && In.WhiteId == NowInfo.WhiteId) ||
                        (In.BlackId == NowInfo.WhiteId && In.WhiteId == NowInfo.BlackId);
  const std::string& other = RequestSender == NowInfo.BlackId ? NowInfo.WhiteId : NowInfo.BlackId;
  return samePair && !RequestSender.empty() && sender == other && RequestSender < sender;
}

bool TBBS2Bax::CrossingRequest(const TNowInfo& In, const std::string& Requester) const {
  const std::string sender = SenderId(NowPacket.From);
  const std::string asked = NowInfo.BlackId == MyId ? NowInfo.WhiteId : NowInfo.BlackId;
  if (MyId.empty() || sender.empty() || sender != asked || sender == MyId) return false;
  return Requester == sender &&
         ((In.BlackId == MyId && In.WhiteId == sender) || (In.WhiteId == MyId && In.BlackId == sender));
}

void TBBS2Bax::GameAccepted() {
  Ran("GameAccepted");
  if (!InRoom() || !PacketAllowed(2)) return;
  FreshPanel();
  GoForm->SetPlayMode(true);
  GoForm->EnableTimer(true);
  ResetBoardForGame();
  ShowSideToMove();
  GoForm->SetNowStone(Board->GetTurn());
  NowInfo.PeerClient = NowPacket.Sender;
  std::string p = NowPacket.Payload, f;
  SplitField(p, f);
  NowInfo.RequesterId = f.substr(0, 3);
  TakePrefix(2, p, NowInfo.RequestNumber);
  GoForm->SetPlayers(NowInfo.BlackText, NowInfo.WhiteText);
  GoForm->SetMethod(NowInfo.RuleText);
  GoForm->SetMoveNumber(std::to_string(LetterToInt(NowInfo.RequestNumber.substr(0, 1))));
  OpenGameWindow(0);
  if (PacketAllowed(4)) {
    AwaitingGameAnswer = false;
    ShowNotify(Kr("상대방이 대국요청을 수락하였습니다!"), 1000);
    UpdateTurnState();
    AnnounceMultiStatus();
    if (SetLastPartner) SetLastPartner(NowInfo.BlackId, NowInfo.WhiteId);
    OnTheMoveAtStart();
  }
}

void TBBS2Bax::GameDeclined() {
  Ran("GameDeclined");
  if (!InRoom() || !PacketAllowed(2)) return;
  RequestHeldAt = -1;  // answered: a later request of the two is a new one
  if (!PacketAllowed(4)) return;
  if (SendSimple) SendSimple(32050);
  ShowNotify(Kr("상대방이 응하지 않았습니다."), 2000);
  AwaitingGameAnswer = false;
  SetInputState(false, false);
}

void TBBS2Bax::OnTheMoveAtStart() {
  // The player who moves first may act as after a move: the hover cue stays on
  // when the window refreshes its board input (a commentary shown and closed).
  if (!MultiHostId.empty() || !IsMyTurn()) return;
  InputEnabled = true;
  GoForm->SetHoverMode(true);
}

void TBBS2Bax::OpenGameWindow(int Mode) {
  ++WindowOpenings;
  RequestHeldAt = -1;
  ScoringPhase = 0;
  ClocksHeld = false;
  ChatBlocked = false;
  InputEnabled = false;
  Waiting = false;
  // Each player is heard from the game's start on.
  HeardAt[1] = HeardAt[2] = platform::NowTick();
  OutOfTimeAt[1] = OutOfTimeAt[2] = -1;
  SilenceTold = false;
  TimeLossDue = false;
  GameWindowOpen = true;
  GameMode = uint8_t(Mode);
  Replaying = false;
  ReviewLeader = false;
  ArmResend(false, kResendDefault);
  ClickLocked = false;
  GoForm->Show();
  GoForm->ClearChat();
  using L = TButtonLayout;
  static const L layouts[] = {L::None, L::WritingCommentary, L::ViewingCommentary, L::RecordView, L::Study, L::Review};
  const L layout =
      Mode == 0 ? (IsPlaying() ? L::Player : L::Watcher) : (Mode >= 1 && Mode <= 5 ? layouts[Mode] : L::None);
  if (layout != L::None) GoForm->SetLayout(layout);
  Board->SetShowNumbers(false);
  if (ShowTab) ShowTab(3);
}

void TBBS2Bax::CloseGame() {
  // A question about the game goes with it, unanswered.
  WithdrawQuestion();
  // The game kept for a resume stays on file as it was.
  ResumeFile.clear();
  ResumeGameId.clear();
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
  ClocksHeld = false;
  if (GameWindowOpen) {
    GoForm->Hide();
    GoForm->ClearStones();
  }
  // The window itself goes back to the live mode: left in a review or a
  // record view it would go on taking that review's packets while hidden, and
  // the next game opened in it would take none.
  if (GoForm->Mode() != TWindowMode::Live) GoForm->EnterMode(TWindowMode::Live, TBoardState{});
  InputEnabled = false;
  Waiting = false;
  GameWindowOpen = false;
  Replaying = false;
  AwaitingGameAnswer = false;
  TimeLossDue = false;
  if (ShowTab) ShowTab(4);
}

void TBBS2Bax::FreshPanel() {
  // Nothing of the last game stays: its rows, and its clock faces, which the
  // clocks switched on again draw anew.
  GoForm->ResetRows(5);
}

void TBBS2Bax::ShowSideToMove() { GoForm->SetTurnText(Board->IsTurn(TStone::Black) ? Kr("흑") : Kr("백")); }

void TBBS2Bax::ResetBoardForGame() {
  GoForm->ClearStones();
  SetWaiting(false);
  Board->ResetState();
  Board->SetHandicap(LetterToInt(NowInfo.Handicap), false);
}

void TBBS2Bax::EndAfterNotice(const std::string& Text) {
  const uint64_t opened = WindowOpenings;
  const bool open = GameWindowOpen;
  // The game ends once the user has seen how (the notice closed).
  ShowCNotify(Text, platform::Keyboard::Leave, [this, opened, open] {
    if (WindowOpenings == opened && GameWindowOpen == open) AfterGameEnd();
  });
}

void TBBS2Bax::AfterGameEnd() {
  if (IsMultiHost()) {
    if (CurrentSlot >= 1 && CurrentSlot <= SlotCount) Slots[CurrentSlot].Active = 0;
    for (int i = 1; i <= SlotCount; ++i)
      if (Slots[i].Active) return;
  }
  CloseGame();
}

std::string TBBS2Bax::RecordPath(const std::string& Name) const {
  if (!IsBareFileName(Name)) return {};
  QString dir = platform::Cp949ToUnicode(CriticalInfo.gibodir);
  return platform::UnicodeToCp949(QDir(dir).filePath(platform::Cp949ToUnicode(Name)));
}

bool TBBS2Bax::WriteRecordFile(const std::string& Name, const std::string& Text) {
  std::string path = RecordPath(Name);
  if (path.empty()) return false;
  // Names here are CP949; the file system takes the local form.
  const std::string local = platform::Cp949ToLocalPath(path);
  std::string error;
  for (int attempt = 0; attempt < 3; ++attempt) {
    try {
      WriteRecordText(local, Text);
      return true;
    } catch (const TRecordFileError& e) {
      error = e.what();
    }
  }
  platform::CurrentUi().ShowError(QString::fromLocal8Bit(error.c_str()));
  return false;
}

bool TBBS2Bax::ReadRecordFile(const std::string& Path, std::vector<std::string>& Lines) {
  const std::string local = platform::Cp949ToLocalPath(Path);
  std::string error;
  for (int attempt = 0; attempt < 3; ++attempt) {
    try {
      Lines = ReadRecordLines(local);
      return true;
    } catch (const TRecordFileError& e) {
      error = e.what();
    }
  }
  platform::CurrentUi().ShowError(QString::fromLocal8Bit(error.c_str()));
  return false;
}

void TBBS2Bax::WriteSuspendedFile(bool Overwrite) {
  std::string name = NowInfo.FileBase + ".tmp";
  std::string path = RecordPath(name);
  if (path.empty()) return;
  if (!Overwrite && QFile::exists(platform::Cp949ToUnicode(path))) return;
  WriteRecordFile(name, NowInfo.GameId + "\\#" + RecordString() + "\r\n");
}

void TBBS2Bax::SuspendGame() {
  if (IsPlaying()) {
    if (MultiHostId.empty() && IsBlackPlayer() && SendGameEnd) SendGameEnd();
    WriteSuspendedFile(true);
    CloseGame();
    if (TerminalText) TerminalText(Kr("\n   ### 대국자의 합의로 대국이 중단되고 기보가 저장되었습니다.\n\n"));
  } else {
    CloseGame();
    if (TerminalText) TerminalText(Kr("\n   ### 대국자의 합의로 대국이 중단 되었습니다.\n\n"));
  }
}

void TBBS2Bax::ResumeSuspended(const std::string& FileName, std::function<void(bool)> Resumed) {
  if (FileName.empty()) return Resumed(false);
  std::string path = RecordPath(FileName);
  if (path.empty()) return Resumed(false);
  // With another question on screen this one cannot be asked: the game stays
  // on file for the next request, and this one asks for a new game.
  if (QuestionUp() || (ConfirmForm && ConfirmForm->isVisible())) return Resumed(false);
  std::vector<std::string> lines;
  if (!ReadRecordFile(path, lines)) return Resumed(false);
  if (lines.empty()) {
    QFile::remove(platform::Cp949ToUnicode(path));
    return Resumed(false);
  }
  std::string rest = lines[0], gid;
  SplitField(rest, gid);
  OpenGameWindow(0);
  NowInfo.GameId = gid;
  if (EndedGame.GameId == gid) EndedGame = TEndedGame{};  // the game goes on: its end is past
  LoadRecordString(rest);
  // It follows the user's own request: it takes the keyboard.
  Ask(TQuestion::Resume, Kr("중단대국을 이어두기 하시겠습니까?"), Kr("확 인"), Kr("취 소"), platform::Keyboard::Take,
      [this, FileName, path, Resumed = std::move(Resumed)](bool resume) {
        if (resume) {
          GoForm->SetLayout(TButtonLayout::Player);
          // The opponent may never get the game: the file goes once he is heard in it.
          KeepUntilResumed(FileName);
          Resumed(true);
          return;
        }
        // Given up: a new game is asked for in its place.
        QFile::remove(platform::Cp949ToUnicode(path));
        CloseGame();
        Resumed(false);
      });
}

void TBBS2Bax::KeepUntilResumed(const std::string& FileName) {
  ResumeFile = FileName;
  ResumeGameId = NowInfo.GameId;
}

void TBBS2Bax::ResumeHeard() {
  if (ResumeFile.empty()) return;
  if (std::string path = RecordPath(ResumeFile); !path.empty() && KeepsSuspended(ResumeFile, ResumeGameId))
    QFile::remove(platform::Cp949ToUnicode(path));
  ResumeFile.clear();
  ResumeGameId.clear();
}

void TBBS2Bax::GameAsked(int Requester) {
  if (!LobbyManager || !LobbyManager->IsUser(Requester) || Requester == LobbyManager->OwnIndex) return;
  AskedAt[Requester] = platform::NowTick();
}

bool TBBS2Bax::AskedLately(int Sender) const {
  auto it = AskedAt.find(Sender);
  return it != AskedAt.end() && platform::TickSpan(it->second, platform::NowTick()) < kResumeAskTime;
}

bool TBBS2Bax::PlayerLeft(const std::string& Id) {
  // A request whose requester has gone is answered to nobody.
  if (Question.Kind == TQuestion::GameRequest && !Id.empty() && Id == RequestSender) WithdrawQuestion();
  if (!MultiHostId.empty() && Id == MultiHostId && IsMultiHost()) {
    if (!WriteMultiInfo()) return false;
    GameAbortedNotice();
    return true;
  }
  if (IsPlayerId(Id) && !IsMultiHost()) {
    // A resume that never came about keeps the game as it was suspended.
    if (ResumeFile.empty() || ResumeGameId != NowInfo.GameId) WriteSuspendedFile(false);
    bool mine = IsPlaying();
    GameAbortedNotice();
    if (mine && SendGameEnd) SendGameEnd();
    return true;
  }
  return false;
}

void TBBS2Bax::GameAbortedNotice() {
  CloseGame();
  if (TerminalText) TerminalText(Kr("\n   ### 대국이 중단되고 기보가 저장되었습니다.\n\n"));
}

}  // namespace bax
