// The board view's pictures, full redraw and point redraw.
#include "gamewindow/gopaintbox.h"

#include <QPainter>
#include <cstdio>
#include <vector>

#include "gamewindow/gwtext.h"

namespace bax {

using platform::TBrushStyle;
using platform::TCanvas;

namespace {

QImage Rgb32(const QImage& img) {
  return img.isNull() || img.format() == QImage::Format_RGB32 ? img : img.convertToFormat(QImage::Format_RGB32);
}

bool IsStar(int v) { return v == 4 || v == 10 || v == 16; }

}  // namespace

TGoPaintBox::TGoPaintBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  SetszBoard(190);
  constructed_ = true;
}

TGoPaintBox::~TGoPaintBox() = default;

void TGoPaintBox::SetszBoard(int Value) {
  // Below 19 the cell would be 0 pixels wide, and every mouse event divides by it.
  if (Value < kBoardSize || Value == sz_board_) return;
  sz_board_ = Value;
  resize(Value + kMargin, Value + kMargin);
  cell_ = Value / kBoardSize;
  half_ = cell_ / 2;
  if (constructed_) FitFontsInStyle();
  RedrawLater();
}

void TGoPaintBox::RedrawLater() {
  ++pending_redraws_;
  update();
}

void TGoPaintBox::Settle() {
  LoadPictures();
  if (pending_redraws_ == 0) return;
  const int n = pending_redraws_;
  pending_redraws_ = 0;
  const int side = sz_board_ + kMargin;
  if (bitmap_.Width() != side || bitmap_.Height() != side) bitmap_.SetSize(side, side);
  // A mark without a font size of its own keeps the size in force; after a
  // redraw that is the labels' size, which a skipped redraw would have left.
  if (n > 1 && Canvas().Font.Size <= 0) DrawWhole();
  DrawWhole();
}

void TGoPaintBox::LoadPictures() {
  if (!picture_loader_) return;
  const std::function<void()> load = std::move(picture_loader_);
  picture_loader_ = nullptr;
  loading_pictures_ = true;
  try {
    load();
  } catch (...) {
    loading_pictures_ = false;
    throw;
  }
  loading_pictures_ = false;
}

void TGoPaintBox::LoadStones() {
  LoadPictures();
  if (!stone_loader_) return;
  const std::function<void()> load = std::move(stone_loader_);
  stone_loader_ = nullptr;
  load();
}

void TGoPaintBox::SetBoardImage(const QImage& Picture) {
  if (loading_pictures_ && board_image_given_) return;  // the later texture holds
  if (picture_loader_) board_image_given_ = true;
  board_image_ = Rgb32(Picture);
  RedrawLater();
}
void TGoPaintBox::SetStoneMask(const QImage& Picture) {
  LoadStones();
  stone_mask_ = Rgb32(Picture);
  RedrawLater();
}
void TGoPaintBox::SetBlackStone(const QImage& Picture) {
  LoadStones();
  black_stone_ = Rgb32(Picture);
  RedrawLater();
}
void TGoPaintBox::SetWhiteStone(const QImage& Picture) {
  LoadStones();
  white_stone_ = Rgb32(Picture);
  RedrawLater();
}

void TGoPaintBox::SetColor(platform::TColor c) {
  color_ = c;
  RedrawLater();
}

void TGoPaintBox::paintEvent(QPaintEvent*) {
  Settle();
  QPainter p(this);
  p.drawImage(0, 0, bitmap_.Image());
}

// The texture continued over the block, as the full redraw tiles it from the top left.
void TGoPaintBox::CopyTexture(int x, int y, int w, int h) {
  if (board_image_.isNull()) return;
  TCanvas src(&board_image_);
  const int tw = board_image_.width(), th = board_image_.height();
  for (int py = y; py < y + h;) {
    const int sy = py % th, hh = std::min(th - sy, y + h - py);
    for (int px = x; px < x + w;) {
      const int sx = px % tw, ww = std::min(tw - sx, x + w - px);
      platform::BitBlt(Canvas(), px, py, ww, hh, &src, sx, sy, platform::kSrcCopy);
      px += ww;
    }
    py += hh;
  }
}

void TGoPaintBox::RestoreTexture(int X, int Y) { CopyTexture((X - 1) * cell_, (Y - 1) * cell_, cell_, cell_); }

