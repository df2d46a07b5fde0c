// Helpers shared by the estimator's source files.
#pragma once

#include <array>

#include "engine/capturereader.h"

namespace bax::estimator_detail {

// For every point 1..361 its neighbours left, right, up, down (0 off the board).
const std::array<std::array<int, 4>, 362>& NeighbourTable();

// Last-in-first-out stack of point indices with fixed room; a push past the end is
// dropped (the floods push each point at most a few times, so it never happens).
template <int N>
struct Stack {
  std::array<int, N> Items;
  int Count = 0;
  void Push(int p) {
    if (Count < N) Items[Count++] = p;
  }
  int Pop() { return Items[--Count]; }
  bool Empty() const { return Count == 0; }
};
using FloodStack = Stack<4 * 361 + 4>;

inline int RowOf(int p) { return (p - 1) / 19 + 1; }
inline int ColOf(int p) { return (p - 1) % 19 + 1; }

}  // namespace bax::estimator_detail
