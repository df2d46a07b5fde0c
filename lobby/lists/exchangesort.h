// The exchange sort of the lists' header clicks: for each row i from the first,
// each later row j is compared with row i and the two swap when j must come
// first. Among equal keys its order is not a stable sort's, and users see it;
// this gives exactly its rows without its n * n / 2 comparisons.
//
// A pass over row i carries row i's entry along the rows that are each strictly
// before the one carried so far (the chain): every entry of the chain moves on
// to the next place of the chain and the last one lands in row i. Only the chain
// is visited, each step found in a tree of the rows' ranks; with all keys
// distinct the result is the sorted order itself.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

namespace bax {

// `before(a, b)`: a must come before b (a strict weak order).
template <typename T, typename Before>
void ExchangeSort(std::vector<T>& rows, Before before) {
  const size_t n = rows.size();
  if (n < 2) return;
  // Ranks: equal keys share one.
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return before(rows[a], rows[b]); });
  std::vector<int> rank(n);
  int next = 0;
  bool ties = false;
  for (size_t k = 0; k < n; ++k) {
    if (k > 0 && before(rows[order[k - 1]], rows[order[k]])) ++next;
    else if (k > 0) ties = true;
    rank[order[k]] = next;
  }
  if (!ties) {
    std::vector<T> sorted;
    sorted.reserve(n);
    for (size_t k : order) sorted.push_back(std::move(rows[k]));
    rows = std::move(sorted);
    return;
  }
  // Leaves hold the rank of each row's entry; inner nodes the least below them.
  size_t size = 1;
  while (size < n) size *= 2;
  std::vector<int> tree(2 * size, INT_MAX);
  std::vector<size_t> at(n);  // entry (its first row) in each row
  std::iota(at.begin(), at.end(), size_t{0});
  for (size_t k = 0; k < n; ++k) tree[size + k] = rank[k];
  for (size_t k = size - 1; k > 0; --k) tree[k] = std::min(tree[2 * k], tree[2 * k + 1]);
  auto set = [&](size_t pos, int value) {
    size_t k = size + pos;
    tree[k] = value;
    for (k /= 2; k > 0; k /= 2) tree[k] = std::min(tree[2 * k], tree[2 * k + 1]);
  };
  // The first row after `pos` whose rank is below `r`, or n.
  auto firstBelow = [&](size_t pos, int r) -> size_t {
    size_t lo = pos + 1;
    if (lo >= n) return n;
    // Up from the leaf until a right neighbour holds a smaller rank.
    size_t k = size + lo;
    if (tree[k] < r) return lo;
    while (true) {
      while (k % 2 == 1) {
        k /= 2;
        if (k <= 1) return n;
      }
      ++k;  // the next subtree to the right
      if (tree[k] < r) break;
    }
    while (k < size) k = tree[2 * k] < r ? 2 * k : 2 * k + 1;
    const size_t found = k - size;
    return found < n ? found : n;
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    size_t carried = at[i], pos = i;
    for (size_t q = firstBelow(pos, rank[carried]); q < n; q = firstBelow(pos, rank[carried])) {
      std::swap(carried, at[q]);
      set(q, rank[at[q]]);
      pos = q;
    }
    at[i] = carried;
    set(i, INT_MAX);  // settled
  }
  std::vector<T> out;
  out.reserve(n);
  for (size_t k : at) out.push_back(std::move(rows[k]));
  rows = std::move(out);
}

}  // namespace bax