void TGoPaintBox::DrawStarPoint(int cx, int cy) {
  TCanvas& c = Canvas();
  c.Pen = platform::TPen{};
  const int n = cell_ < 20 ? 1 : 2;
  for (int i = -n; i <= n; ++i) {
    const int a = std::abs(i);
    c.MoveTo(cx - (n + 1 - a), cy + i);
    c.LineTo(cx + n + 2 - a, cy + i);
  }
}

// The pixels of the grid that the full redraw puts into this point's square.
void TGoPaintBox::DrawGridSegments(int X, int Y) {
  TCanvas& c = Canvas();
  c.Pen = platform::TPen{};
  const int left = (X - 1) * cell_, top = (Y - 1) * cell_;
  const int cx = left + half_, cy = top + half_, end = GridEnd();
  const int x0 = std::max(left, half_), x1 = std::min(left + cell_, end);
  if (x0 < x1) {
    c.MoveTo(x0, cy);
    c.LineTo(x1, cy);
  }
  // The full redraw draws the verticals upwards, leaving out the top crossing's
  // pixel (the first row's line holds it) and keeping the bottom end's.
  const int y0 = std::max(top, half_ + 1), y1 = std::min(top + cell_, end + 1);
  if (y0 < y1) {
    c.MoveTo(cx, y1 - 1);
    c.LineTo(cx, y0 - 1);
  }
  if (IsStar(X) && IsStar(Y)) DrawStarPoint(cx, cy);
}

void TGoPaintBox::DrawStone(TStone Stone, int X, int Y) {
  LoadStones();
  TCanvas& c = Canvas();
  const int px = (X - 1) * cell_, py = (Y - 1) * cell_;
  QImage& sheet = Stone == TStone::Black ? black_stone_ : white_stone_;
  if (cell_ >= 10 && cell_ < 40 && !stone_mask_.isNull() && !sheet.isNull()) {
    const int sx = 45 * (cell_ % 10), sy = 45 * (cell_ / 10 - 1);
    TCanvas mask(&stone_mask_), stone(&sheet);
    platform::BitBlt(c, px, py, cell_, cell_, &mask, sx, sy, platform::kSrcAnd);
    platform::BitBlt(c, px, py, cell_, cell_, &stone, sx, sy, platform::kSrcPaint);
    return;
  }
  // Cells without a sprite (and a view whose sheets are missing) get plain ellipses.
  const platform::TColor col = Stone == TStone::Black ? platform::kClBlack : platform::kClWhite;
  c.Pen = platform::TPen{};
  c.Pen.Color = col;
  c.Brush.Style = TBrushStyle::Solid;
  c.Brush.Color = col;
  c.Ellipse(px, py, px + cell_, py + cell_);
}

void TGoPaintBox::RedrawPoint(int X, int Y) {
  const TStone s = stones_[Y - 1][X - 1];
  if (s == TStone::Empty) {
    RestoreTexture(X, Y);
    DrawGridSegments(X, Y);
  } else {
    DrawStone(s, X, Y);
  }
  const int m = marks_[Y - 1][X - 1];
  if (m > 0) DrawMarkAt(X, Y, m);
}

void TGoPaintBox::PutStone(TStone Stone, int X, int Y, int Mark) {
  if (!OnBoard(X, Y)) return;
  Settle();
  stones_[Y - 1][X - 1] = Stone;
  marks_[Y - 1][X - 1] = Mark;
  RedrawPoint(X, Y);
  Show();
}

namespace {

platform::TFont LabelFont(int cell) {
  platform::TFont f;
  f.Name = cell < 20 ? "MS Serif" : "Times New Roman";
  f.Size = cell < 15 ? 6 : cell < 25 ? 7 : cell < 30 ? 8 : 9;
  f.Bold = false;
  return f;
}

// The 38 coordinate labels of a board of this cell and side: each text and the
// box it is drawn in (rows "%2d" down the right margin, columns "A" to "S" along
// the bottom one).
std::vector<std::pair<std::string, QRect>> LabelsOf(platform::TCanvas& c, int cell, int side) {
  std::vector<std::pair<std::string, QRect>> out;
  for (int i = 0; i < kBoardSize; ++i) {
    char row[8];
    std::snprintf(row, sizeof row, "%2d", i + 1);
    const int th = c.TextHeight(row);
    out.emplace_back(row, QRect(side + TGoPaintBox::kMargin - th, i * cell + (cell - th) / 2 + 1, c.TextWidth(row), th));
    const std::string col(1, static_cast<char>(65 + i));
    const int ch = c.TextHeight(col), cw = c.TextWidth(col);
    out.emplace_back(col, QRect(i * cell + (cell - cw) / 2 + 1, side + TGoPaintBox::kMargin - ch, cw, ch));
  }
  return out;
}

}  // namespace

