// Client-wide state shared by the lobby, the game channel and the game window.
// Everything runs on the one GUI thread, so these are plain globals.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/gamemode.h"
#include "platform/color.h"

namespace bax {

// Screen colours by index: odd entries the bright, even the normal shade of the
// eight terminal colours; 10 to 14 double as the background choices.
extern std::array<platform::TColor, 19> Palette;

extern std::string MyGradeText;
extern bool LoggedIn;
extern bool ExitRequested;
extern bool Printing;
extern int64_t LastSendTick;
extern int64_t NowTick;  // set at each main-timer tick
extern int64_t RequestTick;
extern int ClockSecond;
extern bool Connected;
extern bool GameWindowOpen;
extern bool AwaitingGameAnswer;
extern std::string MultiHostId;
extern std::string RecordFileName;
extern bool ReviewLeader;
extern bool WatchEnabled;
extern std::string MyId;
extern std::string MyNick;
extern TGameMode GameMode;
extern bool ChatBlocked;
extern std::string ChatBlocker;
extern bool CommentaryPending;

// Sets Palette and every variable to its start value (GameMode LiveGame until
// the main window is made). Runs before anything else at start-up; tests call it to reset.
void InitBaxGlobal();

}  // namespace bax
