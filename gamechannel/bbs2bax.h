// The game channel: the client's half of the game protocol that two clients
// (and their watchers) run through the room chat. It owns the packet queue, its
// own board of the live game and the dead-stone stack, drives the game window
// through its port, sends game messages (held ones resent until answered),
// filters repeats, works off received packets one per tick and dispatches them
// by command, after checking who sent them. One class, its members in topic files:
//   bbs2bax.cpp           creation, wiring, role predicates, turn state
//   bbs2bax_send.cpp      sending, the resend timer, the main-timer share
//   bbs2bax_receive.cpp   arrival, the ring, both parsers, the duplicate test
//   bbs2bax_dispatch.cpp  who may send what, the dispatcher
//   bbs2bax_terminal.cpp  the lobby terminal's lines and text
//   bbs2bax_setup.cpp     requests, the window's opening and closing, suspended games
//   bbs2bax_play.cpp      moves, clicks, commands, resignation, time, restore
//   bbs2bax_requests.cpp  take-back and suspension, the clocks held while a request waits, a silent player out of time
//   bbs2bax_questions.cpp the questions a packet puts to the user, answered later
//   bbs2bax_scoring.cpp   ending by agreement, dead stones, the result and its record
//   bbs2bax_record.cpp    the record string
//   bbs2bax_transfer.cpp  record strings in parts, a late watcher's or resumed game, the record view
//   bbs2bax_control.cpp   move catch-up, chat block, version, time setting
//   bbs2bax_review.cpp    shared reviews
//   bbs2bax_multi.cpp     the host's simultaneous games
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/goboard.h"
#include "foundation/gamemode.h"
#include "foundation/lineevent.h"
#include "gamechannel/gamewindowport.h"
#include "gamechannel/packetq.h"
#include "platform/clock.h"
#include "waitroom/answerlimit.h"
#include "platform/unasked.h"

namespace bax {

class TCManager;
class TTerminal;

constexpr int kRingSize = 300;
// Of the queue one sender may hold no more than this, so a member who floods the
// room cannot crowd out the others' packets.
constexpr int kRingShare = 30;
constexpr int kMaxSlots = 20;
constexpr int kResendDefault = 30'000;
constexpr int kResendVsHost = 60'000;
constexpr int kResendGrowLimit = 100'000;
constexpr int kClickLockTime = 300;
// How long a request for a review record binds this client to the leader asked.
constexpr int kReviewAskTime = 30'000;
// How long a player whose time has run out may stay silent before the game
// can be ended as a suspended one.
constexpr int kSilentGrace = 60'000;
// How long the local player's loss on time waits for what had reached this
// client when its clock ran out (see OwnTimeRanOut).
constexpr int kTimeLossWait = 3'000;

// What sending a game message does to the local player's turn state.
enum class TAfterSend {
  UpdateTurn,   // input and waiting as the side to move says
  TakeInput,    // input on, not waiting
  AwaitAnswer,  // input off, waiting for the answer
  NoInput,      // input off, not waiting
  Unchanged,
};

// What a packet of the game in hand needs besides its game id.
enum class TPacketCheck {
  WindowOpen,  // the game window is open
  SameGame,    // nothing more
  Playing,     // the local user plays the game (live)
  PlayerId,    // the local user's id is Black's or White's, whatever the mode
};

// The notices of the dead-stone marking.
enum class TScoringNotice {
  OpponentMarks,  // the opponent marks the dead stones
  LocalMarks,     // the local user marks them
  GameEnded,      // to a watcher: the game ended, stones are being marked
};

struct TNowInfo {
  uint8_t Filled = 0;
  std::string FileBase;
  std::string GameId;       // 3
  std::string PeerClient;   // 3
  std::string RequesterId;  // 3
  std::string RequestNumber;  // 2
  std::string BlackId;      // 30
  std::string WhiteId;      // 30
  std::string BlackText;    // 30
  std::string WhiteText;    // 30
  std::string Handicap;     // 1
  std::string KomiSide;     // 1
  std::string Komi;         // 2
  std::string TimeMode;     // 1
  std::string MainMinutes;  // 2
  std::string ByoSeconds;   // 2
  std::string ByoPeriods;   // 2
  std::string RuleText;
};

struct TNowPacket {
  std::string GameId;  // letters 1-3
  std::string Sender;  // 4-6, the sender's client id
  std::string Cmd;     // 7-9
  std::string Payload; // 10 on, sequence letter included
  int From = -1;       // the user index the server stamped on its line
  int64_t At = 0;      // when it arrived
};

struct TMultiPlay {
  uint8_t Active = 0;
  int Phase = 0;
  std::string Marker;
  TBoardState BoardState;
  TNowInfo Info;
  std::string Pending;
  std::string LastPayload;
};

// The simultaneous games' slots, 1 .. kMaxSlots. Each slot holds a whole board,
// half a megabyte in all: the table is made on its first use, so a client that
// never hosts or joins such games never pays for it.
class TMultiSlots {
 public:
  TMultiPlay& operator[](size_t i) { return Table().at(i); }
  const TMultiPlay& operator[](size_t i) const { return Table().at(i); }