void TGoPaintBox::DrawLabels() {
  TCanvas& c = Canvas();
  c.Font = LabelFont(cell_);
  c.Font.Color = ln_color_;
  c.Brush.Style = TBrushStyle::Clear;
  for (const auto& [text, box] : LabelsOf(c, cell_, sz_board_)) c.TextOut(box.x(), box.y(), text);
  c.Brush.Style = TBrushStyle::Solid;
}

std::vector<QRect> TGoPaintBox::LabelRects(int Cell) {
  platform::TBitmap scratch(1, 1);
  TCanvas& c = scratch.Canvas();
  c.Font = LabelFont(Cell);
  std::vector<QRect> out;
  for (const auto& label : LabelsOf(c, Cell, Cell * kBoardSize)) out.push_back(label.second);
  return out;
}

int TGoPaintBox::MinLabelCell() {
  // The fonts are the same for every run: measured once.
  static const int cell = [] {
    for (int cell = 10; cell < 40; ++cell) {
      // No two label boxes meet, and all lie in the control.
      bool apart = true;
      const std::vector<QRect> r = LabelRects(cell);
      const int side = cell * kBoardSize + kMargin;
      for (size_t i = 0; i < r.size() && apart; ++i) {
        if (!QRect(0, 0, side, side).contains(r[i])) apart = false;
        for (size_t j = i + 1; j < r.size() && apart; ++j)
          if (r[i].intersects(r[j])) apart = false;
      }
      if (apart) return cell;
    }
    return 40;
  }();
  return cell;
}

void TGoPaintBox::DrawBoard() {
  Settle();
  DrawWhole();
  Show();
}

void TGoPaintBox::DrawWhole() {
  TCanvas& c = Canvas();
  c.Brush.Style = TBrushStyle::Solid;
  c.Brush.Color = color_;
  c.FillRect({0, 0, bitmap_.Width(), bitmap_.Height()});
  CopyTexture(0, 0, sz_board_, sz_board_);
  c.Pen = platform::TPen{};
  const int end = GridEnd();
  for (int i = 0; i < kBoardSize; ++i) {
    const int at = i * cell_ + half_;
    c.MoveTo(half_, at);
    c.LineTo(end, at);
    c.MoveTo(at, end);
    c.LineTo(at, half_);
  }
  for (int y : {4, 10, 16})
    for (int x : {4, 10, 16}) DrawStarPoint((x - 1) * cell_ + half_, (y - 1) * cell_ + half_);
  for (int y = 1; y <= kBoardSize; ++y)
    for (int x = 1; x <= kBoardSize; ++x) {
      const TStone s = stones_[y - 1][x - 1];
      const int m = marks_[y - 1][x - 1];
      if (s != TStone::Empty) {
        DrawStone(s, x, y);
        if (m > 0) DrawMarkAt(x, y, m);
      } else if (m > 0) {
        DrawMarkAt(x, y, m);
      }
    }
  DrawLabels();
  if (count_shown_) {
    int a, b, w, v;
    DrawCount(a, b, w, v);
  }
  if (hover_mode_ && hover_x_ > 0) DrawHover(hover_x_, hover_y_);
}

void TGoPaintBox::FitFontsInStyle() {
  fit_style_ = Canvas().Font;  // the style in force stays
  // A waiting redraw would have drawn the labels, which leave it plain.
  if (pending_redraws_ > 0) fit_style_.Bold = false;
  fonts_pending_ = true;
}

void TGoPaintBox::FitFontsNow() {
  if (!fonts_pending_) return;
  fonts_pending_ = false;
  const int room = cell_ - cell_ / 3;
  platform::TBitmap scratch(1, 1);
  TCanvas& m = scratch.Canvas();
  m.Font = fit_style_;
  auto fit = [&](const char* face, auto measure) {
    m.Font.Name = face;
    for (int size = 17; size >= 1; --size) {
      m.Font.Size = size;
      if (measure() <= room) return size;
    }
    return 0;
  };
  font_sizes_[0] = fit("Impact", [&] { return m.TextWidth("000"); });
  font_sizes_[1] = fit("Times New Roman", [&] { return m.TextWidth("00"); });
  font_sizes_[2] = fit("Times New Roman", [&] { return m.TextWidth(GwText("가")); });
  font_sizes_[3] = fit("Times New Roman", [&] { return m.TextHeight("H"); });
}

}  // namespace bax
