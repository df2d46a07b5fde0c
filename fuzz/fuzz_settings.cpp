// Any bytes as the settings file (a hand-edited or damaged one): every value of
// every section reads without harm, integers only when they are plain decimal
// 32-bit numbers, and any bytes as an integer's text parse as strtol would.
// What the file's reader makes of the bytes, written out and read again, gives
// the same values of the same types.
#include <unistd.h>

#include <QString>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/settings.h"
#include "platform/settingsfile.h"
#include "fuzz/fuzztemp.h"

namespace {

// The reference: optional sign, at least one digit, nothing else, in range.
bool Reference(const std::string& t, int* out) {
  size_t k = 0;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
  if (k == t.size()) return false;
  for (size_t j = k; j < t.size(); ++j)
    if (t[j] < '0' || t[j] > '9') return false;
  errno = 0;
  const long long v = std::strtoll(t.c_str(), nullptr, 10);
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() <= 24) {
    int a = 0, b = 0;
    const bool pa = platform::ParseStrictInt(bytes, &a);
    const bool pb = bytes.find('\0') == std::string::npos && Reference(bytes, &b);
    if (pa != pb || (pa && a != b)) std::abort();
  }

  {
    QSettings::SettingsMap first, second;
    platform::ReadSettingsText(QByteArrayView(data, qsizetype(size)), first);
    platform::ReadSettingsText(platform::WriteSettingsText(first), second);
    if (first.keys() != second.keys()) std::abort();
    for (auto it = first.constBegin(); it != first.constEnd(); ++it) {
      const QVariant& again = second[it.key()];
      if (again.typeId() != it.value().typeId() || !(again == it.value())) std::abort();
    }
  }

  static const std::string path = bax::FuzzTemp().File("settings.conf");
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  {
    platform::SettingsStore store(QString::fromStdString(path));
    for (const char* section : {"General", "Option", "Login", "Window", "Bax"}) {
      for (const std::string& key : store.Keys(section)) {
        if (!store.ValueExists(section, key)) continue;
        const std::string text = store.ReadString(section, key, "");
        const int v = store.ReadInteger(section, key, -12345);
        int parsed = 0;
        if (platform::ParseStrictInt(text, &parsed) ? v != parsed : v != -12345) std::abort();
        store.ReadBool(section, key, true);
      }
    }
  }
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return 0;
}