 private:
  std::array<TMultiPlay, kMaxSlots + 1>& Table() const {
    if (!slots_) slots_ = std::make_unique<std::array<TMultiPlay, kMaxSlots + 1>>();
    return *slots_;
  }
  mutable std::unique_ptr<std::array<TMultiPlay, kMaxSlots + 1>> slots_;
};

struct TGPInfo {
  std::string Name;
  int Cur = 100;
  int Total = 0;
  std::string Data;
  int From = -1;  // the user whose parts these are
};

// A game request seen in the room: the game it would start, and its requester's id.
struct TSeenRequest {
  TNowInfo Info;
  std::string Requester;
  int64_t At = 0;
};
// How long a request seen stays known (its prompt refuses by itself after ten seconds).
constexpr int kSeenRequestLife = 60'000;
// How long the server's word that a member asks the local user for a game lets
// his resumed game open here: his settings and his question come first.
constexpr int kResumeAskTime = 300'000;

// One received packet (game id + client id + command + payload) and its sender.
struct TRingEntry {
  std::string P;
  int From = -1;
  int64_t At = 0;  // when it arrived (a packet may wait in the ring)
};

class TBBS2Bax {
 public:
  // Random numbers 0 .. n-1; unset, a generator seeded from the clock. The
  // queue's keys draw from the same source.
  using TRandom = std::function<int(int n)>;
  // The waiting-room model as the lobby holds it at the time of the call: null
  // while logged out (the handlers that need it do nothing then).
  using TLobbyModel = std::function<const TCManager*()>;
  TBBS2Bax(TTerminal* Terminal, std::unique_ptr<TGameWindowPort> window, TLobbyModel lobby, TRandom random = {});
  ~TBBS2Bax();
  TBBS2Bax(const TBBS2Bax&) = delete;
  TBBS2Bax& operator=(const TBBS2Bax&) = delete;

  // ---- Owned parts ----
  std::unique_ptr<TGameWindowPort> GoForm;
  std::unique_ptr<TGoBoard> Board;
  std::unique_ptr<TPacketQ> PacketQ;
  // The points clicked while dead groups are marked: the board's own stack,
  // which its dead-stone code reads.
  TStack* DeadStones = &bax::DeadStones;
  TTerminal* Terminal = nullptr;
  // The terminal the channel writes to and reads typed lines from, when it is
  // made after the channel (or another one).
  void AttachTerminal(TTerminal* terminal);
  platform::Timer* PacketTimer = nullptr;  // the main window's, lent

  // A line to send as room chat or a slash command; a complete packet and its sender.
  TLineEvent OnSend;
  std::function<void(int Sender, const std::string& Packet)> OnPacket;

