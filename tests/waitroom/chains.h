// The waiting-room model's chain invariants, checked by the model's tests.
#pragma once

#include <gtest/gtest.h>

#include "tests/waitroom/chaincheck.h"

namespace bax {

inline ::testing::AssertionResult ChainsSound(const TCManager& m) {
  std::string fault = ChainFault(m);
  if (fault.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << fault;
}

inline ::testing::AssertionResult RoomsCleared(const TCManager& m) {
  std::string fault = ClearedFault(m);
  if (fault.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << fault;
}

}  // namespace bax
