// The board view: a 19x19 board drawn from its own copy of stones and marks
// (never from a board model) over a tiled wood texture, with stone sprites, move
// numbers, the last-move sign, letters, count squares, coordinate labels, a hover
// square and click reports. A change on one point redraws only that point.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "engine/goboard.h"
#include "platform/canvas.h"

namespace bax {

class TGoPaintBox : public QWidget {
 public:
  // X is the column and Y the row, both from 1 (the label margin gives 20 or more).
  using TMouseEvent = std::function<void(TGoPaintBox* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                         int X, int Y)>;
  using TMouseMoveEvent = std::function<void(TGoPaintBox* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;

  static constexpr int kMargin = 18;  // label margin on the right and at the bottom

  explicit TGoPaintBox(QWidget* parent = nullptr);
  ~TGoPaintBox() override;

  int szBoard() const { return sz_board_; }
  void SetszBoard(int Value);
  int Cell() const { return cell_; }
  int Half() const { return half_; }

  const QImage& BoardImage() const { return Loaded().board_image_; }
  void SetBoardImage(const QImage& Picture);
  const QImage& StoneMask() const { return Loaded().stone_mask_; }
  void SetStoneMask(const QImage& Picture);
  const QImage& BlackStone() const { return Loaded().black_stone_; }
  void SetBlackStone(const QImage& Picture);
  const QImage& WhiteStone() const { return Loaded().white_stone_; }
  void SetWhiteStone(const QImage& Picture);
  // Reads the pictures (through the setters) when they are first needed: drawn
  // or read. A board texture set before then stays.
  void SetPictureLoader(std::function<void()> Load) { picture_loader_ = std::move(Load); }
  // A texture was set while the picture loader still waited: the loader need
  // not read the default one.
  bool BoardImageGiven() const { return board_image_given_; }
  // Reads the stone sheets (through their setters) when a stone is first drawn
  // or a sheet is read or set, after the picture loader; that loader may drop
  // it (no sheets when the texture is missing).
  void SetStoneLoader(std::function<void()> Load) { stone_loader_ = std::move(Load); }
  platform::TColor LNColor() const { return ln_color_; }
  void SetLNColor(platform::TColor c) {
    Settle();
    ln_color_ = c;
  }
  // The colour behind the label margin (the board panel's colour).
  platform::TColor Color() const { return color_; }
  void SetColor(platform::TColor c);

  void PutStone(TStone Stone, int X, int Y, int Mark);
  void DrawMark(int X, int Y, int Mark, bool Toggle);
  void SetStones(const TPointGrid& Stones);
  void GetStones(TPointGrid& Stones) const { Stones = stones_; }
  void SetMarks(const TMarkGrid& Marks);
  void ClearMarks();
  void ClearLetterMarks();
  void TakeLetterMarks(std::string& Text);
  void ShowCount(int& BlackSure, int& BlackHalf, int& WhiteSure, int& WhiteHalf, const TMarkGrid& Map);
  void HideCount();
  bool CountShown() const { return count_shown_; }
  void SetHoverMode(bool On);
  bool HoverMode() const { return hover_mode_; }
  // The full redraw (also what a paint of the whole control shows).
  void DrawBoard();

  // Mouse input in control pixels (the Qt events come here).
  void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int x, int y);
  void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int x, int y);
  void MouseMove(Qt::KeyboardModifiers Shift, int x, int y);

  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;  // never fired

  // Read-outs for the owner and for tests.
  TStone StoneAt(int X, int Y) const { return stones_[Y - 1][X - 1]; }
  int MarkAt(int X, int Y) const { return marks_[Y - 1][X - 1]; }
  const QImage& Image() const {
    const_cast<TGoPaintBox*>(this)->Settle();
    return bitmap_.Image();
  }
  int HoverX() const { return hover_x_; }
  int HoverY() const { return hover_y_; }
  // The boxes the coordinate labels are drawn in, at a cell size (the board
  // square at the top left), and the smallest cell whose labels stay apart.
  static std::vector<QRect> LabelRects(int Cell);
  static int MinLabelCell();
  // The four mark font sizes: three-digit, two-digit, Hangul, letter.
  int FontSize(int Which) const {
    const_cast<TGoPaintBox*>(this)->FitFontsNow();
    return font_sizes_[Which];
  }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  platform::TCanvas& Canvas() { return bitmap_.Canvas(); }
  // Full redraws asked for by a size, picture or colour change wait until the
  // picture is looked at or drawn on; a view never shown never draws or holds it.
  void RedrawLater();
  void LoadPictures();
  void LoadStones();
  const TGoPaintBox& Loaded() const {
    const_cast<TGoPaintBox*>(this)->LoadStones();
    return *this;
  }
  void Settle();
  void DrawWhole();
  // The mark sizes for a new cell are worked out in the style in force when it
  // came, but only once a mark is drawn or a size is read.
  void FitFontsInStyle();
  void FitFontsNow();
  void RedrawPoint(int X, int Y);
  void RestoreTexture(int X, int Y);
  void CopyTexture(int x, int y, int w, int h);
  void DrawGridSegments(int X, int Y);
  void DrawStarPoint(int cx, int cy);
  void DrawStone(TStone Stone, int X, int Y);
  void DrawMarkAt(int X, int Y, int Mark);
  void DrawNewMark(int X, int Y);
  void DrawLastMoveSign(int X, int Y);
  void DrawCountSquare(int X, int Y, int Size, bool Black);
  void DrawHover(int X, int Y);
  void DrawLabels();
  void DrawCount(int& BlackSure, int& BlackHalf, int& WhiteSure, int& WhiteHalf);
  int GridEnd() const { return 19 * cell_ - half_ + (cell_ % 2 == 0 ? 1 : 0); }
  static bool OnBoard(int X, int Y) { return X >= 1 && X <= kBoardSize && Y >= 1 && Y <= kBoardSize; }
  void Show() { update(); }

  TPointGrid stones_{};
  TMarkGrid marks_{};
  TMarkGrid count_map_{};
  bool count_shown_ = false;
  int sz_board_ = 0;
  int cell_ = 10;
  int half_ = 5;
  QImage board_image_, stone_mask_, black_stone_, white_stone_;  // 32-bit copies
  bool constructed_ = false;
  platform::TColor ln_color_ = 0xDFDFDF;
  platform::TColor color_ = 0x400000;
  int font_sizes_[4] = {0, 0, 0, 0};
  bool fonts_pending_ = false;
  platform::TFont fit_style_;
  bool hover_mode_ = false;
  int hover_x_ = -1, hover_y_ = -1;
  int down_x_ = 0, down_y_ = 0;
  platform::TBitmap bitmap_;
  int pending_redraws_ = 0;
  std::function<void()> picture_loader_;
  std::function<void()> stone_loader_;
  bool loading_pictures_ = false;
  bool board_image_given_ = false;
};

// After the move numbers are cleared: the board's latest move gets its sign back.
void ShowLastMoveSign(TGoPaintBox& View, const TGoBoard& Board);

}  // namespace bax
