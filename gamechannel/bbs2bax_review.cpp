// Shared reviews: leading, joining, the review packets, and the review record
// ("GSI") for a participant without the file.
#include <QFile>
#include <QFileInfo>

#include "engine/codes.h"
#include "engine/cp949.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "gamechannel/bbs2bax.h"
#include "gamechannel/recorddialog.h"
#include "gamechannel/senderrules.h"
#include "waitroom/cmanager.h"
#include "waitroom/lobbytext.h"
#include "platform/codec.h"
#include "platform/ui.h"

namespace bax {
namespace {

// The six X's stand where a game id and client id would go, so a review position posted with this
// head holds the "XXXXXXGBS" that PacketArrived looks for when it replaces a leader's queued
// position.
const std::string kReviewHead = "XAXXXXXX";

// Accepts the twenty letters from 'A' to 'A'+19; each coordinate of an arriving review record must
// pass it before the record is written.
bool IsCoord(char c) { return c >= 'A' && c <= 'A' + 19; }

}  // namespace

std::string TBBS2Bax::SelfText() const { return MyNick + "(" + MyId + ")"; }

// Empty when the index has no sender id; otherwise the lobby user's nick(id), the same shape as
// SelfText, so lines and header names compare as plain text.
std::string TBBS2Bax::SenderText(int From) const {
  if (SenderId(From).empty()) return {};
  const TUserNode& u = LobbyManager->Users[From];
  return u.NickName + "(" + u.UserId + ")";
}

void TBBS2Bax::SendTextCommand(TSendKind Kind, const std::string& Text) {
  // Without the send hook no kind goes out, private chat included.
  if (!OnSend) return;
  // The letter is drawn for every kind, though only the members check and the ending line carry
  // it.
  std::string letter = NextSeqLetter();
  const std::string name = GoForm->RecordName();
  switch (Kind) {
    case TSendKind::Chat: {
      // A negative target, or no MemoTarget hook, sends to the room; any other index gets a
      // private message.
      int target = MemoTarget ? MemoTarget() : -1;
      if (target < 0)
        OnSend(this, Text);
      else if (SendUserMessage)
        SendUserMessage(1, target, Text);
      break;
    }
    case TSendKind::Commentary: PostPacket("XA" + NowInfo.GameId + ClientId + "GPV" + Text); break;
    case TSendKind::ReviewCommentary: PostPacket(kReviewHead + "GBH" + Text); break;
    case TSendKind::CheckMembers: PostPacket(kReviewHead + "GBY" + name + "\\#" + MyId + "\\#" + letter); break;
    case TSendKind::ReviewPosition: PostPacket(kReviewHead + "GBS" + name + "\\#" + Text); break;
    case TSendKind::ReviewEnded: PostPacket(kReviewHead + "GBP" + name + "\\#" + Kr("마침: ") + SelfText() + "\\#" + letter); break;
    default: break;
  }
}

// Ignored while a game window is open or when no file is chosen; the leader follows no one, so
// ReviewFrom is -1.
void TBBS2Bax::LeadReview() {
  if (GameWindowOpen) return;
  const std::string chosen = ChooseRecordFile(Kr("기보 복기"));
  if (chosen.empty()) return;
  OpenGameWindow(5);
  ReviewLeader = true;
  ReviewFrom = -1;
  ReviewAsked.clear();
  RecordFileName = chosen;  // the window reads it; peers get the bare name
  GoForm->EnterMode(TWindowMode::Review, TBoardState{});
  // The GBR announcement goes out only after the record has loaded into the window.
  if (!LoadWindowRecord(SelfText(), false)) return;
  PostPacket(kReviewHead + "GBR" + GoForm->RecordName() + "\\#");
}

// True only while a name is asked, the user sits in the same room it was asked in (room above
// zero), fewer than kReviewAskTime ticks have passed, and the leader still carries the member,
// other and reviewer facts together.
bool TBBS2Bax::ReviewRequestPending() const {
  const TCManager* m = LobbyManager;
  if (ReviewAsked.empty() || !m || m->OwnRoom <= 0 || m->OwnRoom != ReviewAskedRoom) return false;
  if (platform::TickSpan(ReviewAskedAt, platform::NowTick()) >= kReviewAskTime) return false;
  // The leader asked is still here and, by the server, still leading.
  const uint32_t f = BaseFacts(ReviewFrom, NowInfo, false);
  return (f & (sfMember | sfOther | sfReviewer)) == (sfMember | sfOther | sfReviewer);
}

// Example: while leader 4's record is pending, leader 7's announcement is refused; once the ask
// lapses, 7 takes ReviewFrom.
void TBBS2Bax::JoinReviewOf(int Leader, const std::string& Name) {
  if (!GameWindowOpen) {
    // Anyone can tell the server he leads a review: while the record asked of
    // one leader is on its way, another's announcement must not take its place.
    if (ReviewRequestPending() && Leader != ReviewFrom) {
      Refused("JoinReview " + Name, Leader);
      return;
    }
    ReviewAsked.clear();
    ReviewFrom = Leader;
  }
  JoinReview(Name);
}

// With the file at hand the review opens at once and a joining line is posted; without it the
// name, tick and room are kept and the server is asked, and the record later reaches
// ReviewRecordArrived, which calls this again.
void TBBS2Bax::JoinReview(const std::string& Name) {
  Ran("JoinReview");
  if (GameWindowOpen || !Connected) return;
  std::string path = RecordPath(Name);
  if (path.empty()) return;  // not a bare name
  if (QFile::exists(platform::Cp949ToUnicode(path))) {
    ReviewAsked.clear();
    OpenGameWindow(5);
    GoForm->EnterMode(TWindowMode::Review, TBoardState{});
    RecordFileName = Name;
    if (!LoadWindowRecord(SelfText(), false)) return;
    std::string letter = NextSeqLetter();
    PostPacket(kReviewHead + "GBP" + GoForm->RecordName() + "\\#" + Kr("참여: ") + SelfText() + "\\#" + letter);
  } else if (OnSend) {
    ReviewAsked = Name;
    ReviewAskedAt = platform::NowTick();
    ReviewAskedRoom = LobbyManager ? LobbyManager->OwnRoom : 0;
    OnSend(this, ">B<A(" + MyId + ")>G<");
  }
}

// A header field matches when it equals the sender's nick(id) or starts with it followed by a
// space: "Nick(id) 3d" matches, "Nick(id2)" does not.
uint32_t TBBS2Bax::ReviewFacts(int Sender) const {
  // The review window lets a player named in the record's header lead.
  const std::string who = SenderText(Sender);
  if (who.empty()) return 0;
  std::string text = GoForm->RecordToServerText(), black, white;
  SplitField(text, black);
  SplitField(text, white);
  auto names = [&](const std::string& field) {
    return field == who || (field.size() > who.size() && field.compare(0, who.size(), who) == 0 && field[who.size()] == ' ');
  };
  return names(black) || names(white) ? uint32_t(sfMayLead) : 0u;
}

// The payload after its record name, when the name is the window's review.
static bool ForThisReview(TGameWindowPort& w, std::string& payload) {
  // Takes the record name off the front of payload and leaves the rest to the caller, even when
  // the answer is false.
  std::string name;
  SplitField(payload, name);
  return GameWindowOpen && GameMode == 5 && w.Mode() == TWindowMode::Review && !name.empty() && name == w.RecordName();
}

void TBBS2Bax::ReviewParticipant() {
  Ran("ReviewParticipant");
  std::string p = NowPacket.Payload, text;
  if (!ForThisReview(*GoForm, p)) return;
  SplitField(p, text);
  // A joining or leaving line names its sender, or it is not shown at all.
  const std::string who = SenderText(NowPacket.From);
  if (who.empty() || (text != Kr("참여: ") + who && text != Kr("마침: ") + who)) return;
  GoForm->WriteChat(text);
  // The leader answers each accepted joining or leaving line with its current position, so a
  // newcomer lands on the same move.
  if (ReviewLeader) {
    std::string letter = NextSeqLetter();
    PostPacket(kReviewHead + "GBS" + GoForm->RecordName() + "\\#" + IntToCode2(GoForm->LastSentSeq()) + letter);
  }
}

void TBBS2Bax::ReviewMoveArrived() {
  Ran("ReviewMoveArrived");
  std::string p = NowPacket.Payload;
  // Code2ToInt reads the two letters as a move number, so both must lie from 'A' to 'Z'.
  if (!ForThisReview(*GoForm, p) || p.size() < 2 || p[0] < 'A' || p[0] > 'Z' || p[1] < 'A' || p[1] > 'Z') return;
  GoForm->ReviewGoTo(Code2ToInt(p.substr(0, 2)));
}

void TBBS2Bax::ReviewConfirm() {
  Ran("ReviewConfirm");
  std::string p = NowPacket.Payload, id;
  if (!ForThisReview(*GoForm, p)) return;
  SplitField(p, id);
  // Only to the one who asked.
  if (id.empty() || id != SenderId(NowPacket.From) || !SendUserMessage) return;
  if (!AnswerAllowed(NowPacket.From, 'Y')) return;
  SendUserMessage(0, NowPacket.From, ">B<" + Kr("참여: ") + SelfText() + ">P<");
}

void TBBS2Bax::ReviewCommentaryArrived() {
  Ran("ReviewCommentaryArrived");
  std::string p = NowPacket.Payload;
  if (!ForThisReview(*GoForm, p)) return;
  // The window keeps its current board while the commentary is on view.
  CommentaryPending = true;
  GoForm->EnterMode(TWindowMode::ViewingCommentary, GoForm->WindowBoardState());
  GoForm->ShowCommentary(p);
}

void TBBS2Bax::AnswerReviewQuery(int UserIndex) {
  if (ReviewLeader && SendUserMessage) SendUserMessage(0, UserIndex, ">B<\\#" + GoForm->RecordName() + "\\#>H<");
}

void TBBS2Bax::SendReviewRecord(int UserIndex) {
  if (!ReviewLeader || !SendUserMessage) return;
  // The text is cut to 2700 characters and sent in 900-character pieces, each tagged with its
  // number and the count as letters from 'B': 1500 characters give two pieces, "BC" and "CC".
  std::string text = (GoForm->RecordName() + "\\#" + GoForm->RecordToServerText()).substr(0, 2700);
  int n = text.size() <= 900 ? 1 : text.size() <= 1800 ? 2 : 3;
  for (int i = 1; i <= n; ++i)
    SendUserMessage(0, UserIndex,
                    ">C<GSI\\#" + std::string(1, char(65 + i)) + char(65 + n) + "\\#" +
                        text.substr((i - 1) * 900, 900) + ">D<");
}

void TBBS2Bax::ReviewRecordArrived() {
  Ran("ReviewRecordArrived");
  std::string data = Transfer.Data, name;
  // The transfer is closed before any check, so a refused record is dropped too.
  Transfer.Name.clear();
  Transfer.Cur = 100;
  SplitField(data, name);
  // Only the record this client asked for, under a bare name, while asked.
  if (name.empty() || name != ReviewAsked || !ReviewRequestPending() || RecordPath(name).empty()) {
    Refused("GSI " + name, Transfer.From);
    return;
  }
  ReviewAsked.clear();
  // The data is a header, "\!", a two-letter move count, then three characters per move (colour,
  // x, y); a count of 2 needs exactly 8 characters after the mark.
  size_t mark = data.find("\\!");
  if (mark == std::string::npos) return;
  std::string header = data.substr(0, mark), moves = data.substr(mark + 2);
  if (header.find_first_of("\r\n") != std::string::npos || moves.size() < 2) return;
  int n = Code2ToInt(moves.substr(0, 2));
  if (n < 0 || moves.size() != size_t(2 + 3 * n)) return;
  std::string text = "OOAA" + header + "\r\n";
  for (int i = 0; i < n; ++i) {
    char c = moves[2 + 3 * i], x = moves[3 + 3 * i], y = moves[4 + 3 * i];
    if ((c != 'B' && c != 'W') || !IsCoord(x) || !IsCoord(y)) return;
    // Each move line carries its number, the colour, and the coordinates as x y y x.
    text += "PM" + IntToCode2(i + 1) + c + x + y + y + x + "\r\n";
  }
  // An existing record is never overwritten: the user joins with it.
  std::string path = RecordPath(name);
  // An existing file is kept as it is; a failed write ends without joining.
  if (!QFile::exists(platform::Cp949ToUnicode(path)) && !WriteRecordFile(name, text)) return;
  JoinReview(name);
}

}  // namespace bax
