#include "platform/settingsfile.h"

#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringConverter>
#include <QStringList>
#include <QVariant>

namespace platform {

namespace {

bool IsLineSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsBlank(char c) { return IsLineSpace(c) || c == '\f' || c == '\v'; }
bool IsSpecial(char c) { return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\'; }
bool IsHexDigit(uint c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// One logical line from `pos`: leading blanks and comment lines skipped, a
// quoted part may hold line breaks, a backslash takes the next byte (or line
// break) with it, and an unquoted ';' ends the line. `equals` is the first
// unquoted '=' or -1.
bool NextLine(QByteArrayView data, qsizetype& pos, qsizetype& start, qsizetype& length, qsizetype& equals) {
  const qsizetype size = data.size();
  bool quoted = false;
  equals = -1;
  start = pos;
  while (start < size && IsLineSpace(data[start])) ++start;
  qsizetype i = start;
  while (i < size) {
    char c = data[i];
    while (!IsSpecial(c)) {
      if (++i == size) goto done;
      c = data[i];
    }
    ++i;
    if (c == '=') {
      if (!quoted && equals == -1) equals = i - 1;
    } else if (c == '\n' || c == '\r') {
      if (i == start + 1) {
        ++start;
      } else if (!quoted) {
        --i;
        goto done;
      }
    } else if (c == '\\') {
      if (i < size) {
        const char first = data[i++];
        if (i < size) {
          const char second = data[i];
          if ((first == '\n' && second == '\r') || (first == '\r' && second == '\n')) ++i;
        }
      }
    } else if (c == '"') {
      quoted = !quoted;
    } else {  // ';'
      if (i == start + 1) {
        while (i < size && data[i] != '\n' && data[i] != '\r') ++i;
        while (i < size && IsLineSpace(data[i])) ++i;
        start = i;
      } else if (!quoted) {
        --i;
        goto done;
      }
    }
  }
done:
  pos = i;
  length = i - start;
  return length > 0;
}

// A key or section name: '\\' stands for '/', "%hh" and "%Uhhhh" for a character.
void UnescapeName(QByteArrayView name, QString& out) {
  const QString text = QString::fromUtf8(name);
  const qsizetype size = text.size();
  qsizetype i = 0;
  while (i < size) {
    char16_t c = text[i].unicode();
    if (c == '\\') {
      out += u'/';
      ++i;
      continue;
    }
    if (c != '%' || i == size - 1) {
      out += QChar(c);
      ++i;
      continue;
    }
    int digits = 2;
    qsizetype first = i + 1;
    if (text[i + 1].unicode() == 'U') {
      ++first;
      digits = 4;
    }
    if (first + digits > size) {
      out += u'%';
      ++i;
      continue;
    }
    bool ok = false;
    c = QStringView(text).sliced(first, digits).toUShort(&ok, 16);
    if (!ok) {
      out += u'%';
      ++i;
      continue;
    }
    out += QChar(c);
    i = first + digits;
  }
}

void ChopBlanks(QString& s, qsizetype limit) {
  qsizetype n = s.size() - 1;
  while (n >= limit && (s[n] == u' ' || s[n] == u'\t')) s.truncate(n--);
}

// A value's text: quotes, C-style escapes (octal and hex of any length), and
// unquoted commas splitting a list. True when it is a list (in `list`).
bool UnescapeValue(QByteArrayView str, QString& text, QStringList& list) {
  static const char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'},  {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                     {'v', '\v'}, {'"', '"'},  {'?', '?'}, {'\'', '\''}, {'\\', '\\'}};
  bool isList = false, inQuotes = false, wasQuoted = false;
  char16_t code = 0;
  qsizetype i = 0;
  qsizetype chopLimit = 0;
  char c = 0;
  QStringDecoder fromUtf8(QStringDecoder::Utf8);

skipBlanks:
  while (i < str.size() && ((c = str[i]) == ' ' || c == '\t')) ++i;
normal:
  chopLimit = text.size();
  while (i < str.size()) {
    switch (str[i]) {
      case '\\': {
        ++i;
        if (i >= str.size()) goto end;
        c = str[i++];
        for (const auto& e : kEscapes) {
          if (c == e[0]) {
            text += QLatin1Char(e[1]);
            goto normal;
          }
        }
        if (c == 'x') {
          code = 0;
          if (i >= str.size()) goto end;
          if (IsHexDigit(uchar(str[i]))) goto hex;
        } else if (c >= '0' && c <= '7') {
          code = char16_t(c - '0');
          goto octal;
        } else if (c == '\n' || c == '\r') {
          if (i < str.size()) {
            const char next = str[i];
            if ((next == '\n' || next == '\r') && next != c) ++i;
          }
        }
        // Any other escaped byte is dropped.
        chopLimit = text.size();
        break;
      }
      case '"':
        ++i;
        wasQuoted = true;
        inQuotes = !inQuotes;
        if (!inQuotes) goto skipBlanks;
        break;
      case ',':
        if (!inQuotes) {
          if (!wasQuoted) ChopBlanks(text, chopLimit);
          if (!isList) {
            isList = true;
            list.clear();
          }
          list.append(text);
          text.clear();
          wasQuoted = false;
          ++i;
          goto skipBlanks;
        }
        [[fallthrough]];
      default: {
        qsizetype j = i + 1;
        while (j < str.size()) {
          c = str[j];
          if (c == '\\' || c == '"' || c == ',') break;
          ++j;
        }
        text += fromUtf8(str.sliced(i, j - i));
        i = j;
      }
    }
  }
  if (!wasQuoted) ChopBlanks(text, chopLimit);
  goto end;

hex:
  if (i >= str.size()) {
    text += QChar(code);
    goto end;
  }
  c = str[i];
  if (IsHexDigit(uchar(c))) {
    const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    code = char16_t((code << 4) + digit);
    ++i;
    goto hex;
  }
  text += QChar(code);
  goto normal;

octal:
  if (i >= str.size()) {
    text += QChar(code);
    goto end;
  }
  c = str[i];
  if (c >= '0' && c <= '7') {
    code = char16_t((code << 3) + (c - '0'));
    ++i;
    goto octal;
  }
  text += QChar(code);
  goto normal;

end:
  if (isList) list.append(text);
  return isList;
}

// The arguments of "@Rect(x y w h)" and the like, split at blanks.
QStringList SplitArgs(const QString& s, qsizetype open) {
  QStringList out;
  QString item;
  for (qsizetype i = open + 1; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == u')') {
      out.append(item);
    } else if (c == u' ') {
      out.append(item);
      item.clear();
    } else {
      item.append(c);
    }
  }
  return out;
}

// A value's text as a variant; false for the forms that would need Qt's data
// stream (and so are refused).
bool TextToValue(const QString& s, QVariant& out) {
  if (s.startsWith(u'@')) {
    if (s.endsWith(u')')) {
      if (s.startsWith(QLatin1String("@ByteArray("))) {
        out = QVariant(QStringView(s).sliced(11).chopped(1).toLatin1());
        return true;
      }
      if (s.startsWith(QLatin1String("@String("))) {
        out = QVariant(QStringView(s).sliced(8).chopped(1).toString());
        return true;
      }
      if (s.startsWith(QLatin1String("@Variant(")) || s.startsWith(QLatin1String("@DateTime("))) return false;
      if (s.startsWith(QLatin1String("@Rect("))) {
        const QStringList a = SplitArgs(s, 5);
        if (a.size() == 4) {
          out = QVariant(QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()));
          return true;
        }
      } else if (s.startsWith(QLatin1String("@Size("))) {
        const QStringList a = SplitArgs(s, 5);
        if (a.size() == 2) {
          out = QVariant(QSize(a[0].toInt(), a[1].toInt()));
          return true;
        }
      } else if (s.startsWith(QLatin1String("@Point("))) {
        const QStringList a = SplitArgs(s, 6);
        if (a.size() == 2) {
          out = QVariant(QPoint(a[0].toInt(), a[1].toInt()));
          return true;
        }
      } else if (s == QLatin1String("@Invalid()")) {
        out = QVariant();
        return true;
      }
    }
    if (s.startsWith(QLatin1String("@@"))) {
      out = QVariant(s.sliced(1));
      return true;
    }
  }
  out = QVariant(s);
  return true;
}

