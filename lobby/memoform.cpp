/*
 * A floating, always-on-top memo window for one user. Incoming and sent lines show read-only, the
 * line edit sends through OnSendLine, and a check box marks that user as refused. StartMemo resets
 * the window for a new user, and hiding it while the box is checked reports the user's index to
 * OnMute. Texts are CP949 outside the widgets and Unicode inside.
 */
#include "lobby/memoform.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "lobby/lobbytext.h"
#include "platform/codec.h"
#include "platform/color.h"
#include "platform/inputmethod.h"

namespace bax {

TMemoForm::TMemoForm(QWidget* owner, unsigned int background)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("MemoForm");
  resize(195, 208);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(2, 2, 2, 2);
  box->setSpacing(2);
  moff_ = new QCheckBox(platform::Cp949ToUnicode(Kr("님 메모 수신 거부")), this);
  moff_->setObjectName("MOff");
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("Memo");
  memo_->setReadOnly(true);
  // Lines beyond kMaxLines push out the oldest ones.
  memo_->setMaximumBlockCount(kMaxLines);
  QPalette pal = memo_->palette();
  pal.setColor(QPalette::Base, platform::ToQColor(background));
  pal.setColor(QPalette::Text, Qt::white);
  memo_->setPalette(pal);
  edit_ = new QLineEdit(this);
  edit_->setObjectName("Edit");
  box->addWidget(moff_);
  box->addWidget(memo_, 1);
  box->addWidget(edit_);
  connect(edit_, &QLineEdit::returnPressed, this, [this] { EditEnter(); });
}

void TMemoForm::StartMemo(int userIndex, const std::string& name) {
  moff_->setChecked(false);
  moff_->setText(platform::Cp949ToUnicode(name + Kr("님 메모 거부")));
  setWindowTitle(platform::Cp949ToUnicode(name + Kr("님 메모창")));
  UserIndex = userIndex;
  UserName = name;
  edit_->clear();
  memo_->clear();
}

void TMemoForm::AddLine(const std::string& line) { memo_->appendPlainText(platform::Cp949ToUnicode(line)); }

void TMemoForm::AddReceived(const std::string& text) {
  // Skips the first 14 bytes and everything up to the first ']' after them; shorter texts and
  // texts with no ']' are ignored. Fourteen header bytes followed by "[id]hi" show "<--hi".
  if (text.size() < 14) return;
  std::string rest = text.substr(14);
  size_t close = rest.find(']');
  if (close == std::string::npos) return;
  AddLine("<--" + rest.substr(close + 1));
}

void TMemoForm::EditEnter() {
  std::string line = platform::UnicodeToCp949(edit_->text());
  // The edit is cleared before sending. The line is echoed only when OnSendLine exists and returns
  // true.
  edit_->clear();
  if (OnSendLine && OnSendLine(this, line)) AddLine("--> " + line);
}

std::string TMemoForm::MemoText() const { return platform::UnicodeToCp949(memo_->toPlainText()); }
bool TMemoForm::Refused() const { return moff_->isChecked(); }
void TMemoForm::SetRefused(bool on) { moff_->setChecked(on); }

void TMemoForm::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // Each hide with the box checked reports the mute again.
  if (moff_->isChecked() && OnMute) OnMute(this, UserIndex);
}

void TMemoForm::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::ActivationChange) return;
  // Activation puts focus on the edit; losing it cancels a pending input-method composition there.
  if (isActiveWindow())
    edit_->setFocus();
  else
    platform::CancelComposition(edit_);
}

}  // namespace bax
