// The lobby window's buttons, keys, activation, game statistics, the last
// partner and the tab switch.
#include <QDesktopServices>
#include <QKeyEvent>
#include <QPointer>
#include <QToolButton>
#include <QUrl>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/editpanel.h"
#include "foundation/notify.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"
#include "lobby/controls/lobbyglyphs.h"
#include "lobby/lists/lobbylists.h"
#include "waitroom/lobbytext.h"
#include "platform/codec.h"
#include "platform/settings.h"
#include "platform/weblink.h"

namespace bax {

namespace {

// Writes the named section back through the status store; does nothing when there is no store.
void SaveSection(const char* name) {
  if (BaxStatus) BaxStatus->ReadWriteSection(name, kWriteSection, false);
}

// Pads with spaces up to n bytes and leaves longer strings as they are; "ab" with n 4 gives "ab
// ".
std::string PadTo(std::string s, size_t n) {
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}

}  // namespace

// The room button offers leaving when OwnRoom is nonzero and making a room otherwise. The
// user-list button follows RoomUsersShown.
void TBax4VeyForm::ShowRoomGlyphs() {
  TCManager* m = LobbyManager;
  const bool inRoom = m && m->OwnRoom != 0;
  SetGlyph(sbRoom, inRoom ? TGlyph::LeaveRoom : TGlyph::MakeRoom, QString::fromUtf8(inRoom ? "방나가기" : "방만들기"));
  SetGlyph(sbMyRI, RoomUsersShown ? TGlyph::RoomUsers : TGlyph::AllUsers,
           QString::fromUtf8(RoomUsersShown ? "방 참여자" : "전체 대기자"));
}

void TBax4VeyForm::SetWatchEnabled(bool allowed) {
  WatchEnabled = allowed;
  if (sbVGame) sbVGame->setEnabled(allowed);
}

// Tab 3 activates dock page 1 and every other tab activates page 0, which also takes focus back to
// the chat input. The buttons are updated even without a dock host.
void TBax4VeyForm::ShowTab(int which) {
  if (DockHostActivate) {
    DockHostActivate(which == 3 ? 1 : 0);
    if (which != 3 && ChatBox) ChatBox->InputEdit->setFocus();
  }
  UpdateButtons();
}

void TBax4VeyForm::TopBtnClick(TTopCommand tag) {
  TCManager* m = LobbyManager;
  if (tag == TTopCommand::Room) {
    // Ignored without a manager or during play. Inside a room it requests room 0 (leaving);
    // outside it opens the make-room dialog.
    if (!m || Playing()) return;
    if (m->OwnRoom != 0)
      RequestRoom(0);
    else
      MakeRoomDialog();
  } else if (tag == TTopCommand::Profile) {
    ProfileDialog();
  }
  // Each top button hands the focus back to the chat input, whichever command it ran.
  if (ChatBox) ChatBox->InputEdit->setFocus();
}

void TBax4VeyForm::CtrlAction(TCtrlCommand tag) {
  TCManager* m = LobbyManager;
  switch (tag) {
    case TCtrlCommand::RoomUsers: {
      if (!m) return;
      // Each press flips the view. Turning it off only passes -1 to the user view; turning it on
      // selects the own room in the slot view.
      RoomUsersShown = !RoomUsersShown;
      ShowRoomGlyphs();
      if (!RoomUsersShown) {
        if (UserView) UserView->ShowMembers(-1);
        return;
      }
      if (SlotView) SlotView->SelectRoom(m->OwnRoom, true);
      // The terminal notice needs an existing own room with at least one member and a closed game
      // window.
      if (m->OwnRoom == 0 || GameWindowOpen || !m->IsRoom(m->OwnRoom) || m->Rooms[m->OwnRoom].Members <= 0) return;
      // A simultaneous-games host gets a single banner. Otherwise, when the watch button is
      // disabled and two or more are in the room, every other member is listed, padded to 22
      // bytes, with the click-to-request hint.
      if (!MultiHostId.empty()) {
        TerminalLine(" ", false);
        TerminalLine("   ### " + DescribeUser(MultiHostId) + Kr("님의 다면기 지도대국방 입니다!"), true);
        TerminalLine(" ", false);
      } else if (sbVGame && !sbVGame->isEnabled() && m->Rooms[m->OwnRoom].Members >= 2) {
        TerminalLine(" ", false);
        for (int u : m->RoomMembers(m->OwnRoom)) {
          if (u == m->OwnIndex) continue;
          const TUserNode& n = m->Users[u];
          TerminalLine(Kr(" ※ ") + PadTo(n.NickName + "(" + n.UserId + ") " + n.LevelText, 22) +
                           Kr("<-- 마우스로 누르면 대국신청이 됩니다!"),
                       false);
        }
        TerminalLine(" ", false);
      }
      break;
    }
    case TCtrlCommand::Search:
      SearchDialog();
      break;
    case TCtrlCommand::Watch:
      WatchGame();
      break;
    case TCtrlCommand::ViewRecord:
      Channel().ViewRecord();
      break;
  }
}

void TBax4VeyForm::sbStudyClick() {
  if (LobbyManager && LobbyManager->OwnRoom > 0) Channel().LeadReview();
}

void TBax4VeyForm::HelpBtnClick() {
  // A stored address replaces the built-in one; only web addresses are opened.
  std::string address = HelpPageAddress;
  // A stored "helpaddr" value replaces the built-in address; the built-in one is also the default
  // read.
  if (BaxStatus) address = BaxStatus->Store().ReadString(kMainFormInfo, "helpaddr", HelpPageAddress);
  // The user asked for the page: when nothing on the desktop can show it, the
  // user is told where it is (after the opener's answer has been handled).
  QPointer<TBax4VeyForm> self(this);
  auto tell = [self, address] {
    QMetaObject::invokeMethod(
        self, [address] { ShowCNotify(Kr("도움말을 열 수 없습니다: ") + address, platform::Keyboard::Take); },
        Qt::QueuedConnection);
  };
  const bool asked = platform::OpenWebAddress(address, [self, tell](bool opened) {
    if (self && !opened) tell();
  });
  // When no request could even be made, the user is told at once (still through the queue).
  if (!asked) tell();
}

bool TBax4VeyForm::FormKeyDown(int key, Qt::KeyboardModifiers mods) {
  // Alt+1 to Alt+9 while connected map to macrotext[1] to macrotext[9]; Alt+3, for instance, gives
  // index 3.
  if (!Connected || !(mods & Qt::AltModifier) || key < Qt::Key_1 || key > Qt::Key_9) return false;
  const std::string& macro = EnvSetInfo.macrotext[key - Qt::Key_1 + 1];
  // A defined macro consumes the key (returns true) even when it is not sent this tick or is 150
  // bytes or longer.
  if (macro.empty()) return false;
  // As the status-bar macros: one line per tick and 1 to 149 bytes, so a held key cannot flood the room.
  if (macro.size() < 150 && LastSendTick != NowTick) {
    LastSendTick = NowTick;
    ProcessLine(macro);
  }
  return true;
}

bool TBax4VeyForm::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Keys that FormKeyDown handles stop here; all others go on to the base filter.
    if (FormKeyDown(k->key(), k->modifiers())) return true;
  }
  return QMainWindow::eventFilter(watched, e);
}

