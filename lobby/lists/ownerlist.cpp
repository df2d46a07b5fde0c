/*
 * Keeps a list of fixed-height placeholder rows as three numbers (count, selection, top row) and
 * draws them into an off-screen image that paintEvent copies to the window and then drops. Every
 * drawing path goes through EnsureImage. When the image has been marked stale by a paint, a resize
 * or the scroll bar coming or going, EnsureImage makes it again at ClientWidth by the widget's
 * height and redraws the visible rows. Row content comes from the owner's OnDrawItem. Selection,
 * scrolling, mouse and key input only change the three numbers, redraw the rows they touch and
 * call Flush to schedule a paint. The scroll bar mirrors top_index_, and sbar_by_program_ stops
 * its own updates from feeding back into SetTopIndex.
 */
#include "lobby/lists/ownerlist.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace bax {

namespace {
// The width taken from ClientWidth while the bar shows, and the width the bar is given in
// resizeEvent.
constexpr int kScrollBarW = 16;
}

TOwnerListBox::TOwnerListBox(QWidget* parent, int itemHeight)
    : QWidget(parent), item_height_(std::max(1, itemHeight)), image_(platform::MakeImage(1, 1)), canvas_(&image_) {
  sbar_ = new QScrollBar(Qt::Vertical, this);
  sbar_->setRange(0, 0);
  sbar_->hide();  // until the rows overflow
  // Only the user's use of the bar moves the list; values set by UpdateScrollBar arrive with
  // sbar_by_program_ set and are ignored, so they do not loop back into it.
  connect(sbar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (!sbar_by_program_) SetTopIndex(v);
  });
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(20, item_height_);
}

int TOwnerListBox::ClientWidth() const { return std::max(1, width() - (bar_shown_ ? kScrollBarW : 0)); }

// Counts a partly shown bottom row: a height of 100 with rows of 16 gives (100 + 15) / 16 = 7,
// while WholeRows gives 6.
int TOwnerListBox::VisibleRows() const { return std::max(1, (height() + item_height_ - 1) / item_height_); }

int TOwnerListBox::WholeRows() const { return std::max(1, height() / item_height_); }

// With 10 items and 6 whole rows the top may reach 4, leaving rows 4 to 9 in view; with no more
// items than whole rows it stays 0.
int TOwnerListBox::MaxTopIndex() const { return std::max(0, count_ - WholeRows()); }

void TOwnerListBox::AddItem() {
  ++count_;
  UpdateScrollBar();
}

void TOwnerListBox::DeleteItem(int index) {
  if (index < 0 || index >= count_) return;
  --count_;
  // Example: with row 5 selected, deleting row 2 moves the selection to 4, and deleting row 5
  // clears it.
  if (item_index_ == index)
    item_index_ = -1;
  else if (item_index_ > index)
    --item_index_;
  // Fewer items can leave the old top past the new limit.
  top_index_ = std::min(top_index_, MaxTopIndex());
  UpdateScrollBar();
}

void TOwnerListBox::Clear() {
  count_ = 0;
  item_index_ = -1;
  top_index_ = 0;
  UpdateScrollBar();
  Repaint();
}

void TOwnerListBox::SetItemIndex(int index) {
  if (index < 0 || index >= count_) index = -1;
  if (index == item_index_) return;
  int old = item_index_;
  item_index_ = index;
  // The old row is redrawn unselected and the new one selected; DrawItem ignores -1, so a change
  // from or to no selection draws one row.
  DrawItem(old);
  DrawItem(index);
  Flush();
}

void TOwnerListBox::SetTopIndex(int index) {
  // No further than where the last row fills the bottom.
  index = std::clamp(index, 0, MaxTopIndex());
  if (index == top_index_) return;
  top_index_ = index;
  UpdateScrollBar();
  Repaint();
}

void TOwnerListBox::ScrollToItem(int index) {
  if (index < 0) return;
  // With the top at 0 and 6 whole rows, item 9 sets the top to 9 - 6 + 1 = 4, making it the last
  // whole row; an item already in view changes nothing.
  if (index < top_index_)
    SetTopIndex(index);
  else if (index >= top_index_ + WholeRows())
    SetTopIndex(index - std::max(1, WholeRows()) + 1);
}

int TOwnerListBox::ItemAtPos(int x, int y) const {
  // Points over the scroll bar or below the last item give -1.
  if (x < 0 || y < 0 || x >= ClientWidth() || y >= height()) return -1;
  int i = top_index_ + y / item_height_;
  return i < count_ ? i : -1;
}

platform::TRect TOwnerListBox::ItemRect(int index) const {
  int top = (index - top_index_) * item_height_;
  return {0, top, ClientWidth(), top + item_height_};
}

platform::TCanvas& TOwnerListBox::Canvas() {
  EnsureImage();
  return canvas_;
}

const QImage& TOwnerListBox::View() const {
  EnsureImage();
  return image_;
}

void TOwnerListBox::EnsureImage() const {
  if (!image_stale_) return;
  // Cleared before DrawRows, which comes back here through DrawItem, so the image is made once and
  // the calls do not recurse.
  image_stale_ = false;
  image_ = QImage(ClientWidth(), std::max(1, height()), QImage::Format_RGB32);
  canvas_.SetImage(&image_);
  DrawRows();
}

