// The terminal's widget, its off-screen picture, scrolling and the scroll-back.
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/terminal.h"

namespace bax {

namespace {
// The picture's and the view's width: 80 cells of 8 pixels and the frame of a
// highlight next to them; nothing further right is ever drawn.
constexpr int kBitmapW = 656;
}  // namespace

// The paint box shows the view picture and hands its mouse events to the terminal.
class TTerminal::PaintBox : public QWidget {
 public:
  explicit PaintBox(TTerminal* term) : QWidget(term), term_(term) { setMouseTracking(true); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    term_->SettleView();
    term_->EnsureViewRows(height());
    const QImage& view = term_->view_.Image();
    p.drawImage(0, 0, view);
    // Nothing but the background ever lies right of the picture's width.
    if (width() > view.width())
      p.fillRect(view.width(), 0, std::min(width(), kImageW) - view.width(), std::min(height(), view.height()),
                 QColor::fromRgb(term_->view_fill_));
    if (term_->caret_shown_) {
      p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p.fillRect((term_->csr_x_ - 1) * term_->cell_w_, (term_->csr_y_ - 1) * term_->cell_h_, term_->cell_w_,
                 term_->cell_h_, Qt::white);
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    QPoint pt = e->position().toPoint();
    term_->PaintBoxMouseMove(pt.x(), pt.y());
  }
  void mousePressEvent(QMouseEvent* e) override {
    QPoint pt = e->position().toPoint();
    term_->PaintBoxMouseDown(e->button(), pt.x(), pt.y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override { term_->PaintBoxMouseUp(e->button()); }
  void wheelEvent(QWheelEvent* e) override { term_->wheelEvent(e); }

 private:
  TTerminal* term_;
};

namespace {

constexpr const char* kGulimChe = "\xB1\xBC\xB8\xB2\xC3\xBC";


// Text of the desktop's fonts (Hanja, small cells) may reach past its cell.
bool MayOverflow(std::string_view text, bool bitmapFonts) { return !bitmapFonts || HasTextOutputChars(text); }

}  // namespace

TTerminal::TTerminal(QWidget* parent)
    : QWidget(parent), back_(this, [this](int pos) { ScrollBarScroll(pos); }), highlight_bitmap_(643, 16) {
  lag_.fill(-1);
  slot_blank_.fill(0);
  paint_box_ = new PaintBox(this);
  resize(100, 100);
  for (auto& row : screen_) row = BlankRow();
  display_ = screen_;
  region_bottom_ = region_bottom_asked_ = rows_;
  image_.Canvas().Font.Name = kGulimChe;
  highlight_bitmap_.Canvas().Font.Name = kGulimChe;
  image_.Image() = QImage(kBitmapW, kImageH, QImage::Format_RGB32);
  image_fill_ = platform::ToArgb(Palette[EmulBGC]);
  image_.Canvas().Brush.Color = Palette[EmulBGC];
  // The view is made, in this colour, when it is first looked at.
  view_.Canvas().Brush.Color = Palette[EmulBGC];
  view_fill_ = platform::ToArgb(Palette[EmulBGC]);
  view_fill_pending_ = true;
  highlight_bitmap_.Canvas().Brush.Color = Palette[17];
  highlight_bitmap_.Canvas().FillRect({0, 0, 643, 16});
  QPalette pal = palette();
  pal.setColor(QPalette::Window, platform::ToQColor(Palette[10]));
  setPalette(pal);
  setAutoFillBackground(true);
}

TTerminal::~TTerminal() = default;

TTermRow TTerminal::BlankRow() const {
  TTermRow row;
  row.fill(TTermCell{0, 0, EmulFGC, EmulBGC});
  return row;
}

void TTerminal::UpdateView() { paint_box_->update(); }

int TTerminal::PaintBoxWidth() const { return paint_box_->width(); }
int TTerminal::PaintBoxHeight() const { return paint_box_->height(); }

int TTerminal::MaxRowsForCell() const {
  // The spot table holds 60 rows; the picture must hold the live rows and one pending line.
  return std::max(5, std::min(kMaxRows, kImageH / std::max(cell_h_, 1) - 1));
}

void TTerminal::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  UpdateMetrics();
  PaintBoxPaint();
}

void TTerminal::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  PaintBoxPaint();
}

void TTerminal::wheelEvent(QWheelEvent* e) {
  // The user's move, as a drag of the bar: valueChanged runs ScrollBarScroll.
  if (const int rows = wheel_.Take(*e)) back_.Bar()->setValue(back_.Pos() + rows);
}

int TTerminal::GetSBarMax() const { return back_.Max(); }
int TTerminal::GetSBarPos() const { return back_.Pos(); }

void TTerminal::SetSBarPos(int p) {
  if (p < 0 || p > back_.Max()) return;
  back_.SetBar(back_.Max(), p);
  at_bottom_ = p == back_.Max();
  shown_pos_ = p;
  RefreshDisplay();
  RedrawRows(1, rows_);
  PlaceCaret();
}

void TTerminal::ScrollBarScroll(int pos) {
  ResetSelection();
  if (highlight_active_) RemoveHighlight();
  at_bottom_ = pos == back_.Max();
  if (pos != shown_pos_) {
    ShowBatch();
    RefreshDisplay();
    RedrawRows(1, rows_);
    shown_pos_ = pos;
  }
}

void TTerminal::PaintBoxPaint() {
  RefreshDisplay();
  RedrawRows(1, rows_);
}

void TTerminal::PushHistory(const TTermRow& row) {
  back_.Push(row);
  shown_pos_ = back_.Max();
  at_bottom_ = true;
}

void TTerminal::FillImageCells(int row, int first, int last) {
  FillSlotCells((image_top_ + ImageCell(row)) % ring_, first, last);
}

void TTerminal::FillSlotCells(int slot, int first, int last) {
  const int y = slot * cell_h_;
  const uint32_t colour = platform::ToArgb(Palette[EmulBGC]);
  // A row that holds nothing but this background already stays as it is.
  if (slot_blank_[slot] == colour) return;
  BeforeImageWrite(y, y + cell_h_);
  platform::TCanvas& c = image_.Canvas();
  c.Brush.Color = Palette[EmulBGC];
  c.Brush.Style = platform::TBrushStyle::Solid;
  c.FillRect({(first - 1) * cell_w_, y, last * cell_w_, y + cell_h_});
  slot_blank_[slot] = first == 1 && last >= kMaxCols ? colour : 0;
}

void TTerminal::FillViewIfDue() const {
  if (!view_fill_pending_) return;
  if (view_.Width() == 0) view_.Image() = QImage(kBitmapW, kImageH, QImage::Format_RGB32);
  view_filled_ = 0;
  view_fill_pending_ = false;
}

void TTerminal::EnsureViewRows(int y) const {
  FillViewIfDue();
  y = std::min(y, view_.Height());
  if (y <= view_filled_) return;
  QImage& v = view_.Image();
  for (int row = view_filled_; row < y; ++row) {
    uint32_t* line = reinterpret_cast<uint32_t*>(v.scanLine(row));
    std::fill(line, line + v.width(), view_fill_);
  }
  view_filled_ = y;
}

void TTerminal::SettleRow(int r) const {
  if (lag_[r] < 0) return;
  EnsureViewRows(r * cell_h_);
  EnsureImageRows(lag_[r], lag_[r] + cell_h_);
  CopyImageRows(view_.Image(), (r - 1) * cell_h_, image_.Image(), lag_[r], cell_h_, kMaxCols * cell_w_);
  lag_[r] = -1;
  --lag_count_;
}

void TTerminal::SettleView() const {
  FillViewIfDue();
  for (int r = 1; lag_count_ > 0 && r < static_cast<int>(lag_.size()); ++r) SettleRow(r);
}

void TTerminal::EnsureImageRows(int y0, int y1) const {
  y0 = std::max(y0, 0);
  y1 = std::min(y1, kImageH);
  for (int y = y0; y < y1; ++y) {
    if (image_laid_[y]) continue;
    uint32_t* line = reinterpret_cast<uint32_t*>(image_.Image().scanLine(y));
    std::fill(line, line + kBitmapW, image_fill_);
    image_laid_[y] = true;
  }
}

void TTerminal::BeforeImageWrite(int y0, int y1) {
  EnsureImageRows(y0, y1);
  if (lag_count_ == 0) return;
  for (int r = 1; r < static_cast<int>(lag_.size()); ++r)
    if (lag_[r] >= 0 && lag_[r] < y1 && lag_[r] + cell_h_ > y0) SettleRow(r);
}

void TTerminal::CopyRowsToView(int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, static_cast<int>(lag_.size()) - 1);
  for (int r = first; r <= last; ++r) {
    // Rows past the picture or the view are cut off by their edges.
    if (ImageCell(r) >= ring_ || r * cell_h_ > kImageH) break;
    if (lag_[r] < 0) ++lag_count_;
    lag_[r] = SlotY(ImageCell(r));
  }
  paint_box_->update();
}

void TTerminal::ShowBatch() {
  if (pending_scroll_ == 0) {
    CopyRowsToView(csr_y_, csr_y_);
    return;
  }
  image_top_ = (image_top_ + pending_scroll_) % ring_;
  pending_scroll_ = 0;
  CopyRowsToView(1, rows_);
}

void TTerminal::UnrollImage() {
  // Back to the bitmap's own order, for a new cell height.
  if (image_top_ != 0) {
    EnsureImageRows(0, kImageH);
    const QImage old = image_.Image().copy();
    for (int i = 0; i < ring_; ++i) CopyImageRows(image_.Image(), i * cell_h_, old, SlotY(i), cell_h_, kBitmapW);
    image_top_ = 0;
  }
  slot_blank_.fill(0);
}

void TTerminal::FlushScroll() { ShowBatch(); }

void TTerminal::ClearRows(bool push, int first, int last) {
  if (highlight_active_) RemoveHighlight();
  first = std::max(first, 1);
  last = std::min(last, rows_);
  for (int r = first; r <= last; ++r) {
    if (push) PushHistory(screen_[r]);
    screen_[r] = BlankRow();
    FillImageCells(r, 1, kMaxCols);
  }
  if (pending_scroll_ == 0) CopyRowsToView(first, last);
  if (OnChange) OnChange(this);
}

void TTerminal::EraseCells(int first, int last, bool clear) {
  first = std::max(first, 1);
  last = std::min(last, kMaxCols);
  if (first > last) return;
  FillImageCells(csr_y_, first, last);
  if (clear) {
    for (int x = first; x <= last; ++x) screen_[csr_y_][x - 1] = TTermCell{0, 0, EmulFGC, EmulBGC};
  }
  if (pending_scroll_ == 0) CopyRowsToView(csr_y_, csr_y_);
}

void TTerminal::ClearView() {
  ResetSelection();
  RefillBackground();
  paint_box_->update();
}

void TTerminal::RefillBackground() {
  // The view is filled whole when it is next looked at: copies still waiting for
  // it are void. The picture's cells are the caller's; only its right edge,
  // which the highlight's frame reads, needs the colour.
  lag_.fill(-1);
  lag_count_ = 0;
  view_fill_ = platform::ToArgb(Palette[EmulBGC]);
  view_fill_pending_ = true;
  view_.Canvas().Brush.Color = Palette[EmulBGC];
  EnsureImageRows(0, kImageH);
  platform::TCanvas& ic = image_.Canvas();
  ic.Brush.Color = Palette[EmulBGC];
  ic.Brush.Style = platform::TBrushStyle::Solid;
  ic.FillRect({kMaxCols * cell_w_, 0, PaintBoxWidth(), kImageH});
}

void TTerminal::RefreshDisplay() { back_.Show(display_, screen_, rows_); }

void TTerminal::DrawText(int x, int cell, uint8_t fg, uint8_t bg, std::string_view text) {
  const int slot = (image_top_ + cell) % ring_;
  const bool bitmapFonts = cell_h_ >= 16 && Renderer;
  if (MayOverflow(text, bitmapFonts) && (slot == 0 || slot == ring_ - 1)) {
    DrawAcrossRing(x, cell, fg, bg, text);
    return;
  }
  const int y = slot * cell_h_;
  BeforeImageWrite(y - cell_h_, y + 2 * cell_h_);
  EnsureImageRows(y - 2 * cell_h_, y + 3 * cell_h_);  // a desktop font's box may reach further
  for (int i = -1; i <= 1; ++i) slot_blank_[(slot + i + ring_) % ring_] = 0;
  platform::TCanvas& c = image_.Canvas();
  if (bitmapFonts) {
    c.Font.Color = Palette[fg % Palette.size()];  // the Hanja, which the desktop font draws
    Renderer->DrawString(c, x, y, RunMode(fg, bg, EmulFGC, EmulBGC), fg, bg, text);
  } else {
    c.Font.Color = Palette[fg % Palette.size()];
    c.Brush.Color = Palette[bg % Palette.size()];
    c.Brush.Style = platform::TBrushStyle::Solid;
    c.TextOut(x, y, text);
  }
}

// Text at the ring's seam, whose neighbour rows lie at the bitmap's other end:
// drawn with both neighbours in a strip of their own, then put back.
void TTerminal::DrawAcrossRing(int x, int cell, uint8_t fg, uint8_t bg, std::string_view text) {
  if (across_.Width() != kBitmapW || across_.Height() != 3 * cell_h_) across_.SetSize(kBitmapW, 3 * cell_h_);
  for (int i = -1; i <= 1; ++i) {
    if (cell + i < 0 || cell + i >= ring_) continue;
    const int y = SlotY(cell + i);
    BeforeImageWrite(y, y + cell_h_);
    slot_blank_[y / cell_h_] = 0;
    CopyImageRows(across_.Image(), (i + 1) * cell_h_, image_.Image(), y, cell_h_, kBitmapW);
  }
  platform::TCanvas& c = across_.Canvas();
  platform::TCanvas& ic = image_.Canvas();
  c.Font = ic.Font;
  c.Brush = ic.Brush;
  c.Pen = ic.Pen;
  if (cell_h_ >= 16 && Renderer) {
    c.Font.Color = Palette[fg % Palette.size()];
    Renderer->DrawString(c, x, cell_h_, RunMode(fg, bg, EmulFGC, EmulBGC), fg, bg, text);
  } else {
    c.Font.Color = Palette[fg % Palette.size()];
    c.Brush.Color = Palette[bg % Palette.size()];
    c.Brush.Style = platform::TBrushStyle::Solid;
    c.TextOut(x, cell_h_, text);
  }
  ic.Font = c.Font;
  ic.Brush = c.Brush;
  for (int i = -1; i <= 1; ++i) {
    if (cell + i < 0 || cell + i >= ring_) continue;
    CopyImageRows(image_.Image(), SlotY(cell + i), across_.Image(), (i + 1) * cell_h_, cell_h_, kBitmapW);
  }
}

void TTerminal::FlushRun(bool ApplyScroll) {
  if (highlight_active_) RemoveHighlight();
  TTermCell& first = screen_[csr_y_][run_start_ - 1];
  first.RunMark = 1;
  if (!run_text_.empty()) {
    if (run_overwrites_) {
      int last = std::min(run_start_ - 1 + static_cast<int>(run_text_.size()), kMaxCols);
      FillImageCells(csr_y_, run_start_, last);
    }
    DrawText((run_start_ - 1) * cell_w_, ImageCell(csr_y_), first.Fg, first.Bg, run_text_);
  }
  if (ApplyScroll || (pending_scroll_ > 0 && pending_scroll_ % 5 == 0)) {
    ShowBatch();
  } else if (pending_scroll_ == 0) {
    CopyRowsToView(csr_y_, csr_y_);
  }
  if (!word_text_.empty() && OnLine) OnLine(this, word_text_);
  run_text_.clear();
  run_flushed_ = true;
  prev_x_ = csr_x_;
}

void TTerminal::RedrawRows(int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, rows_);
  if (first > last) return;
  RemoveCaret();
  // A view row about to take this very row again needs no copy of what it had.
  for (int r = first; r <= last; ++r)
    if (lag_[r] >= 0 && ImageCell(r) < ring_ && r * cell_h_ <= kImageH && lag_[r] == SlotY(ImageCell(r))) {
      lag_[r] = -1;
      --lag_count_;
    }
  for (int r = first; r <= last; ++r) {
    FillImageCells(r, 1, kMaxCols);
    const TTermRow& row = display_[r];
    ForEachPiece(row, kMaxCols, [&](int start, const std::string& text) {
      DrawText(start * cell_w_, ImageCell(r), row[start].Fg, row[start].Bg, text);
    });
  }
  CopyRowsToView(first, last);
  PlaceCaret();
}

