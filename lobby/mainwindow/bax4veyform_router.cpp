// The router of every chat, notice and user-message text. Control markers and
// game-packet frames arrive inside texts that anyone can type, so a text is
// taken apart only after its sender (the index the server stamped, looked up in
// the waiting-room model) has been checked against the sender table.
#include <string_view>

#include "engine/codes.h"
#include "engine/cp949.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "gamechannel/packetq.h"
#include "gamechannel/senderrules.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"
#include "waitroom/lobbytext.h"
#include "platform/clock.h"

namespace bax {

namespace {

// Answers limited to one per sender and kind every 5 seconds.
enum TAnswerKind { akRecord = 1, akStatus, akStats, akState, akMoves, akVersion, akReviewRecord, akReviewQuery };

bool Has(std::string_view s, std::string_view m) { return s.find(m) != std::string_view::npos; }

// The text between the first `open` and the first `close` after it; false without them.
bool Between(std::string_view s, std::string_view open, std::string_view close, std::string& out) {
  size_t a = s.find(open);
  if (a == std::string_view::npos) return false;
  a += open.size();
  size_t b = s.find(close, a);
  if (b == std::string_view::npos) return false;
  out.assign(s.substr(a, b - a));
  return true;
}

std::string SecondField(std::string s) {
  std::string f;
  SplitField(s, f);
  if (f.empty() && s.find("\\#") == std::string::npos) return {};
  SplitField(s, f);
  return f;
}

// The marker (a row name of the sender table) that decides what a text is, in
// the order the rules are tried; "" when the text holds none. A text that
// starts a marker family without a known closing marker gets the family's bare
// name, which has no row and so is dropped.
std::string_view MarkerOf(std::string_view t) {
  if (Has(t, ">A<GRR>B<")) return ">A<GRR>B<";
  if (Has(t, ">C<") && Has(t, ">D<")) return ">C<>D<";
  if (Has(t, ">S<GRR>B<")) return ">S<GRR>B<";
  if (Has(t, ">M<")) {
    static constexpr std::string_view kM[] = {">M<>P<", ">M<>N<", ">M<>D<", ">M<>B<", ">M<>T<",
                                              ">M<>X<", ">M<>Y<", ">M<>Z<", ">M<>R<"};
    for (std::string_view r : kM)
      if (Has(t, r.substr(3))) return r;
    return ">M<";
  }
  if (Has(t, ">B<")) {
    static constexpr std::string_view kB[] = {">B<>H<", ">B<>P<", ">B<>G<", ">B<>I<"};
    for (std::string_view r : kB)
      if (Has(t, r.substr(3))) return r;
    return ">B<";
  }
  return {};
}

// The ID a message gives as its sender's own, for the markers that carry one.
bool ClaimedId(std::string_view marker, const std::string& t, std::string& id) {
  if (marker == ">M<>P<" || marker == ">M<>N<") {
    id = SecondField(t.substr(t.find(">M<")));
    return true;
  }
  if (marker == ">M<>D<") {
    std::string rest;
    if (!Between(t, ">M<", ">D<", rest) || rest.size() < 2) return false;
    rest = rest.substr(2);
    size_t e = rest.find("\\#");
    if (e == std::string::npos) return false;
    id = rest.substr(0, e);
    return true;
  }
  if (marker == ">M<>X<") return Between(t, ">M<", ">X<", id);
  if (marker == ">B<>G<") return Between(t, ">B<A(", ")>G<", id);
  return false;
}

}  // namespace

void TBax4VeyForm::RouteText(TTextKind kind, int sender, const std::string& text) {
  TCManager* m = LobbyManager;
  if (kind == TTextKind::Notice) {
    TerminalLine(text, true);
    return;
  }
  // Only users present speak. A user message can come from a user who has just
  // logged in, before the server has placed it: it waits for that.
  if (!m || !m->IsUser(sender) || m->Users[sender].Room < 0) {
    if (m && (kind == TTextKind::Memo || kind == TTextKind::Control))
      HeldTexts.Hold(*m, kind, sender, text, platform::NowTick());
    return;
  }
  const TUserNode& u = m->Users[sender];
  if (kind == TTextKind::Memo) {
    // A memo's header names its sender; one that names another is forged.
    if (text.rfind(Kr("   ### [메모] ") + u.NickName + "(" + u.UserId + ")", 0) != 0) return;
    if (MemoReceived(sender, text)) return;
    TerminalLine(text, true);
    return;
  }
  std::string body = text;
  if (kind == TTextKind::RoomChat) {
    // A chat line starts with its sender's nickname; markers count only after the prefix.
    if (text.rfind(u.NickName + " [", 0) != 0) return;
    size_t p = text.find("] : ");
    body = p == std::string::npos ? std::string() : text.substr(p + 4);
  }

  // Facts about the sender that the model shows.
  uint32_t facts = 0;
  bool inRoom = m->OwnRoom > 0 && u.Room == m->OwnRoom;
  if (inRoom) facts |= sfMember;
  if (sender != m->OwnIndex) facts |= sfOther;
  if (inRoom) {
    const TSlotNode& own = m->Rooms[m->OwnRoom];
    if (own.State == kRoomReview && own.Player1 == sender) facts |= sfReviewer;
    if (own.State == kRoomGame && (own.Player1 == sender || own.Player2 == sender)) facts |= sfGamePlayer;
  }
  auto accepted = [&](std::string_view marker) {
    uint32_t f = facts;
    std::string id;
    if (ClaimedId(marker, body, id) && id == u.UserId) f |= sfIdOwn;
    std::string nick;
    if ((marker == ">M<>Z<" && Between(body, ">M<", ">Z<", nick)) || (marker == ">M<>R<" && Between(body, ">M<", ">R<", nick)))
      if (nick == u.NickName) f |= sfNickOwn;
    if (marker == ">B<>H<" && IsBareFileName(SecondField(body.substr(body.find(">B<"))))) f |= sfBareName;
    f |= Channel().SenderFacts(sender, marker, body);
    return SenderAccepted(marker, kind, f);
  };

  // A text holding a game packet's frame is only that frame.
  size_t o = 0, e = 0;
  if (FindPacketFrame(body, o, e)) {
    if (accepted(">O<>E<")) Channel().ReceiveFrame(sender, body.substr(o, e + 3 - o));
    return;
  }
  std::string_view marker = MarkerOf(body);
  if (marker.empty()) {
    TerminalLine(text, true);
    return;
  }
  const TSenderRule* rule = FindSenderRule(marker);
  if (!rule || !(rule->Kinds & KindBit(kind))) return;
  if (rule->ShownOnly) {
    if (marker == ">M<>Y<") {
      TerminalLine(body, true);
    } else {
      // A participation line names its sender, or it is not shown.
      std::string between;
      if (Between(body, ">B<", ">P<", between) && between == Kr("참여: ") + u.NickName + "(" + u.UserId + ")")
        TerminalLine(between, true);
    }
    return;
  }
  if (!accepted(marker)) return;
  TChannelHooks& ch = Channel();
  bool black = ch.IsBlackPlayer();
  if (marker == ">A<GRR>B<") {
    if (black && AnswerAllowed(sender, akRecord)) ch.SendGameToUser(sender);
  } else if (marker == ">C<>D<") {
    ch.ReceiveChunk(sender, body);
  } else if (marker == ">S<GRR>B<") {
    if (!MultiHostId.empty() && black && AnswerAllowed(sender, akStatus)) ch.SendMultiStatus(sender);
  } else if (marker == ">M<>P<") {
    if (AnswerAllowed(sender, akStats)) AnswerStatsQuery(sender, body);
  } else if (marker == ">M<>N<") {
    if (AnswerAllowed(sender, akState)) AnswerStateQuery(sender, body);
  } else if (marker == ">M<>D<") {
    if (AnswerAllowed(sender, akMoves)) ch.AnswerMovesRequest(sender, body);
  } else if (marker == ">M<>B<") {
    ch.ApplyMoves(sender, body);
  } else if (marker == ">M<>T<") {
    ch.ApplyTimeSetting(sender, body);
  } else if (marker == ">M<>X<") {
    if (AnswerAllowed(sender, akVersion)) ch.AnswerVersion(sender, body);
  } else if (marker == ">M<>Z<") {
    ch.ChatBlockOn(sender, body);
  } else if (marker == ">M<>R<") {
    ch.ChatBlockOff(sender, body);
  } else if (marker == ">B<>H<") {
    ch.JoinReview(sender, SecondField(body.substr(body.find(">B<"))));
  } else if (marker == ">B<>G<") {
    if (AnswerAllowed(sender, akReviewRecord)) ch.SendReviewRecord(sender);
  } else if (marker == ">B<>I<") {
    if (AnswerAllowed(sender, akReviewQuery)) ch.AnswerReviewQuery(sender);
  }
}

void TBax4VeyForm::RouteHeldTexts() {
  if (HeldTexts.Empty()) return;
  if (!LobbyManager) {
    HeldTexts.Clear();
    return;
  }
  for (const THeldTexts::Text& t : HeldTexts.TakeReady(*LobbyManager, platform::NowTick()))
    RouteText(t.kind, t.sender, t.text);
}

void TBax4VeyForm::GamePacket(int sender, const std::string& packet) {
  // Type letters, key letters and at least the rest of a header.
  if (packet.size() < 13 || packet[1] != 'A') return;
  Channel().PacketArrived(sender, packet.substr(4));
}

void TBax4VeyForm::AnswerStatsQuery(int sender, const std::string&) {
  TCManager* m = LobbyManager;
  if (!m || !m->IsUser(m->OwnIndex) || m->Users[m->OwnIndex].RecordFlag == 30) return;
  const TLoginInfo& l = LoginInfo;
  std::string answer = "   ###   " + m->OwnNick + "(" + m->OwnId + Kr(") :: 총 ") + std::to_string(l.totalt) + Kr("전 ") +
                       std::to_string(l.totala) + Kr("승 ") + std::to_string(l.totalb) + Kr("패 ") +
                       std::to_string(l.totalc) + Kr("무 ") + "  ###";
  // The asker is the stamped sender (its ID in the text was checked to be its own).
  SendUserMessage(0, sender, answer);
}

void TBax4VeyForm::AnswerStateQuery(int sender, const std::string&) {
  if (!LobbyManager) return;
  SendUserMessage(0, sender, "   ###   " + MyNick + Kr("님의 접속상태는 ") + "A" + Kr(" 등급입니다"));
}

void TBax4VeyForm::AnnounceMember(bool entered, int index) {
  TCManager* m = LobbyManager;
  if (!m || !m->IsUser(index)) return;
  const TUserNode& u = m->Users[index];
  std::string who = u.NickName + "(" + u.UserId + ")";
  if (entered) {
    TerminalLine("### " + who + Kr("님 입실"), true);
    TChannelHooks& ch = Channel();
    bool black = ch.IsBlackPlayer();
    if (!MultiHostId.empty() && MultiHostId == m->OwnId) {
      SendChat(">M<" + DescribeSelf() + ">N<");
    } else if (black) {
      if (!MultiHostId.empty()) {
        if (AnswerAllowed(index, akStatus)) ch.SendMultiStatus(index);
      } else if (AnswerAllowed(index, akRecord)) {
        ch.SendGameToUser(index);
      }
    } else if (ReviewLeader) {
      if (AnswerAllowed(index, akReviewQuery)) ch.AnswerReviewQuery(index);
    }
    if (ChatBlocked && ChatBlocker == m->OwnNick) SendUserMessage(0, index, ">M<" + m->OwnNick + ">Z<");
  } else {
    // The local user's own leaving is no news to itself.
    if (index != m->OwnIndex) TerminalLine("### " + who + Kr("님 퇴실"), true);
    Channel().PlayerLeft(u.UserId);
  }
  if (m->IsRoom(m->OwnRoom))
    SetStatusText(11, std::to_string(m->OwnRoom) + Kr(" 번 방(") + std::to_string(m->Rooms[m->OwnRoom].Members) + Kr(" 명)"));
}

}  // namespace bax
