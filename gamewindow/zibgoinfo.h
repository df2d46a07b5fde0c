// The game information panel of the game window: up to nine labelled rows about
// the game in view (players, method, current move, prisoners, result, date,
// title) and above them the two byo-yomi clocks, drawn as faces with two text
// lines between them. The clock state lives in TGameClocks, which the panel owns.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gamewindow/gameclocks.h"
#include "gamewindow/imagebox.h"
#include "platform/canvas.h"

namespace bax {

// The panel's texts as the record loader hands them over at once.
struct TGoInfo {
  std::string BPlayer, WPlayer, Method, NowPut, NowSeq, NowTurn, nBSDied, nWSDied, PResult, PlayDate, PlayName;
  int Tag = 0;  // not read by the panel
  int RowCount = 5;
};

class TZibGoInfo : public QWidget {
 public:
  static constexpr int kRows = 9;
  static constexpr int kFace = 34;       // face diameter while the clocks are on
  static constexpr int kTextWidth = 136;  // room of the two text lines
  static constexpr int kClockHeight = 51;

  explicit TZibGoInfo(QWidget* parent = nullptr);
  ~TZibGoInfo() override;

  // Rows.
  const std::string& BPlayer() const { return bplayer_; }
  void SetBPlayer(const std::string& v);
  const std::string& WPlayer() const { return wplayer_; }
  void SetWPlayer(const std::string& v);
  const std::string& Method() const { return method_; }
  void SetMethod(const std::string& v);
  const std::string& NowPut() const { return nowput_; }
  void SetNowPut(const std::string& v);
  const std::string& NowSeq() const { return nowseq_; }
  void SetNowSeq(const std::string& v);
  const std::string& NowTurn() const { return nowturn_; }
  void SetNowTurn(const std::string& v);
  // The captured black and white stones the panel shows, as numbers.
  int BSDiedCount = 0;
  int WSDiedCount = 0;
  const std::string& nBSDied() const { return nbsdied_; }
  void SetnBSDied(const std::string& v);
  const std::string& nWSDied() const { return nwsdied_; }
  void SetnWSDied(const std::string& v);
  const std::string& PResult() const { return presult_; }
  void SetPResult(const std::string& v);
  const std::string& PlayDate() const { return playdate_; }
  void SetPlayDate(const std::string& v);
  const std::string& PlayName() const { return playname_; }
  void SetPlayName(const std::string& v);

  void SetGoInfo(const TGoInfo& Info);
  void ResetRows(int Count);
  void SetFonts(const std::string& LabelFace, const std::string& ValueFace, int Size, bool Bold);
  void SetTextColors(platform::TColor LabelColor, platform::TColor ValueColor);
  // Between these, rows are kept but drawn only once at the end (a record
  // stepped through many moves at once changes them with every move).
  void BeginUpdate() { ++updating_; }
  void EndUpdate();

  // Clocks (see TGameClocks); the panel draws what they do.
  TGameClocks& Clocks() { return clocks_; }
  void SetClock(TStone Stone, int MainTime, int Period, int Periods) { clocks_.SetClock(Stone, MainTime, Period, Periods); }
  void SetClockColors(platform::TColor BlackFace, platform::TColor BlackHand, platform::TColor WhiteFace,
                      platform::TColor WhiteHand);
  bool TmEnabled() const { return clocks_.TmEnabled(); }
  void SetTmEnabled(bool On) { clocks_.SetTmEnabled(On); }
  void EnableTimer(bool On) { clocks_.EnableTimer(On); }
  TStone NowStone() const { return clocks_.NowStone(); }
  void SetNowStone(TStone S) { clocks_.SetNowStone(S); }
  TInfoMode InfoMode() const { return clocks_.InfoMode(); }
  void SetInfoMode(TInfoMode M) { clocks_.SetInfoMode(M); }
  std::string ClockCode(TStone S) const { return clocks_.ClockCode(S); }
  std::string ClocksCode() const { return clocks_.ClocksCode(); }
  void SyncClock(TStone S, const std::string& Code) { clocks_.SyncClock(S, Code); }
  void LoadClocks(const std::string& Code) { clocks_.LoadClocks(Code); }
  std::string MainTimeCode() const { return clocks_.MainTimeCode(); }
  void SetPeriodFromCode(const std::string& Code) { clocks_.SetPeriodFromCode(Code); }
  int LastPeriodSeconds(int Side) const { return clocks_.LastPeriodSeconds(Side); }
  TTimeEvent& TimeOver() { return clocks_.TimeOver; }

