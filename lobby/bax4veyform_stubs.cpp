// Members the dispatcher and the sockets call whose own topics are not built
// yet. Each moves to its topic file when that is written.
#include "lobby/bax4veyform.h"

namespace bax {

void TBax4VeyForm::InvitationReceived(const TGSInvite&) {}
void TBax4VeyForm::InviteOrRequest(int) {}

void TBax4VeyForm::ProcessLine(const std::string&) {}
void TBax4VeyForm::FloodCheck(const std::string&) {}
void TBax4VeyForm::PickRoomMemo() {}

void TBax4VeyForm::RouteText(int, const std::string&) {}
void TBax4VeyForm::TerminalLine(const std::string&, bool) {}

void TBax4VeyForm::RequestRoom(int) {}
void TBax4VeyForm::InviteToMyRoom(int) {}
void TBax4VeyForm::GameRequestReturned(const std::string&) {}

}  // namespace bax