bool ListToValue(const QStringList& list, QVariant& out) {
  QStringList plain = list;
  for (qsizetype i = 0; i < plain.size(); ++i) {
    const QString& item = plain[i];
    if (!item.startsWith(u'@')) continue;
    if (item.size() < 2 || item[1] != u'@') {
      QVariantList items;
      for (const QString& s : list) {
        QVariant v;
        if (!TextToValue(s, v)) return false;
        items.append(v);
      }
      out = QVariant(items);
      return true;
    }
    plain[i].remove(0, 1);
  }
  out = QVariant(plain);
  return true;
}

void EscapeName(const QString& name, QByteArray& out) {
  static const char kHex[] = "0123456789ABCDEF";
  for (qsizetype i = 0; i < name.size(); ++i) {
    uint c = name[i].unicode();
    // A '\\' at the end would take the '=' after it along; "%2F" reads the same.
    if (c == '/' && i + 1 < name.size()) {
      out += '\\';
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.') {
      out += char(c);
    } else if (c <= 0xFF) {
      out += '%';
      out += kHex[c / 16];
      out += kHex[c % 16];
    } else {
      out += "%U";
      char code[4];
      for (int k = 3; k >= 0; --k, c >>= 4) code[k] = kHex[c % 16];
      out.append(code, 4);
    }
  }
}

