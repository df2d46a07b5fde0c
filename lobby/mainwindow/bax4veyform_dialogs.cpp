// The lobby dialogs the main window opens: making a room, the user search and
// its actions, the environment settings with the recolouring they cause, the
// member picker for watching and for memos, and invitations.
#include <QPalette>
#include <QToolBar>
#include <QToolButton>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/chatterm.h"
#include "foundation/editpanel.h"
#include "foundation/terminal.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/boardpictures.h"
#include "gamewindow/gopaintbox.h"
#include "lobby/lists/lobbylists.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "lobby/controls/lobbyglyphs.h"
#include "waitroom/cmanager.h"
#include "lobby/dialogs/envsetform.h"
#include "lobby/prompts/invitationprompt.h"
#include "lobby/dialogs/makeroomform.h"
#include "lobby/dialogs/myriform.h"
#include "lobby/lists/ownerlist.h"
#include "lobby/dialogs/searchform.h"
#include "platform/ui.h"

namespace bax {

// Does nothing without a lobby; a room is created only when the form closes with OK, from the
// title and state the user chose there.
void TBax4VeyForm::MakeRoomDialog() {
  if (!LobbyManager) return;
  TMakeRoomForm f(this);
  if (platform::CurrentUi().Exec(f, "MakeRoomForm") == platform::kMrOk) CreateRoom(f.Title(), f.RoomState());
}

// The level range goes into the form and comes back out however the dialog closes, so the next
// search starts from the last range used.
void TBax4VeyForm::SearchDialog() {
  TSearchForm f(this);
  f.SearchLevelLow = SearchLevelLow;
  f.SearchLevelHigh = SearchLevelHigh;
  f.OnMenuAction = [this](TSearchAction action, int user) { SearchMenuAction(action, user); };
  // SearchBox points at this stack form only while it runs and is cleared right after, so nothing
  // reaches the form once it is destroyed.
  SearchBox = &f;
  platform::CurrentUi().Exec(f, "SearchForm");
  SearchBox = nullptr;
  SearchLevelLow = f.SearchLevelLow;
  SearchLevelHigh = f.SearchLevelHigh;
}

// Every action is dropped for an unknown index or a user whose Room is negative, even Stats and
// Memo, which need no room. JoinRoom also skips the user's own room.
void TBax4VeyForm::SearchMenuAction(TSearchAction action, int user) {
  TCManager* m = LobbyManager;
  if (!m || !m->IsUser(user) || m->Users[user].Room < 0) return;
  switch (action) {
    case TSearchAction::JoinRoom:
      if (m->Users[user].Room != m->OwnRoom) RequestRoom(m->Users[user].Room);
      break;
    case TSearchAction::Invite:
      InviteToMyRoom(user);
      break;
    case TSearchAction::Stats:
      UserViewAction(TUserAction::Stats, user);
      break;
    case TSearchAction::Memo:
      OpenMemoWindow(user);
      break;
  }
}

// The scheme is clamped only to index Palette: with four colours, scheme 7 paints Palette[3] while
// RecolorScheme and the terminals keep 7.
void TBax4VeyForm::RecolorWindows(int scheme) {
  const platform::TColor back = Palette[size_t(std::clamp(scheme, 0, int(Palette.size()) - 1))];
  RecolorScheme = scheme;
  if (Terminal) Terminal->RecolorScreen(15, uint8_t(scheme));
  for (TOwnerListBox* l : {SlotLBox, UserLBox}) {
    if (!l) continue;
    l->Color = back;
    l->Repaint();
  }
  // Without a game window only the lobby's terminal and two lists change; the game window's parts
  // are recoloured once it exists.
  if (!GoForm) return;
  TBaxGoMainForm& g = *GoForm;
  // White input text, as the dark schemes would swallow black.
  g.ChatBox->SetColors(back, platform::kClWhite, platform::kClWhite);
  // The panel paints its Window colour only with auto-fill on; setting the palette alone would
  // leave the old background.
  QPalette pal = g.GPBPanel->palette();
  pal.setColor(QPalette::Window, platform::ToQColor(back));
  g.GPBPanel->setPalette(pal);
  g.GPBPanel->setAutoFillBackground(true);
  g.GoPaintBox->SetColor(back);
  g.GoTerminal->RecolorScreen(15, uint8_t(scheme));
}

// The dialog applies colours and board textures through these hooks while it is still open; a
// texture is dropped when no game window exists.
void TBax4VeyForm::sbEnvSClick() {
  TEnvSetForm f(this);
  f.Recolor = [this](int scheme) { RecolorWindows(scheme); };
  f.BoardTexture = [this](const QImage& t) {
    if (GoForm) GoForm->GoPaintBox->SetBoardImage(t);
  };
  platform::CurrentUi().Exec(f, "EnvSetForm");
}

void TBax4VeyForm::ApplyStoredBoard() {
  if (!GoForm) return;
  // The environment dialog's picture of the stored choice, read without making
  // the whole dialog (its pages and the other three pictures) at start-up.
  try {
    // A texture that fails to load throws std::exception, which is caught below so start-up goes
    // on.
    GoForm->GoPaintBox->SetBoardImage(LoadBoardTexture(CriticalInfo.baxpath, StoredBaseBoard()));
  } catch (const std::exception&) {
    // Without the pictures the board keeps the texture it was made with.
  }
}

void TBax4VeyForm::HookDialogButtons() {
  if (sbFind) connect(sbFind, &QToolButton::clicked, this, [this] { SearchDialog(); });
  if (sbVGame) connect(sbVGame, &QToolButton::clicked, this, [this] { WatchGame(); });
  if (!sbEnvS) {
    if (QToolBar* bar = findChild<QToolBar*>()) {
      sbEnvS = new QToolButton(this);
      sbEnvS->setObjectName("sbEnvS");
      SetGlyph(sbEnvS, TGlyph::EnvS, QString::fromUtf8("환경 설정"));
      // Before the help button, as on the top panel.
      QAction* before = nullptr;
      // The last action whose widget is named sbHelp wins; with none found, the settings button
      // goes to the toolbar's end.
      for (QAction* a : bar->actions())
        if (QWidget* w = bar->widgetForAction(a); w && w->objectName() == "sbHelp") before = a;
      if (before)
        bar->insertWidget(before, sbEnvS);
      else
        bar->addWidget(sbEnvS);
      connect(sbEnvS, &QToolButton::clicked, this, [this] { sbEnvSClick(); });
    }
  }
}

// Only three room states do anything: a review sends the /b line, a game watches Player1, and a
// multi room lets the user pick whom to watch.
void TBax4VeyForm::WatchGame() {
  TCManager* m = LobbyManager;
  if (!m || !m->IsRoom(m->OwnRoom)) return;
  const TSlotNode& room = m->Rooms[m->OwnRoom];
  switch (room.State) {
    case kRoomReview:
      ProcessLine("/b");
      break;
    case kRoomGame:
      RequestWatch(room.Player1);
      break;
    case kRoomMulti: {
      TMyRIForm f(this);
      f.SetListMode(pmWatch);
      if (platform::CurrentUi().Exec(f, "MyRIForm") == platform::kMrOk) RequestWatch(f.ChosenUser);
      break;
    }
    default:
      break;
  }
}

void TBax4VeyForm::PickRoomMemo() {
  if (!LobbyManager) return;
  TMyRIForm f(this);
  f.SetListMode(pmMemo);
  if (platform::CurrentUi().Exec(f, "MyRIForm") == platform::kMrOk) OpenMemoWindow(f.ChosenUser);
}

// One prompter is made on the first invitation, owned by this window, and every later invitation
// goes to the same one.
void TBax4VeyForm::InvitationReceived(const TGSInvite& invitation) {
  if (!Invitations) {
    Invitations = new TInvitationPrompter(this);
    Invitations->Owner = this;
    Invitations->SendPacket = [this](const std::string& bytes) { SendPacket(bytes); };
    Invitations->TerminalLine = [this](const std::string& line) { TerminalLine(line, true); };
  }
  Invitations->Received(invitation);
}

}  // namespace bax
