// Members the dispatcher and the sockets call whose own topics are not built
// yet. Each moves to its topic file when that is written.
#include "lobby/bax4veyform.h"

namespace bax {

void TBax4VeyForm::GameSocketConnect() {}
void TBax4VeyForm::GameSocketDisconnect() {}
void TBax4VeyForm::GameSocketError(platform::SocketErrorKind, int& code) { code = 0; }
void TBax4VeyForm::CheckSocketConnect() {}
void TBax4VeyForm::CheckSocketError(platform::SocketErrorKind, int& code) { code = 0; }

void TBax4VeyForm::StartBaxProcess() {}
void TBax4VeyForm::ReTryBaxProcess() {}
void TBax4VeyForm::KeepAliveDone() {}
TGSUserInfo TBax4VeyForm::LoginRecord(uint16_t code) {
  TGSUserInfo r;
  r.Code = code;
  return r;
}

void TBax4VeyForm::LoginAccepted(const TGSLoginOk&) {}
void TBax4VeyForm::ResetRoomList() {}
void TBax4VeyForm::LobbyReady() {}
void TBax4VeyForm::InvitationReceived(const TGSInvite&) {}
void TBax4VeyForm::InviteOrRequest(int) {}

void TBax4VeyForm::RouteText(int, const std::string&) {}
void TBax4VeyForm::TerminalLine(const std::string&, bool) {}

void TBax4VeyForm::HandleUserIn(const TGSUserInfo&) {}
void TBax4VeyForm::HandleUserMove(uint16_t, uint16_t) {}
void TBax4VeyForm::HandleUserOut(uint16_t) {}
void TBax4VeyForm::HandleRoomOpened(const TGSRoomInfo&) {}
void TBax4VeyForm::HandleRoomTitle(const TGSRoomInfo&) {}
void TBax4VeyForm::HandleRoomsBegin() {}
void TBax4VeyForm::HandleRoomEntry(const TGSRoomInfo&) {}
void TBax4VeyForm::HandleRoomMembers(const TGSRoomMembers&) {}
void TBax4VeyForm::HandleProfile(const TGSProfile&) {}
void TBax4VeyForm::HandleInviteFlag(const TGSInviteFlag&) {}
void TBax4VeyForm::HandlePairRoom(const TGSPairRoom&) {}
void TBax4VeyForm::HandleGameStart(uint16_t, uint16_t) {}
void TBax4VeyForm::HandleGameEnd(uint16_t) {}
void TBax4VeyForm::HandleReviewStart(uint16_t) {}
void TBax4VeyForm::HandleReviewEnd(uint16_t) {}

void TBax4VeyForm::RequestRoom(int) {}
void TBax4VeyForm::InviteToMyRoom(int) {}
void TBax4VeyForm::GameRequestReturned(const std::string&) {}

}  // namespace bax
