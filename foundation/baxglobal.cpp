/*
 * Defines the client-wide globals that the header declares, each with a zero or empty value, and
 * InitBaxGlobal writes every one of them again, so one call gives the start-up state whether or
 * not anything ran before.
 */
#include "foundation/baxglobal.h"

namespace bax {

// All black until InitBaxGlobal fills it, so text drawn before that call has no colour.
std::array<platform::TColor, 19> Palette{};
std::string MyGradeText;
bool LoggedIn = false;
bool ExitRequested = false;
bool Printing = false;
int64_t LastSendTick = 0;
int64_t NowTick = 0;
int64_t RequestTick = 0;
int ClockSecond = 0;
bool Connected = false;
bool GameWindowOpen = false;
bool AwaitingGameAnswer = false;
std::string MultiHostId;
std::string RecordFileName;
bool ReviewLeader = false;
bool WatchEnabled = false;
std::string MyId;
std::string MyNick;
TGameMode GameMode = TGameMode::LiveGame;
bool ChatBlocked = false;
std::string ChatBlocker;
bool CommentaryPending = false;

void InitBaxGlobal() {
  // Exactly 19 values, one for each index 0 to 18; index 17 is the platform's button-face colour
  // rather than a fixed RGB value.
  Palette = {0x000000, 0x505050, 0x000000, 0x5050FF, 0x0000A0, 0x50F850, 0x00A700, 0x80FFFF, 0x00FFFF, 0xFF5050,
             0x5A2C00, 0x400000, 0x804000, 0x808040, 0x404000, 0xFFFFFF, 0xA0A7A0, platform::kClBtnFace, 0x7F7F7F};
  MyGradeText.clear();
  // Chained assignments clear each flag in one statement.
  LoggedIn = ExitRequested = Printing = Connected = GameWindowOpen = false;
  AwaitingGameAnswer = ReviewLeader = WatchEnabled = ChatBlocked = CommentaryPending = false;
  LastSendTick = NowTick = RequestTick = 0;
  ClockSecond = 0;
  MultiHostId.clear();
  RecordFileName.clear();
  MyId.clear();
  MyNick.clear();
  GameMode = TGameMode::LiveGame;
  ChatBlocker.clear();
}

}  // namespace bax
