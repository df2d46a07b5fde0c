/*
 * Maps the section and key model onto a QSettings object using the store's own file format: each
 * value lives under "section/escaped key", texts go in as Latin-1 strings when plain ASCII and as
 * byte arrays otherwise, and integers and booleans as decimal text. Reads turn the stored variant
 * back into bytes, and ReadInteger parses strictly, falling back to the caller's default. Flush
 * syncs and turns a QSettings error status into a SettingsError.
 */
#include "platform/settings.h"

#include <QSettings>
#include <QStringList>
#include <charconv>

#include "platform/codec.h"
#include "platform/settingsfile.h"

namespace platform {

namespace {

// Only lower-case letters and digits pass unescaped; '_' itself is escaped, so in the file an '_'
// always begins an escape, and "Key" becomes "_4bey".
bool IsPlain(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

int HexValue(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

bool IsAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

QString Group(const std::string& section) { return QString::fromLatin1(section.data(), qsizetype(section.size())); }

}  // namespace

QString EscapeKey(const std::string& key) {
  static const char kHex[] = "0123456789abcdef";
  QString out;
  out.reserve(qsizetype(key.size()));
  for (unsigned char c : key) {
    if (IsPlain(c)) {
      out += QChar(c);
    } else {
      out += QChar('_');
      out += QChar(kHex[c >> 4]);
      out += QChar(kHex[c & 15]);
    }
  }
  return out;
}

std::string UnescapeKey(const QString& key) {
  std::string out;
  for (qsizetype i = 0; i < key.size(); ++i) {
    // An '_' with two hex digits after it is decoded, the i + 2 < size check keeping the lookahead
    // inside the string; any other character keeps only its low byte.
    if (key[i] == QChar('_') && i + 2 < key.size() && HexValue(key[i + 1]) >= 0 && HexValue(key[i + 2]) >= 0) {
      out += char(HexValue(key[i + 1]) * 16 + HexValue(key[i + 2]));
      i += 2;
    } else {
      out += char(key[i].unicode() & 0xFF);
    }
  }
  return out;
}

bool ParseStrictInt(const std::string& text, int* out) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars takes '-' but not '+', so a leading '+' is stepped over by hand, and "+-5" or a
  // bare "+" is refused rather than read.
  if (*first == '+') {
    ++first;
    if (first == last || *first == '-') return false;
  }
  int v = 0;
  auto [p, ec] = std::from_chars(first, last, v);
  // An out-of-range value sets an error code and trailing bytes leave p short of last, so "12a"
  // and "99999999999" both fail and *out stays as it was.
  if (ec != std::errc() || p != last) return false;
  *out = v;
  return true;
}

namespace {

// Where QSettings("Bax", "VeyBax") keeps the user's file. Making the object only
// looks at the file; nothing in it is parsed until a value is asked for.
QString UserFile() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Bax", "VeyBax").fileName(); }

}  // namespace

SettingsStore::SettingsStore() : SettingsStore(UserFile()) {}

SettingsStore::SettingsStore(const QString& file) : s_(std::make_unique<QSettings>(file, SettingsFileFormat())) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::FileName() const { return s_->fileName(); }

bool SettingsStore::ValueExists(const std::string& section, const std::string& key) const {
  return s_->contains(Group(section) + '/' + EscapeKey(key));
}

std::string SettingsStore::ReadString(const std::string& section, const std::string& key,
                                      const std::string& def) const {
  const QVariant v = s_->value(Group(section) + '/' + EscapeKey(key));
  if (!v.isValid()) return def;
  // Values written from non-ASCII text come back as byte arrays and are returned byte for byte;
  // strings go through UnicodeToCp949.
  switch (v.typeId()) {
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      return std::string(b.constData(), size_t(b.size()));
    }
    case QMetaType::QStringList:
      // A hand-edited value with an unquoted comma.
      return UnicodeToCp949(v.toStringList().join(','));
    default:
      return UnicodeToCp949(v.toString());
  }
}

int SettingsStore::ReadInteger(const std::string& section, const std::string& key, int def) const {
  // A missing key returns def at once; a present one whose text is not a strict integer, such as
  // "1.0", also gives def.
  if (!ValueExists(section, key)) return def;
  int v = 0;
  return ParseStrictInt(ReadString(section, key, ""), &v) ? v : def;
}

bool SettingsStore::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void SettingsStore::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  const QString k = Group(section) + '/' + EscapeKey(key);
  // Plain ASCII stays readable in the file; anything else is kept as raw bytes.
  if (IsAscii(value))
    s_->setValue(k, QString::fromLatin1(value.data(), qsizetype(value.size())));
  else
    s_->setValue(k, QByteArray(value.data(), qsizetype(value.size())));
}

void SettingsStore::WriteInteger(const std::string& section, const std::string& key, int value) {
  s_->setValue(Group(section) + '/' + EscapeKey(key), QString::number(value));
}

void SettingsStore::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteInteger(section, key, value ? 1 : 0);
}

void SettingsStore::DeleteKey(const std::string& section, const std::string& key) {
  s_->remove(Group(section) + '/' + EscapeKey(key));
}

std::vector<std::string> SettingsStore::Keys(const std::string& section) const {
  // The group brackets childKeys so only keys directly in the section are listed.
  s_->beginGroup(Group(section));
  const QStringList keys = s_->childKeys();
  s_->endGroup();
  std::vector<std::string> out;
  for (const QString& k : keys) out.push_back(UnescapeKey(k));
  return out;
}

void SettingsStore::Flush(const std::string& section) {
  // The file's reader never reports a format error (an unreadable line costs
  // only itself), so any error here is a write that failed.
  s_->sync();
  if (s_->status() != QSettings::NoError) throw SettingsError("Failed to create key " + section);
}

}  // namespace platform
