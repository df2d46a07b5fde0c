/*
 * A memo conversation window whose widgets Built creates the first time anything needs them:
 * StartMemo, showing, adding a line, or the Edit and MOff accessors. Return on the input line
 * converts the text to CP949 and hands it to OnSendLine, and the line is echoed only if that
 * returns true. Hiding the window with the refusal box ticked reports the user through OnMute.
 * Activation moves focus to the input line; deactivation cancels any unfinished input-method
 * composition.
 */
#include "lobby/windows/memoform.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "foundation/editpanel.h"
#include "waitroom/lobbytext.h"
#include "platform/codec.h"
#include "platform/color.h"
#include "platform/inputmethod.h"

namespace bax {

TMemoForm::TMemoForm(QWidget* owner, unsigned int background)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), background_(background) {
  setObjectName("MemoForm");
  resize(195, 208);
}

// memo_ marks that building has finished. The method is const so the const accessors can build,
// which is why the members are mutable and this is cast.
const TMemoForm& TMemoForm::Built() const {
  if (memo_) return *this;
  auto* self = const_cast<TMemoForm*>(this);
  auto* box = new QVBoxLayout(self);
  box->setContentsMargins(2, 2, 2, 2);
  box->setSpacing(2);
  moff_ = new QCheckBox(platform::Cp949ToUnicode(Kr("님 메모 수신 거부")), self);
  moff_->setObjectName("MOff");
  memo_ = new QPlainTextEdit(self);
  memo_->setObjectName("Memo");
  memo_->setReadOnly(true);
  // Past 1000 lines, the oldest are removed from the top.
  memo_->setMaximumBlockCount(kMaxLines);
  QPalette pal = memo_->palette();
  pal.setColor(QPalette::Base, platform::ToQColor(background_));
  pal.setColor(QPalette::Text, Qt::white);
  memo_->setPalette(pal);
  edit_ = new QLineEdit(self);
  edit_->setObjectName("Edit");
  KeepControlCharactersOut(*edit_);
  box->addWidget(moff_);
  box->addWidget(memo_, 1);
  box->addWidget(edit_);
  // Enter reaches EditEnter through self, the non-const object.
  connect(edit_, &QLineEdit::returnPressed, self, [self] { self->EditEnter(); });
  return *this;
}

// Reuses the window for a new partner: the refusal box is unticked and the conversation and input
// line are emptied.
void TMemoForm::StartMemo(int userIndex, const std::string& name) {
  Built();
  moff_->setChecked(false);
  moff_->setText(platform::Cp949ToUnicode(name + Kr("님 메모 거부")));
  setWindowTitle(platform::Cp949ToUnicode(name + Kr("님 메모창")));
  UserIndex = userIndex;
  UserName = name;
  edit_->clear();
  memo_->clear();
}

void TMemoForm::AddLine(const std::string& line) { Built().memo_->appendPlainText(platform::Cp949ToUnicode(line)); }

void TMemoForm::AddReceived(const std::string& text) {
  // Example: a 14-byte header followed by "[kim 3d]hello" shows "<--hello"; text shorter than 14
  // bytes shows nothing.
  if (text.size() < 14) return;
  std::string rest = text.substr(14);
  size_t close = rest.find(']');
  if (close == std::string::npos) return;
  AddLine("<--" + rest.substr(close + 1));
}

void TMemoForm::EditEnter() {
  Built();
  std::string line = platform::UnicodeToCp949(edit_->text());
  // Cleared whether or not OnSendLine sends it.
  edit_->clear();
  if (OnSendLine && OnSendLine(this, line)) AddLine("--> " + line);
}

// These two don't build: before the first build they give an empty text and false.
std::string TMemoForm::MemoText() const { return memo_ ? platform::UnicodeToCp949(memo_->toPlainText()) : std::string(); }
bool TMemoForm::Refused() const { return moff_ && moff_->isChecked(); }
void TMemoForm::SetRefused(bool on) { Built().moff_->setChecked(on); }

void TMemoForm::setVisible(bool visible) {
  // Built first, so the layout exists when the window first appears.
  if (visible) Built();
  QWidget::setVisible(visible);
}

void TMemoForm::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // Reported on every hide while the box is ticked.
  if (moff_ && moff_->isChecked() && OnMute) OnMute(this, UserIndex);
}

void TMemoForm::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Nothing to do before the widgets exist.
  if (e->type() != QEvent::ActivationChange || !edit_) return;
  if (isActiveWindow())
    edit_->setFocus();
  else
    platform::CancelComposition(edit_);
}

}  // namespace bax
