// The profile dialog: edits the whole login identity (ID, nickname, password,
// level, the two options the server is told about), shows the game statistics
// and keeps the friend list. Made by its caller for one use, shown modally.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "lobby/controls/idedit.h"
#include "platform/ui.h"

namespace bax {

class TMyInfoForm : public platform::ModalForm {
 public:
  explicit TMyInfoForm(QWidget* parent = nullptr);

  QTabWidget* PageCtrl;
  QWidget* tsConn;
  QWidget* tsStats;
  QWidget* tsFriends;
  TFilteredEdit* eUser;
  TFilteredEdit* eAlias;
  TFilteredEdit* ePass;
  QComboBox* cbGoLevel;
  QCheckBox* cbProfile;
  QCheckBox* cbInvite;
  QCheckBox* cbSavePass;
  QCheckBox* cbProGo;
  QLabel* LabelT;
  QLabel* LabelA;
  QLabel* LabelB;
  QLabel* LabelC;
  QTreeWidget* WaitList;  // the friend list; its header is WIHeader
  QHeaderView* WIHeader;
  QMenu* PMenu;
  QPushButton* OkButton;
  QPushButton* CancelBtn;

  void FormShow();
  void OkButtonClick();
  void CancelBtnClick() { done(platform::kMrCancel); }
  void ClearStatistics();
  void cbProGoClick();
  void cbGoLevelChange();
  void PageCtrlChange();
  void pmideleteClick();
  // The level the level box and the professional box stand for.
  int SelectedLevel() const;
  void ShowLevel(int level);

 protected:
  void showEvent(QShowEvent* e) override;
  // Follows the header's width once the dialog is laid out.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowStatistics();
  void SizeNameSection();
  bool shown_ = false;
};

// The text of one statistics line: games, wins, losses, draws.
std::string StatisticsLine(int t, int a, int b, int c);

}  // namespace bax
