// The limit on answers that cost more than their question: once per sender and
// kind in five seconds of the client's clock, across midnight too.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "waitroom/answerlimit.h"

namespace bax {
namespace {

constexpr int64_t kDay = 86'400'000;

TEST(AnswerLimiter, OncePerSenderAndKindInFiveSeconds) {
  struct Step {
    int64_t at;
    int sender, kind;
    bool allowed;
  };
  const Step steps[] = {
      {1000, 3, 1, true},
      {1000, 3, 1, false},   // the same question again at once
      {1000, 3, 2, true},    // another kind of the same sender
      {1000, 4, 1, true},    // another sender
      {5999, 3, 1, false},   // 4999 ms later
      {6000, 3, 1, true},    // the full interval
      {6000, 3, 2, true},
      {kDay - 2000, 5, 1, true},
      {1000, 5, 1, false},   // 3 s later, past midnight
      {3000, 5, 1, true},
  };
  platform::ScopedFakeClock clock;
  TAnswerLimiter limit;
  for (const Step& s : steps) {
    clock->Set(s.at);
    EXPECT_EQ(limit.Allowed(s.sender, s.kind), s.allowed) << s.at << " " << s.sender << " " << s.kind;
  }
  limit.Clear();
  EXPECT_TRUE(limit.Allowed(5, 1));
}

}  // namespace
}  // namespace bax
