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

bool OneOf(std::string_view c, std::initializer_list<std::string_view> set) {
  for (auto s : set)
    if (c == s) return true;
  return false;
}

}  // namespace

std::string TBBS2Bax::SenderId(int From) const {
  if (!LobbyManager || !LobbyManager->IsUser(From) || LobbyManager->Users[From].Room < 0) return {};
  return LobbyManager->Users[From].UserId;
}

bool TBBS2Bax::IsRoomMemberId(const std::string& Id) const {
  if (!LobbyManager || LobbyManager->OwnRoom <= 0 || Id.empty()) return false;
  for (int u : LobbyManager->RoomMembers(LobbyManager->OwnRoom))
    if (LobbyManager->Users[u].UserId == Id) return true;
  return false;
}

uint32_t TBBS2Bax::BaseFacts(int From, const TNowInfo& Game, bool SameGame) const {
  uint32_t f = 0;
  std::string sid = SenderId(From);
  if (sid.empty()) return 0;  // absent: nothing holds
  const TUserNode& u = LobbyManager->Users[From];
  if (LobbyManager->OwnRoom > 0 && u.Room == LobbyManager->OwnRoom) f |= sfMember;
  if (From != LobbyManager->OwnIndex) f |= sfOther;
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

uint32_t TBBS2Bax::PacketFacts() const {
  const std::string& cmd = NowPacket.Cmd;
  const std::string& pay = NowPacket.Payload;
  std::string sid = SenderId(NowPacket.From);
  uint32_t f = BaseFacts(NowPacket.From, NowInfo, NowPacket.GameId == NowInfo.GameId);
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
  if ((cmd == "GSA" || cmd == "GSC") && (f & sfGamePlayer) && sid != RequestSender) f |= sfRequested;
  if (cmd == "GPM" && pay.size() >= 3) {
    // The letter names the side to move next; the mover is the other one.
    if ((pay[2] == 'B' && sid == NowInfo.WhiteId) || (pay[2] == 'W' && sid == NowInfo.BlackId)) f |= sfColourOwn;
  }
  if (cmd == "GPN" && !pay.empty()) {
    if ((pay[0] == 'B' && sid == NowInfo.BlackId) || (pay[0] == 'W' && sid == NowInfo.WhiteId)) f |= sfColourOwn;
  }
  if (cmd == "GBR" && IsBareFileName(FirstField(pay, false))) f |= sfBareName;
  if (cmd == "GBS") {
    // Steps come from the leader of the review this client joined (anyone can
    // tell the server he leads one), or from a player the record names.
    if (NowPacket.From != ReviewFrom) f &= ~uint32_t(sfReviewer);
    f |= ReviewFacts(NowPacket.From);
  }
  return f;
}

uint32_t TBBS2Bax::MarkerFacts(int Sender, std::string_view Marker, const std::string& Text) const {
  return (BaseFacts(Sender, NowInfo, GameMode == 0) & (sfGamePlayer | sfOpponent | sfBlack | sfLocalPlayer)) |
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

void TBBS2Bax::DispatchGame() {
  if (!SenderAccepted(NowPacket.Cmd, TTextKind::RoomChat, PacketFacts())) {
    Refused(NowPacket.Cmd, NowPacket.From);
    return;
  }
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
