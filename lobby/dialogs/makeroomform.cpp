/*
 * Shows the make-room dialog, prefilled with the stored default room title. After the dialog
 * closes, the caller reads the typed title and the multi-game choice through Title and RoomState.
 * The first time the dialog becomes visible, FormShow gives the title the focus and puts the caret
 * at the end. Return or Enter in the title closes with kMrOk, just as the OK button does.
 */
#include "lobby/dialogs/makeroomform.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/baxstatus.h"
#include "foundation/editpanel.h"
#include "waitroom/cmanager.h"
#include "platform/codec.h"

namespace bax {

namespace {
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

TMakeRoomForm::TMakeRoomForm(QWidget* parent) : platform::ModalForm(parent) {
  setObjectName("MakeRoomForm");
  setWindowTitle(Q("방 만들기"));
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
  edTitle = new QLineEdit(this);
  edTitle->setObjectName("edTitle");
  edTitle->installEventFilter(this);
  KeepControlCharactersOut(*edTitle);
  cbMulti = new QCheckBox(Q("다면기 방"), this);
  cbMulti->setObjectName("cbMulti");
  OButton = new QPushButton(Q("확 인"), this);
  OButton->setObjectName("OButton");
  CButton = new QPushButton(Q("취 소"), this);
  CButton->setObjectName("CButton");
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(Q("방 제목"), this));
  row->addWidget(edTitle, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cbMulti);
  buttons->addStretch();
  buttons->addWidget(OButton);
  buttons->addWidget(CButton);
  auto* box = new QVBoxLayout(this);
  box->addLayout(row);
  box->addLayout(buttons);
  resize(340, 90);
  connect(OButton, &QPushButton::clicked, this, [this] { done(platform::kMrOk); });
  connect(CButton, &QPushButton::clicked, this, [this] { done(platform::kMrCancel); });
}

void TMakeRoomForm::setVisible(bool visible) {
  platform::ModalForm::setVisible(visible);
  // Hiding, and every later show, skip the set-up, so the title keeps whatever the user last left
  // in it.
  if (!visible || shown_) return;
  shown_ = true;
  FormShow();
}

void TMakeRoomForm::FormShow() {
  // The focus is set first. deselect and end(false) then drop any selection and leave the caret
  // after the last character, so typing adds to the default title instead of replacing it.
  edTitle->setFocus();
  edTitle->setText(platform::Cp949ToUnicode(EnvSetInfo.roomtitle));
  edTitle->deselect();
  edTitle->end(false);
}

bool TMakeRoomForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edTitle && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Both the main Return key and the keypad Enter close the dialog; returning true keeps the
    // line edit from handling the key as well.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      done(platform::kMrOk);
      return true;
    }
  }
  return platform::ModalForm::eventFilter(watched, event);
}

// The title is converted back to CP949; an empty field gives an empty string.
std::string TMakeRoomForm::Title() const { return platform::UnicodeToCp949(edTitle->text()); }

int TMakeRoomForm::RoomState() const { return cbMulti->isChecked() ? kRoomMulti : kRoomPlain; }

}  // namespace bax
