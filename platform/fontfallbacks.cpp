#include "platform/fontfallbacks.h"

#include <fontconfig/fontconfig.h>

namespace platform {

QStringList OwnFaces() {
  return {QStringLiteral("NanumGothicCoding"), QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif"),
          QStringLiteral("Liberation Mono"), QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans"),
          QStringLiteral("DejaVu Serif"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Sans Condensed")};
}

void PreferOwnFontFallbacks() {
  static bool done = false;
  if (done) return;
  done = true;
  // "append" puts NanumGothic right behind the face that matched, before the
  // generic families the machine's rules add, which fall back first otherwise.
  QByteArray rules =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
  for (const QString& face : OwnFaces())
    rules += "<match target=\"pattern\"><test name=\"family\" qual=\"any\"><string>" + face.toUtf8() +
             "</string></test><edit name=\"family\" mode=\"append\" binding=\"strong\"><string>NanumGothic</string>"
             "</edit></match>\n";
  rules += "</fontconfig>\n";
  if (FcConfig* config = FcConfigGetCurrent())
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.constData()), FcTrue);
}

}  // namespace platform
