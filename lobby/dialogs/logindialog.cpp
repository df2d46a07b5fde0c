/*
 * Builds the login dialog and fills it from global state. The ID and nickname edits start from
 * LoginInfo, and the read-only memo shows the server notice from AdvnHostInfo. The constructor
 * only lays out and wires the widgets. The first show event runs FormShow once. OK checks both
 * fields through TakeIdAndNick, writes them into LoginInfo, saves that section through BaxStatus
 * and closes with kMrOk. RunLoginDialog makes the dialog on the stack for one modal run.
 */
#include "lobby/dialogs/logindialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "engine/cp949.h"
#include "foundation/baxstatus.h"
#include "foundation/notify.h"
#include "lobby/controls/idfilter.h"
#include "waitroom/lobbytext.h"
#include "platform/codec.h"

namespace bax {

using platform::Cp949ToUnicode;
using platform::UnicodeToCp949;

static QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

TLoginForm::TLoginForm(QWidget* parent) : platform::ModalForm(parent) {
  setObjectName("LoginForm");
  setWindowTitle(Q("바둑서비스 접속"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x80, 0xFF, 0x80));
  setPalette(pal);

  eUser = new TFilteredEdit(TFilteredEdit::IdField, this);
  eUser->setObjectName("eUser");
  eAlias = new TFilteredEdit(TFilteredEdit::NickField, this);
  eAlias->setObjectName("eAlias");
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("Memo");
  Memo->setReadOnly(true);
  QPalette mp = Memo->palette();
  mp.setColor(QPalette::Text, Qt::blue);
  Memo->setPalette(mp);
  OkButton = new QPushButton(Q("확 인"), this);
  OkButton->setObjectName("OkButton");
  CancelBtn = new QPushButton(Q("취 소"), this);
  CancelBtn->setObjectName("CancelBtn");

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(Q("아이디"), this), 0, 0);
  grid->addWidget(eUser, 0, 1);
  grid->addWidget(new QLabel(Q("이름(별명)"), this), 1, 0);
  grid->addWidget(eAlias, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelBtn);
  auto* box = new QVBoxLayout(this);
  box->addLayout(grid);
  box->addWidget(new QLabel(Q("공지사항"), this));
  box->addWidget(Memo);
  box->addLayout(buttons);
  resize(320, 260);

  connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

// The shown_ flag limits FormShow to the first show, so showing the dialog again does not append
// the notice to the memo a second time.
void TLoginForm::showEvent(QShowEvent* e) {
  platform::ModalForm::showEvent(e);
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TLoginForm::FormShow() {
  eAlias->SetStoredText(Cp949ToUnicode(LoginInfo.nickname));
  eUser->setText(Cp949ToUnicode(LoginInfo.userid));
  // Focus goes to the first empty field, nickname before ID; when both are filled it goes to OK.
  if (eAlias->text().isEmpty())
    eAlias->setFocus();
  else if (eUser->text().isEmpty())
    eUser->setFocus();
  else
    OkButton->setFocus();
  if (!AdvnHostInfo.notemsg1.empty()) {
    std::string text;
    const std::string& n = AdvnHostInfo.notemsg1;
    // A backslash followed by '!' becomes a line break, and ++i skips the '!'; for example "a\!b"
    // shows as "a" and "b" on two lines. A backslash at the end, or before any other character, is
    // copied as it is.
    for (size_t i = 0; i < n.size(); ++i) {
      if (n[i] == '\\' && i + 1 < n.size() && n[i + 1] == '!') {
        text += "\r\n";
        ++i;
      } else {
        text += n[i];
      }
    }
    Memo->appendPlainText(Cp949ToUnicode(text));
  }
}

void TLoginForm::OkButtonClick() {
  std::string id, nick;
  // When TakeIdAndNick returns false the dialog stays open and LoginInfo is left unchanged.
  if (!TakeIdAndNick(eUser->text(), eAlias->text(), id, nick)) return;
  LoginInfo.nickname = nick;
  LoginInfo.userid = id;
  // Without BaxStatus the new identity is held only in LoginInfo and is not written out.
  if (BaxStatus) BaxStatus->ReadWriteSection(kLoginInfo, kWriteSection, false);
  done(platform::kMrOk);
}

bool RunLoginDialog(QWidget* parent) {
  TLoginForm f(parent);
  return platform::CurrentUi().Exec(f, "LoginForm") == platform::kMrOk;
}

}  // namespace bax
