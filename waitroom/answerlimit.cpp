/*
 * Keeps the last answer's tick for each sender and kind; a request within kAnswerInterval of it is
 * refused, and the tick is not renewed.
 */
#include "waitroom/answerlimit.h"

#include "platform/clock.h"

namespace bax {

bool TAnswerLimiter::Allowed(int sender, int kind) {
  const int64_t now = platform::NowTick();
  auto key = std::make_pair(sender, kind);
  auto it = last_.find(key);
  if (it != last_.end() && platform::TickSpan(it->second, now) < kAnswerInterval) return false;
  last_[key] = now;
  return true;
}

}  // namespace bax
