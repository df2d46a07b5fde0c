// The game window's chat line and its status bar (macro keys, the place panel).
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/editpanel.h"
#include "foundation/statusbar.h"
#include "gamewindow/baxgomainform.h"

namespace bax {

namespace {
// A chat line goes out with 1 to 149 bytes, at most once per main-timer tick.
bool MaySend(const std::string& text) { return !text.empty() && text.size() <= 149 && LastSendTick != NowTick; }
}  // namespace

void TBaxGoMainForm::ChatBoxLine(QObject* Sender, const std::string& Line) {
  // Ctrl+C, Ctrl+V ... come as one-character lines; no command is bound to them.
  if (!OnSendText || !MaySend(Line) || HoldsControlBytes(Line)) return;
  LastSendTick = NowTick;
  OnSendText(Sender, TSendKind::Chat, Line);
  if (FloodCheck) FloodCheck(Line);
}

void TBaxGoMainForm::MainSBMouseDown(int Panel) {
  if (Panel >= 0 && Panel <= 8) {
    MainSB->SetBevel(Panel, TStatusBevel::Raised);
    const std::string& text = EnvSetInfo.macrotext[Panel + 1];
    if (!OnSendText || !MaySend(text)) return;
    LastSendTick = NowTick;
    OnSendText(this, TSendKind::Chat, text);
    if (FloodCheck) FloodCheck("bax macro text");
  } else if (Panel == 11) {
    if (PickRoomMemo) PickRoomMemo();
  }
}

void TBaxGoMainForm::MainSBMouseUp(int Panel) {
  if (Panel >= 0 && Panel <= 8) MainSB->SetBevel(Panel, TStatusBevel::Lowered);
}

void TBaxGoMainForm::MainSBMouseMove(int Panel) {
  if (Panel >= 0 && Panel <= 8) {
    MainSB->SetHint(EnvSetInfo.macrotext[Panel + 1]);
    MainSB->Tag = Panel;
  } else {
    MainSB->SetHint("");
  }
}

void TBaxGoMainForm::MainSBResize() {
  // Panel 0 keeps the width of a print's status while it shows one.
  for (int i = 0; i <= 8; ++i)
    if (i > 0 || MainSB->Panel(0).Fit == TPanelFit::None) MainSB->SetPanelWidth(i, 21);
  MainSB->FitFiller();
}

}  // namespace bax
