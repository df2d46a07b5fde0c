/*
 * Adapts a TBaxGoMainForm to the channel's TGameWindowPort. Each port call is passed straight to
 * the window, its board painter, its game-info panel or its terminal, and the window's events are
 * relayed back through the port's callbacks. The window is either owned by the port, borrowed from
 * a caller, or fetched from a factory the first time Form() is called. Hook must run once the
 * window exists, and the destructor undoes those hooks on a borrowed window.
 */
#include "gamechannel/goformport.h"

#include "foundation/chatterm.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/gopaintbox.h"
#include "gamewindow/zibgoinfo.h"

namespace bax {

// owned_ is declared before form_, so it is built first and form_ can take its pointer; the window
// is hooked at once.
TGoFormPort::TGoFormPort() : owned_(std::make_unique<TBaxGoMainForm>()), form_(owned_.get()) { Hook(); }

TGoFormPort::TGoFormPort(TBaxGoMainForm* form) : form_(form) { Hook(); }

// Nothing is made or hooked here; Form() does both on first use.
TGoFormPort::TGoFormPort(std::function<TBaxGoMainForm*()> make) : make_(std::move(make)) {}

// When the factory returns null, form_ stays null and the next call asks the factory again; form_
// is mutable so const accessors can fill it.
TBaxGoMainForm* TGoFormPort::Form() const {
  if (!form_ && make_) {
    form_ = make_();
    if (form_) Hook();
  }
  return form_;
}

// Overwrites the window's event callbacks with lambdas that capture this and forward to the port's
// own callbacks, dropping the sender arguments. Each lambda checks its port callback at call time,
// so the channel may set those callbacks before or after hooking.
void TGoFormPort::Hook() const {
  TBaxGoMainForm* f = form_;
  f->OnSendText = [this](QObject*, TSendKind kind, const std::string& text) {
    if (OnSendText) OnSendText(kind, text);
  };
  f->OnNavigate = [this](TBaxGoMainForm*, TNavigation code) {
    if (OnNavigate) OnNavigate(code);
  };
  f->OnLiveCommand = [this](QObject*, int slot, TWindowCommand command) {
    if (OnLiveCommand) OnLiveCommand(slot, command);
  };
  // Only whether the left button was pressed reaches the channel; the modifiers are dropped.
  f->OnBoardClick = [this](TBaxGoMainForm*, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (OnBoardClick) OnBoardClick(button == Qt::LeftButton, x, y);
  };
  f->GameInfo->TimeOver() = [this](TGameClocks*, TStone stone, int ltime, int tunit) {
    if (TimeOver) TimeOver(TClockReport{stone, ltime, tunit});
  };
  f->LiveShown = [this] {
    if (OnLiveShown) OnLiveShown();
  };
}

// An owned window is destroyed through owned_ right after this body, and a factory window that was
// never made has no hooks, so only a window that exists outside the port is unhooked.
TGoFormPort::~TGoFormPort() {
  // A window that outlives the port must not call into it.
  if (owned_ || !form_) return;
  form_->OnSendText = nullptr;
  form_->OnNavigate = nullptr;
  form_->OnLiveCommand = nullptr;
  form_->OnBoardClick = nullptr;
  form_->LiveShown = nullptr;
  form_->GameInfo->TimeOver() = nullptr;
  // The channel's hooks on the window go with it.
  form_->IsPlaying = nullptr;
  form_->RefreshBoardInput = nullptr;
}

void TGoFormPort::Show() {
  // Form() runs before BeforeShow, so the callback always sees an existing, hooked window.
  TBaxGoMainForm* f = Form();
  if (BeforeShow) BeforeShow();
  f->show();
}
void TGoFormPort::Hide() { Form()->hide(); }
TWindowMode TGoFormPort::Mode() const { return Form()->Mode; }
void TGoFormPort::SetLayout(TButtonLayout layout) { Form()->SetLayout(layout); }
void TGoFormPort::SetCommand(int slot, TWindowCommand command) { Form()->SetCommand(slot, command); }
// Takes both arguments and does nothing with them.
void TGoFormPort::SetStatusText(int, const std::string&) {}
// A negative slot, or one past the window's slot list, yields TWindowCommand::None instead of
// being indexed.
TWindowCommand TGoFormPort::SlotCommand(int slot) const {
  return slot >= 0 && slot < int(Form()->SlotCommands.size()) ? Form()->SlotCommands[slot].Command
                                                              : TWindowCommand::None;
}
void TGoFormPort::EnterMode(TWindowMode mode, const TBoardState& state) { Form()->EnterMode(mode, state); }
void TGoFormPort::ShowCommentary(const std::string& body) { Form()->ShowCommentary(body); }
void TGoFormPort::Navigate(TNavigation code) { Form()->Navigate(code); }
void TGoFormPort::MergePendingCommentary(const std::string& gameId) { Form()->MergePendingCommentary(gameId); }
void TGoFormPort::LoadRecordFile(const std::string& playerText, bool viewOnly) {
  Form()->LoadRecordFile(playerText, viewOnly);
}
std::string TGoFormPort::RecordName() const { return Form()->RecordName; }
int TGoFormPort::LastSentSeq() const { return Form()->LastSentSeq; }
void TGoFormPort::ReviewGoTo(int n) { Form()->ReviewGoTo(n); }
std::string TGoFormPort::RecordToServerText() const {
  std::string t;
  Form()->RecordToServerText(t);
  return t;
}
TBoardState TGoFormPort::WindowBoardState() const {
  TBoardState s;
  Form()->Board.SaveState(s);
  return s;
}

void TGoFormPort::PutStone(int x, int y, int mark, TStone stone) { Form()->GoPaintBox->PutStone(stone, x, y, mark); }
// Copies the board's 1-based points into the 0-based grid, row first: board point x=3, y=1 lands
// in grid[0][2].
void TGoFormPort::SetStones(const TGoBoard& board) {
  TPointGrid grid{};
  for (int y = 1; y <= kBoardSize; ++y)
    for (int x = 1; x <= kBoardSize; ++x) grid[y - 1][x - 1] = board.Stone(x, y);
  Form()->GoPaintBox->SetStones(grid);
}
void TGoFormPort::ClearStones() { Form()->GoPaintBox->SetStones(TPointGrid{}); }
void TGoFormPort::SetHoverMode(bool on) { Form()->GoPaintBox->SetHoverMode(on); }
void TGoFormPort::SetMarks(const TMarkGrid& marks) { Form()->GoPaintBox->SetMarks(marks); }
void TGoFormPort::ClearMarks() { Form()->GoPaintBox->ClearMarks(); }

void TGoFormPort::EnableTimer(bool on) { Form()->GameInfo->EnableTimer(on); }
// Side 1 selects Black; every other value, not only 2, selects White.
void TGoFormPort::SetClock(int side, int mainSeconds, int byoSeconds, int periods) {
  Form()->GameInfo->SetClock(side == 1 ? TStone::Black : TStone::White, mainSeconds, byoSeconds, periods);
}
void TGoFormPort::SetPlayers(const std::string& black, const std::string& white) {
  Form()->GameInfo->SetBPlayer(black);
  Form()->GameInfo->SetWPlayer(white);
}
void TGoFormPort::SetMethod(const std::string& text) { Form()->GameInfo->SetMethod(text); }
void TGoFormPort::SetMoveNumber(const std::string& text) { Form()->GameInfo->SetNowSeq(text); }
void TGoFormPort::SetNowStone(TStone side) { Form()->GameInfo->SetNowStone(side); }
// The same flag picks the panel's Play or Title info mode and is passed on to SetTmEnabled.
void TGoFormPort::SetPlayMode(bool play) {
  Form()->GameInfo->SetInfoMode(play ? TInfoMode::Play : TInfoMode::Title);
  Form()->GameInfo->SetTmEnabled(play);
}
void TGoFormPort::SetClockColors() { Form()->GameInfo->SetClockColors(0, 0x00FFFF, 0xFFFFFF, 0xFF0000); }
void TGoFormPort::SetLastPut(const std::string& text) { Form()->GameInfo->SetNowPut(text); }
void TGoFormPort::SetTurnText(const std::string& text) { Form()->GameInfo->SetNowTurn(text); }
void TGoFormPort::SetCaptures(const std::string& blackDied, const std::string& whiteDied) {
  Form()->GameInfo->SetnBSDied(blackDied);
  Form()->GameInfo->SetnWSDied(whiteDied);
}
void TGoFormPort::SyncClock(TStone side, const std::string& code) { Form()->GameInfo->SyncClock(side, code); }
void TGoFormPort::LoadClocks(const std::string& code) { Form()->GameInfo->LoadClocks(code); }
void TGoFormPort::SetPeriodFromCode(const std::string& code) { Form()->GameInfo->SetPeriodFromCode(code); }
// Maps the stone to the panel's side number: Black to 1, any other stone to 2.
int TGoFormPort::LastPeriodSeconds(TStone side) {
  return Form()->GameInfo->LastPeriodSeconds(side == TStone::Black ? 1 : 2);
}
bool TGoFormPort::OutOfTime(TStone side) const { return Form()->GameInfo->Clocks().OutOfTime(side); }
void TGoFormPort::SetClockStamp(int64_t tick) { Form()->GameInfo->Clocks().SetStamp(tick); }
void TGoFormPort::SetResult(const std::string& text) { Form()->GameInfo->SetPResult(text); }
std::string TGoFormPort::Result() const { return Form()->GameInfo->PResult(); }
void TGoFormPort::ResetRows(int rows) { Form()->GameInfo->ResetRows(rows); }
std::string TGoFormPort::ClockCode(TStone side) { return Form()->GameInfo->ClockCode(side); }
std::string TGoFormPort::ClocksCode() { return Form()->GameInfo->ClocksCode(); }
std::string TGoFormPort::MainTimeCode() { return Form()->GameInfo->MainTimeCode(); }

void TGoFormPort::WriteChat(const std::string& line) { Form()->GoTerminal->WriteText(line, true); }
void TGoFormPort::ClearChat() { Form()->GoTerminal->ClearScreen(); }
// Always reports success; the coordinates come from the window.
bool TGoFormPort::ChatOrigin(int& x, int& y) const {
  Form()->ChatOrigin(x, y);
  return true;
}

// Fills at with the window's chat corner and returns the window as the widget that goes with it.
QWidget* TGoFormPort::NoticeSpot(QPoint& at) const {
  at = Form()->ChatCorner();
  return Form();
}

}  // namespace bax
