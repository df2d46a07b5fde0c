// The lobby's text terminal: up to 80 columns of CP949 text with a subset of ANSI
// escapes, a scroll-back of 149 lines, drawing through the shared bitmap-font
// renderer, and clickable spots found in the text under the pointer.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lineevent.h"
#include "foundation/textcells.h"
#include "platform/canvas.h"
#include "platform/wheelrows.h"

class QScrollBar;

namespace bax {

class TBackDraw;

struct TSpot {
  std::string SendText;  // at most 20 bytes
  int ZoneLeft = 0, ZoneRight = 0;  // pixels of the row in which the pointer selects the spot
  int DrawLeft = 0, DrawRight = 0;  // pixels that are highlighted
};

struct TSpotRow {
  static constexpr int kMaxSpots = 30;
  int SpotCount = 0;
  bool Scanned = false;
  // kMaxSpots of them once the row is first scanned: most rows never are.
  std::vector<TSpot> Spots;
};

struct TCellPos {
  int X = 1, Y = 1;
  bool operator==(const TCellPos&) const = default;
};

class TTerminal : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxCols = 80;
  static constexpr int kMaxRows = 60;
  static constexpr int kHistorySlots = 150;
  // How far right the paint box shows the background; the view picture itself
  // is only as wide as anything drawn on it.
  static constexpr int kImageW = 1000;
  static constexpr int kImageH = 860;
  static constexpr int kScrollBarW = 18;
  // The most of one line that OnPacket hands on: more than any server line, and
  // a screenful.
  static constexpr size_t kLineMax = 4800;

  explicit TTerminal(QWidget* parent = nullptr);
  ~TTerminal() override;

  TLineEvent OnLine;    // printable text since the last ESC, CR or LF
  TLineEvent OnSend;    // a clicked spot's text, or an empty line for a plain click
  TLineEvent OnPacket;  // the whole text of a line, at each CR or LF
  std::function<void(void* Sender)> OnChange;  // rows scrolled or cleared

  TBackDraw* Renderer = nullptr;
  uint8_t LastChar = 0;

  int CsrXPos() const { return csr_x_; }
  void SetCsrXPos(int x);
  int CsrYPos() const { return csr_y_; }
  void SetCsrYPos(int y);
  uint8_t BGColor() const { return bg_color_; }
  void SetBGColor(uint8_t c);
  uint8_t FGColor() const { return fg_color_; }
  void SetFGColor(uint8_t c);
  uint8_t EmulBGC = 10;
  uint8_t EmulFGC = 15;
  // The background of a highlighted spot (0..16).
  void SetIMBtnBC(uint8_t c);
  bool CaretOn() const { return caret_on_; }

  int GetSBarMax() const;
  int GetSBarPos() const;
  void SetSBarPos(int p);

  // The writer's operations for one chunk of text.
  bool HandleControl(uint8_t b);
  void PutChar(uint8_t c);
  void PutWideChar(uint8_t lead, uint8_t trail);
  void FlushRun(bool ApplyScroll);
  void FlushScroll();
  bool RunFlushed() const { return run_flushed_; }
  void PlaceCaret();
  void RemoveCaret();

  void RecolorScreen(uint8_t f, uint8_t b);
  // Pixels of the panel's background left of the text (0 unless set; the
  // columns are what fits beside it).
  int LeftMargin() const { return left_margin_; }
  void SetLeftMargin(int px);
  void SetFontName(const std::string& face);
  void UpdateMetrics();

  // Pointer on the paint box, in its pixels.
  void PaintBoxMouseMove(int X, int Y);
  void PaintBoxMouseDown(Qt::MouseButton button, int X, int Y);
  void PaintBoxMouseUp(Qt::MouseButton button);
  void RemoveHighlight();

