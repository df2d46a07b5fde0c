// One memo conversation with another user: a small tool window that stays on
// top, with the conversation, an input line and the box that refuses the other
// party's memos when the window is hidden.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace bax {

class TMemoForm : public QWidget {
  Q_OBJECT

 public:
  // The conversation keeps this many lines; older ones scroll away for good.
  static constexpr int kMaxLines = 1000;

  explicit TMemoForm(QWidget* owner = nullptr, unsigned int background = 0);

  int UserIndex = -1;
  std::string UserName;  // CP949

  void StartMemo(int userIndex, const std::string& name);
  // A received memo: the header and the sender's name and level (up to the
  // first "]") are dropped; without a "]" nothing is shown.
  void AddReceived(const std::string& text);
  // Enter on the input line.
  void EditEnter();

  // The conversation as CP949 lines.
  std::string MemoText() const;
  bool Refused() const;
  QLineEdit* Edit() const { return Built().edit_; }
  QCheckBox* MOff() const { return Built().moff_; }

  // A line to send (CP949); the main window applies its tick and length rules
  // and answers true when it was sent.
  std::function<bool(TMemoForm* Sender, const std::string& line)> OnSendLine;
  // Hidden with the refusal box ticked.
  std::function<void(TMemoForm* Sender, int userIndex)> OnMute;

  void setVisible(bool visible) override;

 protected:
  void hideEvent(QHideEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void AddLine(const std::string& line);
  // The window's widgets, made on first use: the four windows are made at
  // start-up and most runs never open one.
  const TMemoForm& Built() const;
  TMemoForm& Built() { return const_cast<TMemoForm&>(static_cast<const TMemoForm*>(this)->Built()); }
  unsigned int background_;
  mutable QCheckBox* moff_ = nullptr;
  mutable QPlainTextEdit* memo_ = nullptr;
  mutable QLineEdit* edit_ = nullptr;
};

}  // namespace bax
