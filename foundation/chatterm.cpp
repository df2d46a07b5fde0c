#include "foundation/chatterm.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"

namespace bax {

namespace {
constexpr const char* kGulimChe = "\xB1\xBC\xB8\xB2\xC3\xBC";  // "굴림체"
constexpr int kImageW = 642;
constexpr int kImageH = 800;
// Rows of room kept in the picture below the live rows, for pending scrolls.
constexpr int kSpareRows = 6;
}  // namespace

// The paint box shows the view picture.
class TChatTerm::PaintBox : public QWidget {
 public:
  explicit PaintBox(TChatTerm* term) : QWidget(term), term_(term) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Pictures not made yet would be all background: painted as such, they
    // wait for the first text.
    if (!term_->pictures_made_) {
      const QSize view = term_->ViewSize();
      p.fillRect(QRect(QPoint(0, 0), view), QColor::fromRgb(platform::ToArgb(term_->initial_bg_)));
      return;
    }
    p.drawImage(0, 0, term_->View());
  }

 private:
  TChatTerm* term_;
};

TChatTerm::TChatTerm(QWidget* parent) : QWidget(parent), back_(this, [this](int pos) { ScrollBarScroll(pos); }) {
  back_.Bar()->setPageStep(rows_);
  paint_box_ = new PaintBox(this);
  resize(100, 100);
  paint_box_->setGeometry(0, 0, 100 - kScrollBarW, 100);
  back_.Bar()->setGeometry(100 - kScrollBarW, 1, kScrollBarW, 98);
  for (TTermRow& row : screen_) row = BlankRow();
  display_ = screen_;
  initial_bg_ = Palette[EmulBGC];
}

TChatTerm::~TChatTerm() = default;

// A view that is never shown or written to (a game window not yet opened) does
// not hold its two pictures; they are made, as the constructor would have made
// them, when first needed.
void TChatTerm::MakePictures() const {
  if (pictures_made_) return;
  pictures_made_ = true;
  // At the sizes the layouts so far asked for, in the background of the last clear.
  image_.SetSize(std::max(kImageW, picture_w_), std::max(kImageH, picture_h_), initial_bg_);
  image_.Canvas().Font.Name = kGulimChe;
  image_.Canvas().Font.Size = 12;
  image_.Canvas().Brush.Color = initial_bg_;
  image_.Canvas().Brush.Style = platform::TBrushStyle::Solid;
  view_.SetSize(view_w_ > 0 ? view_w_ : kImageW, view_h_ > 0 ? view_h_ : kImageH, initial_bg_);
  view_.Canvas().Brush.Color = initial_bg_;
}

QSize TChatTerm::ViewSize() const {
  if (pictures_made_) return view_.Image().size();
  return {view_w_ > 0 ? view_w_ : kImageW, view_h_ > 0 ? view_h_ : kImageH};
}

TTermRow TChatTerm::BlankRow() const {
  TTermRow row;
  row.fill(TTermCell{0, 0, EmulFGC, EmulBGC});
  return row;
}

int TChatTerm::PaintBoxWidth() const { return paint_box_->width(); }
int TChatTerm::PaintBoxHeight() const { return paint_box_->height(); }

// The part of the picture that the view shows: the paint box, or the rows when
// they are taller.
int TChatTerm::LiveHeight() const { return std::max(PaintBoxHeight(), rows_ * kCellH); }

void TChatTerm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  UpdateMetrics();
  PaintBoxPaint();
}

void TChatTerm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  PaintBoxPaint();
}

// ---- properties

void TChatTerm::SetCsrXPos(int x) {
  prev_x_ = csr_x_;
  // A column left of the first would write outside the row.
  csr_x_ = std::max(1, x);
}

void TChatTerm::SetCsrYPos(int y) {
  if (y > rows_) {
    // Past the last row: the cursor stays there and the whole view moves up a line.
    csr_y_ = rows_;
    ScrollUp(1, rows_);
  } else {
    csr_y_ = std::max(1, y);
  }
}

int TChatTerm::GetSBarMax() const { return back_.Max(); }
int TChatTerm::GetSBarPos() const { return back_.Pos(); }

void TChatTerm::SetSBarPos(int p) {
  if (p < 0 || p > back_.Max()) return;
  back_.SetBar(back_.Max(), p);
  shown_pos_ = p;
  RefreshDisplay();
  RedrawRows(1, rows_);
}

// ---- writing

void TChatTerm::WriteText(std::string_view Text, bool NewLine) {
  // New text is drawn into the live picture; a scrolled-back view would show it
  // over old lines, so the view returns to the live screen first.
  if (back_.Pos() != back_.Max()) SetSBarPos(back_.Max());
  for (size_t i = 0; i < Text.size();) {
    uint8_t b = static_cast<uint8_t>(Text[i]);
    if (b >= 0x80) {
      uint8_t trail = i + 1 < Text.size() ? static_cast<uint8_t>(Text[i + 1]) : 0;
      PutWideChar(b, trail);
      i += 2;
    } else {
      PutChar(b);  // control bytes too: drawn with their single-byte glyph
      ++i;
    }
  }
  if (!run_flushed_) FlushRun();
  if (NewLine) {
    SetCsrXPos(1);
    SetCsrYPos(csr_y_ + 1);
  }
}

