#include "lobby/controls/idedit.h"

#include <QKeyEvent>

#include "foundation/notify.h"
#include "lobby/controls/byteedit.h"
#include "lobby/controls/idfilter.h"
#include "platform/inputmethod.h"
#include "waitroom/gspacket.h"

namespace bax {

TFilteredEdit::TFilteredEdit(Kind kind, QWidget* parent) : QLineEdit(parent), kind_(kind) {
  // Whatever reaches the text by other roads than a key (paste, drop, the input
  // method's commit) is filtered here.
  connect(this, &QLineEdit::textEdited, this, &TFilteredEdit::Edited);
  // IDs and passwords are ASCII: Hangul mode must not compose in them.
  if (kind_ == IdField) platform::KeepInputMethodAway(this);
}

void TFilteredEdit::Refused(QChar c) {
  if (kind_ == IdField)
    ShowNotify(IdRefusedNotice(), 1000);
  else
    ShowNotify(NickRefusedNotice(c), 1000);
}

void TFilteredEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    e->accept();
    return;
  }
  QString t = e->text();
  if (t.size() == 1 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    QChar c = t[0];
    KeyVerdict v = kind_ == IdField ? IdKey(c) : NickKey(c);
    if (v == KeyVerdict::Refuse) {
      e->accept();
      Refused(c);
      return;
    }
    if (c != t[0]) {  // a capital typed into the ID field
      insert(QString(c));
      e->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(e);
}

void TFilteredEdit::SetStoredText(const QString& text) {
  setText(kind_ == NickField ? CutToBytes(text, int(TGSUserInfo::kLoginNickBytes)) : text);
}

void TFilteredEdit::Edited(const QString& text) {
  if (fixing_) return;
  QChar refused;
  QString clean = kind_ == IdField ? FilterIdText(text, &refused) : FilterNickText(text, &refused);
  // The nickname holds what a login sends of it, so the user sees the one others will.
  if (kind_ == NickField) clean = CutToBytes(clean, int(TGSUserInfo::kLoginNickBytes));
  if (clean != text) {
    fixing_ = true;
    int pos = cursorPosition() - (text.size() - clean.size());
    setText(clean);
    setCursorPosition(std::max(0, std::min<int>(pos, clean.size())));
    fixing_ = false;
  }
  if (!refused.isNull()) Refused(refused);
}

}  // namespace bax
