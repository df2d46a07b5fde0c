// The shared review: the window's texts towards the room, joining with the own
// copy of the record (or asking the leader for it), the review packets, and the
// leader's answers. Every review packet names the record; one for another
// record, or while the window is not reviewing, is dropped.
#include <QFile>

#include "engine/codes.h"
#include "engine/cp949.h"
#include "foundation/baxglobal.h"
#include "gamechannel/bbs2bax.h"
#include "gamechannel/senderrules.h"
#include "lobby/cmanager.h"
#include "lobby/lobbytext.h"
#include "platform/codec.h"

namespace bax {
namespace {

const std::string kReviewHead = "XAXXXXXX";

// "nick(id)" of a present user.
std::string Description(int User) {
  if (!LobbyManager || !LobbyManager->IsUser(User)) return {};
  const TUserNode& u = LobbyManager->Users[User];
  return u.NickName + "(" + u.UserId + ")";
}

bool NamesPlayer(const std::string& field, const std::string& player) {
  if (player.empty()) return false;
  return field == player ||
         (field.size() > player.size() && field.compare(0, player.size(), player) == 0 && field[player.size()] == ' ');
}

bool IsCoordinate(char c) { return c >= 'A' && c <= 'A' + 19; }

}  // namespace

void TBBS2Bax::SendTextCommand(int Kind, const std::string& Text) {
  if (!OnSend) return;
  std::string letter = NextSeqLetter();
  const std::string name = GoForm->RecordName();
  const std::string self = MyNick + "(" + MyId + ")";
  switch (Kind) {
    case 0: {
      int target = MemoTarget ? MemoTarget() : -1;
      if (target < 0)
        OnSend(this, Text);
      else if (SendUserMessage)
        SendUserMessage(1, target, Text);
      break;
    }
    case 1: PostPacket("XA" + NowInfo.GameId + ClientId + "GPV" + Text); break;
    case 2: PostPacket(kReviewHead + "GBH" + Text); break;
    case 3: PostPacket(kReviewHead + "GBY" + name + "\\#" + MyId + "\\#" + letter); break;
    case 4: PostPacket(kReviewHead + "GBS" + name + "\\#" + Text); break;
    case 5: PostPacket(kReviewHead + "GBP" + name + "\\#" + Kr("마침: ") + self + "\\#" + letter); break;
    default: break;
  }
}

void TBBS2Bax::JoinReview(const std::string& Name) { JoinReviewFrom(NowPacket.From, Name); }

void TBBS2Bax::JoinReviewFrom(int Sender, const std::string& Name) {
  Ran("JoinReview");
  if (GameWindowOpen || !Connected) return;
  std::string path = RecordPath(Name);  // empty unless a bare name
  if (path.empty()) return;
  if (!QFile::exists(platform::Cp949ToUnicode(path))) {
    // The leader sends the record; only that leader's, under this name, is taken.
    ReviewSource = Sender;
    ReviewAskedName = Name;
    OnSend(this, ">B<A(" + MyId + ")>G<");
    return;
  }
  ReviewAskedName.clear();
  OpenGameWindow(5);
  TBoardState empty;
  InitBoardState(empty);
  GoForm->EnterMode(5, empty);
  RecordFileName = Name;
  if (!GoForm->LoadRecordFile(DescribeSelf ? DescribeSelf() : MyNick + "(" + MyId + ")", false)) {
    CloseGame();
    return;
  }
  ReviewSource = Sender;
  std::string letter = NextSeqLetter();
  PostPacket(kReviewHead + "GBP" + GoForm->RecordName() + "\\#" + Kr("참여: ") + MyNick + "(" + MyId + ")" + "\\#" +
             letter);
}

uint32_t TBBS2Bax::ReviewFacts(int Sender) const {
  // The review window lets a player named in the record's header lead.
  std::string text = GoForm->RecordToServerText(), black, white;
  SplitField(text, black);
  SplitField(text, white);
  std::string who = Description(Sender);
  return NamesPlayer(black, who) || NamesPlayer(white, who) ? uint32_t(sfMayLead) : 0u;
}

// The payload's first field is the record name; true when it is the one on view.
static bool TakeReviewName(std::string& Payload, const std::string& RecordName) {
  std::string name;
  SplitField(Payload, name);
  return !name.empty() && name == RecordName;
}

void TBBS2Bax::ReviewParticipant() {
  Ran("ReviewParticipant");
  std::string p = NowPacket.Payload, line;
  if (GoForm->Mode() != 5 || !TakeReviewName(p, GoForm->RecordName())) return;
  SplitField(p, line);
  // Shown only under its sender's own name.
  std::string who = Description(NowPacket.From);
  if (who.empty() || (line != Kr("참여: ") + who && line != Kr("마침: ") + who)) return;
  GoForm->WriteChat(line);
  if (ReviewLeader) {
    std::string letter = NextSeqLetter();
    PostPacket(kReviewHead + "GBS" + GoForm->RecordName() + "\\#" + IntToCode2(GoForm->LastSentSeq()) + letter);
  }
}

void TBBS2Bax::ReviewMoveArrived() {
  Ran("ReviewMoveArrived");
  std::string p = NowPacket.Payload;
  if (GoForm->Mode() != 5 || !TakeReviewName(p, GoForm->RecordName()) || p.size() < 2) return;
  if (p[0] < 'A' || p[0] > 'Z' || p[1] < 'A' || p[1] > 'Z') return;
  GoForm->ReviewGoTo(Code2ToInt(p.substr(0, 2)));
}

void TBBS2Bax::ReviewConfirm() {
  Ran("ReviewConfirm");
  std::string p = NowPacket.Payload, asker;
  if (GoForm->Mode() != 5 || !TakeReviewName(p, GoForm->RecordName())) return;
  SplitField(p, asker);
  // Only the asker itself gets the answer.
  if (asker.empty() || asker != SenderId(NowPacket.From) || !SendUserMessage) return;
  if (!AnswerAllowed(NowPacket.From, 'Y')) return;
  SendUserMessage(0, NowPacket.From, ">B<" + Kr("참여: ") + MyNick + "(" + MyId + ")>P<");
}

void TBBS2Bax::ReviewCommentaryArrived() {
  Ran("ReviewCommentaryArrived");
  std::string p = NowPacket.Payload;
  if (GoForm->Mode() != 5 || !TakeReviewName(p, GoForm->RecordName())) return;
  CommentaryPending = true;
  GoForm->EnterMode(2, GoForm->OwnBoardState());
  GoForm->ShowCommentary(p);
}

void TBBS2Bax::AnswerReviewQuery(int UserIndex) {
  if (!ReviewLeader || GameMode != 5 || !SendUserMessage) return;
  SendUserMessage(0, UserIndex, ">B<\\#" + GoForm->RecordName() + "\\#>H<");
}

void TBBS2Bax::SendReviewRecord(int UserIndex) {
  if (!ReviewLeader || GameMode != 5 || !SendUserMessage) return;
  std::string text = GoForm->RecordName() + "\\#" + GoForm->RecordToServerText();
  for (const std::string& line : TransferLines("GSI", text)) SendUserMessage(0, UserIndex, line);
}

void TBBS2Bax::ReviewRecordArrived() {
  Ran("ReviewRecordArrived");
  std::string data = Transfer.Data, name;
  Transfer = TGPInfo{};
  SplitField(data, name);
  // Only the record asked for, under a bare name.
  if (name.empty() || name != ReviewAskedName || RecordPath(name).empty()) return;
  size_t cut = data.find("\\!");
  if (cut == std::string::npos) return;
  std::string header = data.substr(0, cut), moves = data.substr(cut + 2);
  if (header.find_first_of("\r\n") != std::string::npos || moves.size() < 2) return;
  int n = Code2ToInt(moves.substr(0, 2));
  if (moves[0] < 'A' || moves[0] > 'Z' || moves[1] < 'A' || moves[1] > 'Z') return;
  std::string groups = moves.substr(2);
  if (groups.size() != size_t(3 * n)) return;
  std::string text = "OOAA" + header + "\r\n";
  for (int i = 0; i < n; ++i) {
    char colour = groups[3 * i], col = groups[3 * i + 1], row = groups[3 * i + 2];
    if ((colour != 'B' && colour != 'W') || !IsCoordinate(col) || !IsCoordinate(row)) return;
    text += "PM" + IntToCode2(i + 1) + colour + col + row + row + col + "\r\n";
  }
  // A record of that name kept already is never overwritten: the user joins with it.
  if (!QFile::exists(platform::Cp949ToUnicode(RecordPath(name))) && !WriteRecordFile(name, text)) return;
  JoinReviewFrom(ReviewSource, name);
}

}  // namespace bax