  // Services of the main window; each does nothing while unset.
  std::function<void(int kind, const std::string& id, const std::string& text)> SendUserMessageTo;
  std::function<void(int kind, int index, const std::string& text)> SendUserMessage;
  std::function<void(bool on)> SetWatchEnabled;
  std::function<void(int tab)> ShowTab;
  std::function<void(const std::string& black, const std::string& white)> SendGameStart;
  std::function<void()> SendGameEnd;
  std::function<void(uint16_t code)> SendSimple;
  std::function<void(const std::string& black, const std::string& white)> SetLastPartner;
  std::function<void(const std::string& text)> SendChat;
  std::function<void(const std::string& text)> TerminalText;
  std::function<std::string(const std::string& id)> DescribeUser;
  std::function<bool(const std::string& id)> CheckUserInRoom;
  std::function<void(int room)> RequestRoom;
  std::function<void(bool isBlack, const std::string& opponent, char handicap, const std::string& winner)>
      RecordGameResult;
  std::function<void()> PlayStoneSound;
  // True while bytes that reached the game connection are not read yet.
  std::function<bool()> ReceivedUnread;
  // The two dialogs of a game's set-up come up without waiting: each returns
  // at once, and `answered` runs once it closed (0: it went unanswered, with
  // its window). What one gives takes its dialog away unanswered (its
  // `answered` never runs then).
  using TWithdraw = std::function<void()>;
  // The prompt for a game request to the local user: 1 accepted, 2 refused
  // (also by its own time-out). Unset, every request is refused.
  std::function<TWithdraw(const std::string& black, const std::string& white, const std::string& rule,
                          const std::string& time, std::function<void(int result)> answered)>
      GameRequestPrompt;
  // The settings of the local user's own request, asked before it is sent.
  struct TGameSettings {
    std::string BlackId, WhiteId;
    int Handicap = 0, KomiSide = 0, Komi = 6, TimeKind = 1;
    int Minutes = 30, Seconds = 30, Periods = 3;
  };
  // 1 with the settings chosen, 2 cancelled.
  std::function<TWithdraw(const std::string& opponent,
                          std::function<void(int result, const TGameSettings& settings)> answered)>
      GameSettingsDialog;
  // The notice that the local user marks dead stones now.
  std::function<void()> DeadStoneNotice;
  // The time of day for record names and headers (tests fix it).
  std::function<std::string(const char* format)> DateText;

  // ---- State ----
  std::string ClientId;
  int Seq = 0;
  std::string Pending;
  std::string LastAccepted;
  std::string LastPacket;
  int LastPacketFrom = -1;  // who sent it
  std::array<TRingEntry, kRingSize> Ring{};
  int RingHead = 0;
  int RingTail = 0;
  bool Processing = false;
  bool InputEnabled = false;
  bool Waiting = false;
  bool ResendArmed = false;
  int64_t ResendStart = 0;
  int ResendInterval = kResendDefault;
  int ScoringPhase = 0;
  std::string Marker;
  bool Replaying = false;
  TMultiSlots Slots;  // 1 .. 20
  int SlotCount = 0;
  int CurrentSlot = 0;
  TNowInfo NowInfo;
  TNowPacket NowPacket;
  bool ClickLocked = false;
  int64_t ClickTime = 0;
  int ClickLockTime = kClickLockTime;
  TGPInfo Transfer;
  uint8_t PendingLead = 0;
  // Login id of the user whose request filled NowInfo (the requester).
  std::string RequestSender;
  // When a watcher took the request in NowInfo that is still unanswered; -1 none.
  int64_t RequestHeldAt = -1;
  // The two players while the room chat in the game window is blocked.
  std::string BlockBlack;
  std::string BlockWhite;
  // The dead-stone code this client proposed last, until it is answered.
  std::string ProposedCode;

  // ---- Wiring (bbs2bax.cpp) ----
  void SendFramedLine(const std::string& Line);
  void PacketDelivered(int Sender, const std::string& Packet);
  void ForwardBoardMark(int X, int Y, int Mark, TStone Stone);
  // The window is back in the live mode after a commentary or study.
  void LiveBoardShown();

  // ---- Role predicates and turn state (bbs2bax.cpp) ----
  bool IsMultiHost() const;
  bool IsPlaying() const;
  bool IsPlayerId(const std::string& Id) const;
  bool IsBlackPlayer() const;
  bool IsBlackVsHost() const;
  bool HostToMove() const;
  bool IsMyTurn() const;
  bool IsMyMove(TStone SideToMove) const;
  bool IsGameSpeaker(const std::string& Line) const;
  bool IsRequestPacket() const;
  bool PacketAllowed(TPacketCheck Check) const;
  void UpdateTurnState();
  void SetWaiting(bool W);
  void SetInputState(bool Input, bool W);
  void RefreshBoardInput();
  bool CanAct();

  // ---- Sending (bbs2bax_send.cpp) ----
  void SendGame(bool Store, TAfterSend After, const std::string& Msg);
  void ArmResend(bool Armed, int Interval);
  void ResendPending();
  // The main timer's share: the resend when due, the click lock's release.
  void MainTimerTick();
  // The next sequence letter ("A".."Z"), advancing the counter.
  std::string NextSeqLetter();
  void PostPacket(const std::string& Packet);
  void ResendDoubled();  // a received GPT