  // Read-outs for the owner and for tests.
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  int CellW() const { return cell_w_; }
  int CellH() const { return cell_h_; }
  int RegionTop() const { return region_top_; }
  int RegionBottom() const { return region_bottom_; }
  bool Bold() const { return bold_; }
  bool AtBottom() const { return at_bottom_; }
  const TTermRow& ScreenRow(int r) const { return screen_[r]; }
  const TTermRow& DisplayRow(int r) const { return display_[r]; }
  const TSpotRow& SpotRow(int r) const { return spot_rows_[r]; }
  bool HighlightActive() const { return highlight_active_; }
  bool HighlightDrawn() const { return highlight_drawn_; }
  const std::string& HighlightText() const { return highlight_text_; }
  // What the paint box shows.
  const QImage& View() const {
    SettleView();
    EnsureViewRows(kImageH);
    return view_.Image();
  }
  int PaintBoxWidth() const;
  int PaintBoxHeight() const;

  // The user moved the scroll bar (as opposed to the program's SetSBarPos).
  void ScrollBarScroll(int pos);
  // Every paint of the paint box: the whole view drawn again from the cells.
  void PaintBoxPaint();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  // Over the text as over its scroll bar: the wheel scrolls back and forth.
  void wheelEvent(QWheelEvent* e) override;

 private:
  class PaintBox;
  friend class PaintBox;

  // Escapes.
  static bool IsEscFinal(uint8_t c);
  static bool IsEscParam(uint8_t c);
  void ExecEscape(uint8_t final);
  TTermCell& BeginChar(std::string_view bytes, bool wrap);
  void ResetColors();

  // Rows, history and drawing.
  TTermRow BlankRow() const;
  void ScrollUp(int a, int b);
  // k scrolls of rows a..b at once, ending as k calls of ScrollUp end; only the
  // rows that can still be seen are drawn.
  void ScrollUpMany(int a, int b, int k);
  void ScrollCells(int a, int b, int k);
  const TTermRow& RowOrBlank(int r, const TTermRow& blank) const { return r >= 1 && r <= rows_ ? screen_[r] : blank; }
  void PushHistory(const TTermRow& row);
  void ClearRows(bool push, int first, int last);
  void EraseCells(int first, int last, bool clear);
  void ClearView();
  void RefillBackground();
  void ShowNewColours();
  void RefreshDisplay();
  void RedrawRows(int first, int last);
  void DrawText(int x, int cell, uint8_t fg, uint8_t bg, std::string_view text);
  void FillImageCells(int row, int first, int last);
  void FillSlotCells(int slot, int first, int last);
  void CopyRowsToView(int first, int last);
  void ShowBatch();
  // The picture is a ring of cell rows: picture cell row i (counting from 0, the
  // pending rows included) is bitmap cell row (image_top_ + i) mod ring_, so a
  // batch moves image_top_ instead of the pixels.
  int ImageCell(int row) const { return pending_scroll_ + row - 1; }
  int SlotY(int cell) const { return ((image_top_ + cell) % ring_) * cell_h_; }
  int PictureY(int y) const { return SlotY(y / cell_h_) + y % cell_h_; }
  void UnrollImage();
  void DrawAcrossRing(int x, int cell, uint8_t fg, uint8_t bg, std::string_view text);
  // View rows waiting for their copy from the picture: lag_[r] is the bitmap row
  // that view row r shows, or -1. Copies are made when the view is looked at,
  // and before the bitmap rows they read are drawn over.
  void SettleView() const;
  void FillViewIfDue() const;
  // The view's pixel rows above y written: the fill is laid row by row as rows
  // are first written or shown, so the rows below a small paint box stay untouched.
  void EnsureViewRows(int y) const;
  void SettleRow(int r) const;
  void BeforeImageWrite(int y0, int y1);
  // The picture's pixel rows y0..y1-1 hold their colour: the picture starts in
  // the background colour, laid row by row as rows are first drawn or read.
  void EnsureImageRows(int y0, int y1) const;
  void RaiseWord();
  int MaxRowsForCell() const;
  void UpdateView();

