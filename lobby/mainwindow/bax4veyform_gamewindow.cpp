// The game window, made once when first needed, and the hooks between the two
// windows. It is not made before the main window first shows: most runs open
// it only with the first game, and its widgets cost start-up time and memory.
#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/statusbar.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/recordviewer.h"
#include "lobby/mainwindow/bax4veyform.h"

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
  // A drag from the game window's filler panel docks it onto the main window.
  if (TBaxStatusBar* bar = go->MainSB) {
    auto drag = [this, go, bar](int phase, int x, int y) { DockDrag(go, phase, bar->mapToGlobal(QPoint(x, y))); };
    auto down = bar->OnMouseDown, up = bar->OnMouseUp, move = bar->OnMouseMove;
    bar->OnMouseDown = [this, drag, down](int panel, int x, int y) {
      if (panel == TBaxStatusBar::kFillerPanel) drag(0, x, y);
      if (down) down(panel, x, y);
    };
    bar->OnMouseUp = [this, drag, up](int panel, int x, int y) {
      if (DockDragging) drag(2, x, y);
      if (up) up(panel, x, y);
    };
    bar->OnMouseMove = [this, drag, move](int panel, int x, int y) {
      if (DockDragging) drag(1, x, y);
      if (move) move(panel, x, y);
    };
  }
  // Hooks bound already (by the game channel or a test) stay as they are.
  if (!GameWindowBar) GameWindowBar = [go] { return go->MainSB; };
  if (!GameWindowAdvImages)
    GameWindowAdvImages = [go](const QString& logo, const QString& adv) { go->SetAdvImages(logo, adv); };
  if (!OpenRecordFile)
    OpenRecordFile = [this, go](const std::string& path) {
      OpenRecordView(*go, path, [this](int panel) { return StatusText(panel); });
    };
  // What it would have got had it been there from the start.
  if (GameChannel) BindGameWindowToChannel();
  // The scheme chosen in this run, else the stored one: a window made after a
  // restart must not fall back to the default colours.
  RecolorWindows(RecolorScheme >= 0 ? RecolorScheme : EnvSetInfo.basecolor);
  if (ShownOnce) ApplyStoredBoard();
  if (!GameLogoPicture.isEmpty() || !GameAdvPicture.isEmpty()) go->SetAdvImages(GameLogoPicture, GameAdvPicture);
}

TBaxGoMainForm* TBax4VeyForm::GameWindow() {
  MakeGameWindow();
  return GoForm.get();
}

void TBax4VeyForm::EndGameWindowUse() {
  if (!GameWindowOpen) return;
  // A record view or a review ends the way its own end command ends it (the
  // record kept, the review's end announced, the window back in the live
  // mode), so that a window closed here is never left hidden in the review,
  // following its leader's steps.
  TBaxGoMainForm* go = GoForm.get();
  for (int pass = 0; go && go->Mode != TWindowMode::Live && GameWindowOpen && pass < 2; ++pass) go->LeaveAllSubModes();
  if (GameWindowOpen) Channel().CloseGame();
}

}  // namespace bax
