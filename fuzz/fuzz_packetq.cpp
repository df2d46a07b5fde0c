// The packet queue's receiving side on arbitrary chat lines: the input is cut
// into lines at LF; the first byte of a line picks its sender and how far the
// clock moves before it. Every delivered packet must hold its header and come
// from a sender that sent a frame.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gamechannel/packetq.h"

using namespace bax;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::ScopedFakeClock clock(86'399'000);  // runs across midnight
  TPacketQ q([](int n) { return n / 2; });
  uint32_t senders = 0;
  q.OnReceive = [&](int sender, const std::string& packet) {
    if (packet.size() < 10 || sender < 0 || sender > 7 || !(senders & (1u << sender))) __builtin_trap();
  };
  std::string_view in(reinterpret_cast<const char*>(data), size);
  while (!in.empty()) {
    size_t end = in.find('\n');
    std::string_view line = in.substr(0, end);
    in = end == std::string_view::npos ? std::string_view() : in.substr(end + 1);
    if (line.empty()) continue;
    uint8_t head = uint8_t(line[0]);
    int sender = head & 7;
    clock->Advance((head >> 3) * 1000);
    std::string text(line.substr(1));
    size_t o, e;
    if (FindPacketFrame(text, o, e)) {
      senders |= 1u << sender;
      q.Receive(o, e, text, sender);
    }
  }
  clock->Advance(60'000);
  return 0;
}