// A value's text before escaping. Only the types the reader makes (and the
// store writes) reach here; anything else is written as its plain text.
QString ValueToText(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::UnknownType:
      return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
      const QByteArray a = v.toByteArray();
      return QLatin1String("@ByteArray(") + QLatin1String(a) + u')';
    }
    case QMetaType::QRect: {
      const QRect r = v.toRect();
      return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize: {
      const QSize s = v.toSize();
      return QString::asprintf("@Size(%d %d)", s.width(), s.height());
    }
    case QMetaType::QPoint: {
      const QPoint p = v.toPoint();
      return QString::asprintf("@Point(%d %d)", p.x(), p.y());
    }
    default: {
      // A NUL is written as its escape (both readers take it back), not in an
      // "@String(...)", so a list holding one stays a list of texts.
      QString s = v.toString();
      if (s.startsWith(u'@')) s.prepend(u'@');
      return s;
    }
  }
}

// An item of a list. A list is read as one of mixed values when an item starts
// with a single '@'; a text item starting with '@' that reads back as itself is
// written as it stands in such a list, so the list reads back as one again.
QString ListItemText(const QVariant& item, bool mixed) {
  if (mixed && item.typeId() == QMetaType::QString) {
    const QString s = item.toString();
    QVariant back;
    if (s.startsWith(u'@') && !s.startsWith(QLatin1String("@@")) &&
        TextToValue(s, back) && back.typeId() == QMetaType::QString && back.toString() == s)
      return s;
  }
  return ValueToText(item);
}

void EscapeValue(const QString& str, QByteArray& out) {
  bool needsQuotes = false, escapeNextIfDigit = false;
  const bool asText = !str.startsWith(QLatin1String("@ByteArray("));
  const qsizetype start = out.size();
  QStringEncoder toUtf8(QStringEncoder::Utf8);
  for (qsizetype i = 0; i < str.size(); ++i) {
    const QChar qc = str[i];
    const uint c = qc.unicode();
    if (c == ';' || c == ',' || c == '=') needsQuotes = true;
    // Half a surrogate pair has no UTF-8 form, and a U+FEFF the reader's decoder
    // may take for a byte-order mark: their escapes keep them.
    const bool lone = (qc.isHighSurrogate() && !(i + 1 < str.size() && str[i + 1].isLowSurrogate())) ||
                      (qc.isLowSurrogate() && !(i > 0 && str[i - 1].isHighSurrogate())) || c == 0xFEFF;
    if (escapeNextIfDigit && IsHexDigit(c)) {
      out += "\\x" + QByteArray::number(c, 16);
      continue;
    }
    escapeNextIfDigit = false;
    switch (c) {
      case '\0':
        out += "\\0";
        escapeNextIfDigit = true;
        break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      case '"':
      case '\\':
        out += '\\';
        out += char(c);
        break;
      default:
        if (c <= 0x1F || (c >= 0x7F && !asText) || lone) {
          out += "\\x" + QByteArray::number(c, 16);
          escapeNextIfDigit = true;
        } else if (asText) {
          out += toUtf8(QStringView(&qc, 1));
        } else {
          out += char(c);
        }
    }
  }
  if (needsQuotes || (start < out.size() && (out[start] == ' ' || out[out.size() - 1] == ' '))) {
    out.insert(start, '"');
    out += '"';
  }
}

