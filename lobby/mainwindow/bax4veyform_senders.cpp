// The small senders, and the packets whose terminal lines need the waiting-room
// model. Indexes from the server are looked up only inside the model's tables.
#include "foundation/baxglobal.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"
#include "waitroom/gsmodellines.h"
#include "waitroom/gstexts.h"

namespace bax {

namespace {

TGSHeader Simple(uint16_t code, uint16_t param) { return {code, uint16_t(kGSHeaderSize), param}; }

}  // namespace

void TBax4VeyForm::SendSimple(uint16_t code) {
  if (!LobbyManager || LobbyManager->OwnRoom < 0) return;
  SendRecord(Simple(code, LobbyManager->OwnIndex));
}

void TBax4VeyForm::SendGameStart(const std::string& idA, const std::string& idB) {
  if (!LobbyManager || LobbyManager->OwnRoom < 0) return;
  int a = -1, b = -1, connA = 0, connB = 0;
  LobbyManager->FindRoomMember(idA, LobbyManager->OwnRoom, a, connA);
  LobbyManager->FindRoomMember(idB, LobbyManager->OwnRoom, b, connB);
  SendRecord(TGSPair{GS_GAME_START, uint16_t(a), uint16_t(b)});
}

void TBax4VeyForm::SendGameEnd() {
  if (LobbyManager) SendRecord(Simple(GS_GAME_END, LobbyManager->OwnIndex));
}

void TBax4VeyForm::SendReviewStart() {
  if (LobbyManager) SendRecord(Simple(GS_REVIEW_START, LobbyManager->OwnIndex));
}

void TBax4VeyForm::SendReviewEnd() {
  if (LobbyManager) SendRecord(Simple(GS_REVIEW_END, LobbyManager->OwnIndex));
}

void TBax4VeyForm::SendGameRequest(int index) {
  // Nor while the own request waits for its answer: a second one would take its
  // place, and a yes to the first would open the game on the other side only.
  if (GameWindowOpen || AwaitingGameAnswer || !LobbyManager) return;
  SendRecord(TGSPair{GS_GAME_REQUEST, LobbyManager->OwnIndex, uint16_t(index)});
}

void TBax4VeyForm::CreateRoom(const std::string& title, int state) {
  if (!LobbyManager) return;
  TGSRoomInfo r;
  r.Code = GS_ROOM_CREATE;
  r.State = uint16_t(state);
  r.Reserved = -1;
  r.Owner = LobbyManager->OwnIndex;
  r.Title = title;  // cut to 31 bytes by the record
  SendRecord(r);
}

void TBax4VeyForm::ChangeRoomTitle(const std::string& title) {
  TCManager* m = LobbyManager;
  if (!m || m->OwnRoom <= 0 || !m->IsRoom(m->OwnRoom)) return;
  const TSlotNode& room = m->Rooms[m->OwnRoom];
  if (room.Owner != m->OwnIndex || room.State != kRoomPlain) return;
  TGSRoomInfo r;
  r.Code = GS_ROOM_TITLE;
  r.Room = uint16_t(m->OwnRoom);
  r.State = uint16_t(room.State);
  r.Reserved = -1;
  r.Owner = room.Owner;
  r.Title = title;
  SendRecord(r);
}

void TBax4VeyForm::SendUserRequest(const std::string& id) {
  const TCManager* m = LobbyManager;
  if (!m || id.empty()) return;
  for (int i = 0; i < m->UserCount; ++i) {
    const TUserNode& u = m->Users[i];
    if (u.Room >= 0 && u.UserId == id) {
      SendRecord(TGSPair{GS_USER_REQUEST, uint16_t(i), u.ConnNo});
      return;
    }
  }
}

void TBax4VeyForm::RefuseInvitation(const TGSInvite& invitation, uint16_t code, const std::string& reason) {
  if (!LobbyManager || (code != GS_REFUSE_ROOM && code != GS_REFUSE_GAME)) return;
  SendRecord(TGSRefusal::For(invitation, code, reason));
}

namespace {

bool InMultiRoom(const TCManager& m) { return m.IsRoom(m.OwnRoom) && m.Rooms[m.OwnRoom].State == kRoomMulti; }

}  // namespace

std::string GameRequestLine(const TCManager& m, uint16_t requester, uint16_t target) {
  if (!m.IsUser(requester) || !m.IsUser(target) || requester == m.OwnIndex || InMultiRoom(m)) return {};
  return GameRequestText(m.Users[requester].NickName, m.Users[target].NickName);
}

std::string RequestAnswerLine(const TCManager& m, uint16_t code) {
  return InMultiRoom(m) ? std::string() : RequestAnswerText(code);
}

std::string RefusalLine(const TCManager& m, const TGSRefusal& rec) {
  // A refusal naming no user of the table has no one to name: dropped.
  if (!m.IsUser(rec.InviteeIndex)) return {};
  return RefusalText(rec.Code, m.Users[rec.InviteeIndex].NickName, rec.Reason);
}

void TBax4VeyForm::HandleGameRequest(uint16_t requester, uint16_t target) {
  TCManager* m = LobbyManager;
  if (!m) return;
  if (requester == m->OwnIndex && m->IsUser(target)) {
    // The server returns the local user's own request: set up its conditions.
    GameRequestReturned(m->Users[target].UserId);
    return;
  }
  // The server's word that the requester asks the local user: a suspended game
  // it resumes may open here without a copy of it.
  if (target == m->OwnIndex) Channel().GameAsked(requester);
  std::string line = GameRequestLine(*m, requester, target);
  if (!line.empty()) TerminalLine(line, true);
}

void TBax4VeyForm::HandleRequestAnswer(uint16_t code) {
  if (!LobbyManager) return;
  std::string line = RequestAnswerLine(*LobbyManager, code);
  if (!line.empty()) TerminalLine(line, true);
}

void TBax4VeyForm::HandleRefusal(const TGSRefusal& rec) {
  if (!LobbyManager) return;
  std::string line = RefusalLine(*LobbyManager, rec);
  if (!line.empty()) TerminalLine(line, true);
}

}  // namespace bax