void TChatTerm::StartRun() {
  run_text_.clear();
  run_start_ = csr_x_;
  run_flushed_ = false;
}

void TChatTerm::PutChar(uint8_t c) {
  if (csr_x_ > cols_) {
    if (!run_flushed_) FlushRun();
    SetCsrXPos(1);
    SetCsrYPos(csr_y_ + 1);
  }
  if (run_flushed_) StartRun();
  TTermCell& cell = screen_[csr_y_][csr_x_ - 1];
  cell.Char = c;
  cell.Fg = EmulFGC;
  cell.Bg = EmulBGC;
  run_text_ += static_cast<char>(c);
  csr_x_ += 1;
}

void TChatTerm::PutWideChar(uint8_t lead, uint8_t trail) {
  // The pair would pass the last column.
  if (csr_x_ >= cols_) {
    if (!run_flushed_) FlushRun();
    SetCsrXPos(1);
    SetCsrYPos(csr_y_ + 1);
  }
  if (run_flushed_) StartRun();
  TTermCell& cell = screen_[csr_y_][csr_x_ - 1];
  cell.Char = lead;
  cell.Fg = EmulFGC;
  cell.Bg = EmulBGC;
  screen_[csr_y_][csr_x_].Char = trail;
  run_text_ += static_cast<char>(lead);
  run_text_ += static_cast<char>(trail);
  csr_x_ += 2;
}

void TChatTerm::FlushRun() {
  TTermCell& first = screen_[csr_y_][run_start_ - 1];
  first.RunMark = 1;
  DrawText((run_start_ - 1) * kCellW, (pending_scroll_ + csr_y_ - 1) * kCellH, first.Fg, first.Bg, run_text_);
  run_text_.clear();
  run_flushed_ = true;
  prev_x_ = csr_x_;
  ShowBatch();
}

void TChatTerm::DrawText(int x, int y, uint8_t fg, uint8_t bg, std::string_view text) {
  platform::TCanvas& c = Picture().Canvas();
  if (Renderer) {
    c.Font.Color = Palette[fg % Palette.size()];  // the Hanja, which the desktop font draws
    Renderer->DrawString(c, x, y, RunMode(fg, bg, EmulFGC, EmulBGC), fg, bg, text);
  } else {
    // No renderer lent yet: the canvas's own font keeps the text readable.
    c.Font.Color = Palette[fg % Palette.size()];
    c.Brush.Color = Palette[bg % Palette.size()];
    c.Brush.Style = platform::TBrushStyle::Solid;
    c.TextOut(x, y, text);
  }
}

// ---- scrolling and the picture

void TChatTerm::FillImage(int top, int bottom) {
  platform::TCanvas& c = Picture().Canvas();
  c.Brush.Color = Palette[EmulBGC];
  c.Brush.Style = platform::TBrushStyle::Solid;
  c.FillRect({0, std::max(0, top), Picture().Width(), std::min(bottom, Picture().Height())});
}

void TChatTerm::ShowBatch() {
  if (pending_scroll_ == 0) {
    // Only the cursor row changed.
    int y = (csr_y_ - 1) * kCellH;
    CopyImageRows(ViewBitmap().Image(), y, Picture().Image(), y, kCellH, PaintBoxWidth());
  } else {
    int from = pending_scroll_ * kCellH;
    CopyImageRows(ViewBitmap().Image(), 0, Picture().Image(), from, PaintBoxHeight(), PaintBoxWidth());
    // Only the live rows move; whatever lies below them is filled before it is used.
    ShiftImageUp(Picture().Image(), from, LiveHeight(), Picture().Width());
    pending_scroll_ = 0;
  }
  paint_box_->update();
}

void TChatTerm::PushHistory(const TTermRow& row) {
  back_.Push(row);
  shown_pos_ = back_.Max();
}

void TChatTerm::ScrollUp(int first, int last) {
  if (last < first) return;
  PushHistory(screen_[first]);
  for (int r = first; r < last; ++r) screen_[r] = screen_[r + 1];
  screen_[last] = BlankRow();
  // The picture keeps the live rows below the pending ones; when it has no room
  // for one more, what is pending is shown first.
  if ((pending_scroll_ + 1) * kCellH + LiveHeight() > Picture().Height()) ShowBatch();
  // The row that comes in starts blank, and so does the strip below the rows.
  FillImage((pending_scroll_ + rows_) * kCellH, (pending_scroll_ + 1) * kCellH + LiveHeight());
  ++pending_scroll_;
}

void TChatTerm::RefreshDisplay() { back_.Show(display_, screen_, rows_); }

