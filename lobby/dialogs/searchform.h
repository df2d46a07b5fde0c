// The search dialog: finds logged-in users by ID or nickname prefix, level
// range or friendship, lists them sortably and hands an action on a found user
// to its owner. Made by the main window for one use.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>
#include <vector>

#include "waitroom/usersearch.h"
#include "platform/canvas.h"
#include "platform/ui.h"

namespace bax {

class TOwnerListBox;

// What the popup on a found user asks, by its place in the popup.
enum class TSearchAction { JoinRoom = 0, Invite = 1, Stats = 2, Memo = 3 };

// The stored search mode, 0 to 3; any other stored value counts as 1.
int StoredFindMode();

class TSearchForm : public platform::ModalForm {
 public:
  explicit TSearchForm(QWidget* parent = nullptr);

  // The level range as items of the two lists (0 to 35), in and out.
  int SearchLevelLow = 0;
  int SearchLevelHigh = 1;
  // The main window's action on a found user: 0 join its room, 1 invite, 2 ask
  // for its statistics, 3 memo.
  std::function<void(TSearchAction action, int user)> OnMenuAction;
  // Shows the popup (tests replace it; unset: at the mouse).
  std::function<void(QMenu* menu, int x, int y)> PopupMenu;

  std::vector<TFoundUser> Results;
  bool SortRoom = false, SortNick = false, SortLevel = false;
  int LastMenuTag = -1;

  TOwnerListBox* SListBox;
  QHeaderView* SHeader;
  QGroupBox* rgSCond;
  std::array<QRadioButton*, 4> rbMode{};
  QLabel* NameLabel;
  QLineEdit* NameEdit;
  QComboBox* cbBegin;
  QComboBox* cbEnd;
  QPushButton* SearchBtn;
  QPushButton* CloseBtn;
  QMenu* PMenu;
  QAction* PMiGSet;
  QAction* PMiInvite;
  QAction* PMiProfile;
  QAction* PmiMemo;
  QAction* N6;

  int Mode() const;
  void SetMode(int mode);  // checks the button and runs rgSCondClick

  void FormCreate();
  void FormShow();
  void rgSCondClick();
  void SearchBtnClick();
  void SHeaderSectionClick(int section);
  void SListBoxDrawItem(platform::TCanvas& canvas, const platform::TRect& rect, int index);
  void SListBoxMouseDown(Qt::MouseButton button, int x, int y);
  void PMenuClick(int tag);
  void CloseBtnClick();
  // The row's user while it still holds its index, else -1.
  int RowUser(int row) const;
  // A user of the model came, left or changed (-1: the model itself went): the
  // rows found for that user are drawn again, blank once the user has gone.
  void UserChanged(int user);

 protected:
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillList();
  void FitColumns();
  bool shown_ = false;
};

// The texts of the level lists, item by item (CP949).
std::vector<std::string> LevelItems();

}  // namespace bax
