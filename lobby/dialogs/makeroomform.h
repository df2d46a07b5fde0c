// The make-room dialog: a room title and whether the room is for simultaneous
// games. Enter in the title makes the room at once.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "platform/ui.h"

namespace bax {

class TMakeRoomForm : public platform::ModalForm {
 public:
  explicit TMakeRoomForm(QWidget* parent = nullptr);

  QLineEdit* edTitle;
  QCheckBox* cbMulti;
  QPushButton* OButton;
  QPushButton* CButton;

  // After result 1: the title (CP949) and the state to make the room in.
  std::string Title() const;
  int RoomState() const;

  void FormShow();

 protected:
  // The dialog puts the focus in (selecting the text) after its show event, so
  // the first show's set-up runs after that.
  void setVisible(bool visible) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool shown_ = false;
};

}  // namespace bax
