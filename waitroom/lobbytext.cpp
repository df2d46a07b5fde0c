/*
 * Turns UTF-8 literals into CP949 once each, and fills the "%s" marks of the converted patterns.
 */
#include "waitroom/lobbytext.h"

#include <map>

#include "platform/codec.h"

namespace bax {

const std::string& Kr(const char* utf8) {
  // Keyed by the literal's address: each literal is converted once.
  static std::map<const char*, std::string> cache;
  // The cache is keyed by address, so equal text at two addresses is converted twice. Map nodes
  // never move, so the returned references stay valid for the run.
  auto it = cache.find(utf8);
  if (it == cache.end()) it = cache.emplace(utf8, platform::Utf8ToCp949(utf8)).first;
  return it->second;
}

namespace LobbyText {
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  auto arg = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      // Marks beyond the arguments become nothing; arguments beyond the marks are dropped.
      if (arg != args.end()) out.append(*arg++);
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}
}  // namespace LobbyText

}  // namespace bax
