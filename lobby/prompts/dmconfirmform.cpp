/*
 * A small always-on-top modal notice telling the player to click the dead stones and then press
 * the finishing button; its single button closes it with the OK result. It leaves the keyboard
 * where it is, and each show centres it over its owner whenever it is a top-level window.
 */
#include "lobby/prompts/dmconfirmform.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/dialogowner.h"
#include "platform/unasked.h"

namespace bax {

namespace {
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

TDMConfirmForm::TDMConfirmForm(QWidget* parent) : platform::ModalForm(parent) {
  setObjectName("DMConfirmForm");
  setWindowTitle(Q("사석지정 알림창"));
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
  // It opens when the game reaches its scoring, whatever the user is typing.
  platform::SetKeyboard(*this, platform::Keyboard::Leave);
  OkButton = new QPushButton(Q("확 인"), this);
  OkButton->setObjectName("OkButton");
  OkButton->setAutoDefault(false);
  auto* box = new QVBoxLayout(this);
  box->addWidget(new QLabel(Q("마우스로 사석을 지정(클릭) 하세요."), this));
  box->addWidget(new QLabel(Q("끝나면 |지정마침| 버튼을 누르세요."), this));
  box->addWidget(OkButton, 0, Qt::AlignHCenter);
  connect(OkButton, &QPushButton::clicked, this, [this] { done(platform::kMrOk); });
}

void TDMConfirmForm::showEvent(QShowEvent* e) {
  platform::ModalForm::showEvent(e);
  FormShow();
}

void TDMConfirmForm::FormShow() {
  if (isWindow()) platform::CentreOverOwner(*this);
}

}  // namespace bax
