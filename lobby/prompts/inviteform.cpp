/*
 * Builds the invitation prompt on the timed-prompt base: two labels naming the inviter and the
 * invitation, a reply-text label, the base's gauge, and its accept and refuse buttons. The Set
 * methods fill the labels from CP949 text and store the limit. FormShow, which the base calls on
 * the first show, loads the configured reply text and starts the countdown with that limit. So a
 * Set method has to be called before the form is shown, or the default of 10 seconds applies.
 */
#include "lobby/prompts/inviteform.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "foundation/baxstatus.h"
#include "platform/codec.h"

namespace bax {

namespace {
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

TInviteForm::TInviteForm(QWidget* parent)
    : TTimedPrompt(parent, Q("초대 응함"), Q("초대 거부")),
      FILabel(new QLabel(this)),
      RILabel(new QLabel(this)),
      lbSorry(new QLabel(this)) {
  setObjectName("InviteForm");
  setWindowTitle(Q("확인 하세요"));
  FILabel->setObjectName("FILabel");
  RILabel->setObjectName("RILabel");
  lbSorry->setObjectName("lbSorry");
  // Wrapping keeps a long configured reply from widening the form.
  lbSorry->setWordWrap(true);

  auto* info = new QGroupBox(Q("초대정보"), this);
  auto* il = new QVBoxLayout(info);
  il->addWidget(FILabel);
  il->addWidget(RILabel);
  auto* sorry = new QGroupBox(Q("미안해요"), this);
  (new QVBoxLayout(sorry))->addWidget(lbSorry);
  auto* gauge = new QGroupBox(Q("자동거부"), this);
  (new QVBoxLayout(gauge))->addWidget(Gauge);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AcceptBtn);
  buttons->addWidget(RefuseBtn);
  auto* box = new QVBoxLayout(this);
  box->addWidget(info);
  box->addWidget(sorry);
  box->addWidget(gauge);
  box->addLayout(buttons);
  setMinimumWidth(260);
}

void TInviteForm::SetRoomInvite(const std::string& inviterText, const std::string& roomText, int seconds) {
  FILabel->setText(platform::Cp949ToUnicode(inviterText) + Q(" 님이"));
  RILabel->setText(platform::Cp949ToUnicode(roomText) + Q("번 방에서 초대합니다."));
  // Only stored here; the countdown starts in FormShow.
  limit_ = seconds;
}

// roomText is ignored: a game invitation names no room.
void TInviteForm::SetGameInvite(const std::string& inviterText, const std::string&, int seconds) {
  FILabel->setText(platform::Cp949ToUnicode(inviterText) + Q(" 님의"));
  RILabel->setText(Q("대국신청 초대입니다."));
  limit_ = seconds;
}

// The label is not editable, so this is the configured reply text converted back to CP949.
std::string TInviteForm::SorryText() const { return platform::UnicodeToCp949(lbSorry->text()); }

void TInviteForm::FormShow() {
  lbSorry->setText(platform::Cp949ToUnicode(EnvSetInfo.rejectmsg));
  Countdown.Start(limit_);
}

}  // namespace bax
