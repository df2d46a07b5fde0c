// The notice that opens the marking of dead stones.
#pragma once

#include <QPushButton>

#include "platform/dialogowner.h"
#include "platform/ui.h"

namespace bax {

class TDMConfirmForm : public platform::ModalForm {
 public:
  explicit TDMConfirmForm(QWidget* parent = nullptr);
  // Screen position, applied when the form is shown.
  void PlaceAt(int left, int top);
  QPushButton* OkButton;
  void FormShow();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  platform::NextPlace place_;
};

}  // namespace bax
