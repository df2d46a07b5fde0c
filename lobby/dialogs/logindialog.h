// The login dialog: asks for the ID and nickname each time the client logs in,
// under the server's notice text. Made by its caller for one use, shown modally.
#pragma once

#include <QPlainTextEdit>
#include <QPushButton>

#include "lobby/controls/idedit.h"
#include "platform/ui.h"

namespace bax {

class TLoginForm : public platform::ModalForm {
 public:
  explicit TLoginForm(QWidget* parent = nullptr);

  TFilteredEdit* eUser;
  TFilteredEdit* eAlias;
  QPlainTextEdit* Memo;
  QPushButton* OkButton;
  QPushButton* CancelBtn;

  void FormShow();
  void OkButtonClick();
  void CancelBtnClick() { done(platform::kMrCancel); }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool shown_ = false;
};

// Shows the login dialog; true when it ended with OK (the identity is stored).
bool RunLoginDialog(QWidget* parent = nullptr);

}  // namespace bax