  std::function<void(TZibGoInfo* Sender)> OnSave;
  // The panel's size changed (its height follows the rows).
  std::function<void()> OnResize;

  // Read-outs for the owner and for tests.
  int RowCount() const { return row_count_; }
  int RowStep() const { return h_; }
  int FaceSize() const { return d_; }
  int RowY(int Row) const { return ys_[Row]; }
  const std::string& Caption(int Row) const { return captions_[Row]; }
  const std::string& RowText(int Row) const { return values_[Row]; }
  int CurrentMove() const { return current_move_; }
  const QImage& LabelImage() const;
  const QImage& ValueImage() const;
  const QImage& ClockImage() const { return clock_area_->Image(); }
  QWidget* ClockArea() const { return clock_area_; }
  // The whole panel as it shows (columns and clock area), for screenshots.
  QImage Snapshot() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  // Rows.
  void LayoutRows();
  int RowYFor(int Row) const;
  void ShowRow(int Row);
  void SetRowText(int Row, const std::string& Text);
  void BuildRow4();
  void BuildRow5();
  void PaintLabels();
  void PaintValues();
  // Label and value drawing waits for the panel's first paint or read (the
  // game window is made at start-up but shown later): see Draw.
  void Draw(bool labels, bool full, std::function<void()> draw);
  void DrawNow();
  // Shows what a draw put in one of the columns.
  void Flush(TImageBox& box);
  void PlaceColumns();

  // Clocks.
  void ClocksOn();
  void ClockTicked(TStone Side);
  void DrawClockTexts();
  void DrawFace(TStone Side);
  void CopyToClockArea();

  TGameClocks clocks_;
  TImageBox* labels_;
  TImageBox* values_box_;
  TImageBox* clock_area_;
  QImage clock_shown_;  // the clock area as last put on the screen

  std::array<std::string, kRows + 1> captions_{};
  std::array<std::string, kRows + 1> values_{};
  std::array<int, kRows + 1> ys_{};
  int row_count_ = 5;
  int h_ = 17;
  int d_ = 0;
  bool ready_ = false;
  int updating_ = 0;
  std::array<bool, kRows + 1> dirty_{};
  bool values_dirty_ = false;  // the whole column, during an update
  int current_move_ = 0;
  int save_number_ = -1;
  std::string bplayer_, wplayer_, method_, nowput_, nowseq_, nowturn_, nbsdied_, nwsdied_, presult_, playdate_,
      playname_;
  platform::TFont label_font_, value_font_;
  platform::TColor label_color_ = 0, value_color_ = 0x800000;

  bool drawn_ = false;
  bool held_ = false;  // the held drawing is running
  std::function<void()> labels_draw_;
  std::vector<std::function<void()>> values_draw_;
  platform::TColor black_face_ = 0, black_hand_ = 0x00FFFF, white_face_ = 0xFFFFFF, white_hand_ = 0xFF0000;
  platform::TBitmap black_image_, white_image_, text_image_;
};

// A row's text at (x, y) in the canvas font; in a bold font the characters that
// the bold face would smear are drawn in plain weight.
void DrawPanelText(platform::TCanvas& c, int x, int y, std::string_view text);

// The number made of the decimal digits of a text, read left to right (0 without any).
int DigitsOf(const std::string& Text);

}  // namespace bax
