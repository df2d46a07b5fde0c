// The game window's chat and notice view: the lobby terminal's cells, runs and
// scroll-back without any control codes. Every byte is a character in the two
// default colours; a line ends only when the writer asks for a new line. The
// scroll-back keeps 749 lines.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/textcells.h"
#include "platform/canvas.h"

namespace bax {

class TBackDraw;

class TChatTerm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxCols = 80;
  static constexpr int kMaxRows = 100;
  static constexpr int kHistorySlots = 750;
  static constexpr int kCellW = 8;
  static constexpr int kCellH = 16;
  static constexpr int kScrollBarW = 18;

  explicit TChatTerm(QWidget* parent = nullptr);
  ~TChatTerm() override;

  TBackDraw* Renderer = nullptr;  // lent by the owner before the first write

  int CsrXPos() const { return csr_x_; }
  void SetCsrXPos(int x);
  int CsrYPos() const { return csr_y_; }
  void SetCsrYPos(int y);
  uint8_t EmulBGC = 10;
  uint8_t EmulFGC = 15;
  int GetSBarMax() const;
  int GetSBarPos() const;
  void SetSBarPos(int p);

  // Writes the bytes at the cursor (shown at once); with NewLine the cursor then
  // goes to column 1 of the next row.
  void WriteText(std::string_view Text, bool NewLine);
  // Blanks the screen and the picture, cursor home; the scroll-back stays.
  void ClearScreen();
  // Cells in the old default colours take the new ones (shown at the next repaint).
  void RecolorScreen(uint8_t f, uint8_t b);
  void UpdateMetrics();

  // The user moved the scroll bar (as opposed to SetSBarPos).
  void ScrollBarScroll(int pos);
  // Every paint of the paint box: the view drawn again from the cells.
  void PaintBoxPaint();

  // Read-outs for the owner and for tests.
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  int PrevX() const { return prev_x_; }
  const TTermRow& ScreenRow(int r) const { return screen_[r]; }
  const TTermRow& DisplayRow(int r) const { return display_[r]; }
  const QImage& View() const {
    MakePictures();
    return view_.Image();
  }
  int PaintBoxWidth() const;
  int PaintBoxHeight() const;
  // Whether the pictures exist yet: a view with nothing written is painted
  // without them.
  bool PicturesMade() const { return pictures_made_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  class PaintBox;

  void PutChar(uint8_t c);
  void PutWideChar(uint8_t lead, uint8_t trail);
  void StartRun();
  void FlushRun();
  void ScrollUp(int first, int last);
  void PushHistory(const TTermRow& row);
  void RefreshDisplay();
  void RedrawRows(int first, int last);
  bool RowsBlank(int first, int last) const;  // no character on the shown rows
  QSize ViewSize() const;  // the view picture's, made or still to be made
  void ClearView();
  void ShowBatch();
  void DrawText(int x, int y, uint8_t fg, uint8_t bg, std::string_view text);
  void FillImage(int top, int bottom);
  int LiveHeight() const;  // pixel rows [top, bottom) in the background
  TTermRow BlankRow() const;

  TScrollBack<kHistorySlots> back_;
  PaintBox* paint_box_;

  // Until the first layout (a hidden view gets none) text keeps whole rows.
  int cols_ = kMaxCols, rows_ = 25, last_rows_ = 25;
  int csr_x_ = 1, csr_y_ = 1, prev_x_ = 1;

  std::string run_text_;
  int run_start_ = 1;
  bool run_flushed_ = true;

  std::array<TTermRow, kMaxRows + 1> screen_{};  // rows 1..kMaxRows
  std::array<TTermRow, kMaxRows + 1> display_{};

  void MakePictures() const;
  platform::TBitmap& Picture() {
    MakePictures();
    return image_;
  }
  platform::TBitmap& ViewBitmap() {
    MakePictures();
    return view_;
  }

  // Made on first use (MakePictures); mutable so the read-outs can make them.
  mutable platform::TBitmap image_;  // the live rows, and below them the rows of pending scrolls
  mutable platform::TBitmap view_;   // what the paint box shows
  mutable bool pictures_made_ = false;
  platform::TColor initial_bg_ = 0;  // the background the pictures start in
  int picture_w_ = 0, picture_h_ = 0, view_w_ = 0, view_h_ = 0;  // their sizes, once a layout asks
  int pending_scroll_ = 0;
  int shown_pos_ = 0;
};

}  // namespace bax
