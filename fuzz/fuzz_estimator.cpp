// Any bytes as a position (and as moves for the capture reader): the estimate must
// finish with every point from -4 to 4, and living stones keep their colour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/estimator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bax::TCharBoard board;
  size_t i = 0;
  const char side = size > 0 ? static_cast<char>(data[i++]) : 'B';
  for (char& ch : board.Cells) {
    if (i >= size) break;
    const uint8_t b = data[i++];
    ch = (b & 0x80) ? static_cast<char>(b & 0x7F) : "BW-"[b % 3];
  }
  bax::TEstimator estimator;
  estimator.Estimate(board, side);
  for (int p = 1; p <= 361; ++p) {
    const int v = estimator.Territory.Values[p - 1];
    if (v < -4 || v > 4) std::abort();
    const char ch = board.P(p);
    if ((ch == 'B' || ch == 'W') && estimator.DeadMap.P(p) != 'D' && v != (ch == 'B' ? 4 : -4)) std::abort();
  }

  // The rest drives the reader directly with unchecked coordinates.
  bax::TCaptureReader reader;
  reader.SetPosition('B', board);
  while (i + 2 < size) {
    const int op = data[i] % 4;
    const int a = static_cast<int8_t>(data[i + 1]);
    const int b = static_cast<int8_t>(data[i + 2]);
    i += 3;
    switch (op) {
      case 0: reader.PlayMove(a, b, (a & 1) ? 'W' : 'B'); break;
      case 1: reader.UndoMove(); break;
      case 2: reader.CountLiberties(a * 3 + b, b, 'W', reader.Board()); break;
      default: {
        const bax::TCharBoard before = reader.Board();
        const int top = reader.MoveTop();
        reader.IsGroupCapturable(a, b);
        if (reader.MoveTop() != top || !(reader.Board() == before)) std::abort();
      }
    }
  }
  return 0;
}
