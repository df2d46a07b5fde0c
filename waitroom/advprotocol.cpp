/*
 * Reads and writes the exchange's wire format and lands its files. The header is a row of
 * ten-character numbers, the info text a row of fields each ended by "\#", and each reply is
 * ten-character numbers followed by a zero byte. TAdvDataStream is begun, then fed: it writes
 * every data byte to the temporary file, holds back the first file's bytes as the info text and
 * stops at its end, and once the total is in, it splits the temporary file into the numbered
 * picture files and removes it.
 */
#include "waitroom/advprotocol.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "engine/codes.h"
#include "engine/cp949.h"
#include "platform/codec.h"

namespace bax {

namespace {

// The name is read as CP949 and turned into Unicode before it joins the folder path.
QString Path(const QString& folder, const std::string& name) {
  return QDir(folder).filePath(platform::Cp949ToUnicode(name));
}

// Takes one "\#"-ended field; false when the text holds no more separators.
bool TakeField(std::string& text, std::string& field) {
  if (text.find("\\#") == std::string::npos) return false;
  SplitField(text, field);
  return true;
}

// A decimal number in a text field, blanks around it allowed.
std::optional<int64_t> ReadDecimal(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  bool negative = false;
  // At most ten digits may follow the sign, so the value stays below 10^10 and cannot overflow; "
  // -42 " reads as -42, while a lone sign or an empty field is refused.
  if (b < e && (s[b] == '-' || s[b] == '+')) negative = s[b++] == '-';
  if (b == e || e - b > 10) return std::nullopt;
  int64_t v = 0;
  for (size_t i = b; i < e; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return negative ? -v : v;
}

// One name in one case: a copy in other case would shadow the new file.
void RemoveCaseVariants(const QString& folder, const std::string& name) {
  // Writing "ADVInfoA.gif" removes an "advinfoa.gif" beside it, but never the exact name.
  QDir dir(folder);
  const QString exact = platform::Cp949ToUnicode(name);
  for (const QString& e : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
    if (e != exact && e.compare(exact, Qt::CaseInsensitive) == 0) QFile::remove(dir.filePath(e));
}

// The field is taken off the text even when its number is refused; both bounds are inclusive.
bool TakeInt(std::string& text, int64_t lo, int64_t hi, int& out) {
  std::string f;
  if (!TakeField(text, f)) return false;
  auto v = ReadDecimal(f);
  if (!v || *v < lo || *v > hi) return false;
  out = static_cast<int>(*v);
  return true;
}

}  // namespace

std::optional<int64_t> ReadAdvField(std::string_view field) {
  // Blanks may only lead: "       -12" reads as -12, but "12        " is refused, as is a field of
  // blanks or a minus sign with no digit after it.
  if (field.size() != 10) return std::nullopt;
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && field[i] == '-') {
    negative = true;
    ++i;
  }
  if (i == field.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return std::nullopt;
    v = v * 10 + (field[i] - '0');
  }
  return negative ? -v : v;
}

bool TakeAdvNumber(std::string& text, int64_t& value) {
  if (text.size() < 10) return false;
  auto v = ReadAdvField(std::string_view(text).substr(0, 10));
  if (!v) return false;
  value = *v;
  text.erase(0, 10);
  return true;
}

std::optional<TAdvHeader> ParseAdvHeaderText(std::string_view text) {
  size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  if (text.size() > kAdvHeaderMaxLength) return std::nullopt;
  std::string rest(text);
  TAdvHeader h;
  int64_t v = 0;
  if (!TakeAdvNumber(rest, v) || v < 0) return std::nullopt;
  h.hasFiles = v != 0;
  if (!h.hasFiles) return h;
  if (!TakeAdvNumber(rest, v) || v < 0 || v > kAdvMaxFiles) return std::nullopt;
  h.fileCount = static_cast<int>(v);
  // Example: "         1         2      1000      5000" gives two files, sizes 1000 and 5000 and a
  // total of 6000; any text after the last size is not read.
  for (int i = 1; i <= h.fileCount; ++i) {
    if (!TakeAdvNumber(rest, v) || v < 0 || v > kAdvMaxFileSize) return std::nullopt;
    // The first file is the info text, so its size is held to kAdvInfoRoom.
    if (i == 1 && v > kAdvInfoRoom) return std::nullopt;
    h.sizes[i] = v;
    h.total += v;
  }
  if (h.total > kAdvMaxTotal) return std::nullopt;
  return h;
}

std::string AdvReply(bool sendFiles) {
  char buf[32];
  // "%10d" pads each number to ten characters, so the request is 20 characters and the ending
  // reply 10, each with the zero byte after it.
  int n = sendFiles ? std::snprintf(buf, sizeof buf, "%10d%10d", 500, 0) : std::snprintf(buf, sizeof buf, "%10d", 0);
  std::string s(buf, static_cast<size_t>(n));
  s.push_back('\0');
  return s;
}

std::string AdvFileName(int index) { return "ADVInfo" + std::string(1, static_cast<char>(64 + index)) + ".gif"; }

QString FindFileNoCase(const QString& folder, const std::string& name) {
  if (!IsBareFileName(name) || folder.isEmpty()) return {};
  const QString want = platform::Cp949ToUnicode(name);
  QDir dir(folder);
  // The exact name is tried before the folder is listed; a name that IsBareFileName refuses, or an
  // empty folder, finds nothing.
  if (QFileInfo(dir.filePath(want)).isFile()) return dir.filePath(want);
  const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& e : entries)
    if (e.compare(want, Qt::CaseInsensitive) == 0) return dir.filePath(e);
  return {};
}

bool AdvCacheValid(const QString& folder, const TAdvHeader& header, const TAdvnHostInfo& stored) {
  if (stored.nadfile != header.fileCount) return false;
  for (int i = 1; i <= header.fileCount; ++i) {
    if (stored.adfsize[i] != header.sizes[i]) return false;
    QString path = FindFileNoCase(folder, AdvFileName(i));
    if (path.isEmpty() || QFileInfo(path).size() != header.sizes[i]) return false;
  }
  return true;
}

bool ParseAdvInfoText(std::string_view text, const TAdvHeader& header, TAdvnHostInfo& info) {
  std::string rest(text);
  // Fields go into a copy that replaces info only once every field has been read, so a failure
  // leaves info as it was. The order is the advertisement host and port, the game host count and
  // pairs, the link count and links, the notice type and three notice lines.
  TAdvnHostInfo a = info;
  std::string f;
  if (!TakeField(rest, a.advhost)) return false;
  if (!TakeInt(rest, 1, 65535, a.advport)) return false;
  if (!TakeInt(rest, 0, kMaxGoHosts, a.ngohost)) return false;
  for (int j = 1; j <= a.ngohost; ++j) {
    if (!TakeField(rest, a.baxhost[j])) return false;
    if (!TakeInt(rest, 1, 65535, a.baxport[j])) return false;
  }
  for (int j = 1; j <= header.fileCount && j <= kMaxAdFiles; ++j) a.adfsize[j] = static_cast<int>(header.sizes[j]);
  if (!TakeInt(rest, 0, kMaxAdFiles, a.nadfile)) return false;
  for (int j = 1; j <= a.nadfile; ++j)
    if (!TakeField(rest, a.aduaddr[j])) return false;
  if (!TakeInt(rest, INT32_MIN, INT32_MAX, a.notetype)) return false;
  if (!TakeField(rest, a.notemsg1) || !TakeField(rest, a.notemsg2) || !TakeField(rest, a.notemsg3)) return false;
  info = a;
  return true;
}

void TAdvDataStream::Begin(const QString& folder, const TAdvHeader& header) {
  // Abort closes a temporary file left from an earlier exchange; with received_ at zero and no
  // file open, the next Feed makes the file anew.
  Abort();
  folder_ = folder;
  header_ = header;
  received_ = 0;
  info_.clear();
  info_done_ = false;
  done_ = false;
}

void TAdvDataStream::Abort() {
  if (temp_) temp_->close();
  temp_.reset();
}

TAdvDataStream::Result TAdvDataStream::Feed(const uint8_t* data, size_t n) {
  Result r;
  if (done_) return r;
  if (received_ == 0 && !temp_) {
    // Made anew: an earlier download's data is emptied.
    temp_ = std::make_unique<QFile>(Path(folder_, kTempName));
    if (!temp_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      temp_.reset();
      r.failed = true;
      return r;
    }
  }
  if (!temp_) {
    r.failed = true;
    return r;
  }
  // What the server sends beyond its announced total is not ours to keep.
  const int64_t room = header_.total - received_;
  if (static_cast<int64_t>(n) > room) n = static_cast<size_t>(room);
  const bool hasInfo = header_.fileCount >= 1;
  const int64_t infoSize = hasInfo ? header_.sizes[1] : 0;
  if (hasInfo && !info_done_) {
    // The info text is handed over before anything after it is taken, so a
    // broken one ends the exchange before a file is written.
    n = static_cast<size_t>(std::min<int64_t>(infoSize - static_cast<int64_t>(info_.size()), static_cast<int64_t>(n)));
    info_.append(reinterpret_cast<const char*>(data), n);
    if (static_cast<int64_t>(info_.size()) == infoSize) {
      info_done_ = true;
      r.infoReady = true;
    }
  }
  if (n > 0 && temp_->write(reinterpret_cast<const char*>(data), static_cast<qint64>(n)) != static_cast<qint64>(n)) {
    Abort();
    r.failed = true;
    return r;
  }
  received_ += static_cast<int64_t>(n);
  r.used = n;
  // A call that completes the info text never completes the exchange, even when it holds the last
  // byte; the caller's next call, possibly with no bytes, does.
  if (received_ == header_.total && !r.infoReady) {
    done_ = true;
    if (!Split()) {
      r.failed = true;
      return r;
    }
    r.complete = true;
  }
  return r;
}

bool TAdvDataStream::Split() {
  // The temporary file is reopened for reading from its start, and each file is copied in 64 KiB
  // blocks, so a 150,000-byte file takes 65,536, 65,536 and 18,928 bytes.
  temp_->close();
  if (!temp_->open(QIODevice::ReadOnly)) {
    temp_.reset();
    return false;
  }
  bool ok = true;
  std::vector<char> block(kAdvCopyBlock);
  for (int i = 1; i <= header_.fileCount && ok; ++i) {
    const std::string name = AdvFileName(i);
    // QSaveFile replaces the target only on commit, so a failed copy leaves the old picture in
    // place; files committed before a failure stay.
    QSaveFile out(Path(folder_, name));
    if (!out.open(QIODevice::WriteOnly)) {
      ok = false;
      break;
    }
    int64_t left = header_.sizes[i];
    while (left > 0) {
      const qint64 want = static_cast<qint64>(std::min<int64_t>(left, kAdvCopyBlock));
      if (temp_->read(block.data(), want) != want || out.write(block.data(), want) != want) {
        ok = false;
        break;
      }
      left -= want;
    }
    if (!ok || !out.commit()) {
      ok = false;
      break;
    }
    RemoveCaseVariants(folder_, name);
  }
  temp_->close();
  // Its bytes are all in the files now (or the split failed and they are of no use).
  temp_->remove();
  temp_.reset();
  return ok;
}

bool IsWebAddress(const std::string& address) {
  auto starts = [&](std::string_view p) {
    if (address.size() <= p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(address[i])) != p[i]) return false;
    return true;
  };
  if (!starts("http://") && !starts("https://")) return false;
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace bax
