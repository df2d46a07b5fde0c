// The client-wide state that one fuzz input may leave behind, set back as at
// start-up before the next one, so that every input starts alike.
#pragma once

#include "foundation/baxglobal.h"
#include "gamewindow/helplist.h"

namespace bax {

inline void ResetClientGlobals() {
  GameMode = TGameMode::NoGame;
  GameWindowOpen = false;
  AwaitingGameAnswer = false;
  MultiHostId.clear();
  ReviewLeader = false;
  WatchEnabled = false;
  ChatBlocked = false;
  ChatBlocker.clear();
  RecordFileName.clear();
  MyId = "me";
  MyNick = "menick";
  *HelpListInstance = THelpList{};
}

}  // namespace bax