void TTerminal::RecolorScreen(uint8_t f, uint8_t b) {
  const bool changed = f != EmulFGC || b != EmulBGC;
  for (int r = 1; r <= rows_; ++r) {
    for (TTermCell& c : screen_[r]) {
      if (c.Fg == EmulFGC) c.Fg = f;
      if (c.Bg == EmulBGC) c.Bg = b;
    }
  }
  QPalette pal = palette();
  pal.setColor(QPalette::Window, platform::ToQColor(Palette[b % Palette.size()]));
  setPalette(pal);
  SetFGColor(f);
  SetBGColor(b);
  EmulFGC = f;
  EmulBGC = b;
  if (changed && rows_ > 0) ShowNewColours();
}

void TTerminal::ShowNewColours() {
  // The panel's new colour repaints it at once: the rows in their new colours,
  // and what lies under and beside them in the new background.
  RefillBackground();
  PaintBoxPaint();
}

void TTerminal::SetLeftMargin(int px) {
  px = std::clamp(px, 0, 16);
  if (px == left_margin_) return;
  left_margin_ = px;
  UpdateMetrics();
  PaintBoxPaint();
}

void TTerminal::SetFontName(const std::string& face) {
  view_.Canvas().Font.Name = face;
  QFont font = paint_box_->font();
  font.setFamilies(platform::FontFamiliesFor(face));
  paint_box_->setFont(font);
}

