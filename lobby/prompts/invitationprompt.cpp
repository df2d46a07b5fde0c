/*
 * Handles room and game invitations from other users. Received checks an invitation and, if a
 * prompt is already pending, refuses it at once. Otherwise it snapshots the invitation, the lobby
 * model, the connection number and the inviter's id, and queues ShowPrompt on the event loop.
 * ShowPrompt checks that snapshot again, runs the invite form modally, and then sends either an
 * accepting copy of the invitation or a refusal carrying the form's reply text, plus a terminal
 * line. busy_ stays set from Received until ShowPrompt finishes, so only one invitation is handled
 * at a time.
 */
#include "lobby/prompts/invitationprompt.h"

#include <QMetaObject>
#include <QPointer>

#include "foundation/baxstatus.h"
#include "waitroom/cmanager.h"
#include "lobby/prompts/inviteform.h"
#include "platform/codec.h"
#include "platform/ui.h"

namespace bax {

// Users is indexed directly, so the caller passes an index IsUser has accepted. Example: nickname
// "kim", id "k1", level "3d" gives "kim(k1) 3d".
std::string InviterText(const TCManager& model, int user) {
  const TUserNode& u = model.Users[user];
  return u.NickName + "(" + u.UserId + ") " + u.LevelText;
}

TInvitationPrompter::TInvitationPrompter(QObject* parent) : QObject(parent) {}

// Example: with OwnIndex 4, an invitation with invitee 4 and inviter 7 passes while user 7 has
// Room >= 0; an inviter of 4 fails.
bool TInvitationPrompter::Valid(const TGSInvite& inv) const {
  const TCManager* m = LobbyManager;
  return m && inv.InviteeIndex == m->OwnIndex && inv.InviterIndex != m->OwnIndex && m->IsUser(inv.InviterIndex) &&
         m->Users[inv.InviterIndex].Room >= 0;
}

// A reconnect (new OwnConnNo or model), or another user taking the inviter's slot (different
// UserId), fails the check.
bool TInvitationPrompter::SameRoom() const {
  const TCManager* m = LobbyManager;
  return m && m == model_ && m->OwnConnNo == own_conn_ && m->IsUser(pending_.InviterIndex) &&
         m->Users[pending_.InviterIndex].Room >= 0 && m->Users[pending_.InviterIndex].UserId == inviter_id_;
}

void TInvitationPrompter::Received(const TGSInvite& inv) {
  // With invitations switched off in LoginInfo, nothing is answered at all.
  if (!LobbyManager || !LoginInfo.inviteon || !Valid(inv)) return;
  const uint16_t refuse = inv.Code == GS_INVITE_ROOM ? GS_REFUSE_ROOM : GS_REFUSE_GAME;
  if (busy_) {
    if (SendPacket) SendPacket(TGSRefusal::For(inv, refuse, EnvSetInfo.rejectmsg).Encode());
    return;
  }
  // Set before queuing, so an invitation arriving before ShowPrompt runs is refused.
  busy_ = true;
  pending_ = inv;
  model_ = LobbyManager;
  own_conn_ = LobbyManager->OwnConnNo;
  inviter_id_ = LobbyManager->Users[inv.InviterIndex].UserId;
  QMetaObject::invokeMethod(this, [this] { ShowPrompt(); }, Qt::QueuedConnection);
}

void TInvitationPrompter::ShowPrompt() {
  if (!SameRoom()) {  // the inviter left or the connection was lost meanwhile
    busy_ = false;
    return;
  }
  const TGSInvite inv = pending_;
  const bool room = inv.Code == GS_INVITE_ROOM;
  const std::string inviter = InviterText(*LobbyManager, inv.InviterIndex);
  const std::string roomText = std::to_string(inv.InviterRoom);
  int result = platform::kMrCancel;
  std::string sorry;
  {
    TInviteForm form(Owner);
    if (room)
      form.SetRoomInvite(inviter, roomText, Seconds);
    else
      form.SetGameInvite(inviter, roomText, Seconds);
    // Exec runs a nested event loop; if the prompter is destroyed meanwhile, the code returns
    // without touching members.
    QPointer<TInvitationPrompter> alive(this);
    result = platform::CurrentUi().Exec(form, "InviteForm");
    if (!alive) return;
    sorry = form.SorryText();
  }
  // The inviter is not checked again here, only the model and the connection; busy_ is cleared
  // either way.
  const bool answer = LobbyManager && LobbyManager == model_ && LobbyManager->OwnConnNo == own_conn_;
  busy_ = false;
  if (!answer) return;
  // Only the accept button gives kMrOk; the countdown, the refuse button or closing the form all
  // refuse.
  if (result == platform::kMrOk) {
    TGSInvite back = inv;
    back.Code = room ? GS_ACCEPT_ROOM : GS_ACCEPT_GAME;
    if (SendPacket) SendPacket(back.Encode());
    return;
  }
  if (SendPacket) SendPacket(TGSRefusal::For(inv, room ? GS_REFUSE_ROOM : GS_REFUSE_GAME, sorry).Encode());
  // The line is built in CP949, like the room and inviter texts it joins.
  if (TerminalLine)
    TerminalLine("   ### " + roomText + platform::Utf8ToCp949("번 방 ") + inviter +
                 platform::Utf8ToCp949(" 님의 초대를 거부 했습니다."));
}

}  // namespace bax
