// Qt's own texts (the file dialogs, their message boxes, the text fields'
// menu) in Korean, as every other text of the programs is, whatever the
// user's locale says.
#pragma once

#include <QString>
#include <memory>

class QTranslator;

namespace platform {

// Installs Debian's Korean translation of Qt (qt6-translations-l10n) for its
// lifetime. Without the file Qt's texts stay English, and stderr says so once.
class QtKoreanTexts {
 public:
  QtKoreanTexts();
  ~QtKoreanTexts();
  QtKoreanTexts(const QtKoreanTexts&) = delete;
  QtKoreanTexts& operator=(const QtKoreanTexts&) = delete;

  bool Loaded() const { return loaded_; }
  // The file it read, or empty.
  QString File() const;

 private:
  std::unique_ptr<QTranslator> translator_;
  bool loaded_ = false;
};

}  // namespace platform
