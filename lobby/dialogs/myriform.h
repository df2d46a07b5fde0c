// The member picker: lists members of the local user's room and returns the
// one chosen, for a memo (mode 1) or to watch one of the simultaneous games
// (mode 2). Made by the main window for one use.
#pragma once

#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <functional>
#include <vector>

#include "waitroom/memberpick.h"
#include "platform/canvas.h"
#include "platform/ui.h"

namespace bax {

class TOwnerListBox;

class TMyRIForm : public platform::ModalForm {
 public:
  explicit TMyRIForm(QWidget* parent = nullptr);

  void SetListMode(int mode);
  int ListMode = pmMemo;
  std::vector<TFoundUser> RowUsers;
  int RowCount() const { return int(RowUsers.size()); }
  int ChosenUser = -1;  // the user index, after result 1

  // Shows the popup (tests replace it; unset: at the mouse).
  std::function<void(QMenu* menu, int x, int y)> PopupMenu;

  TOwnerListBox* WaitList;
  QHeaderView* WIHeader;
  QPushButton* Button;
  QMenu* PMenu;
  QAction* Pmi;

  void FormCreate();
  void FormShow();
  void WaitListDrawItem(platform::TCanvas& canvas, const platform::TRect& rect, int index);
  void WaitListMouseDown(Qt::MouseButton button, int x, int y);
  void PmiClick();
  // The row's user while it still holds its index, else -1.
  int RowUser(int row) const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool shown_ = false;
};

}  // namespace bax
