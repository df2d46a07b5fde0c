// The lists' exchange sort against the plain double loop it stands for, on
// keys with many ties, with none, in order and reversed, and with a row that
// always comes first (the waiting room); every short list of few keys too.
#include <gtest/gtest.h>

#include <algorithm>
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
    int shape;  // 0 random, 1 rising, 2 falling, 3 falling with each key 3 or 4 times in a row
  };
  const std::vector<Case> cases = {{"empty", 0, 1, 0},      {"one", 1, 1, 0},          {"all equal", 40, 1, 0},
                                   {"two keys", 200, 2, 0}, {"levels", 500, 36, 0},    {"distinct", 300, 100000, 0},
                                   {"rising", 300, 7, 1},   {"falling", 300, 7, 2},    {"falling distinct", 300, 100000, 2},
                                   {"few ties", 400, 350, 0},
                                   // The shapes that made the queue of moves longest.
                                   {"all equal, long", 3000, 1, 0},
                                   {"falling, keys 3 or 4 times", 3000, 1, 3},
                                   {"falling, keys in pairs", 2000, 1000, 2},
                                   {"falling, few keys", 2000, 5, 2},
                                   {"rising, keys in pairs", 2000, 1000, 1},
                                   {"random, keys 3 or 4 times", 3000, 850, 0}};
  std::mt19937 rng(38);
  for (const Case& c : cases) {
    std::vector<Row> rows;
    for (int i = 0; i < c.n; ++i) {
      int key = static_cast<int>(rng() % c.distinct);
      if (c.shape == 1) key = i * c.distinct / std::max(1, c.n);
      if (c.shape == 2) key = (c.n - i) * c.distinct / std::max(1, c.n);
      rows.push_back({i, key});
    }
    if (c.shape == 3) {
      int key = c.n;
      for (int i = 0; i < c.n;) {
        for (int run = 3 + static_cast<int>(rng() % 2); run > 0 && i < c.n; --run) rows[i++].key = key;
        --key;
      }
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

// Every list of up to 8 rows over up to 3 keys (up to 6 rows over 5 keys), both
// ways round and with the first row pinned.
TEST(ExchangeSort, GivesTheDoubleLoopsRowsForEveryShortList) {
  auto up = [](const Row& a, const Row& b) { return a.key < b.key; };
  auto down = [](const Row& a, const Row& b) { return a.key > b.key; };
  auto pinned = [](const Row& a, const Row& b) {
    if (b.id == 0) return false;
    if (a.id == 0) return true;
    return a.key < b.key;
  };
  struct Size {
    int most, keys;
  };
  for (Size s : {Size{8, 3}, Size{7, 4}, Size{6, 5}}) {
    for (int n = 0; n <= s.most; ++n) {
      int lists = 1;
      for (int i = 0; i < n; ++i) lists *= s.keys;
      for (int code = 0; code < lists; ++code) {
        std::vector<Row> rows;
        for (int i = 0, rest = code; i < n; ++i, rest /= s.keys) rows.push_back({i, rest % s.keys});
        std::string text;
        for (const Row& r : rows) text += std::to_string(r.key);
        SCOPED_TRACE(text);
        std::vector<Row> fast = rows;
        ExchangeSort(fast, up);
        ASSERT_EQ(fast, DoubleLoop(rows, up));
        fast = rows;
        ExchangeSort(fast, down);
        ASSERT_EQ(fast, DoubleLoop(rows, down));
        fast = rows;
        ExchangeSort(fast, pinned);
        ASSERT_EQ(fast, DoubleLoop(rows, pinned));
      }
    }
  }
}

// Keys of two parts (a state, then a level), as the room list's state column,
// with a pinned row: seeded random lists of many sizes.
TEST(ExchangeSort, GivesTheDoubleLoopsRowsForSeededLists) {
  struct Two {
    int id, state, level;
    bool operator==(const Two&) const = default;
  };
  auto before = [](const Two& a, const Two& b) {
    if (b.id == 0) return false;
    if (a.id == 0) return true;
    return a.state > b.state || (a.state == b.state && a.level > b.level);
  };
  std::mt19937 rng(2718);
  for (int round = 0; round < 300; ++round) {
    const int n = static_cast<int>(rng() % 400), states = 1 + static_cast<int>(rng() % 4),
              levels = 1 + static_cast<int>(rng() % 40);
    std::vector<Two> rows;
    for (int i = 0; i < n; ++i)
      rows.push_back({i, static_cast<int>(rng() % states), static_cast<int>(rng() % levels)});
    if (round % 3 == 1) std::stable_sort(rows.begin(), rows.end(), [](const Two& a, const Two& b) { return a.level < b.level; });
    if (round % 3 == 2) std::stable_sort(rows.begin(), rows.end(), [](const Two& a, const Two& b) { return a.level > b.level; });
    std::vector<Two> slow = rows;
    for (size_t i = 0; i < slow.size(); ++i)
      for (size_t j = i + 1; j < slow.size(); ++j)
        if (before(slow[j], slow[i])) std::swap(slow[i], slow[j]);
    SCOPED_TRACE(round);
    ExchangeSort(rows, before);
    ASSERT_EQ(rows, slow);
  }
}

}  // namespace
}  // namespace bax