  // ---- Receiving (bbs2bax_receive.cpp) ----
  void PacketArrived(int Sender, const std::string& P);
  // A packet of the game in hand from one of its players (by the stamped sender).
  void NoteHeard(int Sender, const std::string& P);
  void ProcessNextPacket();
  void ParseGamePacket(const TRingEntry& E);
  void ParseReviewPacket(const TRingEntry& E);
  bool CheckDuplicate(bool Accept);
  void ClearRing() { RingHead = RingTail = 0; }
  int RingCount() const { return (RingTail - RingHead + kRingSize) % kRingSize; }

  // ---- Who may send what, and the dispatcher (bbs2bax_dispatch.cpp) ----
  // The sender facts of the packet in NowPacket, for its command.
  uint32_t PacketFacts() const;
  // The same for any packet, against Game (whose request came from Requester).
  // On Arrival a review's leader is taken at the server's word.
  uint32_t FactsOf(const TNowPacket& N, const TNowInfo& Game, const std::string& Requester, bool Arrival) const;
  // True when P from Sender may take a place in the delivery ring and the
  // ring: its command is known and the sender rules take it from Sender.
  bool AdmitPacket(int Sender, const std::string& P);
  // The game an id names as this client knows it: the one in hand, a host's
  // slot, or a request seen lately (Requester: who asked for it); null for none.
  const TNowInfo* KnownGame(const std::string& GameId, std::string& Requester) const;
  // The latest game request of each member, as it arrived.
  std::map<int, TSeenRequest> SeenRequests;
  void NoteRequest(int Sender, const TNowPacket& N);
  // The facts about Sender that only the channel knows (a player of the local
  // game, its Black, the opponent), for a control marker the router found.
  uint32_t MarkerFacts(int Sender, std::string_view Marker, const std::string& Text) const;
  // The login id of a present user, or empty.
  std::string SenderId(int From) const;
  bool IsRoomMemberId(const std::string& Id) const;
  uint32_t BaseFacts(int From, const TNowInfo& Game, bool SameGame) const;
  // True when a player's client drops P from Sender on arrival: a packet of the
  // local game from anyone but the opponent (commentaries aside).
  bool DropOnArrival(int Sender, const std::string& P) const;
  void DispatchGame();
  // A GSA of another game while the local user's own request waits: when it
  // starts a game of the player that request asks (whose request was seen),
  // the wait ends and NowInfo becomes that game, to be watched. True then.
  bool WatchInviteesGame();

  // ---- The lobby terminal (bbs2bax_terminal.cpp) ----
  void HandleTerminalLine(const std::string& Line);
  void WriteTerminal(const char* Buffer, int Count);

  // ---- Command handlers (setup, play, scoring and review files) ----
  void GameRequestArrived();
  void GameAccepted();
  void GameDeclined();
  void MoveArrived();
  void RestoreRequested();
  void RestoreDone();
  void PlayerNameArrived();
  void RequestRestore();
  void CommentaryArrived();
  void UndoRequested();
  void UndoAccepted();
  void UndoDeclined();
  void SuspendRequested();
  void SuspendAccepted();
  void SuspendDeclined();
  void EndRequest();
  void EndAccepted();
  void EndDeclined();
  void DeadStonesProposed();
  void DeadStonesAccepted();
  void DeadStonesRefused();
  void ResignArrived();
  void TimeLoss();
  void JoinReview(const std::string& Name);
  // Joins the review that Leader announced; while nothing is open he becomes
  // the one whose steps and record this client takes (while a record asked of
  // another leader is pending, the announcement is dropped).
  void JoinReviewOf(int Leader, const std::string& Name);
  void ReviewCommentaryArrived();
  void ReviewParticipant();
  void ReviewMoveArrived();
  void ReviewConfirm();
  void BoardMoveMade(TMoveInfo& Info, bool Forward);
  void BoardClick(bool Left, int X, int Y);
  void LiveCommand(int Slot, TWindowCommand Command);
  void NavigateCommand(TNavigation Code);
  void SendTextCommand(TSendKind Kind, const std::string& Text);
  void ClockEvent(const TClockReport& E);
  void CloseGame();
  void UpdateInfoPanel();

