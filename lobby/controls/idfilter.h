// The character rules of the ID and nickname fields of the login and profile
// dialogs. Typed keys, pasted text and input-method text all pass through them.
#pragma once

#include <QString>
#include <string>

namespace bax {

enum class KeyVerdict { Accept, NextControl, Refuse };

// ID (and password) field: digits and a to z; capitals become lower case
// (`c` is changed in place); control characters pass; everything else is refused.
KeyVerdict IdKey(QChar& c);
// Nickname field: ASCII letters and digits, and any character written with bytes
// from 128 up (Korean); control characters pass; other printable ASCII is refused.
KeyVerdict NickKey(QChar c);

// The text with every refused character taken out (and capitals lowered for the
// ID); `refused` gets the first character taken out, or a null QChar.
QString FilterIdText(const QString& text, QChar* refused = nullptr);
QString FilterNickText(const QString& text, QChar* refused = nullptr);

// The ID and nickname as the two dialogs take them on OK: the ID must be 4 to 8
// bytes (otherwise the notice is shown and the result is false); an empty nickname
// becomes the ID; the nickname is cut to what a login sends of it (8 bytes)
// without splitting a character.
bool TakeIdAndNick(const QString& idText, const QString& nickText, std::string& id, std::string& nick);

// The notices for a refused character, as CP949 bytes.
std::string IdRefusedNotice();
std::string NickRefusedNotice(QChar c);

}  // namespace bax
