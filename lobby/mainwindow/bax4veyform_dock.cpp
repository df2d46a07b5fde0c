// Docking the main window and the game window as two tabs of one host. The
// window manager owns title-bar drags here, so a dock starts with a drag from
// the filler panel of a status bar onto the other window's middle.
#include <QRubberBand>

#include "foundation/baxglobal.h"
#include "foundation/editpanel.h"
#include "foundation/statusbar.h"
#include "gamewindow/baxgomainform.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "lobby/windows/tabdockhost.h"
#include "platform/otherruns.h"
#include "platform/windowplace.h"

namespace bax {

QWidget* TBax4VeyForm::GameWindowWidget() const {
  if (DockTarget) return DockTarget();
  return GoForm.get();
}

void TBax4VeyForm::DockToTabHost(bool show) {
  QWidget* game = GameWindowWidget();
  if (DockHost || !game) return;
  UndockPending = false;
  DockHost = new TTabDockHost();
  // Tab captions in the face the two windows use.
  DockHost->setFont(font());
  DockHost->MayClose = [this] { return ExitRequested || UndockPending; };
  DockHost->OnUndockStart = [this] { UndockPending = true; };
  DockHost->OnKey = [this](int key, Qt::KeyboardModifiers mods) { return FormKeyDown(key, mods); };
  DockHost->OnClosed = [this] {
    if (DockHost) DockHost->deleteLater();
    DockHost = nullptr;
    DockHostActivate = nullptr;
  };
  DockHostActivate = [this](int tab) {
    if (DockHost) DockHost->ActivateTab(tab);
  };
  DockHost->FocusGame = [this, game] {
    if (GoForm && game == GoForm.get() && GoForm->ChatBox) GoForm->ChatBox->InputEdit->setFocus();
  };
  // The host takes the main window's place: its frame where the window's was.
  platform::RestoreWindowPlace(*DockHost, platform::WindowPlace(*this));
  platform::NoteWindowPlace(*DockHost);
  DockHost->Dock(this);
  DockHost->Dock(game, true);
  DockHostShowPending = !show;
  if (show) DockHost->show();
}

void TBax4VeyForm::DockDrag(QWidget* source, int phase, QPoint global) {
  QWidget* game = GameWindowWidget();
  QWidget* target = source == this ? game : this;
  if (DockHost || !target || !target->isVisible() || target == source) {
    DockDragging = false;
    if (DockBand) DockBand->hide();
    return;
  }
  if (phase == 0) {
    DockDragging = true;
    return;
  }
  if (!DockDragging) return;
  QRect frame = DockFrame(*target);
  bool inside = frame.contains(global);
  if (phase == 1) {
    if (!DockBand) DockBand = new QRubberBand(QRubberBand::Rectangle);
    DockBand->setGeometry(frame);
    DockBand->setVisible(inside);
    return;
  }
  DockDragging = false;
  if (DockBand) DockBand->hide();
  if (inside) DockToTabHost();
}

void TBax4VeyForm::CloseDockHost() {
  if (!DockHost) return;
  TTabDockHost* host = DockHost;
  host->UndockAll();
  DockHost = nullptr;
  DockHostActivate = nullptr;
  host->MayClose = nullptr;
  host->OnClosed = nullptr;
  host->deleteLater();
}

}  // namespace bax
