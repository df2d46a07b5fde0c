// Invitations from other users, answered through the invitation prompt. The
// prompt is shown from the event loop after the packet handler has returned,
// so the reader goes on while it is up; one prompt at a time, and invitations
// that arrive meanwhile are refused at once with the refusal reply. An
// invitation counts only when it names the local user as invitee and comes
// from a present user other than the local user; the answer goes out only
// while the waiting room it came in is still the current one.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "waitroom/gspacket.h"

class QWidget;

namespace bax {

class TCManager;

class TInvitationPrompter : public QObject {
 public:
  explicit TInvitationPrompter(QObject* parent = nullptr);

  // Where the answers go (the main window's packet sender and terminal line).
  std::function<void(const std::string& bytes)> SendPacket;
  std::function<void(const std::string& line)> TerminalLine;
  // The prompt's owner window, may be null.
  QWidget* Owner = nullptr;
  // The countdown of the prompt, in seconds.
  int Seconds = 10;

  // From the dispatcher (GS_INVITE_ROOM, GS_INVITE_GAME).
  void Received(const TGSInvite& invitation);
  bool Busy() const { return busy_; }

 private:
  void ShowPrompt();
  bool Valid(const TGSInvite& invitation) const;
  bool SameRoom() const;
  bool busy_ = false;  // a prompt is up or waiting to be shown
  TGSInvite pending_;
  const TCManager* model_ = nullptr;
  uint16_t own_conn_ = 0;
  std::string inviter_id_;
};

// "nickname(ID) level" of a user, as the invitation prompt names the inviter.
std::string InviterText(const TCManager& model, int user);

}  // namespace bax