void TTerminal::UpdateMetrics() {
  RemoveHighlight();
  back_.Bar()->setGeometry(width() - kScrollBarW, 0, kScrollBarW, height());
  const int box_w = std::max(0, width() - kScrollBarW - left_margin_);
  int box_h = height();
  int size = 12, cw = 8, ch = 16;
  if (box_h < 80) {
    platform::TFont f = image_.Canvas().Font;
    size = 2;
    for (;;) {
      f.Size = size;
      if (5 * QFontMetrics(f.ToQFont()).height() >= box_h || size > 72) break;
      ++size;
    }
    size = std::max(2, size - 1);
    f.Size = size;
    QFontMetrics m(f.ToQFont());
    ch = std::max(1, m.height());
    cw = std::max(1, m.horizontalAdvance('0'));
  }
  if (cw != cell_w_ || ch != cell_h_) {
    // Copies waiting for the view and the picture's ring are laid out by the cell.
    SettleView();
    UnrollImage();
    cell_w_ = cw;
    cell_h_ = ch;
  }
  ring_ = kImageH / cell_h_;
  image_.Canvas().Font.Size = size;
  view_.Canvas().Font.Size = size;
  highlight_bitmap_.Canvas().Font.Size = size;

  cols_ = std::min(kMaxCols, box_w / cell_w_);
  rows_ = std::clamp(height() / cell_h_, 5, MaxRowsForCell());
  // The box shows whole rows only; what is left below is the panel's own
  // background, never a part of a row.
  paint_box_->setGeometry(left_margin_, 0, box_w, std::min(box_h, rows_ * cell_h_));
  if (region_follows_) region_bottom_asked_ = rows_;
  // A region asked for a taller screen ends at this one's last row.
  region_bottom_ = std::min(region_bottom_asked_, rows_);
  back_.Bar()->setPageStep(rows_);
  for (int r = last_rows_ + 1; r <= std::min(rows_ + 1, 100); ++r) screen_[r] = BlankRow();
  last_rows_ = rows_;
  if (csr_y_ > rows_) {
    int k = csr_y_ - rows_;
    for (int r = 1; r <= k; ++r) PushHistory(screen_[r]);
    for (int r = 1; r + k <= 100; ++r) screen_[r] = screen_[r + k];
    for (int r = 100 - k + 1; r <= 100; ++r) screen_[r] = BlankRow();
    csr_y_ = rows_;
  }
  csr_x_ = std::clamp(csr_x_, 1, kMaxCols);
  PlaceCaret();
}

void TTerminal::PlaceCaret() {
  if (caret_on_ && back_.Pos() == back_.Max()) {
    caret_shown_ = true;
    paint_box_->update();
  }
}

void TTerminal::RemoveCaret() {
  if (caret_on_ && caret_shown_) {
    caret_shown_ = false;
    paint_box_->update();
  }
}

}  // namespace bax
