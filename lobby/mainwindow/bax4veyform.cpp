#include "lobby/mainwindow/bax4veyform.h"

#include <QRubberBand>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "gamechannel/channellink.h"
#include "gamewindow/baxgomainform.h"
#include "lobby/lists/lobbylists.h"
#include "platform/dialogowner.h"

namespace bax {

TBax4VeyForm::TBax4VeyForm(QWidget* parent)
    : QMainWindow(parent), session_(std::make_unique<TGameSession>(static_cast<TSessionListener&>(*this), AdvnHostInfo)) {
  HookConnection();
  HookAdvClient();
}

TBax4VeyForm::~TBax4VeyForm() {
  // Out of the dock host first: the host must not free this window as its child.
  CloseDockHost();
  delete DockBand;
  // Closing a socket from here on raises nothing in this window.
  session_->DetachEvents();
  platform::SetMainWindowHook(nullptr);
}

int64_t TBax4VeyForm::SessionTick() const { return NowTick; }

bool TBax4VeyForm::SessionConnected() const { return Connected; }

}  // namespace bax
