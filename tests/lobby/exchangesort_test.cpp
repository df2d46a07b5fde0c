// The lists' exchange sort against the plain double loop it stands for, on
// keys with many ties, with none, in order and reversed, and with a row that
// always comes first (the waiting room).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lobby/lists/exchangesort.h"

namespace bax {
namespace {

struct Row {
  int id, key;
  bool operator==(const Row&) const = default;
};

template <typename Before>
std::vector<Row> DoubleLoop(std::vector<Row> k, Before before) {
  for (size_t i = 0; i < k.size(); ++i)
    for (size_t j = i + 1; j < k.size(); ++j)
      if (before(k[j], k[i])) std::swap(k[i], k[j]);
  return k;
}

TEST(ExchangeSort, GivesTheDoubleLoopsRowsAmongEqualKeys) {
  auto up = [](const Row& a, const Row& b) { return a.key < b.key; };
  auto down = [](const Row& a, const Row& b) { return a.key > b.key; };
  // Row 0 first whatever its key, as the waiting room.
  auto pinned = [](const Row& a, const Row& b) {
    if (b.id == 0) return false;
    if (a.id == 0) return true;
    return a.key > b.key;
  };
  struct Case {
    const char* name;
    int n, distinct;
    int shape;  // 0 random, 1 rising, 2 falling
  };
  const std::vector<Case> cases = {{"empty", 0, 1, 0},      {"one", 1, 1, 0},          {"all equal", 40, 1, 0},
                                   {"two keys", 200, 2, 0}, {"levels", 500, 36, 0},    {"distinct", 300, 100000, 0},
                                   {"rising", 300, 7, 1},   {"falling", 300, 7, 2},    {"falling distinct", 300, 100000, 2},
                                   {"few ties", 400, 350, 0}};
  std::mt19937 rng(38);
  for (const Case& c : cases) {
    std::vector<Row> rows;
    for (int i = 0; i < c.n; ++i) {
      int key = static_cast<int>(rng() % c.distinct);
      if (c.shape == 1) key = i * c.distinct / std::max(1, c.n);
      if (c.shape == 2) key = (c.n - i) * c.distinct / std::max(1, c.n);
      rows.push_back({i, key});
    }
    for (int which = 0; which < 3; ++which) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(which));
      std::vector<Row> fast = rows;
      if (which == 0) {
        ExchangeSort(fast, up);
        EXPECT_EQ(fast, DoubleLoop(rows, up));
      } else if (which == 1) {
        ExchangeSort(fast, down);
        EXPECT_EQ(fast, DoubleLoop(rows, down));
      } else {
        ExchangeSort(fast, pinned);
        EXPECT_EQ(fast, DoubleLoop(rows, pinned));
      }
    }
  }
}

}  // namespace
}  // namespace bax
