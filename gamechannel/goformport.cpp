#include "gamechannel/goformport.h"

#include "foundation/chatterm.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/gopaintbox.h"
#include "gamewindow/zibgoinfo.h"

namespace bax {

TGoFormPort::TGoFormPort() : owned_(std::make_unique<TBaxGoMainForm>()), form_(owned_.get()) { Hook(); }

TGoFormPort::TGoFormPort(TBaxGoMainForm* form) : form_(form) { Hook(); }

void TGoFormPort::Hook() {
  TBaxGoMainForm* f = form_;
  f->OnSendText = [this](QObject*, int kind, const std::string& text) {
    if (OnSendText) OnSendText(kind, text);
  };
  f->OnNavigate = [this](TBaxGoMainForm*, int code) {
    if (OnNavigate) OnNavigate(code);
  };
  f->OnLiveCommand = [this](QObject*, int slot, int command) {
    if (OnLiveCommand) OnLiveCommand(slot, command);
  };
  f->OnBoardClick = [this](TBaxGoMainForm*, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (OnBoardClick) OnBoardClick(button == Qt::LeftButton, x, y);
  };
  f->GameInfo->TimeOver() = [this](TGameClocks*, TStone stone, int ltime, int tunit) {
    if (TimeOver) TimeOver(TClockReport{stone, ltime, tunit});
  };
}

TGoFormPort::~TGoFormPort() {
  // A window that outlives the port must not call into it.
  if (owned_) return;
  form_->OnSendText = nullptr;
  form_->OnNavigate = nullptr;
  form_->OnLiveCommand = nullptr;
  form_->OnBoardClick = nullptr;
  form_->GameInfo->TimeOver() = nullptr;
  // The channel's hooks on the window go with it.
  form_->IsPlaying = nullptr;
  form_->RefreshBoardInput = nullptr;
}

void TGoFormPort::Show() { form_->show(); }
void TGoFormPort::Hide() { form_->hide(); }
int TGoFormPort::Mode() const { return form_->Mode; }
void TGoFormPort::SetLayout(int layout) { form_->SetLayout(layout); }
void TGoFormPort::SetCommand(int slot, int command) { form_->SetCommand(slot, command); }
void TGoFormPort::SetStatusText(int, const std::string&) {}
int TGoFormPort::SlotCommand(int slot) const {
  return slot >= 0 && slot < int(form_->SlotCommands.size()) ? form_->SlotCommands[slot].Command : 0;
}
void TGoFormPort::EnterMode(int mode, const TBoardState& state) { form_->EnterMode(mode, state); }
void TGoFormPort::ShowCommentary(const std::string& body) { form_->ShowCommentary(body); }
void TGoFormPort::Navigate(int code) { form_->Navigate(code); }
void TGoFormPort::MergePendingCommentary(const std::string& gameId) { form_->MergePendingCommentary(gameId); }
void TGoFormPort::LoadRecordFile(const std::string& playerText, bool viewOnly) {
  form_->LoadRecordFile(playerText, viewOnly);
}
std::string TGoFormPort::RecordName() const { return form_->RecordName; }
int TGoFormPort::LastSentSeq() const { return form_->LastSentSeq; }
void TGoFormPort::ReviewGoTo(int n) { form_->ReviewGoTo(n); }
std::string TGoFormPort::RecordToServerText() const {
  std::string t;
  form_->RecordToServerText(t);
  return t;
}
TBoardState TGoFormPort::WindowBoardState() const {
  TBoardState s;
  form_->Board.SaveState(s);
  return s;
}

void TGoFormPort::PutStone(int x, int y, int mark, TStone stone) { form_->GoPaintBox->PutStone(stone, x, y, mark); }
void TGoFormPort::SetStones(const TGoBoard& board) {
  TPointGrid grid{};
  for (int y = 1; y <= kBoardSize; ++y)
    for (int x = 1; x <= kBoardSize; ++x) grid[y - 1][x - 1] = board.Stone(x, y);
  form_->GoPaintBox->SetStones(grid);
}
void TGoFormPort::ClearStones() { form_->GoPaintBox->SetStones(TPointGrid{}); }
void TGoFormPort::SetHoverMode(bool on) { form_->GoPaintBox->SetHoverMode(on); }
void TGoFormPort::SetMarks(const TMarkGrid& marks) { form_->GoPaintBox->SetMarks(marks); }
void TGoFormPort::ClearMarks() { form_->GoPaintBox->ClearMarks(); }

void TGoFormPort::EnableTimer(bool on) { form_->GameInfo->EnableTimer(on); }
void TGoFormPort::SetClock(int side, int mainSeconds, int byoSeconds, int periods) {
  form_->GameInfo->SetClock(side == 1 ? TStone::Black : TStone::White, mainSeconds, byoSeconds, periods);
}
void TGoFormPort::SetPlayers(const std::string& black, const std::string& white) {
  form_->GameInfo->SetBPlayer(black);
  form_->GameInfo->SetWPlayer(white);
}
void TGoFormPort::SetMethod(const std::string& text) { form_->GameInfo->SetMethod(text); }
void TGoFormPort::SetMoveNumber(const std::string& text) { form_->GameInfo->SetNowSeq(text); }
void TGoFormPort::SetNowStone(TStone side) { form_->GameInfo->SetNowStone(side); }
void TGoFormPort::SetPlayMode(bool play) {
  form_->GameInfo->SetInfoMode(play ? TInfoMode::Play : TInfoMode::Title);
  form_->GameInfo->SetTmEnabled(play);
}
void TGoFormPort::SetClockColors() { form_->GameInfo->SetClockColors(0, 0x00FFFF, 0xFFFFFF, 0xFF0000); }
void TGoFormPort::SetLastPut(const std::string& text) { form_->GameInfo->SetNowPut(text); }
void TGoFormPort::SetTurnText(const std::string& text) { form_->GameInfo->SetNowTurn(text); }
void TGoFormPort::SetCaptures(const std::string& blackDied, const std::string& whiteDied) {
  form_->GameInfo->SetnBSDied(blackDied);
  form_->GameInfo->SetnWSDied(whiteDied);
}
void TGoFormPort::SyncClock(TStone side, const std::string& code) { form_->GameInfo->SyncClock(side, code); }
void TGoFormPort::LoadClocks(const std::string& code) { form_->GameInfo->LoadClocks(code); }
void TGoFormPort::SetPeriodFromCode(const std::string& code) { form_->GameInfo->SetPeriodFromCode(code); }
int TGoFormPort::LastPeriodSeconds(TStone side) {
  return form_->GameInfo->LastPeriodSeconds(side == TStone::Black ? 1 : 2);
}
void TGoFormPort::SetResult(const std::string& text) { form_->GameInfo->SetPResult(text); }
std::string TGoFormPort::Result() const { return form_->GameInfo->PResult(); }
void TGoFormPort::ResetRows(int rows) { form_->GameInfo->ResetRows(rows); }
std::string TGoFormPort::ClockCode(TStone side) { return form_->GameInfo->ClockCode(side); }
std::string TGoFormPort::ClocksCode() { return form_->GameInfo->ClocksCode(); }
std::string TGoFormPort::MainTimeCode() { return form_->GameInfo->MainTimeCode(); }

void TGoFormPort::WriteChat(const std::string& line) { form_->GoTerminal->WriteText(line, true); }
void TGoFormPort::ClearChat() { form_->GoTerminal->ClearScreen(); }
bool TGoFormPort::ChatOrigin(int& x, int& y) const {
  form_->ChatOrigin(x, y);
  return true;
}

}  // namespace bax
