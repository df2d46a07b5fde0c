// The board view's marks (numbers, last-move sign, letters, count squares), the
// count display, the hover square and the mouse.
#include <QMouseEvent>
#include <cstdlib>

#include "engine/codes.h"
#include "gamewindow/gopaintbox.h"
#include "gamewindow/gwtext.h"

namespace bax {

using platform::TBrushStyle;
using platform::TCanvas;

namespace {
constexpr platform::TColor kNavy = 0x800000;
constexpr platform::TColor kYellow = 0x00FFFF;
}  // namespace

// Draws a small upward triangle of horizontal runs around the point's centre. With n = (cell − 1)
// / 3, row k runs from cx − k to cx + k + 1, and the first row starts n/2 above the centre. With
// cell 20, n is 6 and five rows of growing width fill cy − 3 to cy + 1. At cell 6 or less, no row
// is drawn.
void TGoPaintBox::DrawLastMoveSign(int X, int Y) {
  TCanvas& c = Canvas();
  int cx = (X - 1) * cell_ + half_, cy = (Y - 1) * cell_ + half_;
  if (cell_ % 2 == 0) --cx, --cy;
  c.Pen = platform::TPen{};
  // Navy shows on a white stone; yellow shows on a black stone or on empty wood.
  c.Pen.Color = stones_[Y - 1][X - 1] == TStone::White ? kNavy : kYellow;
  const int n = (cell_ - 1) / 3;
  for (int k = 0; k <= n - 2; ++k) {
    const int y = cy - n / 2 + k;
    c.MoveTo(cx - k, y);
    c.LineTo(cx + k + 1, y);
  }
}

// Size picks the half-width r: 1 gives half/5, 2 gives half/4, and any other size gives half/3 −
// 1, so half 15 gives 3, 3 and 4. Sizes above 2 get a light grey frame and a second, darker frame
// outside it.
void TGoPaintBox::DrawCountSquare(int X, int Y, int Size, bool Black) {
  TCanvas& c = Canvas();
  const int cx = (X - 1) * cell_ + half_, cy = (Y - 1) * cell_ + half_;
  const int r = Size == 1 ? half_ / 5 : Size == 2 ? half_ / 4 : half_ / 3 - 1;
  c.Brush.Style = TBrushStyle::Solid;
  c.Brush.Color = Black ? platform::kClBlack : platform::kClWhite;
  c.FillRect({cx - r, cy - r, cx + r, cy + r});
  c.Pen = platform::TPen{};
  c.Pen.Color = Size > 2 ? 0xC0C0C0 : 0x808080;
  c.Rectangle(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1);
  if (Size > 2) {
    c.Pen.Color = 0x808080;
    c.Rectangle(cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2);
  }
}

// The mark code picks what is drawn. 1–99 are numbers in the two-digit size, 100–500 are numbers
// in the three-digit size, the last-move code draws the sign, 600–625 draw one character each, and
// the two area codes draw size-3 count squares.
void TGoPaintBox::DrawMarkAt(int X, int Y, int Mark) {
  FitFontsNow();
  TCanvas& c = Canvas();
  // The canvas font carries over from one drawing to the next; marks without a
  // size of their own keep it.
  if (cell_ < 20) {
    c.Font.Name = "MS Serif";
    c.Font.Bold = false;
  } else {
    c.Font.Name = "Times New Roman";
    c.Font.Bold = true;
  }
  std::string text;
  if (Mark >= 1 && Mark <= 99) {
    c.Font.Size = font_sizes_[1];
    text = std::to_string(Mark);
  } else if (Mark >= 100 && Mark <= 500) {
    c.Font.Name = "MS Sans Serif";
    c.Font.Size = font_sizes_[0];
    text = std::to_string(Mark);
  } else if (Mark == LastMoveMark) {
    DrawLastMoveSign(X, Y);
  } else if (Mark >= 600 && Mark <= 625) {
    c.Font.Size = font_sizes_[3];
    // Mark − 535 is taken as a char, so 600 gives 65 ('A' in ASCII) and 625 gives 'Z'.
    text = std::string(1, static_cast<char>(Mark - 535));
  } else if (Mark >= 630 && Mark <= 643) {
    c.Font.Name = GwText("굴림체");
    c.Font.Size = font_sizes_[2];
  } else if (Mark == BlackAreaMark || Mark == WhiteAreaMark) {
    DrawCountSquare(X, Y, 3, Mark == BlackAreaMark);
  }
  // Marks from 650 up end here, and so does any draw while the font size is zero or less.
  if (Mark >= 650 || c.Font.Size <= 0) return;
  const TStone s = stones_[Y - 1][X - 1];
  // On an empty point the wood is restored first and the text goes on in navy; on a stone the text
  // takes the colour opposite to the stone.
  if (s == TStone::Empty) {
    RestoreTexture(X, Y);  // the grid lines vanish under the mark
    c.Font.Color = kNavy;
  } else {
    c.Font.Color = s == TStone::Black ? platform::kClWhite : platform::kClBlack;
  }
  if (text.empty()) return;
  c.Brush.Style = TBrushStyle::Clear;
  // Centres the text in the cell: with cell 20 and a text 12 pixels wide, the left edge sits 4
  // pixels into the cell.
  c.TextOut((X - 1) * cell_ + (cell_ - c.TextWidth(text)) / 2, (Y - 1) * cell_ + (cell_ - c.TextHeight(text)) / 2,
            text);
  c.Brush.Style = TBrushStyle::Solid;
}

void TGoPaintBox::DrawMark(int X, int Y, int Mark, bool Toggle) {
  // A waiting full redraw is done first, so this point is drawn onto the current picture.
  Settle();
  // Marks come from other clients' commentaries and from record files.
  if (!OnBoard(X, Y) || Mark <= 0) return;
  int& m = marks_[Y - 1][X - 1];
  // With Toggle, an existing mark of any kind is removed rather than replaced, and a point without
  // a mark takes the new one.
  if (Toggle && m != 0) {
    m = 0;
    RedrawPoint(X, Y);
  } else {
    m = Mark;
    DrawNewMark(X, Y);
  }
  Show();
}

// A stone is drawn again under its new mark, so that nothing of the old one
// (the last-move sign under a number) shows through the number.
void TGoPaintBox::DrawNewMark(int X, int Y) {
  if (stones_[Y - 1][X - 1] != TStone::Empty)
    RedrawPoint(X, Y);
  else
    DrawMarkAt(X, Y, marks_[Y - 1][X - 1]);
}

void TGoPaintBox::SetStones(const TPointGrid& Stones) {
  stones_ = Stones;
  for (auto& row : marks_) row.fill(0);
  // A full redraw without marks owes nothing to the drawing before it: it
  // waits with the others until the picture is looked at.
  RedrawLater();
}

void TGoPaintBox::SetMarks(const TMarkGrid& Marks) {
  Settle();
  marks_ = Marks;
  // Only positive entries are drawn, and each goes through DrawNewMark so that a stone is
  // repainted beneath its mark.
  for (int y = 1; y <= kBoardSize; ++y)
    for (int x = 1; x <= kBoardSize; ++x)
      if (marks_[y - 1][x - 1] > 0) DrawNewMark(x, y);
  Show();
}

void TGoPaintBox::ClearMarks() {
  Settle();
  for (auto& row : marks_) row.fill(0);
  for (int y = 1; y <= kBoardSize; ++y)
    for (int x = 1; x <= kBoardSize; ++x)
      if (stones_[y - 1][x - 1] != TStone::Empty) RedrawPoint(x, y);
  Show();
}

void TGoPaintBox::ClearLetterMarks() {
  Settle();
  // Every code from 600 up counts as a letter mark here; it is cleared and its point is redrawn.
  for (int y = 1; y <= kBoardSize; ++y)
    for (int x = 1; x <= kBoardSize; ++x)
      if (marks_[y - 1][x - 1] >= 600) {
        marks_[y - 1][x - 1] = 0;
        RedrawPoint(x, y);
      }
  Show();
}

void TGoPaintBox::TakeLetterMarks(std::string& Text) {
  Settle();
  Text.clear();
  int n = 0;
  for (int y = 1; y <= kBoardSize; ++y)
    for (int x = 1; x <= kBoardSize; ++x) {
      int& m = marks_[y - 1][x - 1];
      if (m < 600) continue;
      // Points are visited row by row from the top. Each entry is the column and row by
      // IntToLetter, then the mark by IntToCode2, and the entry count is put in front once all
      // points are done.
      Text += IntToLetter(x) + IntToLetter(y) + IntToCode2(m);
      m = 0;
      RedrawPoint(x, y);
      ++n;
    }
  Text.insert(0, IntToCode2(n));
  Show();
}

// Positive map values belong to Black and negative ones to White, and the absolute value is the
// square's size. Size 2 scores a half point, 3 a sure point, 4 one of each, and 5 two sure points.
// Size 1 and sizes above 5 are drawn but score nothing.
void TGoPaintBox::DrawCount(int& BlackSure, int& BlackHalf, int& WhiteSure, int& WhiteHalf) {
  BlackSure = BlackHalf = WhiteSure = WhiteHalf = 0;
  for (int y = 1; y <= kBoardSize; ++y)
    for (int x = 1; x <= kBoardSize; ++x) {
      int v = count_map_[y - 1][x - 1];
      const TStone s = stones_[y - 1][x - 1];
      // A stone lying in the other side's area of strength 3 or more becomes size 5 there: a white
      // stone under value 4, for example, counts two sure points for Black.
      if (s == TStone::Black && v <= -3) v = -5;
      if (s == TStone::White && v >= 3) v = 5;
      if (v == 0) continue;
      const int size = std::abs(v);
      DrawCountSquare(x, y, size, v > 0);
      int& sure = v > 0 ? BlackSure : WhiteSure;
      int& half = v > 0 ? BlackHalf : WhiteHalf;
      if (size == 2) ++half;
      if (size == 3) ++sure;
      if (size == 4) ++sure, ++half;
      if (size == 5) sure += 2;
    }
}

void TGoPaintBox::ShowCount(int& BlackSure, int& BlackHalf, int& WhiteSure, int& WhiteHalf, const TMarkGrid& Map) {
  Settle();
  count_map_ = Map;
  count_shown_ = true;
  // The squares go over the current picture, and the totals come back through the four references.
  DrawCount(BlackSure, BlackHalf, WhiteSure, WhiteHalf);
  Show();
}

void TGoPaintBox::HideCount() {
  Settle();
  count_shown_ = false;
  // A full redraw with count_shown_ off is what takes the squares away.
  DrawBoard();
}

void TGoPaintBox::DrawHover(int X, int Y) {
  // The old square is wiped by redrawing its point unless the mouse is still over that same point;
  // a hover_x_ of −1 means no square is shown.
  if (hover_x_ > 0 && (hover_x_ != X || hover_y_ != Y)) RedrawPoint(hover_x_, hover_y_);
  hover_x_ = X;
  hover_y_ = Y;
  TCanvas& c = Canvas();
  c.Brush.Style = TBrushStyle::Solid;
  c.Brush.Color = platform::kClWhite;
  c.Pen = platform::TPen{};
  c.Pen.Color = kNavy;
  c.Pen.Width = 2;
  const int cx = (X - 1) * cell_ + cell_ / 2, cy = (Y - 1) * cell_ + cell_ / 2;
  // The half-size h grows with the cell: 1 up to cell 10, 2 for 11–15, 3 for 16–20, 4 for 21–25
  // and 5 from 26.
  const int h = cell_ >= 26 ? 5 : cell_ > 20 ? 4 : cell_ >= 16 ? 3 : cell_ <= 10 ? 1 : 2;
  c.Rectangle(cx - h, cy - h, cx + h + 1, cy + h + 1);
  c.Pen.Width = 1;
  Show();
}

void TGoPaintBox::SetHoverMode(bool On) {
  // A shown square is wiped and the hover position is reset whichever way the mode goes, so
  // switching modes leaves no old square behind.
  if (hover_x_ > 0) {
    Settle();
    RedrawPoint(hover_x_, hover_y_);
    Show();
  }
  hover_x_ = hover_y_ = -1;
  hover_mode_ = On;
  setCursor(On ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TGoPaintBox::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
  // Only the cell is kept here; the click is judged on release.
  down_x_ = x / cell_ + 1;
  down_y_ = y / cell_ + 1;
}

void TGoPaintBox::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int x, int y) {
  const int X = x / cell_ + 1, Y = y / cell_ + 1;
  // A click is reported through OnMouseDown on release, and only when the press and the release
  // fall in the same cell. With cell 20, a press at x 45 and a release at x 58 are both column 3.
  if (X == down_x_ && Y == down_y_ && OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TGoPaintBox::MouseMove(Qt::KeyboardModifiers Shift, int x, int y) {
  Settle();
  // Integer division truncates toward zero, so a pixel just left of or above the control still
  // gives column or row 0. The hover test checks x and y for that reason, while OnMouseMove gets
  // every cell, the label margin included.
  const int col = x / cell_, row = y / cell_;
  if (OnMouseMove) OnMouseMove(this, Shift, col + 1, row + 1);
  if (hover_mode_ && x >= 0 && y >= 0 && col <= 18 && row <= 18) DrawHover(col + 1, row + 1);
}

void TGoPaintBox::mousePressEvent(QMouseEvent* e) {
  // The floating event position is rounded to whole control pixels.
  MouseDown(e->button(), e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
}
void TGoPaintBox::mouseReleaseEvent(QMouseEvent* e) {
  MouseUp(e->button(), e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
}
void TGoPaintBox::mouseMoveEvent(QMouseEvent* e) {
  MouseMove(e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
}

void ShowLastMoveSign(TGoPaintBox& View, const TGoBoard& Board) {
  int x = 0, y = 0;
  Board.LastMove(x, y);
  // Only a last move on the board whose stone is still shown gets the sign, and Toggle false makes
  // it replace any mark already there.
  if (TGoBoard::InBoard(x, y) && View.StoneAt(x, y) != TStone::Empty) View.DrawMark(x, y, LastMoveMark, false);
}

}  // namespace bax
