// The advertisement and host-list exchange without widgets: the server's header
// of ten-digit fields, the client's two replies, the info text that fills
// "ADV & Host Info", the cache check, and the data stream that lands the files
// in the advertisement folder. The main window drives it from its socket; the
// fuzzer and the tests use it directly.
#pragma once

#include <QFile>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/advhostinfo.h"

namespace bax {

inline constexpr int kAdvMaxFiles = 10;
// The room the info text has; a longer one is refused.
inline constexpr int kAdvInfoRoom = 2044;
// The longest header: has-files, the count and ten sizes, before its zero byte.
inline constexpr size_t kAdvHeaderMaxLength = 12 * 10;
// The pictures are a few kilobytes; a server announcing more is not trusted.
inline constexpr int64_t kAdvMaxFileSize = 16 * 1024 * 1024;
inline constexpr int64_t kAdvMaxTotal = 64 * 1024 * 1024;
// Copy blocks of the split: large enough that splitting the most a server may
// send is over in a moment.
inline constexpr int kAdvCopyBlock = 64 * 1024;
// Without a word from the server for this long, the exchange is given up.
inline constexpr int kAdvSilenceLimit = 15000;
inline constexpr int kAdvConnectLimit = 15000;
// However the server trickles its bytes, the exchange ends this long after the
// connect, and the login follows.
inline constexpr int kAdvExchangeLimit = 60000;

// Reads one ten-character field as a decimal number: leading blanks or zeros,
// an optional minus sign, at least one digit and nothing after the digits.
std::optional<int64_t> ReadAdvField(std::string_view field);
// Takes the first ten characters off `text`. False (text unchanged) when fewer
// are left or they do not read as a number.
bool TakeAdvNumber(std::string& text, int64_t& value);

struct TAdvHeader {
  bool hasFiles = false;
  int fileCount = 0;
  std::array<int64_t, kAdvMaxFiles + 1> sizes{};  // [1..fileCount]
  int64_t total = 0;
  bool operator==(const TAdvHeader&) const = default;
};

// The header up to its first zero byte (the whole text when there is none).
// Refused: a missing or unreadable field, has-files negative, more than ten
// files, a size below zero or above the cap, a total above its cap, an info
// text above its room, or a text longer than the longest header.
std::optional<TAdvHeader> ParseAdvHeaderText(std::string_view text);

// The reply asking for the files (21 bytes) or ending the exchange (11 bytes).
std::string AdvReply(bool sendFiles);

// "ADVInfo" + the letter of code 64 + index + ".gif" ("ADVInfoA.gif" for 1).
std::string AdvFileName(int index);
// The path of `name` in `folder`, matched without regard to letter case; empty
// when no such file exists or the name is not a bare file name.
QString FindFileNoCase(const QString& folder, const std::string& name);

// The cache is valid when the stored link count equals the announced count and
// every announced file is in the folder with its announced and stored size.
bool AdvCacheValid(const QString& folder, const TAdvHeader& header, const TAdvnHostInfo& stored);

// Parses the info text into `info` (which keeps whatever the text does not set)
// and takes the announced sizes as the stored sizes. False, `info` untouched,
// when a field is missing, a number does not read, a port is out of range, or a
// host or link count is negative or above the record's room.
bool ParseAdvInfoText(std::string_view text, const TAdvHeader& header, TAdvnHostInfo& info);

// The data phase: every byte of the files goes to "ADVFile.Tmp" in the folder,
// the front of it is kept as the info text, and once the announced total is in
// the temporary file is split into the advertisement files. Bytes beyond the
// total are ignored; once split, the temporary file is removed. Feed stops right after the info text's last byte (so the
// caller can check it before anything else is kept) and is called again with
// the rest; the last call of an exchange may take no bytes at all.
class TAdvDataStream {
 public:
  struct Result {
    bool infoReady = false;  // the info text became complete in this chunk
    bool complete = false;   // the total is in and the files are written
    bool failed = false;     // a file could not be made: the exchange ends
    size_t used = 0;         // bytes taken from this chunk
  };

  void Begin(const QString& folder, const TAdvHeader& header);
  Result Feed(const uint8_t* data, size_t n);
  // Closes the temporary file (an exchange that ends early).
  void Abort();

  int64_t Received() const { return received_; }
  int64_t Total() const { return header_.total; }
  const std::string& InfoText() const { return info_; }
  int InfoCount() const { return static_cast<int>(info_.size()); }
  bool TempOpen() const { return temp_ && temp_->isOpen(); }
  static constexpr char kTempName[] = "ADVFile.Tmp";

 private:
  bool Split();

  QString folder_;
  TAdvHeader header_;
  int64_t received_ = 0;
  std::string info_;
  bool info_done_ = false;
  bool done_ = false;
  std::unique_ptr<QFile> temp_;
};

// An address a picture click may open: http or https only.
bool IsWebAddress(const std::string& address);

}  // namespace bax