void TChatTerm::RedrawRows(int first, int last) {
  // The whole picture is drawn again from the cells, so nothing stays pending.
  pending_scroll_ = 0;
  if (!pictures_made_ && initial_bg_ == Palette[EmulBGC] && RowsBlank(first, last)) {
    // Drawn, it would be all background, as the pictures are made.
    paint_box_->update();
    return;
  }
  FillImage(0, LiveHeight());
  first = std::max(first, 1);
  last = std::min(last, rows_);
  for (int r = first; r <= last; ++r) {
    const TTermRow& row = display_[r];
    ForEachPiece(row, cols_, [&](int start, const std::string& text) {
      DrawText(start * kCellW, (r - 1) * kCellH, row[start].Fg, row[start].Bg, text);
    });
  }
  CopyImageRows(ViewBitmap().Image(), 0, Picture().Image(), 0, PaintBoxHeight(), PaintBoxWidth());
  paint_box_->update();
}

bool TChatTerm::RowsBlank(int first, int last) const {
  for (int r = std::max(first, 1); r <= std::min(last, rows_); ++r)
    for (int x = 0; x < cols_; ++x)
      if (display_[r][x].Char != 0) return false;
  return true;
}

void TChatTerm::ScrollBarScroll(int pos) {
  if (pos == shown_pos_) return;
  RefreshDisplay();
  RedrawRows(1, rows_);
  shown_pos_ = pos;
}

void TChatTerm::PaintBoxPaint() {
  RefreshDisplay();
  RedrawRows(1, rows_);
}

void TChatTerm::ClearView() {
  pending_scroll_ = 0;
  if (!pictures_made_) {
    // Pictures still to be made start in this background.
    initial_bg_ = Palette[EmulBGC];
    paint_box_->update();
    return;
  }
  FillImage(0, Picture().Height());
  ViewBitmap().Canvas().Brush.Color = Palette[EmulBGC];
  ViewBitmap().Canvas().Brush.Style = platform::TBrushStyle::Solid;
  ViewBitmap().Canvas().FillRect({0, 0, ViewBitmap().Width(), ViewBitmap().Height()});
  paint_box_->update();
}

void TChatTerm::ClearScreen() {
  ClearView();
  for (int r = 1; r <= kMaxRows; ++r) screen_[r] = BlankRow();
  csr_x_ = 1;
  csr_y_ = 1;
}

void TChatTerm::RecolorScreen(uint8_t f, uint8_t b) {
  for (int r = 1; r <= rows_; ++r) {
    for (int x = 0; x < cols_; ++x) {
      TTermCell& c = screen_[r][x];
      if (c.Fg == EmulFGC) c.Fg = f;
      if (c.Bg == EmulBGC) c.Bg = b;
    }
  }
  EmulFGC = f;
  EmulBGC = b;
}

void TChatTerm::UpdateMetrics() {
  const int w = width(), h = height();
  cols_ = std::clamp((w - kScrollBarW) / kCellW, 0, kMaxCols);
  // At least one row: the cursor always needs a row to stand on.
  rows_ = std::clamp(h / kCellH, 1, kMaxRows);
  back_.Bar()->setPageStep(rows_);
  const int box_w = std::max(0, w - kScrollBarW);
  paint_box_->setGeometry(0, 0, box_w, h);
  back_.Bar()->setGeometry(box_w, 1, kScrollBarW, std::max(0, h - 2));
  // The picture holds the paint box (or the rows, whichever is taller) and room below.
  const int need_w = std::max(kImageW, box_w);
  const int need_h = std::max(kImageH, std::max(h, rows_ * kCellH) + kSpareRows * kCellH);
  if (!pictures_made_) {
    // Noted for when the pictures are made.
    picture_w_ = std::max(picture_w_, need_w);
    picture_h_ = std::max(picture_h_, need_h);
    view_w_ = std::max(1, box_w);
    view_h_ = std::max(1, h);
  } else {
    if (Picture().Width() < need_w || Picture().Height() < need_h)
      Picture().SetSize(std::max(Picture().Width(), need_w), std::max(Picture().Height(), need_h));
    if (ViewBitmap().Width() != std::max(1, box_w) || ViewBitmap().Height() != std::max(1, h))
      ViewBitmap().SetSize(std::max(1, box_w), std::max(1, h));
  }
  ClearView();
  for (int r = last_rows_ + 1; r <= rows_; ++r) screen_[r] = BlankRow();
  last_rows_ = rows_;
  if (csr_y_ > rows_) {
    const int k = csr_y_ - rows_;
    for (int r = 1; r <= k; ++r) PushHistory(screen_[r]);
    for (int r = 1; r + k <= kMaxRows; ++r) screen_[r] = screen_[r + k];
    for (int r = kMaxRows - k + 1; r <= kMaxRows; ++r) screen_[r] = BlankRow();
    csr_y_ = rows_;
  }
}

}  // namespace bax
