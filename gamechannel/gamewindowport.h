// What the game channel needs of the game window: the window's operations it
// calls (modes, layout, command slots, the board view, the information panel
// with its clocks, the chat view) and the window's events towards the channel.
// The real window is reached through an adapter; tests use a fake.
#pragma once

#include <QPoint>
#include <functional>
#include <string>

#include "engine/goboard.h"
#include "gamewindow/windowcodes.h"

class QWidget;

namespace bax {

// The information panel's clock report: LTime seconds left in the period, the
// period length at a new period, or -(P) - 1 at a period's end with P left.
struct TClockReport {
  TStone Stone = TStone::Black;
  int LTime = 0;
  int TUnit = 0;
};

class TGameWindowPort {
 public:
  virtual ~TGameWindowPort() = default;

  // ---- The window ----
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual TWindowMode Mode() const = 0;
  virtual void SetLayout(TButtonLayout layout) = 0;
  virtual void SetCommand(int slot, TWindowCommand command) = 0;
  virtual void SetStatusText(int panel, const std::string& text) = 0;
  // The command a slot shows now.
  virtual TWindowCommand SlotCommand(int slot) const = 0;
  // Enters a mode on a copy of the board.
  virtual void EnterMode(TWindowMode mode, const TBoardState& state) = 0;
  virtual void ShowCommentary(const std::string& body) = 0;
  virtual void Navigate(TNavigation code) = 0;
  // The record view and review: loads RecordFileName, the review's bare name,
  // the position the leader sent last, the record as review text, the window's board.
  virtual void LoadRecordFile(const std::string& playerText, bool viewOnly) = 0;
  virtual std::string RecordName() const = 0;
  virtual int LastSentSeq() const = 0;
  virtual void ReviewGoTo(int n) = 0;
  virtual std::string RecordToServerText() const = 0;
  virtual TBoardState WindowBoardState() const = 0;
  // Merges the commentaries written during the game into the record just saved.
  virtual void MergePendingCommentary(const std::string& gameId) = 0;

  // ---- Board view ----
  virtual void PutStone(int x, int y, int mark, TStone stone) = 0;
  virtual void SetStones(const TGoBoard& board) = 0;
  virtual void ClearStones() = 0;
  virtual void SetHoverMode(bool on) = 0;
  virtual void SetMarks(const TMarkGrid& marks) = 0;
  virtual void ClearMarks() = 0;

  // ---- Information panel and clocks ----
  virtual void EnableTimer(bool on) = 0;
  virtual void SetClock(int side, int mainSeconds, int byoSeconds, int periods) = 0;
  virtual void SetPlayers(const std::string& black, const std::string& white) = 0;
  virtual void SetMethod(const std::string& text) = 0;
  virtual void SetMoveNumber(const std::string& text) = 0;
  virtual void SetNowStone(TStone side) = 0;
  virtual void SetPlayMode(bool play) = 0;  // InfoMode Play and TmEnabled
  virtual void SetClockColors() = 0;        // black face, yellow hand; white face, blue hand
  virtual void SetLastPut(const std::string& text) = 0;
  virtual void SetTurnText(const std::string& text) = 0;
  virtual void SetCaptures(const std::string& blackDied, const std::string& whiteDied) = 0;
  virtual void SyncClock(TStone side, const std::string& code) = 0;
  virtual void LoadClocks(const std::string& code) = 0;
  // Period seconds and periods (two letters each) for both sides.
  virtual void SetPeriodFromCode(const std::string& code) = 0;
  virtual int LastPeriodSeconds(TStone side) = 0;
  // The side's clock stands at zero: its last period has run out.
  virtual bool OutOfTime(TStone side) const = 0;
  // The running side's time counts from this tick (a move that waited in the
  // ring started the turn when it arrived).
  virtual void SetClockStamp(int64_t tick) = 0;
  virtual void SetResult(const std::string& text) = 0;
  virtual std::string Result() const = 0;
  virtual void ResetRows(int rows) = 0;
  virtual std::string ClockCode(TStone side) = 0;  // 10 letters
  virtual std::string ClocksCode() = 0;
  virtual std::string MainTimeCode() = 0;

