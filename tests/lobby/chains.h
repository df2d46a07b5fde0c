// The waiting-room model's chain invariants, checked by the model's tests.
#pragma once

#include <gtest/gtest.h>

#include <set>

#include "lobby/cmanager.h"

namespace bax {

// Every chain is a sound circle through its head, every linked user sits in the
// chain of its own room, and no count or index leaves its table.
inline ::testing::AssertionResult ChainsSound(const TCManager& m) {
  const int N = m.UserCount;
  std::set<int> seen;
  for (int r = 0; r < N; ++r) {
    int head = N + r;
    int prev = head;
    int i = m.Links[head].Next;
    int steps = 0;
    while (i != head) {
      if (i < 0 || i >= N) return ::testing::AssertionFailure() << "room " << r << " chain leaves the users at " << i;
      if (++steps > N) return ::testing::AssertionFailure() << "room " << r << " chain does not close";
      if (m.Links[i].Prev != prev) return ::testing::AssertionFailure() << "user " << i << " has a wrong back link";
      if (m.Users[i].Room != r) return ::testing::AssertionFailure() << "user " << i << " in chain of " << r << " but Room " << m.Users[i].Room;
      if (!seen.insert(i).second) return ::testing::AssertionFailure() << "user " << i << " in two chains";
      prev = i;
      i = m.Links[i].Next;
    }
    if (m.Links[head].Prev != prev) return ::testing::AssertionFailure() << "room " << r << " head has a wrong back link";
    const TSlotNode& s = m.Rooms[r];
    if (s.Members < 0) return ::testing::AssertionFailure() << "room " << r << " has " << s.Members << " members";
    for (int p : {s.Owner, s.Player1, s.Player2})
      if (p < -1 || p >= N) return ::testing::AssertionFailure() << "room " << r << " names user " << p;
  }
  for (int u = 0; u < N; ++u) {
    bool linked = m.Links[u].Prev != -1 || m.Links[u].Next != -1;
    if (linked != (m.Users[u].Room >= 0)) return ::testing::AssertionFailure() << "user " << u << " linked " << linked << " but Room " << m.Users[u].Room;
    if (linked && !seen.count(u)) return ::testing::AssertionFailure() << "user " << u << " linked outside every chain";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace bax
