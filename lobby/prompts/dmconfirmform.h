// The notice that opens the marking of dead stones.
#pragma once

#include <QPushButton>

#include "platform/ui.h"

namespace bax {

class TDMConfirmForm : public platform::ModalForm {
 public:
  explicit TDMConfirmForm(QWidget* parent = nullptr);
  QPushButton* OkButton;
  void FormShow();

 protected:
  void showEvent(QShowEvent* e) override;
};

}  // namespace bax
