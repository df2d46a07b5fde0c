// Line edits for the ID (and password) and the nickname: they apply the field's
// character rules to typed keys, and to pasted, dropped and input-method text.
// The nickname field holds no more than a login sends of it.
#pragma once

#include <QLineEdit>

namespace bax {

class TFilteredEdit : public QLineEdit {
 public:
  enum Kind { IdField, NickField };
  TFilteredEdit(Kind kind, QWidget* parent = nullptr);
  // Puts a stored text in as the field's rules let it stand (a nickname stored
  // longer shows as the login will send it).
  void SetStoredText(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Edited(const QString& text);
  void Refused(QChar c);
  Kind kind_;
  bool fixing_ = false;
};

}  // namespace bax
