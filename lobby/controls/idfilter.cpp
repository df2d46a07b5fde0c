/*
 * Decides, one character at a time, what the ID and nickname fields accept. The same verdicts are
 * applied to whole texts for pasted and input-method text. The file also builds the refusal
 * notices and checks both fields on OK, measuring lengths in CP949 bytes.
 */
#include "lobby/controls/idfilter.h"

#include "engine/cp949.h"
#include "foundation/notify.h"
#include "waitroom/gspacket.h"
#include "waitroom/lobbytext.h"
#include "platform/codec.h"

namespace bax {

KeyVerdict IdKey(QChar& c) {
  char16_t u = c.unicode();
  if (u == '\r' || u == '\n') return KeyVerdict::NextControl;
  if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z')) return KeyVerdict::Accept;
  if (u >= 'A' && u <= 'Z') {
    // The shift stays within ASCII, so 'Q' becomes 'q' in the caller's character.
    c = QChar(char16_t(u - 'A' + 'a'));
    return KeyVerdict::Accept;
  }
  // Control characters pass here, but Filter drops them.
  if (u < 32) return KeyVerdict::Accept;
  return KeyVerdict::Refuse;
}

// A character outside ASCII counts as the two bytes from 128 up that CP949 writes
// for it; one CP949 cannot write has no bytes at all and is refused.
static bool HighBytes(QChar c) {
  std::string b = platform::UnicodeToCp949(QString(c));
  return b.size() == 2 && static_cast<unsigned char>(b[0]) >= 128;
}

KeyVerdict NickKey(QChar c) {
  char16_t u = c.unicode();
  // This check comes first, so no character from 128 up reaches the ASCII rules below.
  if (u >= 128) return HighBytes(c) ? KeyVerdict::Accept : KeyVerdict::Refuse;
  if (u == '\r' || u == '\n') return KeyVerdict::NextControl;
  if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) return KeyVerdict::Accept;
  if (u < 32) return KeyVerdict::Accept;
  return KeyVerdict::Refuse;
}

template <typename F>
static QString Filter(const QString& text, QChar* refused, F verdict) {
  QString out;
  if (refused) *refused = QChar();
  // The verdict may lower the loop's copy of each character, and that copy is what gets kept.
  // NextControl characters are dropped without being reported.
  for (QChar c : text) {
    KeyVerdict v = verdict(c);
    // Line breaks and control characters never belong in a one-line field.
    if (v == KeyVerdict::Accept && c.unicode() >= 32) {
      out += c;
    } else if (v == KeyVerdict::Refuse && refused && refused->isNull()) {
      *refused = c;
    }
  }
  return out;
}

QString FilterIdText(const QString& text, QChar* refused) {
  return Filter(text, refused, [](QChar& c) { return IdKey(c); });
}

QString FilterNickText(const QString& text, QChar* refused) {
  return Filter(text, refused, [](QChar& c) { return NickKey(c); });
}

std::string IdRefusedNotice() { return Kr("아이디는 영문자와 숫자만 가능합니다"); }

std::string NickRefusedNotice(QChar c) {
  return "'" + platform::UnicodeToCp949(QString(c)) + Kr("' 는 대화명에 사용할 수 없습니다.");
}

bool TakeIdAndNick(const QString& idText, const QString& nickText, std::string& id, std::string& nick) {
  id = platform::UnicodeToCp949(idText);
  // The length is counted in CP949 bytes, so 'ab' and 'abcdefghi' are refused while 'abcd' passes.
  if (id.size() < 4 || id.size() > 8) {
    ShowCNotify(Kr("아이디를 4 byte ~ 8 byte 로 입력하세요"), platform::Keyboard::Take);
    return false;
  }
  nick = platform::UnicodeToCp949(nickText);
  if (nick.empty()) nick = id;
  nick = std::string(CutCp949(nick, TGSUserInfo::kLoginNickBytes));
  return true;
}

}  // namespace bax