void TBax4VeyForm::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() != QEvent::ActivationChange || !ChatBox) return;
  // On activation the chat input gets focus; on deactivation any unfinished input-method
  // composition is cancelled.
  if (isActiveWindow())
    ChatBox->InputEdit->setFocus();
  else
    ChatBox->CancelComposition();
}

void TBax4VeyForm::RecordGameResult(bool isBlack, const std::string& opponentId, const std::string& handicapLetter,
                                    const std::string& winnerText) {
  TLoginInfo& l = LoginInfo;
  // A draw is the "무" text. A win is the winner text naming the own colour; anything else counts
  // as a loss.
  bool draw = winnerText == Kr("무");
  bool win = !draw && ((isBlack && winnerText == Kr("흑")) || (!isBlack && winnerText == Kr("백")));
  // Each group is games, wins, losses, draws in that order. A win as White in a handicap game
  // raises totalt, totala, belowt and belowa by one each.
  auto count = [&](int& games, int& wins, int& losses, int& draws) {
    ++games;
    ++(draw ? draws : win ? wins : losses);
  };
  count(l.totalt, l.totala, l.totalb, l.totalc);
  if (handicapLetter == "A")
    count(l.equalt, l.equala, l.equalb, l.equalc);
  else if (isBlack)
    count(l.abovet, l.abovea, l.aboveb, l.abovec);
  else
    count(l.belowt, l.belowa, l.belowb, l.belowc);
  SaveSection(kLoginInfo);
  // Draws and non-friends stop after the login section is saved.
  if (draw || !IsFriend(opponentId)) return;
  int n = std::clamp(FriendsInfo.nfriends, 0, kMaxFriends);
  // Friends are indexed from 1 up to nfriends, clamped to 0..kMaxFriends. Only the first matching
  // ID gains sn on a win or ln on a loss, and the friends section is saved even without a match.
  for (int f = 1; f <= n; ++f) {
    if (FriendsInfo.friends[f].id != opponentId) continue;
    ++(win ? FriendsInfo.friends[f].sn : FriendsInfo.friends[f].ln);
    break;
  }
  SaveSection(kFriendsInfo);
}

void TBax4VeyForm::SetLastPartner(const std::string& id1, const std::string& id2) {
  TCManager* m = LobbyManager;
  // Nothing is recorded while the own ID is the simultaneous-games host. The partner is id1 unless
  // id1 is the own ID, in which case it is id2.
  if (!m || MultiHostId == m->OwnId) return;
  FriendsInfo.lpartner = id1 != m->OwnId ? id1 : id2;
  SaveSection(kFriendsInfo);
}

}  // namespace bax
