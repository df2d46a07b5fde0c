// An owner-drawn list box with fixed rows, as the room and user lists use it: it
// holds only a count of placeholder items, a selected row and a top row; the
// owner draws every row into the list's image through OnDrawItem, or draws a
// single row itself on the list's canvas when the row changes.
#pragma once

#include <QWidget>
#include <functional>

#include "platform/canvas.h"
#include "platform/wheelrows.h"

class QScrollBar;

namespace bax {

class TOwnerListBox : public QWidget {
  Q_OBJECT

 public:
  explicit TOwnerListBox(QWidget* parent = nullptr, int itemHeight = 16);

  platform::TColor Color = platform::RGBColor(0, 0, 0x40);
  // The colours of the selected row.
  platform::TColor HighlightColor = platform::RGBColor(0, 0, 0x80);

  // Placeholder items.
  int Count() const { return count_; }
  void AddItem();
  void DeleteItem(int index);  // the selection and the top row follow
  void Clear();

  int ItemIndex() const { return item_index_; }
  void SetItemIndex(int index);  // -1 for none; out of range is none too
  int TopIndex() const { return top_index_; }
  void SetTopIndex(int index);
  // Scrolls no further than needed for the row to show whole (keys move the
  // selection out of sight otherwise).
  void ScrollToItem(int index);
  // Rows that fit wholly or partly in the visible area.
  int VisibleRows() const;
  // Rows that fit wholly; the top row goes no further than where the last row
  // fills the bottom, and the scroll bar shows only when the rows overflow.
  int WholeRows() const;
  int MaxTopIndex() const;
  bool ScrollBarShown() const { return bar_shown_; }
  // The item under a point of the list, -1 when none.
  int ItemAtPos(int x, int y) const;
  // The row's rectangle in the list's coordinates (it may lie outside the view).
  platform::TRect ItemRect(int index) const;

  // The list's canvas (its image); a row drawn there shows after Flush.
  platform::TCanvas& Canvas();
  const QImage& View() const;
  // Whether the image is in memory (between a drawing and the next paint).
  bool HoldsImage() const { return !image_stale_; }
  void Flush();
  // Draws every visible row again through OnDrawItem.
  void Repaint();

  // Draws one row: the brush is prepared (the selection colour for the selected
  // row, else the list's colour) and the rectangle lies inside the image.
  std::function<void(platform::TCanvas& canvas, const platform::TRect& rect, int index)> OnDrawItem;
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;
  // The character of a key (13 for Enter); set it to 0 to consume it.
  std::function<void(int& key)> OnKeyPress;
  std::function<void(Qt::MouseButton button, int x, int y)> OnMouseDown;
  std::function<void(Qt::MouseButton button, int x, int y)> OnMouseUp;
  // The scroll bar came or went: the rows' width changed.
  std::function<void()> OnClientWidthChange;

  // The width the rows take: the list's, less the scroll bar while it shows.
  int ClientWidth() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  void UpdateScrollBar();
  void DrawItem(int index) const;
  void DrawRows() const;
  // A resize only marks the image: it is made at the new size, and its rows
  // drawn, when it is next drawn on or shown (a window laid out twice before
  // it first shows makes it once). Once shown it is dropped, and made so again.
  void EnsureImage() const;

  int item_height_;
  int count_ = 0;
  int item_index_ = -1;
  int top_index_ = 0;
  platform::WheelRows wheel_;
  mutable QImage image_;
  mutable platform::TCanvas canvas_;
  mutable bool image_stale_ = false;
  QScrollBar* sbar_;
  bool sbar_by_program_ = false;
  bool bar_shown_ = false;
};

}  // namespace bax
