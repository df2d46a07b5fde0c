// The letter palette of commentary writing and the two confirmations around
// commentaries: before one is sent, and when a received one is shown.
#pragma once

#include <QWidget>

#include "platform/ui.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace bax {

// Borderless, on top, 105 x 24: ascending, fixed (showing the current letter)
// and descending. Placed marks take the current letter, then it moves on.
class TMarkerForm : public QWidget {
  Q_OBJECT

 public:
  // Where the letter goes after each placed mark.
  enum class TStep { Ascending = 0, Fixed = 1, Descending = 2 };

  explicit TMarkerForm(QWidget* Owner = nullptr);
  ~TMarkerForm() override;

  void Advance();
  void SetMode(TStep M);
  TStep Mode() const { return mode_; }

  void ForeBtnClick();
  void StopBtnClick();
  void BackBtnClick();
  void FormShow();

  QToolButton* ForeBtn;
  QToolButton* StopBtn;
  QToolButton* BackBtn;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void ShowLetter();
  TStep mode_ = TStep::Ascending;
};

// The open palette, or none; its current letter, 0 to 25 for "A" to "Z".
extern TMarkerForm* MarkerForm;
extern int MarkerLetter;

class TSConfirmForm : public platform::ModalForm {
  Q_OBJECT

 public:
  explicit TSConfirmForm(QWidget* Owner = nullptr);
  void OkButtonClick();
  void CancelBtnClick();

  QLabel* Question;
  QCheckBox* CheckBox;
  QPushButton* OkButton;
  QPushButton* CancelBtn;
};

class TNConfirmForm : public platform::ModalForm {
  Q_OBJECT

 public:
  explicit TNConfirmForm(QWidget* Owner = nullptr);
  void OkButtonClick();
  void CancelBtnClick();
  void FormShow();

  QLabel* Lines;
  QCheckBox* CheckBox;
  QPushButton* OkButton;

 protected:
  void showEvent(QShowEvent* e) override;
};

// Asks whether a finished commentary goes to the others (true: send). The check
// box "다음부터 확인 안함" is stored whichever button was pressed.
bool AskSendCommentary(QWidget* Owner);
// Tells that a received commentary is shown; the check box is stored.
void NoticeCommentaryShown(QWidget* Owner);

}  // namespace bax