  // ---- Chat view ----
  virtual void WriteChat(const std::string& line) = 0;  // one line, ended
  virtual void ClearChat() = 0;
  // The screen point questions about the board are shown at; false for a
  // window without a chat view (they are then centred).
  virtual bool ChatOrigin(int& x, int& y) const {
    (void)x;
    (void)y;
    return false;
  }
  // The window questions about the board are drawn inside, and the spot in it
  // (its chat view's corner); null when there is none.
  virtual QWidget* NoticeSpot(QPoint& at) const {
    (void)at;
    return nullptr;
  }

  // ---- Events towards the channel; the window calls them only when set ----
  std::function<void(TSendKind kind, const std::string& text)> OnSendText;
  std::function<void(TNavigation code)> OnNavigate;
  std::function<void(int slot, TWindowCommand command)> OnLiveCommand;
  std::function<void(bool left, int x, int y)> OnBoardClick;
  std::function<void(const TClockReport& e)> TimeOver;
  // Back in the live mode after a commentary or a study.
  std::function<void()> OnLiveShown;
};

// A window that does nothing: the channel runs without one until the real
// window is attached.
class TNullGameWindow : public TGameWindowPort {
 public:
  void Show() override {}
  void Hide() override {}
  TWindowMode Mode() const override { return TWindowMode::Live; }
  void SetLayout(TButtonLayout) override {}
  void SetCommand(int, TWindowCommand) override {}
  void SetStatusText(int, const std::string&) override {}
  TWindowCommand SlotCommand(int) const override { return TWindowCommand::None; }
  void EnterMode(TWindowMode, const TBoardState&) override {}
  void ShowCommentary(const std::string&) override {}
  void Navigate(TNavigation) override {}
  void MergePendingCommentary(const std::string&) override {}
  void LoadRecordFile(const std::string&, bool) override {}
  std::string RecordName() const override { return {}; }
  int LastSentSeq() const override { return 0; }
  void ReviewGoTo(int) override {}
  std::string RecordToServerText() const override { return {}; }
  TBoardState WindowBoardState() const override { return {}; }
  void PutStone(int, int, int, TStone) override {}
  void SetStones(const TGoBoard&) override {}
  void ClearStones() override {}
  void SetHoverMode(bool) override {}
  void SetMarks(const TMarkGrid&) override {}
  void ClearMarks() override {}
  void EnableTimer(bool) override {}
  void SetClock(int, int, int, int) override {}
  void SetPlayers(const std::string&, const std::string&) override {}
  void SetMethod(const std::string&) override {}
  void SetMoveNumber(const std::string&) override {}
  void SetNowStone(TStone) override {}
  void SetPlayMode(bool) override {}
  void SetClockColors() override {}
  void SetLastPut(const std::string&) override {}
  void SetTurnText(const std::string&) override {}
  void SetCaptures(const std::string&, const std::string&) override {}
  void SyncClock(TStone, const std::string&) override {}
  void LoadClocks(const std::string&) override {}
  void SetPeriodFromCode(const std::string&) override {}
  int LastPeriodSeconds(TStone) override { return 0; }
  bool OutOfTime(TStone) const override { return false; }
  void SetClockStamp(int64_t) override {}
  void SetResult(const std::string& text) override { result_ = text; }
  std::string Result() const override { return result_; }
  void ResetRows(int) override {}
  std::string ClockCode(TStone) override { return std::string(10, 'A'); }
  std::string ClocksCode() override { return {}; }
  std::string MainTimeCode() override { return {}; }
  void WriteChat(const std::string&) override {}
  void ClearChat() override {}

 private:
  std::string result_;
};

}  // namespace bax
