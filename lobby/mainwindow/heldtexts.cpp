/*
 * Hold refuses a text when 32 wait in all or 4 from that sender, and stamps each with the model,
 * its OwnConnNo and the time. TakeReady makes one pass in order: it drops stale entries (another
 * model, another OwnConnNo, or older than 10000 ms), returns those whose sender now has a Room of
 * 0 or more, and keeps the rest.
 */
#include "lobby/mainwindow/heldtexts.h"

#include <algorithm>

#include "platform/clock.h"
#include "waitroom/cmanager.h"

namespace bax {

bool THeldTexts::Hold(const TCManager& m, TTextKind kind, int sender, std::string text, int64_t now) {
  if (!m.IsUser(sender) || held_.size() >= kInAll) return false;
  const auto same = [&](const Held& h) { return h.t.sender == sender; };
  if (size_t(std::count_if(held_.begin(), held_.end(), same)) >= kPerSender) return false;
  held_.push_back({{kind, sender, std::move(text)}, &m, m.OwnConnNo, now});
  return true;
}

std::vector<THeldTexts::Text> THeldTexts::TakeReady(const TCManager& m, int64_t now) {
  std::vector<Text> ready;
  for (auto it = held_.begin(); it != held_.end();) {
    Held& h = *it;
    const bool stale = h.model != &m || h.own_conn != m.OwnConnNo || platform::TickSpan(h.at, now) > kKeepMs;
    if (stale) {
      it = held_.erase(it);
    } else if (m.Users[h.t.sender].Room >= 0) {
      ready.push_back(std::move(h.t));
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
  return ready;
}

}  // namespace bax