  // ---- Questions to the local user (bbs2bax_questions.cpp) ----
  // What the opponent's request (or a suspended game's resume) asks comes up
  // without waiting: its handler returns, the timers and sockets go on, and
  // the rest of the handler's work runs with the answer. The game's next
  // packets stay in the ring meanwhile, since they come after the question.
  // When its reason goes first (the game closed, the requester gone) the
  // question goes unanswered, and an answer to a game no longer in hand does
  // nothing. One question at a time: what a handler asks while one is up is
  // refused at once, as the question form refuses a second question.
  enum class TQuestion { None, Undo, Suspend, End, DeadStones, Resume, GameRequest };
  struct TOpenQuestion {
    TQuestion Kind = TQuestion::None;
    uint64_t Serial = 0;
    std::string GameId;
    uint64_t Openings = 0;
    int Slot = 0;
    TWithdraw Withdraw;
  } Question;
  uint64_t QuestionSerial = 0;
  bool QuestionUp() const { return Question.Kind != TQuestion::None; }
  // Shows the question through `show`, which hands on the dialog's result
  // (platform::kMrOk, kMrCancel, 0 gone unanswered) and gives what takes it
  // away; `answer` runs with the answer while the game in hand is still the
  // one it was asked for.
  void PutQuestion(TQuestion Kind, const std::function<TWithdraw(std::function<void(int)>)>& Show,
                   std::function<void(bool)> Answer);
  // The same on the question form.
  void Ask(TQuestion Kind, const std::string& Text, const std::string& OkCaption, const std::string& CancelCaption,
           platform::Keyboard Keyboard, std::function<void(bool)> Answer);
  // Takes the question up away unanswered (Kind: only a question of that kind).
  void WithdrawQuestion(TQuestion Kind = TQuestion::None);
  // On the main timer: what the network took away meanwhile goes.
  void WithdrawGoneQuestions();
  // The settings dialog of the local user's own request while it is up.
  TWithdraw WithdrawSettings;
  bool SettingsUp = false;

  // ---- Set-up and the window's life (bbs2bax_setup.cpp) ----
  void SetUpGameRequest(const std::string& OpponentId);
  // The rest of the set-up once the settings dialog was answered.
  void SettingsAnswered(const std::string& OpponentId, int Result, const TGameSettings& Settings);
  // The request with the settings in NowInfo goes out.
  void SendGameRequest();
  // The suspended game the user resumes goes on (after ResumeSuspended said yes).
  void StartResumedGame();
  // The answer to a game request to the local user.
  void GameRequestAnswered(int Answer, const std::string& Letter);
  // A GSR's payload read into In (its whole requester id in Requester).
  static void ReadRequestPayload(const std::string& Payload, TNowInfo& In, std::string& Requester);
  void OpenGameWindow(TGameMode Mode);
  // Input on for the local player when the opened game starts on its move (no host).
  void OnTheMoveAtStart();
  void ResetBoardForGame();
  // A game's start: the panel as new, and the side to move of the set-up board.
  void FreshPanel();
  void ShowSideToMove();
  void SetUpClocks();
  // A new game's id: three capitals, never one the review packets use.
  std::string DrawGameId();
  std::string BuildRuleText() const;
  // The GSR in hand (read into In, its requester's whole id) comes from the very
  // player the local user's own request waits on, and names the two of them:
  // both asked each other at once.
  bool CrossingRequest(const TNowInfo& In, const std::string& Requester) const;
  // A watcher holds the unanswered request of the same two players the other
  // way round, and keeps it: its requester's id sorts first.
  bool WatcherKeepsCrossed(const TNowInfo& In) const;
  bool PlayerLeft(const std::string& Id);
  // ---- Resuming a suspended game ----
  // The server reported that member Requester asks the local user for a game:
  // a suspended game of the two that he resumes opens here for a while even
  // without a copy of it (a client that crashed wrote none).
  void GameAsked(int Requester);
  bool AskedLately(int Sender) const;
  std::map<int, int64_t> AskedAt;
  // The suspended game's file stays until the opponent is heard in the resumed
  // game, so that both sides have it before it goes; a resume that does not
  // come about leaves it as it was. Empty when none is kept so.
  std::string ResumeFile;
  std::string ResumeGameId;
  void KeepUntilResumed(const std::string& FileName);
  void ResumeHeard();
  // The message with which the local player ended its last game (a suspension,
  // a resignation, a loss on time): sent again when that game's opponent is
  // heard in it later, so a client that missed it (it stood still, or its ring
  // was full) ends the game the same way. Once every 5 seconds at most.
  struct TEndedGame {
    std::string GameId, Opponent, Msg;
    int64_t AnsweredAt = -1;
  } EndedGame;
  void NoteGameEnd(const std::string& Msg);
  // True when P from Sender belongs to the ended game and was answered (or is
  // not to be): it takes no place then.
  bool AnswerEndedGame(int Sender, const TNowPacket& N);
  void GameAbortedNotice();
  void SuspendGame();
  // Opens the suspended game of the file and asks whether to go on with it;
  // `resumed` gets the answer (false at once when the file does not load).
  void ResumeSuspended(const std::string& FileName, std::function<void(bool)> Resumed);
  void AfterGameEnd();
  // The OK notice of a game's end, then AfterGameEnd for that game only: the
  // notice runs a nested loop, in which the window may have been closed and
  // opened again for something else (a review joined).
  void EndAfterNotice(const std::string& Text);
  // How often the window was opened: tells a use of it from the next.
  uint64_t WindowOpenings = 0;
  // Absolute path (CP949) of a bare name in the record folder; empty when the name is not bare.
  std::string RecordPath(const std::string& Name) const;
  // Writes a file whole, tried up to three times; then the error box. True when written.
  bool WriteRecordFile(const std::string& Name, const std::string& Text);
  // Reads a file's lines (Path in CP949), tried up to three times; then the error box.
  bool ReadRecordFile(const std::string& Path, std::vector<std::string>& Lines);
  void WriteSuspendedFile(bool Overwrite);

