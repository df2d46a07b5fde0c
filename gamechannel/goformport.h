// The game window as the game channel drives it: the real TBaxGoMainForm behind
// the channel's window port.
#pragma once

#include <functional>
#include <memory>

#include "gamechannel/gamewindowport.h"

namespace bax {

class TBaxGoMainForm;

class TGoFormPort : public TGameWindowPort {
 public:
  // Makes the window (no owner, not shown) and hooks its events.
  TGoFormPort();
  // Drives a window made elsewhere, which outlives the port.
  explicit TGoFormPort(TBaxGoMainForm* form);
  // Drives the window `make` returns (made elsewhere, outliving the port),
  // asked for only when the channel first needs the window.
  explicit TGoFormPort(std::function<TBaxGoMainForm*()> make);
  ~TGoFormPort() override;
  // The window; made now when it is still to be made.
  TBaxGoMainForm* Form() const;

  // Runs when the window is about to be shown, once it exists: a window that
  // will sit in another goes there first, so it is never mapped on its own.
  std::function<void()> BeforeShow;

  void Show() override;
  void Hide() override;
  TWindowMode Mode() const override;
  void SetLayout(TButtonLayout layout) override;
  void SetCommand(int slot, TWindowCommand command) override;
  void SetStatusText(int panel, const std::string& text) override;
  TWindowCommand SlotCommand(int slot) const override;
  void EnterMode(TWindowMode mode, const TBoardState& state) override;
  void ShowCommentary(const std::string& body) override;
  void Navigate(TNavigation code) override;
  void MergePendingCommentary(const std::string& gameId) override;
  void LoadRecordFile(const std::string& playerText, bool viewOnly) override;
  std::string RecordName() const override;
  int LastSentSeq() const override;
  void ReviewGoTo(int n) override;
  std::string RecordToServerText() const override;
  TBoardState WindowBoardState() const override;
  void PutStone(int x, int y, int mark, TStone stone) override;
  void SetStones(const TGoBoard& board) override;
  void ClearStones() override;
  void SetHoverMode(bool on) override;
  void SetMarks(const TMarkGrid& marks) override;
  void ClearMarks() override;
  void EnableTimer(bool on) override;
  void SetClock(int side, int mainSeconds, int byoSeconds, int periods) override;
  void SetPlayers(const std::string& black, const std::string& white) override;
  void SetMethod(const std::string& text) override;
  void SetMoveNumber(const std::string& text) override;
  void SetNowStone(TStone side) override;
  void SetPlayMode(bool play) override;
  void SetClockColors() override;
  void SetLastPut(const std::string& text) override;
  void SetTurnText(const std::string& text) override;
  void SetCaptures(const std::string& blackDied, const std::string& whiteDied) override;
  void SyncClock(TStone side, const std::string& code) override;
  void LoadClocks(const std::string& code) override;
  void SetPeriodFromCode(const std::string& code) override;
  int LastPeriodSeconds(TStone side) override;
  bool OutOfTime(TStone side) const override;
  void SetClockStamp(int64_t tick) override;
  void SetResult(const std::string& text) override;
  std::string Result() const override;
  void ResetRows(int rows) override;
  std::string ClockCode(TStone side) override;
  std::string ClocksCode() override;
  std::string MainTimeCode() override;
  void WriteChat(const std::string& line) override;
  void ClearChat() override;
  bool ChatOrigin(int& x, int& y) const override;
  QWidget* NoticeSpot(QPoint& at) const override;

 private:
  void Hook() const;
  std::unique_ptr<TBaxGoMainForm> owned_;
  std::function<TBaxGoMainForm*()> make_;
  mutable TBaxGoMainForm* form_ = nullptr;
};

}  // namespace bax
