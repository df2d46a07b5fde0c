// A line edit whose text never passes a byte limit in CP949: typed, pasted,
// dropped and input-method text is cut between characters.
#pragma once

#include <QLineEdit>
#include <string>

namespace bax {

class TByteLimitEdit : public QLineEdit {
 public:
  TByteLimitEdit(int maxBytes, QWidget* parent = nullptr);
  // The text as CP949 bytes.
  std::string Bytes() const;
  void SetBytes(const std::string& bytes);

 private:
  void Cut();
  int max_bytes_;
  bool cutting_ = false;
};

// The longest prefix of `text` whose CP949 form has at most `maxBytes` bytes.
QString CutToBytes(const QString& text, int maxBytes);

}  // namespace bax