  // ---- Play (bbs2bax_play.cpp) ----
  void SendMove(int X, int Y, int MoveCount, TStone SideToMove);
  void RequestUndo();
  // The turn state after the answer to the local user's take-back, suspension or restore request.
  void AnswerReceived();
  // A request of the player on the move (take-back, suspension, end) stops the
  // clocks on the opponent's and the watchers' clients too, with the
  // requester's time from the request when it carries one, until the answer.
  void HoldClocksForRequest(const std::string& ClockCode);
  void ReleaseHeldClocks();
  // The local player's clock as ten letters; empty for a host.
  std::string OwnClockCode();
  bool ClocksHeld = false;
  // A player whose time has run out and whose client has sent nothing since
  // (frozen, or asleep with its connection up) would hold the game for ever:
  // the others are told, and the opponent may end the game as a suspended one.
  // Only what this client saw counts: the clock here and the packets that came
  // from that player; nothing anyone sends can make a player silent.
  int64_t HeardAt[3] = {0, 0, 0};     // by side (1 Black, 2 White): the last packet from that player
  int64_t OutOfTimeAt[3] = {-1, -1, -1};  // when the side's time ran out here; -1 not
  bool SilenceTold = false;
  // The side on the move (1 Black, 2 White) when it has been silent past the grace; 0 otherwise.
  int SilentSide() const;
  void CheckSilence();
  // The local player ends the game of a silent opponent: saved as when a player leaves.
  void EndSilentGame();
  void Resign(bool Sending);
  // The local player's clock ran out. A client that stood still past its time
  // (stopped, or a machine asleep) wakes with its opponent's last packets not
  // yet worked off, and the opponent may have ended the game meanwhile as a
  // suspended one: the loss is declared only once what had come in is taken
  // (at most kTimeLossWait later), and not at all when the game ended so.
  void OwnTimeRanOut();
  void DeclareDueTimeLoss();
  bool TimeLossDue = false;
  int64_t TimeLossDueAt = 0;
  // Looks again while the loss waits: its notice must not hold the main timer.
  std::unique_ptr<platform::Timer> TimeLossTimer;
  void TimeLossSend();

  // ---- Scoring and the record (bbs2bax_scoring.cpp, bbs2bax_record.cpp) ----
  void EndRequestSend();
  void EnterScoring(bool Self);
  void ScoringNotice(TScoringNotice Kind);
  static std::string ResultText(int B, int W, const std::string& KomiSide, const std::string& Komi);
  void AnnounceResult(int B, int W);
  void SaveFinishedGame(const std::string& ResultText);
  std::string FinishedRecordName() const;
  std::string FinishedRecordText(const std::string& ResultText) const;
  std::string RecordString();
  void LoadRecordString(const std::string& S);
  void SendGameRecord();

