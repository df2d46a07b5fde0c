// Answers that cost more than their question (records, move lists, status
// lines, versions) go at most once per sender and kind in kAnswerInterval, on
// the client's clock (platform::NowTick, a fake one in tests).
#pragma once

#include <cstdint>
#include <map>
#include <utility>

namespace bax {

class TAnswerLimiter {
 public:
  static constexpr int kAnswerInterval = 5000;  // ms

  // True, and the answer counted, when the sender may have one of this kind now.
  bool Allowed(int sender, int kind);
  void Clear() { last_.clear(); }

 private:
  std::map<std::pair<int, int>, int64_t> last_;
};

}  // namespace bax
