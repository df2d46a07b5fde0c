// The waiting-room model's invariants without a test framework, so the model's
// tests and its fuzz target check the same things: every chain is a sound
// circle through its head, every linked user sits in the chain of its own room,
// no count or index leaves its table, and the kept counts match a recount.
#pragma once

#include <set>
#include <string>

#include "waitroom/cmanager.h"

namespace bax {

// Empty when the model is sound, else what is wrong.
inline std::string ChainFault(const TCManager& m) {
  const int N = m.UserCount;
  std::set<int> seen;
  int occupied = 0;
  int64_t total = 0;
  for (int r = 0; r < N; ++r) {
    int head = N + r;
    int prev = head;
    int i = m.Links[head].Next;
    int steps = 0;
    while (i != head) {
      if (i < 0 || i >= N) return "room " + std::to_string(r) + " chain leaves the users at " + std::to_string(i);
      if (++steps > N) return "room " + std::to_string(r) + " chain does not close";
      if (m.Links[i].Prev != prev) return "user " + std::to_string(i) + " has a wrong back link";
      if (m.Users[i].Room != r)
        return "user " + std::to_string(i) + " in chain of " + std::to_string(r) + " but Room " + std::to_string(m.Users[i].Room);
      if (!seen.insert(i).second) return "user " + std::to_string(i) + " in two chains";
      prev = i;
      i = m.Links[i].Next;
    }
    if (m.Links[head].Prev != prev) return "room " + std::to_string(r) + " head has a wrong back link";
    const TSlotNode& s = m.Rooms[r];
    if (s.Members < 0) return "room " + std::to_string(r) + " has " + std::to_string(s.Members) + " members";
    if (s.Members > 0) {
      ++occupied;
      total += s.Members;
    }
    for (int p : {s.Owner, s.Player1, s.Player2})
      if (p < -1 || p >= N) return "room " + std::to_string(r) + " names user " + std::to_string(p);
  }
  for (int u = 0; u < N; ++u) {
    bool linked = m.Links[u].Prev != -1 || m.Links[u].Next != -1;
    if (linked != (m.Users[u].Room >= 0))
      return "user " + std::to_string(u) + " linked " + std::to_string(linked) + " but Room " + std::to_string(m.Users[u].Room);
    if (linked && !seen.count(u)) return "user " + std::to_string(u) + " linked outside every chain";
  }
  if (occupied != m.OccupiedRooms() || total != m.MemberTotal())
    return "kept counts " + std::to_string(m.OccupiedRooms()) + "/" + std::to_string(m.MemberTotal()) + " but " +
           std::to_string(occupied) + "/" + std::to_string(total);
  return {};
}

// After a reset of the room list: nobody present, every room empty and plain.
inline std::string ClearedFault(const TCManager& m) {
  for (int u = 0; u < m.UserCount; ++u)
    if (m.Users[u].Room != -1 || m.Links[u].Prev != -1 || m.Links[u].Next != -1)
      return "user " + std::to_string(u) + " still present";
  for (int r = 0; r < m.RoomCount; ++r) {
    const TSlotNode& s = m.Rooms[r];
    if (s.Members != 0 || s.Owner != -1 || s.State != (r == 0 ? 110 : 10))
      return "room " + std::to_string(r) + " not reset";
    if (m.Links[m.UserCount + r].Next != m.UserCount + r) return "room " + std::to_string(r) + " head not empty";
  }
  return ChainFault(m);
}

}  // namespace bax
