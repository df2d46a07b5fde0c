// The game window, made once at the main window's first show, and the hooks
// between the two windows.
#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/recordviewer.h"
#include "lobby/bax4veyform.h"

namespace bax {

void TBax4VeyForm::MakeGameWindow() {
  if (GoForm) return;
  GoForm = std::make_unique<TBaxGoMainForm>();
  TBaxGoMainForm* go = GoForm.get();
  if (SharedBackDraw) go->SetRenderer(SharedBackDraw);
  go->FloodCheck = [this](const std::string& line) { FloodCheck(line); };
  go->PickRoomMemo = [this] { PickRoomMemo(); };
  go->SendReviewStart = [this] { SendReviewStart(); };
  go->SendReviewEnd = [this] { SendReviewEnd(); };
  go->IsPlaying = [this] { return Playing(); };
  go->IsMainWindow = [this](QWidget* w) { return w == this; };
  // Hooks bound already (by the game channel or a test) stay as they are.
  if (!GameWindowBar) GameWindowBar = [go] { return go->MainSB; };
  if (!GameWindowAdvImages)
    GameWindowAdvImages = [go](const QString& logo, const QString& adv) { go->SetAdvImages(logo, adv); };
  if (!OpenRecordFile)
    OpenRecordFile = [this, go](const std::string& path) {
      OpenRecordView(*go, path, [this](int panel) { return StatusText(panel); });
    };
}

}  // namespace bax
