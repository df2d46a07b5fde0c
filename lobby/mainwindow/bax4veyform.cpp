#include "lobby/mainwindow/bax4veyform.h"

#include <QRubberBand>

#include "gamechannel/channellink.h"
#include "lobby/lists/lobbylists.h"

#include "gamewindow/baxgomainform.h"
#include "platform/dialogowner.h"

namespace bax {

TBax4VeyForm* Bax4VeyForm = nullptr;

TBax4VeyForm::TBax4VeyForm(QWidget* parent) : QMainWindow(parent) {
  Bax4VeyForm = this;
  HookConnection();
  HookAdvClient();
}

TBax4VeyForm::~TBax4VeyForm() {
  // Out of the dock host first: the host must not free this window as its child.
  CloseDockHost();
  delete DockBand;
  // The sockets are children; unhook them first so closing raises nothing here.
  if (GameSocket) GameSocket->DetachEvents();
  if (CheckSocket) CheckSocket->DetachEvents();
  if (ADNetCon) ADNetCon->DetachEvents();
  if (Bax4VeyForm == this) Bax4VeyForm = nullptr;
  platform::SetMainWindowHook(nullptr);
}

namespace {

// Unhooks and closes a socket and frees it once control is back in the event
// loop: it may be replaced from inside one of its own events.
void Retire(platform::ClientSocket*& sock) {
  if (!sock) return;
  platform::ClientSocket* old = sock;
  sock = nullptr;
  old->DetachEvents();
  old->Close();
  old->deleteLater();
}

}  // namespace

void TBax4VeyForm::CreateGameSocket() {
  RecreatingSocket = true;
  Retire(GameSocket);
  RecreatingSocket = false;
  auto* s = new platform::ClientSocket(this);
  s->OnRead = [this] { GameSocketRead(); };
  s->OnConnect = [this] { GameSocketConnect(); };
  s->OnDisconnect = [this] { GameSocketDisconnect(); };
  s->OnError = [this](platform::SocketErrorKind kind, int& code) { GameSocketError(kind, code); };
  GameSocket = s;
}

void TBax4VeyForm::CreateCheckSocket() {
  Retire(CheckSocket);
  CheckAssembly.Reset();  // nothing of an old check carries over
  auto* s = new platform::ClientSocket(this);
  s->OnRead = [this] { CheckSocketRead(); };
  s->OnConnect = [this] { CheckSocketConnect(); };
  s->OnError = [this](platform::SocketErrorKind kind, int& code) { CheckSocketError(kind, code); };
  CheckSocket = s;
}

}  // namespace bax
