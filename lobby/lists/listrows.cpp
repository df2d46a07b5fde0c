/*
 * Carries out the list-box side of TListRows' row updates. The row table and its index change
 * through TRowIndex, then the list box gets a new string, a redraw, a new selection or a cleared
 * last row.
 */
#include "lobby/lists/listrows.h"

#include "lobby/lists/ownerlist.h"

namespace bax {

void TListRows::Append(int id) {
  if (!index_.Append(rows_, count_, id)) return;  // a full table takes no more
  // A string is added only when the list box has none to spare.
  if (list_->Count() < count_) list_->AddItem();
  redraw_(count_ - 1);
}

void TListRows::Remove(int row) {
  if (row < 0 || row >= count_) return;
  const int last = count_ - 1;
  // The selection is worked out before the table changes, because it needs the old last row.
  const int selected = SelectionAfterRemoval(list_->ItemIndex(), row, last);
  index_.Remove(rows_, count_, row);
  if (row < count_) redraw_(row);
  if (selected != list_->ItemIndex()) list_->SetItemIndex(selected);
  if (hold_) {
    repaint_due_ = true;
    return;
  }
  // Unless held, the freed last row is painted in the list colour at once.
  platform::TCanvas& c = list_->Canvas();
  c.Brush.Style = platform::TBrushStyle::Solid;
  c.Brush.Color = list_->Color;
  c.FillRect(list_->ItemRect(last));
  list_->Flush();
}

void TListRows::Trim(int spare) {
  // Nothing is trimmed until the surplus exceeds spare, then all of it goes. For example, with
  // count 10, 14 strings and spare 3, four strings are deleted.
  if (list_->Count() - count_ <= spare) return;
  while (list_->Count() > count_) list_->DeleteItem(0);
}

int TListRows::TopRow() const { return list_->TopIndex(); }

void TListRows::RestoreTop(int top) { list_->SetTopIndex(top); }

}  // namespace bax
