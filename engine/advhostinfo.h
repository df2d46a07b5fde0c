// The record of the settings section "ADV & Host Info": the advertisement
// server, the game servers of the host list, the advertisement files and the
// notice. Plain data, so that the waiting room's wire code fills it without
// the settings and widgets around it (foundation/baxstatus.h loads and stores it).
#pragma once

#include <array>
#include <string>

namespace bax {

inline constexpr int kMaxGoHosts = 10;
inline constexpr int kMaxAdFiles = 10;

struct TAdvnHostInfo {
  std::string advhost;
  int advport = 8080;
  int ngohost = 1;
  std::array<std::string, kMaxGoHosts + 1> baxhost{};  // [1..10]
  std::array<int, kMaxGoHosts + 1> baxport{};          // [1..10]
  int nadfile = 0;
  std::array<std::string, kMaxAdFiles + 1> aduaddr{};  // [1..10]
  std::array<int, kMaxAdFiles + 1> adfsize{};          // [1..10]
  int notetype = 1;
  std::string notemsg1, notemsg2, notemsg3;
  bool operator==(const TAdvnHostInfo&) const = default;
};

}  // namespace bax