void TOwnerListBox::DrawItem(int index) const {
  if (index < 0 || index >= count_) return;
  EnsureImage();
  platform::TRect r = ItemRect(index);
  // Rows above or below the image are skipped, because ItemRect may lie outside it for rows off
  // screen.
  if (r.Bottom <= 0 || r.Top >= image_.height()) return;
  canvas_.Brush.Style = platform::TBrushStyle::Solid;
  canvas_.Brush.Color = index == item_index_ ? HighlightColor : Color;
  canvas_.FillRect(r);
  if (OnDrawItem) {
    canvas_.Brush.Color = index == item_index_ ? HighlightColor : Color;
    OnDrawItem(canvas_, r, index);
  }
}

void TOwnerListBox::Repaint() {
  // An image still to be made gets every row drawn then (a list the user does
  // not see yet, as the lobby behind an opened record, draws nothing now).
  if (!image_stale_) DrawRows();
  Flush();
}

void TOwnerListBox::DrawRows() const {
  canvas_.Brush.Style = platform::TBrushStyle::Solid;
  canvas_.Brush.Color = Color;
  canvas_.FillRect({0, 0, image_.width(), image_.height()});
  int last = std::min(count_, top_index_ + VisibleRows());
  // Only rows from the top that reach into the visible height are drawn; the rest of the image
  // keeps the background fill.
  for (int i = top_index_; i < last; ++i) DrawItem(i);
}

void TOwnerListBox::Flush() { update(); }

void TOwnerListBox::UpdateScrollBar() {
  // The flag covers all three setters, so the valueChanged handler leaves top_index_ alone.
  sbar_by_program_ = true;
  sbar_->setRange(0, MaxTopIndex());
  sbar_->setPageStep(WholeRows());
  sbar_->setValue(top_index_);
  sbar_by_program_ = false;
  // The bar shows only while the rows overflow; the rows take its width otherwise.
  const bool overflow = count_ > WholeRows();
  if (overflow == bar_shown_) return;
  bar_shown_ = overflow;
  sbar_->setVisible(overflow);
  // The client width changed, so the image must be made again at the new width before it is next
  // drawn on.
  image_stale_ = true;
  Flush();
  if (OnClientWidthChange) OnClientWidthChange();
}

void TOwnerListBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, View());
  // The window holds the rows now. A list waits far longer than it changes: the
  // image goes, and is made again, its rows drawn, when a row is next drawn.
  image_ = QImage();
  image_stale_ = true;
}

void TOwnerListBox::resizeEvent(QResizeEvent*) {
  sbar_->setGeometry(width() - kScrollBarW, 0, kScrollBarW, height());
  image_stale_ = true;
  // A list grown taller shows rows above the top instead of space below the last.
  top_index_ = std::min(top_index_, MaxTopIndex());
  UpdateScrollBar();
  Flush();
}

void TOwnerListBox::mousePressEvent(QMouseEvent* e) {
  QPoint p = e->position().toPoint();
  setFocus();
  // A right press leaves the selection as it is, but OnMouseDown still receives it.
  if (e->button() != Qt::RightButton) {
    int i = ItemAtPos(p.x(), p.y());
    if (i >= 0) {
      SetItemIndex(i);
      if (OnClick) OnClick();
    }
  }
  if (OnMouseDown) OnMouseDown(e->button(), p.x(), p.y());
}

void TOwnerListBox::mouseReleaseEvent(QMouseEvent* e) {
  QPoint p = e->position().toPoint();
  if (OnMouseUp) OnMouseUp(e->button(), p.x(), p.y());
}

void TOwnerListBox::mouseDoubleClickEvent(QMouseEvent* e) {
  QPoint p = e->position().toPoint();
  if (e->button() == Qt::LeftButton && ItemAtPos(p.x(), p.y()) >= 0 && OnDblClick) OnDblClick();
}

void TOwnerListBox::keyPressEvent(QKeyEvent* e) {
  int key = 0;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
    key = 13;
  else if (!e->text().isEmpty())
    key = e->text().at(0).unicode();
  // Keys without text, such as the arrows, give 0 and never reach OnKeyPress; a handler that sets
  // key to 0 skips the arrow handling and default processing below.
  if (key && OnKeyPress) {
    OnKeyPress(key);
    if (!key) return;
  }
  switch (e->key()) {
    case Qt::Key_Up:
      // With nothing selected (-1), Up does nothing and Down selects row 0; ScrollToItem ignores
      // -1.
      if (item_index_ > 0) SetItemIndex(item_index_ - 1);
      ScrollToItem(item_index_);
      break;
    case Qt::Key_Down:
      if (item_index_ + 1 < count_) SetItemIndex(item_index_ + 1);
      ScrollToItem(item_index_);
      break;
    default:
      QWidget::keyPressEvent(e);
  }
}

void TOwnerListBox::wheelEvent(QWheelEvent* e) {
  // A zero from wheel_.Take leaves the list alone; otherwise SetTopIndex clamps the new top.
  if (const int rows = wheel_.Take(*e)) SetTopIndex(top_index_ + rows);
}

}  // namespace bax
