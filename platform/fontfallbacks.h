// Where a glyph comes from that the client's face lacks (Hanja in
// NanumGothicCoding, Hangul in a Liberation face): from NanumGothic, whatever
// other fonts the machine has. Left to the machine's font configuration, a
// desktop with Noto CJK draws them in its Japanese face.
#pragma once

#include <QStringList>

namespace platform {

// The faces the client draws with (the stand-ins for the forms' faces).
QStringList OwnFaces();

// Adds the rule to the font configuration: each of OwnFaces is followed by
// NanumGothic. Call before the first text is drawn; later calls do nothing.
void PreferOwnFontFallbacks();

}  // namespace platform
