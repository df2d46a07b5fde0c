#include "gamechannel/bbs2bax.h"

#include "engine/codes.h"
#include "engine/cp949.h"
#include "foundation/baxglobal.h"
#include "gamechannel/senderrules.h"
#include "waitroom/cmanager.h"

namespace bax {
namespace {

// The first text field of a payload; without a separator the payload less its
// last letter (the sequence letter), as GSC carries its id.
std::string FirstField(const std::string& payload, bool unended) {
  std::string rest = payload, f;
  SplitField(rest, f);
  if (f.empty() && unended && rest == payload && !payload.empty()) return payload.substr(0, payload.size() - 1);
  return f;
}

bool IsGameIdText(std::string_view s) {
  if (s.size() != 3) return false;
  for (char c : s)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

bool OneOf(std::string_view c, std::initializer_list<std::string_view> set) {
  for (auto s : set)
    if (c == s) return true;
  return false;
}

}  // namespace

std::string TBBS2Bax::SenderId(int From) const {
  const TCManager* m = Lobby();
  if (!m || !m->IsUser(From) || m->Users[From].Room < 0) return {};
  return m->Users[From].UserId;
}

bool TBBS2Bax::IsRoomMemberId(const std::string& Id) const {
  const TCManager* m = Lobby();
  if (!m || m->OwnRoom <= 0 || Id.empty()) return false;
  for (int u : m->RoomMembers(m->OwnRoom))
    if (m->Users[u].UserId == Id) return true;
  return false;
}

uint32_t TBBS2Bax::BaseFacts(int From, const TNowInfo& Game, bool SameGame) const {
  uint32_t f = 0;
  std::string sid = SenderId(From);
  if (sid.empty()) return 0;  // absent: nothing holds
  const TCManager* m = Lobby();
  const TUserNode& u = m->Users[From];
  if (m->OwnRoom > 0 && u.Room == m->OwnRoom) f |= sfMember;
  if (From != m->OwnIndex) f |= sfOther;
  if (u.PlayState == 180) f |= sfReviewer;
  if (SameGame && !Game.GameId.empty()) {
    bool player = sid == Game.BlackId || sid == Game.WhiteId;
    bool local = !MyId.empty() && (MyId == Game.BlackId || MyId == Game.WhiteId);
    if (player) f |= sfGamePlayer;
    if (local) f |= sfLocalPlayer;
    if (player && local && sid != MyId) f |= sfOpponent;
    if (sid == Game.BlackId) f |= sfBlack;
  }
  return f;
}

uint32_t TBBS2Bax::PacketFacts() const { return FactsOf(NowPacket, NowInfo, RequestSender, false); }

uint32_t TBBS2Bax::FactsOf(const TNowPacket& N, const TNowInfo& Game, const std::string& Requester,
                           bool Arrival) const {
  const std::string& cmd = N.Cmd;
  const std::string& pay = N.Payload;
  std::string sid = SenderId(N.From);
  uint32_t f = BaseFacts(N.From, Game, N.GameId == Game.GameId);
  if (!f) return 0;
  // Ids the message gives as its sender's own.
  bool idOwn = true;
  if (OneOf(cmd, {"GSR", "GSA", "GER", "GEA", "GEC", "GGR", "GGT"})) idOwn = FirstField(pay, false) == sid;
  if (cmd == "GSC") idOwn = FirstField(pay, true) == sid;
  if (cmd == "GDA") {
    std::string rest = pay, code, marker;
    SplitField(rest, code);
    SplitField(rest, marker);
    idOwn = marker.empty() || marker == sid;
  }
  if (idOwn) f |= sfIdOwn;
  if (cmd == "GSR") {
    // The request names its sender and another member of the room as the players.
    std::string rest = pay, requester, number, black, white;
    SplitField(rest, requester);
    TakePrefix(2, rest, number);
    SplitField(rest, black);
    SplitField(rest, white);
    const std::string& other = sid == black ? white : black;
    if ((sid == black || sid == white) && black != white && other != sid && IsRoomMemberId(other))
      f |= sfNamedPlayer;
  }
  if ((cmd == "GSA" || cmd == "GSC") && (f & sfGamePlayer) && sid != Requester) f |= sfRequested;
  if (cmd == "GPM" && pay.size() >= 3) {
    // The letter names the side to move next; the mover is the other one.
    if ((pay[2] == 'B' && sid == Game.WhiteId) || (pay[2] == 'W' && sid == Game.BlackId)) f |= sfColourOwn;
  }
  if (cmd == "GPN" && !pay.empty()) {
    if ((pay[0] == 'B' && sid == Game.BlackId) || (pay[0] == 'W' && sid == Game.WhiteId)) f |= sfColourOwn;
  }
  if (cmd == "GBR" && IsBareFileName(FirstField(pay, false))) f |= sfBareName;
  if (cmd == "GBS") {
    // Steps come from the leader of the review this client joined (anyone can
    // tell the server he leads one), or from a player the record names. On
    // arrival the review may not be joined yet: the server's word is enough.
    if (!Arrival && N.From != ReviewFrom) f &= ~uint32_t(sfReviewer);
    f |= ReviewFacts(N.From);
  }
  return f;
}

uint32_t TBBS2Bax::MarkerFacts(int Sender, std::string_view Marker, const std::string& Text) const {
  return (BaseFacts(Sender, NowInfo, GameMode == TGameMode::LiveGame) & (sfGamePlayer | sfOpponent | sfBlack | sfLocalPlayer)) |
         ControlFacts(Sender, Marker, Text);
}

bool TBBS2Bax::DropOnArrival(int Sender, const std::string& P) const {
  if (P.size() < 9 || P.compare(6, 3, "GPV") == 0) return false;
  std::string gid = P.substr(0, 3);
  const TNowInfo* game = nullptr;
  if (IsMultiHost()) {
    for (int i = SlotCount; i >= 1 && !game; --i)
      if (Slots[i].Active && Slots[i].Info.GameId == gid) game = &Slots[i].Info;
  } else if (IsPlaying() && gid == NowInfo.GameId) {
    game = &NowInfo;
  }
  if (!game) return false;
  // A player hears only its opponent; the host only the slot's Black.
  return !(BaseFacts(Sender, *game, true) & sfOpponent);
}

const TNowInfo* TBBS2Bax::KnownGame(const std::string& GameId, std::string& Requester) const {
  Requester.clear();
  if (GameId.empty()) return nullptr;
  if (GameId == NowInfo.GameId) {
    Requester = RequestSender;
    return &NowInfo;
  }
  if (IsMultiHost())
    for (int i = SlotCount; i >= 1; --i)
      if (Slots[i].Active && Slots[i].Info.GameId == GameId) return &Slots[i].Info;
  for (const auto& [from, r] : SeenRequests)
    if (r.Info.GameId == GameId) {
      Requester = r.Requester;
      return &r.Info;
    }
  return nullptr;
}

bool TBBS2Bax::AdmitPacket(int Sender, const std::string& P) {
  // Game id, client id and command at least; the game id three capitals.
  if (P.size() < 9 || !IsGameIdText(std::string_view(P).substr(0, 3))) return false;
  if (DropOnArrival(Sender, P)) return false;
  TNowPacket n;
  n.GameId = P.substr(0, 3);
  n.Sender = P.substr(3, 3);
  n.Cmd = P.substr(6, 3);
  n.Payload = P.substr(9);
  n.From = Sender;
  if (AnswerEndedGame(Sender, n)) return false;
  // What no one may send, or not this sender, takes no place: the facts are
  // those of the game the packet names as this client knows it now (a request
  // still queued counts), and the dispatcher asks again when its turn comes.
  const TSenderRule* rule = FindSenderRule(n.Cmd);
  if (!rule) return false;
  std::string requester;
  const TNowInfo* game = n.GameId == "XXX" ? nullptr : KnownGame(n.GameId, requester);
  static const TNowInfo none;
  if (!SenderAccepted(*rule, TTextKind::RoomChat, FactsOf(n, game ? *game : none, requester, true))) {
    Refused(n.Cmd, Sender);
    return false;
  }
  // A commentary on no game this client knows has nowhere to be shown.
  if (n.Cmd == "GPV" && !game) return false;
  if (n.Cmd == "GSR") NoteRequest(Sender, n);
  return true;
}

void TBBS2Bax::NoteRequest(int Sender, const TNowPacket& N) {
  const int64_t now = platform::NowTick();
  for (auto it = SeenRequests.begin(); it != SeenRequests.end();)
    it = platform::TickSpan(it->second.At, now) > kSeenRequestLife ? SeenRequests.erase(it) : std::next(it);
  TSeenRequest r;
  std::string requester;
  ReadRequestPayload(N.Payload, r.Info, requester);
  r.Info.Filled = 1;
  r.Info.GameId = N.GameId;
  r.Info.PeerClient = N.Sender;
  r.Requester = SenderId(Sender);
  r.At = now;
  // One per member: the latest request he made.
  SeenRequests[Sender] = std::move(r);
}

bool TBBS2Bax::WatchInviteesGame() {
  if (!AwaitingGameAnswer || !MultiHostId.empty() || GameWindowOpen || NowPacket.GameId == NowInfo.GameId) return false;
  std::string requester;
  const TNowInfo* seen = KnownGame(NowPacket.GameId, requester);
  if (!seen) return false;
  const std::string asked = NowInfo.BlackId == MyId ? NowInfo.WhiteId : NowInfo.BlackId;
  if (asked.empty() || (seen->BlackId != asked && seen->WhiteId != asked)) return false;
  if (MyId.empty() || seen->BlackId == MyId || seen->WhiteId == MyId) return false;
  if (!SenderAccepted(NowPacket.Cmd, TTextKind::RoomChat, FactsOf(NowPacket, *seen, requester, false))) return false;
  // The player the own request asks has started another game: the request
  // is over, and this client watches that game as any other in the room.
  const TNowInfo game = *seen;
  AwaitingGameAnswer = false;
  Seq = 0;
  Pending.clear();
  LastAccepted.clear();
  NowInfo = game;
  NowInfo.RuleText = BuildRuleText();
  RequestSender = requester;
  RequestHeldAt = platform::NowTick();
  SetUpClocks();
  return true;
}

void TBBS2Bax::DispatchGame() {
  if (NowPacket.Cmd == "GSA") WatchInviteesGame();
  const uint32_t facts = PacketFacts();
  if (!SenderAccepted(NowPacket.Cmd, TTextKind::RoomChat, facts)) {
    Refused(NowPacket.Cmd, NowPacket.From);
    return;
  }
  // Both sides have the resumed game once its opponent is heard in it.
  if (!ResumeFile.empty() && NowPacket.GameId == ResumeGameId && (facts & sfOpponent)) ResumeHeard();
  const std::string c = NowPacket.Cmd.substr(1, 2);
  auto tested = [&](bool accept) { return !CheckDuplicate(accept); };
  if (c == "SR") {
    if (IsMultiHost()) {
      GameRequestArrived();
    } else if (MultiHostId.empty() && !GameWindowOpen && tested(true)) {
      GameRequestArrived();
    }
  } else if (c == "SA" || c == "SC") {
    bool run = AwaitingGameAnswer || (MultiHostId.empty() && !GameWindowOpen && tested(true));
    if (run) c == "SA" ? GameAccepted() : GameDeclined();
  } else if (c == "PM") {
    if (tested(true)) MoveArrived();
    if (!GameWindowOpen && !WatchEnabled && SetWatchEnabled) SetWatchEnabled(true);
  } else if (c == "PR") {
    RestoreRequested();
  } else if (c == "PS") {
    RestoreDone();
  } else if (c == "PN") {
    PlayerNameArrived();
  } else if (c == "PE") {
    if (tested(false)) RequestRestore();
  } else if (c == "PV") {
    if (tested(false)) CommentaryArrived();
  } else if (c == "PT") {
    ResendDoubled();
  } else if (c == "BR") {
    std::string rest = NowPacket.Payload, name;
    SplitField(rest, name);
    JoinReviewOf(NowPacket.From, name);
  } else {
    static const struct {
      const char* code;
      void (TBBS2Bax::*handler)();
    } accepted[] = {
        {"RR", &TBBS2Bax::UndoRequested},      {"RA", &TBBS2Bax::UndoAccepted},
        {"RC", &TBBS2Bax::UndoDeclined},       {"CR", &TBBS2Bax::SuspendRequested},
        {"CA", &TBBS2Bax::SuspendAccepted},    {"CC", &TBBS2Bax::SuspendDeclined},
        {"ER", &TBBS2Bax::EndRequest},         {"EA", &TBBS2Bax::EndAccepted},
        {"EC", &TBBS2Bax::EndDeclined},        {"DR", &TBBS2Bax::DeadStonesProposed},
        {"DA", &TBBS2Bax::DeadStonesAccepted}, {"DC", &TBBS2Bax::DeadStonesRefused},
        {"GR", &TBBS2Bax::ResignArrived},      {"GT", &TBBS2Bax::TimeLoss},
    };
    for (const auto& a : accepted) {
      if (c == a.code) {
        if (tested(true)) (this->*a.handler)();
        return;
      }
    }
  }
}

}  // namespace bax