  // Spots.
  void ResetSelection();
  TCellPos PointerCell(int X, int Y) const;
  bool InZone(int X, int Y) const;
  void TakeHighlightOff();
  void ScanRow(int r);
  void HitTest(int X, int r);
  void DrawHighlight(int r);
  void DrawFrame(bool raised);
  std::string RowCellsText(int r, int firstCol, int lastCol) const;
  bool FindNumbered(TSpotRow& row, const std::string& t);
  bool FindDotted(TSpotRow& row, const std::string& t);
  bool FindChoices(TSpotRow& row, const std::string& t);
  bool FindGo(TSpotRow& row, const std::string& t);
  bool FindCaret(TSpotRow& row, const std::string& t);
  TSpot* AddSpot(TSpotRow& row);
  int ViewRight() const { return PaintBoxWidth() - 1; }
  int LineRight() const { return kMaxCols * cell_w_ - 1; }

 public:
  // Text functions of the spot finders (1-based positions into an 80-byte row).
  static int FindChar(const std::string& t, char c, int from);
  static int BackOverWord(const std::string& t, int p);
  static int TrimSpaces(const std::string& t, int p);
  static int BackToSpace(const std::string& t, int p);
  static int TrimEnd(const std::string& t, int from, int to);
  static std::string NormaliseChoice(const std::string& text);

 private:
  TScrollBack<kHistorySlots> back_;
  PaintBox* paint_box_;
  platform::WheelRows wheel_;

  int cols_ = 0, rows_ = 5, cell_w_ = 8, cell_h_ = 16;
  int left_margin_ = 0;
  int csr_x_ = 1, csr_y_ = 1, prev_x_ = 1, saved_x_ = 1, saved_y_ = 1;
  uint8_t fg_color_ = 15, bg_color_ = 10;
  uint8_t imbtn_fc_ = 2, imbtn_bc_ = 6;
  bool caret_on_ = false, caret_shown_ = false;
  bool bold_ = false;
  int region_top_ = 1, region_bottom_ = 5;
  int region_bottom_asked_ = 5;  // as the escape gave it; the region ends at most at Rows
  bool region_follows_ = true;
  int last_rows_ = 0;

  bool esc_active_ = false;
  std::string esc_buffer_;

  std::string run_text_;
  int run_start_ = 1;
  bool run_flushed_ = true;
  bool run_overwrites_ = false;
  bool wrapped_ = false;
  std::string line_text_;
  std::string word_text_;

  std::array<TTermRow, 101> screen_{};
  std::array<TTermRow, 101> display_{};

  mutable platform::TBitmap image_;
  uint32_t image_fill_ = 0;
  mutable std::array<bool, kImageH> image_laid_{};
  mutable platform::TBitmap view_;
  int image_top_ = 0, ring_ = kImageH / 16;
  platform::TBitmap across_;
  mutable std::array<int, kMaxRows + 2> lag_;
  mutable int lag_count_ = 0;
  // The view waits for a fill of one colour before its copies (ClearView).
  mutable bool view_fill_pending_ = false;
  uint32_t view_fill_ = 0;
  // Pixel rows of the view from this one down still wait for the fill colour.
  mutable int view_filled_ = 0;
  // Per bitmap cell row: the background pixel it holds and nothing else, or 0.
  std::array<uint32_t, kImageH + 1> slot_blank_;
  int pending_scroll_ = 0;
  bool at_bottom_ = true;
  int shown_pos_ = 0;

  // Spots and the pointer.
  std::array<TSpotRow, kMaxRows + 1> spot_rows_{};
  std::string row_text_;
  bool highlight_active_ = false, highlight_drawn_ = false;
  std::string highlight_text_;
  int zone_left_ = 0, zone_right_ = 0, zone_top_ = 0, zone_bottom_ = 0;
  int draw_left_ = 0, draw_right_ = 0;
  platform::TBitmap highlight_bitmap_;
  bool mouse_held_ = false;
  TCellPos drag_anchor_, drag_cell_;
  bool drag_was_open_ = false;
};

// Feeds one chunk of lobby text to the terminal in the writer's order. A lead byte
// at the end of a chunk waits in pendingLead for its trail in the next chunk.
void WriteTerminalText(TTerminal& term, std::string_view text, uint8_t& pendingLead);

}  // namespace bax