  // ---- Record transfer and record view (bbs2bax_transfer.cpp) ----
  void SendGameToUser(int UserIndex);
  // A ">C<" ... ">D<" part from Sender (the router has checked the sender table).
  void ReceiveChunk(int Sender, const std::string& Text);
  void GameRecordArrived();
  void OpenRecordFile(const std::string& FileName);
  void ViewRecord();
  // sfNamedPlayer when Sender may send this transfer part: a first part that
  // names it as Black or White (a review record: from a review's leader, as
  // asked), or the next part of its own transfer.
  uint32_t ChunkFacts(int Sender, const std::string& Text) const;
  // True when the server reports a game between these two players in the own room.
  bool ServerReportsGame(const std::string& BlackId, const std::string& WhiteId) const;
  // True when the record folder keeps FileName as the suspended game GameId.
  bool KeepsSuspended(const std::string& FileName, const std::string& GameId) const;
  // The ">C<" lines of a text: at most 2,700 letters in parts of 900.
  static std::vector<std::string> TransferLines(const std::string& Name, const std::string& Text);
  // Loads RecordFileName into the window; a record that cannot be read ends
  // the window's use and goes to the error box. False then.
  bool LoadWindowRecord(const std::string& PlayerText, bool ViewOnly);

  // ---- Shared reviews (bbs2bax_review.cpp) ----
  void LeadReview();
  void AnswerReviewQuery(int UserIndex);
  void SendReviewRecord(int UserIndex);
  void ReviewRecordArrived();
  std::string SelfText() const;  // nickname(id)
  std::string SenderText(int From) const;  // a present user's nickname(id), or empty
  // The review record this client asked for (it lacked the file).
  std::string ReviewAsked;
  // The leader of the review this client joined or asked the record of; -1 none.
  int ReviewFrom = -1;
  // When and in which room the record was asked for.
  int64_t ReviewAskedAt = 0;
  int ReviewAskedRoom = 0;
  // True while the request for ReviewAsked binds this client to ReviewFrom:
  // until its answer, a change of the own room, the leader's leaving or the end
  // of his review, or kReviewAskTime. Others' announcements count for nothing then.
  bool ReviewRequestPending() const;
  // The user a typed line goes to as a memo; below 0 the room.
  std::function<int()> MemoTarget;
  // sfMayLead when the record on view names Sender as a player.
  uint32_t ReviewFacts(int Sender) const;

  // ---- Chat control messages (bbs2bax_control.cpp) ----
  // The move count a watcher asked Black to fill up from; -1 when none.
  int MovesAsked = -1;
  void AnswerMovesRequest(int Sender, const std::string& Text);
  void ApplyMoves(int Sender, const std::string& Text);

  // ---- The host's simultaneous games (bbs2bax_multi.cpp) ----
  int FreeMultiSlot() const;  // 0 when all 20 are in use
  void TakeSlot();
  std::string MultiStatusLine() const;
  void AnnounceMultiStatus();
  void SendMultiStatus(int UserIndex);
  void ClearMultiGames();
  bool WriteMultiInfo();  // on leaving; false with no active game, or when not written
  void ReloadMultiGames();

  void ChatBlockOn(int Sender, const std::string& Text);
  void ChatBlockOff(int Sender, const std::string& Text);
  void AnswerVersion(int Sender, const std::string& Text);
  void ApplyTimeSetting(int Sender, const std::string& Text);
  // The channel's share of a control marker's sender facts.
  uint32_t ControlFacts(int Sender, std::string_view Marker, const std::string& Text) const;
  // One answer per sender and kind every 5 seconds.
  bool AnswerAllowed(int Sender, int Kind) { return Answers.Allowed(Sender, Kind); }
  TAnswerLimiter Answers;

  // Handlers a test watches: the name of every handler that ran, in order.
  std::function<void(const char* handler)> HandlerTap;
  // Messages that a sender check turned away: the command or marker, and who sent it.
  std::function<void(const std::string& what, int sender)> RefusedTap;

 private:
  const TCManager* Lobby() const { return lobby_ ? lobby_() : nullptr; }
  TLobbyModel lobby_;
  std::string Today(const char* format) const;
  void Ran(const char* handler) {
    if (HandlerTap) HandlerTap(handler);
  }
  void Refused(const std::string& what, int sender) const {
    if (RefusedTap) RefusedTap(what, sender);
  }
  int Draw(int n);
  TRandom random_;
  std::mt19937 rng_;
};

}  // namespace bax
