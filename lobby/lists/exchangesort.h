// The exchange sort of the lists' header clicks: for each row i from the first,
// each later row j is compared with row i and the two swap when j must come
// first. Among equal keys its order is not a stable sort's, and users see it;
// this gives exactly its rows in O(n log n) instead of its n * n / 2 comparisons.
//
// Why this order: each pass leaves in its row the first entry (in the rows as
// they stand then) of the least key left. The entries of a key K move only when
// one of them heads the rows left: it then jumps to the first entry of a smaller
// key, past the K's between. Larger keys never change how K's entries move, and
// smaller entries act only by where they stand, which stays their first place
// until their own pass takes them. So K's entries end in the order of a queue
// fed by reading the rows of key K and below in their first order: an entry of
// K joins the back; a smaller entry, once the queue holds something, sends the
// front entry to the back.
#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

namespace bax {

namespace exchange_sort_detail {

// Counts over positions 0..n-1 (a Fenwick tree).
class Counts {
 public:
  explicit Counts(size_t n) : tree_(n + 1, 0) {
    top_ = 1;
    while (top_ * 2 <= n) top_ *= 2;
  }
  void Add(size_t pos, int d) {
    for (size_t k = pos + 1; k < tree_.size(); k += k & (~k + 1)) tree_[k] += d;
  }
  // Sum over positions below `pos`.
  int Before(size_t pos) const {
    int s = 0;
    for (size_t k = pos; k > 0; k -= k & (~k + 1)) s += tree_[k];
    return s;
  }
  // The position holding the `nth` (from 0) counted entry; all counts 0 or 1.
  size_t Nth(int nth) const {
    size_t pos = 0;
    for (size_t step = top_; step > 0; step /= 2) {
      if (pos + step < tree_.size() && tree_[pos + step] <= nth) {
        pos += step;
        nth -= tree_[pos];
      }
    }
    return pos;
  }

 private:
  std::vector<int> tree_;
  size_t top_;
};

}  // namespace exchange_sort_detail

// `before(a, b)`: a must come before b (a strict weak order).
template <typename T, typename Before>
void ExchangeSort(std::vector<T>& rows, Before before) {
  using exchange_sort_detail::Counts;
  const size_t n = rows.size();
  if (n < 2) return;
  // Rows by key; equal keys stay in their first order, a group each.
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return before(rows[a], rows[b]); });
  bool ties = false;
  for (size_t k = 1; k < n && !ties; ++k) ties = !before(rows[order[k - 1]], rows[order[k]]);
  if (!ties) {  // all keys distinct: the sorted order itself
    std::vector<T> sorted;
    sorted.reserve(n);
    for (size_t k : order) sorted.push_back(std::move(rows[k]));
    rows = std::move(sorted);
    return;
  }

  Counts smaller(n);     // rows of keys below the group in hand
  Counts freePlaces(n);  // free places while a group's queue is worked out
  std::vector<size_t> out;
  out.reserve(n);
  std::vector<size_t> at;      // the group's place at each join
  std::vector<size_t> placed;  // the group in queue order, from place 0
  for (size_t first = 0; first < n;) {
    size_t end = first + 1;
    while (end < n && !before(rows[order[first]], rows[order[end]])) ++end;
    const size_t c = end - first;
    if (c == 1) {
      out.push_back(order[first]);
    } else {
      // The queue as a ring: `front` is the place of its head; an entry joins
      // just before the head (at place `front`, the head moving one place on);
      // each smaller entry moves the head one place on.
      at.assign(c, 0);
      size_t front = 0;
      for (size_t j = 0; j < c; ++j) {
        at[j] = front;
        const size_t size = j + 1;
        front = (front + 1) % size;
        const size_t from = order[first + j] + 1;
        const size_t to = j + 1 < c ? order[first + j + 1] : n;
        const size_t moves = static_cast<size_t>(smaller.Before(to) - smaller.Before(from));
        front = (front + moves) % size;
      }
      // Each join's final place: the latest join takes its place among all c,
      // each earlier one among the places the later ones left free.
      for (size_t k = 0; k < c; ++k) freePlaces.Add(k, 1);
      placed.assign(c, 0);
      for (size_t j = c; j-- > 0;) {
        const size_t p = freePlaces.Nth(static_cast<int>(at[j]));
        freePlaces.Add(p, -1);
        placed[p] = order[first + j];
      }
      for (size_t k = 0; k < c; ++k) out.push_back(placed[(front + k) % c]);
    }
    for (size_t k = first; k < end; ++k) smaller.Add(order[k], 1);
    first = end;
  }
  std::vector<T> sorted;
  sorted.reserve(n);
  for (size_t k : out) sorted.push_back(std::move(rows[k]));
  rows = std::move(sorted);
}

}  // namespace bax
