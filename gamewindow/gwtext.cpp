#include "gamewindow/gwtext.h"

#include <map>

#include "platform/codec.h"

namespace bax {

const std::string& GwText(const char* utf8) {
  // Keyed by the literal's address: each literal is converted once.
  static std::map<const char*, std::string> cache;
  auto it = cache.find(utf8);
  if (it == cache.end()) it = cache.emplace(utf8, platform::Utf8ToCp949(utf8)).first;
  return it->second;
}

}  // namespace bax
