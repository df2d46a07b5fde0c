#include "platform/qttexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

namespace platform {

QtKoreanTexts::QtKoreanTexts() : translator_(std::make_unique<QTranslator>()) {
  // The locale is named, not taken from the environment: a Korean program
  // under LANG=C still shows Korean buttons.
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  loaded_ = translator_->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
                              QStringLiteral("_"), folder);
  if (loaded_ && QCoreApplication::instance()) {
    QCoreApplication::installTranslator(translator_.get());
  } else if (!loaded_) {
    std::fprintf(stderr, "VeyBax: no Korean texts for Qt in %s (qt6-translations-l10n)\n", qPrintable(folder));
  }
}

QtKoreanTexts::~QtKoreanTexts() {
  if (loaded_ && QCoreApplication::instance()) QCoreApplication::removeTranslator(translator_.get());
}

QString QtKoreanTexts::File() const { return loaded_ ? translator_->filePath() : QString(); }

}  // namespace platform