// A line that cannot be read costs only that line: QSettings drops the whole map
// of a reader that reports failure.
bool ReadDevice(QIODevice& device, QSettings::SettingsMap& map) {
  ReadSettingsText(device.readAll(), map);
  return true;
}

bool WriteDevice(QIODevice& device, const QSettings::SettingsMap& map) {
  const QByteArray text = WriteSettingsText(map);
  return device.write(text) == text.size();
}

}  // namespace

bool ReadSettingsText(QByteArrayView data, QSettings::SettingsMap& map) {
  if (data.startsWith("\xef\xbb\xbf")) data = data.sliced(3);
  bool ok = true;
  QString section;  // with its '/', empty for the root
  qsizetype pos = 0, start = 0, length = 0, equals = -1;
  QString text;
  QStringList list;
  while (NextLine(data, pos, start, length, equals)) {
    const QByteArrayView line = data.sliced(start, length);
    if (line.startsWith('[')) {
      qsizetype close = line.indexOf(']');
      if (close < 0) {
        ok = false;
        close = length;
      }
      const QByteArrayView name = line.first(close).sliced(1).trimmed();
      section.clear();
      if (name.compare("general", Qt::CaseInsensitive) != 0) {
        if (name.compare("%general", Qt::CaseInsensitive) == 0)
          section = QString::fromLatin1(name.sliced(1));
        else
          UnescapeName(name, section);
        section += u'/';
      }
      continue;
    }
    if (equals < 0) {
      ok = false;
      continue;
    }
    qsizetype keyStart = start, keyEnd = equals;
    while (keyEnd > keyStart && IsBlank(data[keyEnd - 1])) --keyEnd;
    while (keyStart < keyEnd && IsBlank(data[keyStart])) ++keyStart;
    QString key = section;
    UnescapeName(data.sliced(keyStart, keyEnd - keyStart), key);
    text.clear();
    const bool isList = UnescapeValue(data.sliced(equals + 1, start + length - equals - 1), text, list);
    QVariant value;
    const bool taken = isList ? ListToValue(list, value) : TextToValue(text, value);
    if (taken)
      map.insert(key, value);
    else
      map.remove(key);  // a refused value hides an earlier one of the key too
  }
  return ok;
}

QByteArray WriteSettingsText(const QSettings::SettingsMap& map) {
  // Sections in name order, the root ("[General]") first.
  QMap<QString, QSettings::SettingsMap> sections;
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
    // A key starting with '/' stays whole in the root (its '/' written as '\\').
    QString section, key = it.key();
    const qsizetype slash = key.indexOf(u'/');
    if (slash > 0) {
      section = key.left(slash);
      key.remove(0, slash + 1);
    }
    sections[section].insert(key, it.value());
  }
  QByteArray out;
  bool first = true;
  for (auto s = sections.constBegin(); s != sections.constEnd(); ++s) {
    QByteArray header;
    EscapeName(s.key(), header);
    if (header.isEmpty())
      header = "[General]";
    else if (header.compare("general", Qt::CaseInsensitive) == 0)
      header = "[%" + header + ']';  // "[General]" is the root
    else
      header = '[' + header + ']';
    if (!first) out += '\n';
    first = false;
    out += header + '\n';
    for (auto k = s.value().constBegin(); k != s.value().constEnd(); ++k) {
      EscapeName(k.key(), out);
      out += '=';
      const QVariant& v = k.value();
      if (v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QVariantList) {
        const QVariantList items = v.toList();
        if (items.isEmpty()) out += "@Invalid()";
        for (qsizetype i = 0; i < items.size(); ++i) {
          if (i) out += ", ";
          EscapeValue(ListItemText(items[i], v.typeId() == QMetaType::QVariantList), out);
        }
      } else {
        EscapeValue(ValueToText(v), out);
      }
      out += '\n';
    }
  }
  return out;
}

QSettings::Format SettingsFileFormat() {
  static const QSettings::Format format = QSettings::registerFormat("conf", ReadDevice, WriteDevice);
  return format;
}

}  // namespace platform
