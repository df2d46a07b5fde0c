// A long legal game for the tests that go past the first few hundred moves:
// seeded random stones, a pass when no stone fits, played on a real board.
#pragma once

#include <random>
#include <utility>
#include <vector>

#include "engine/goboard.h"

namespace bax::testutil {

// The points of `count` moves (0, 0 a pass), and the board that played them.
inline std::vector<std::pair<int, int>> LongGame(int count, unsigned seed, TGoBoard* played = nullptr) {
  TGoBoard own;
  TGoBoard& b = played ? *played : own;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> point(1, kBoardSize);
  std::vector<std::pair<int, int>> moves;
  while (b.GetMoveCount() < count) {
    const int before = b.GetMoveCount();
    for (int tries = 0; tries < 200 && b.GetMoveCount() == before; ++tries) {
      const int x = point(rng), y = point(rng);
      if (b.IsEmptyPoint(x, y)) b.MakeMove(x, y);
      if (b.GetMoveCount() > before) moves.emplace_back(x, y);
    }
    if (b.GetMoveCount() == before) {
      b.MakePass();
      if (b.GetMoveCount() == before) break;  // the board takes no more moves
      moves.emplace_back(0, 0);
    }
  }
  return moves;
}

}  // namespace bax::testutil
