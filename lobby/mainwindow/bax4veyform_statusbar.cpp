// The main window's status bar: panel texts and widths (mirrored on the game
// window's bar while it is open), the filler's width, and the macro panels.
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/statusbar.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"

namespace bax {

namespace {

// Panels 10 to 13 are measured a character at a time with room to spare; the
// others take their plain text width and the panel's frame around it (the
// clock would lose a column on each side to the bevels).
void SetFitted(TBaxStatusBar& bar, int panel, const std::string& text) {
  if (panel >= 10 && panel <= 13)
    bar.SetFittedText(panel, text, TPanelFit::Chars, 20);
  else
    bar.SetFittedText(panel, text, TPanelFit::Text, TBaxStatusBar::kTextFrame);
}

void FitBar(TBaxStatusBar& bar) {
  for (int i = 0; i < TBaxStatusBar::kMacroPanels; ++i) bar.SetPanelWidth(i, 21);
  bar.FitFiller();
}

const std::string& MacroText(int panel) {
  static const std::string none;
  if (panel < 0 || panel >= TBaxStatusBar::kMacroPanels) return none;
  return EnvSetInfo.macrotext[panel + 1];
}

}  // namespace

void TBax4VeyForm::SetStatusText(int panel, const std::string& text) {
  if (!MainSB || panel < 0 || panel >= MainSB->PanelCount()) return;
  TBaxStatusBar* game = GameWindowOpen && GameWindowBar ? GameWindowBar() : nullptr;
  SetFitted(*MainSB, panel, text);
  // The game window's bar shows the same panel, at the main bar's width; its
  // clock shows hours and minutes only, so it changes once a minute.
  if (game) {
    game->SetText(panel, panel == 14 && text.size() == 8 ? text.substr(0, 5) : text);
    game->SetPanelWidth(panel, MainSB->PanelWidth(panel));
  }
  MainSBResize();
}

std::string TBax4VeyForm::StatusText(int panel) const { return MainSB ? MainSB->Text(panel) : std::string(); }

void TBax4VeyForm::MainSBResize() {
  if (MainSB) FitBar(*MainSB);
  TBaxStatusBar* game = GameWindowOpen && GameWindowBar ? GameWindowBar() : nullptr;
  if (game) FitBar(*game);
}

void TBax4VeyForm::MainSBMouseDown(int panel) {
  if (!LobbyManager || !MainSB) return;
  if (panel >= 0 && panel < TBaxStatusBar::kMacroPanels) {
    MainSB->SetBevel(panel, TStatusBevel::Raised);
    const std::string& macro = MacroText(panel);
    if (!macro.empty() && macro.size() < 150 && LastSendTick != NowTick) {
      LastSendTick = NowTick;
      ProcessLine(macro);
      FloodCheck("bax macro text");
    }
  } else if (panel == 11) {
    PickRoomMemo();
  }
}

void TBax4VeyForm::MainSBMouseUp(int panel) {
  if (MainSB && panel >= 0 && panel < TBaxStatusBar::kMacroPanels) MainSB->SetBevel(panel, TStatusBevel::Lowered);
}

void TBax4VeyForm::MainSBMouseMove(int panel) {
  if (!MainSB) return;
  bool macro = panel >= 0 && panel < TBaxStatusBar::kMacroPanels;
  MainSB->SetHint(macro ? MacroText(panel) : std::string());
  MainSB->Tag = macro ? panel : 0;
}

}  // namespace bax
