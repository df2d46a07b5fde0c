// The main window's memo windows: four conversations at a time, the refused
// senders, and the memos the router hands over.
#include <QApplication>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "platform/unasked.h"
#include "waitroom/cmanager.h"
#include "lobby/windows/memoform.h"

namespace bax {

namespace {

bool Present(const TCManager* m, int user) { return m && m->IsUser(user) && m->Users[user].Room >= 0; }

}  // namespace

void TBax4VeyForm::CreateMemoForms() {
  if (MemoForms[0]) return;
  int base = std::clamp(EnvSetInfo.basecolor, 0, int(Palette.size()) - 1);
  for (TMemoForm*& f : MemoForms) {
    f = new TMemoForm(this, Palette[base]);
    f->OnSendLine = [this](TMemoForm* form, const std::string& line) { return SendMemoLine(form->UserIndex, line); };
    f->OnMute = [this](TMemoForm*, int user) { MuteUser(user); };
  }
}

bool TBax4VeyForm::SendMemoLine(int user, const std::string& line) {
  if (line.empty() || line.size() >= 150 || LastSendTick == NowTick) return false;
  LastSendTick = NowTick;
  SendUserMessage(1, user, line);
  FloodCheck(line);
  return true;
}

bool TBax4VeyForm::MemoReceived(int user, const std::string& text) {
  if (!Present(LobbyManager, user)) return false;
  if (!NotMuted(user)) return true;
  for (TMemoForm* f : MemoForms)
    if (f && f->isVisible() && f->UserIndex == user) {
      f->AddReceived(text);
      return true;
    }
  int slot = ShowMemoWindow(user, platform::Keyboard::Leave);
  if (slot < 0) return false;
  MemoForms[slot]->AddReceived(text);
  return true;
}

void TBax4VeyForm::OpenMemoWindow(int user) {
  if (user >= 0) ShowMemoWindow(user);
}

int TBax4VeyForm::ShowMemoWindow(int user, platform::Keyboard keyboard) {
  if (!Present(LobbyManager, user)) return -1;
  for (TMemoForm* f : MemoForms)
    if (f && f->isVisible() && f->UserIndex == user) {
      // Brought to the front as it is: hiding it would refuse the user when its box is ticked.
      f->raise();
      f->activateWindow();
      return -1;
    }
  for (int slot = 0; slot < int(MemoForms.size()); ++slot) {
    TMemoForm* f = MemoForms[slot];
    if (!f || f->isVisible()) continue;
    f->StartMemo(user, LobbyManager->Users[user].NickName);
    // A memo that arrives while the user types elsewhere opens without the keyboard.
    f->setAttribute(Qt::WA_ShowWithoutActivating, keyboard == platform::Keyboard::Leave);
    f->show();
    return slot;
  }
  return -1;
}

void TBax4VeyForm::CloseMemoWindow(int user) {
  for (TMemoForm* f : MemoForms)
    if (f && f->isVisible() && f->UserIndex == user) {
      f->hide();
      return;
    }
}

void TBax4VeyForm::HideMemoWindows() {
  for (TMemoForm* f : MemoForms)
    if (f && f->isVisible()) f->hide();
}

void TBax4VeyForm::MuteUser(int user) {
  if (!LobbyManager || !LobbyManager->IsUser(user)) return;
  const std::string& id = LobbyManager->Users[user].UserId;
  // Each ID once, so repeats cannot use up the places.
  if (MuteList.size() >= kMaxMuted || !NotMuted(user)) return;
  MuteList.push_back(id);
}

bool TBax4VeyForm::NotMuted(int user) const {
  if (!LobbyManager || !LobbyManager->IsUser(user)) return true;
  const std::string& id = LobbyManager->Users[user].UserId;
  for (const std::string& m : MuteList)
    if (m == id) return false;
  return true;
}

}  // namespace bax
