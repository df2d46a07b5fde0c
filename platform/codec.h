// CP949 (UHC) bytes <-> Unicode, at the edge of a widget. Everything inside the
// client stays CP949 bytes; glibc iconv does the mapping (Qt's "CP949" and "EUC-KR"
// codecs are not this code page).
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

// Invalid or cut-off sequences become U+FFFD; NUL bytes stay.
QString Cp949ToUnicode(std::string_view bytes);
// Characters that CP949 cannot write become '?'.
std::string UnicodeToCp949(const QString& text);
// UTF-8 source text (Korean literals in code) to CP949 bytes.
std::string Utf8ToCp949(std::string_view utf8);
// A folder or file path kept as CP949 text (the settings hold them so) as the bytes
// the file system takes.
std::string Cp949ToLocalPath(std::string_view path);

}  // namespace platform
