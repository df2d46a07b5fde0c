// What the game window is used for: the game channel's mode, which the lobby
// and the game window read as well.
#pragma once

#include <cstdint>

namespace bax {

// The numbers are the ones the game's states were always stored and reported with.
enum class TGameMode : uint8_t { LiveGame = 0, RecordView = 3, SharedReview = 5, NoGame = 6 };

}  // namespace bax
