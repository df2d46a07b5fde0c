// Byte-level helpers for CP949 text, which the whole client keeps as bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bax {

// A byte that starts a two-byte character.
inline bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The longest prefix of at most `max_bytes` that does not split a two-byte character.
inline std::string_view CutCp949(std::string_view s, size_t max_bytes) {
  size_t i = 0;
  while (i < s.size()) {
    size_t w = IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
    if (i + w > max_bytes) break;
    i += w;
  }
  return s.substr(0, i);
}

// A file name that came from another client, the server or a record: it must be a
// bare name (no folder parts, no control bytes, no leading dot, at most 64 bytes).
inline bool IsBareFileName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}

}  // namespace bax
