// The game-request settings: the requesting player chooses handicap, komi,
// colour and time controls. Made by its caller for one use; the chosen values
// are read from the public fields after result 1.
#pragma once

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <functional>
#include <string>

#include "platform/ui.h"

namespace bax {

class TGameSetForm : public platform::ModalForm {
 public:
  explicit TGameSetForm(QWidget* parent = nullptr);

  // The local user's ID, the opponent's ID, and the room's simultaneous-games
  // host (empty when none).
  void SetPlayers(const std::string& blackId, const std::string& whiteId, const std::string& hostId);

  // The conditions, in colour order after OK.
  std::string HostId, BlackId, WhiteId;
  int TimeKind = 1;  // 0 none, 1 Korean byo-yomi, 2 international
  int KoreanMinutes = 30, KoreanSeconds = 30, KoreanPeriods = 5;
  int IntlMinutes = 10, IntlPeriodMinutes = 10, IntlPeriodMoves = 15;
  int Handicap = 0;  // 0 even with komi, 1 no komi, 2..9 stones, 10 thirteen stones
  int KomiSide = 0;  // 0 Black gives the komi, 1 White
  int Komi = 6;      // and a half

  // The colour draw: a number from 0 to 998 (tests give their own).
  std::function<int()> DrawNumber;

  QComboBox* cbHandi;
  QComboBox* cbDumP;
  QSpinBox* cbDumV;
  QRadioButton* rbAuto;
  QRadioButton* rbBlack;
  QRadioButton* rbWhite;
  QTabWidget* SheetTL;
  QWidget* SheetTK;
  QWidget* SheetTN;
  QWidget* SheetTC;
  QSpinBox* seKBase;
  QSpinBox* seKSec;
  QSpinBox* seKSecC;
  QSpinBox* seCBase;
  QSpinBox* seCMin;
  QSpinBox* seCMove;
  QPushButton* OkButton;
  QPushButton* CancelBtn;

  void FormShow();
  void OkButtonClick();
  void CancelBtnClick() { done(platform::kMrCancel); }
  void cbHandiChange();
  void rbAutoClick();
  void STLMU();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool shown_ = false;
};

// A spin edit with the given range and step; `typing` false leaves only its
// buttons and arrow keys.
QSpinBox* MakeSpinEdit(QWidget* parent, int min, int max, int step, bool typing);

}  // namespace bax
