// The client's windows with the machine's own font configuration (run by
// lobby.systemfonts, BAX_SYSTEM_FONTS=1): whatever else a desktop installed
// (Noto CJK, which claims Korean and Hanja), every control draws with the
// client's faces, and what they lack comes from NanumGothic.
#include <QApplication>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "foundation/baxglobal.h"
#include "lobby/dialogs/logindialog.h"
#include "lobby/dialogs/profiledialog.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "platform/fontfallbacks.h"
#include "platform/fonts.h"
#include "platform/ui.h"

namespace bax {
namespace {

// The faces that draw each piece of `text` in `font`.
std::set<QString> DrawnWith(const QFont& font, const QString& text) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  std::set<QString> faces;
  for (const QGlyphRun& run : layout.glyphRuns()) faces.insert(run.rawFont().familyName());
  return faces;
}

bool Own(const QString& face) { return platform::OwnFaces().contains(face) || face == "NanumGothic"; }

TEST(SystemFonts, TheFormFacesAreTheClientsOwn) {
  for (const char* face : {"굴림체", "굴림", "Arial", "MS Sans Serif", "Times New Roman", "Courier New", "MS Serif",
                           "Impact"})
    EXPECT_TRUE(Own(platform::SubstituteFace(QString::fromUtf8(face)))) << face;
}

TEST(SystemFonts, HangulAndHanjaComeFromTheClientsFaces) {
  const QString text = QString::fromUtf8("대기실 漢字 棋譜 abc 123");
  for (const QString& face : platform::OwnFaces()) {
    SCOPED_TRACE(face.toStdString());
    QFont font(face);
    font.setPixelSize(12);
    for (const QString& drawn : DrawnWith(font, text)) EXPECT_TRUE(Own(drawn)) << drawn.toStdString();
  }
}

TEST(SystemFonts, TheWindowsDrawWithTheClientsFaces) {
  InitBaxGlobal();
  platform::ScopedScriptedUi ui;
  // As the start-up sets it.
  const QFont before = QApplication::font();
  QApplication::setFont(TBax4VeyForm::FormFont(QApplication::font()));
  {
    auto form = std::make_unique<TBax4VeyForm>();
    form->FormCreate();
    form->setAttribute(Qt::WA_DontShowOnScreen);
    form->show();
    TLoginForm login;
    TMyInfoForm profile;
    login.show();
    profile.show();
    int checked = 0;
    for (QWidget* top : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(&login),
                         static_cast<QWidget*>(&profile)}) {
      for (QWidget* w : top->findChildren<QWidget*>()) {
        const QString family = QFontInfo(w->font()).family();
        EXPECT_TRUE(Own(family)) << w->metaObject()->className() << " " << w->objectName().toStdString() << ": "
                                 << family.toStdString();
        ++checked;
      }
    }
    EXPECT_GT(checked, 50);
  }
  QApplication::setFont(before);
}

}  // namespace
}  // namespace bax
