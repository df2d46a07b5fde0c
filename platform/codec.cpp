#include "platform/codec.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace platform {
namespace {

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Converts as much as it can; on an invalid sequence appends `bad` and skips
  // `skip` input bytes. Returns false when input ended inside a sequence.
  template <typename Out>
  void Convert(std::string_view in, Out&& append, std::string_view bad, size_t skip) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buf[1024];
    while (left > 0) {
      char* dst = buf;
      size_t room = sizeof buf;
      size_t r = iconv(cd_, &src, &left, &dst, &room);
      append(buf, static_cast<size_t>(dst - buf));
      if (r == static_cast<size_t>(-1)) {
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: an invalid or truncated sequence.
        append(bad.data(), bad.size());
        size_t n = std::min(skip, left);
        src += n;
        left -= n;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
  }

 private:
  iconv_t cd_;
};

// UCS-2 rather than UTF-16: code page 949 has nothing outside the first plane,
// and glibc has UCS-2 built in (UTF-16 is a module of its own, loaded from disk).
Iconv& Decoder() {
  thread_local Iconv cd("UCS-2LE", "CP949");
  return cd;
}

}  // namespace

QString Cp949ToUnicode(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  static const char16_t kBad = u'\uFFFD';
  std::string_view bad(reinterpret_cast<const char*>(&kBad), 2);
  Decoder().Convert(
      bytes,
      [&](const char* p, size_t n) { out.append(reinterpret_cast<const char16_t*>(p), n / 2); },
      bad, 1);
  return QString::fromStdU16String(out);
}

std::string UnicodeToCp949(const QString& text) {
  thread_local Iconv cd("CP949", "UCS-2LE");
  std::string out;
  std::u16string u = text.toStdU16String();
  std::string_view in(reinterpret_cast<const char*>(u.data()), u.size() * 2);
  // A character it cannot write is one UTF-16 unit (two for a surrogate pair: two '?').
  cd.Convert(in, [&](const char* p, size_t n) { out.append(p, n); }, "?", 2);
  return out;
}

std::string Utf8ToCp949(std::string_view utf8) {
  return UnicodeToCp949(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string Cp949ToLocalPath(std::string_view path) { return Cp949ToUnicode(path).toLocal8Bit().toStdString(); }

}  // namespace platform
