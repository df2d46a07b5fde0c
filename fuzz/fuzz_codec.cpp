// Any bytes through the CP949 codec at a widget's edge: text that decodes without
// a replacement character comes back byte for byte.
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const QString text = platform::Cp949ToUnicode(bytes);
  const std::string back = platform::UnicodeToCp949(text);
  // Whatever came out encodes to something that decodes to itself again.
  if (platform::UnicodeToCp949(platform::Cp949ToUnicode(back)) != back) std::abort();
  if (text.contains(QChar(0xFFFD))) return 0;
  if (back != bytes) std::abort();
  return 0;
}
