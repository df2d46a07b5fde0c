// The terminal lines of packets that name users and rooms of the waiting-room
// model. Each is empty when nothing is to be written; every index from the
// packet is looked up only inside the model's tables.
#pragma once

#include <cstdint>
#include <string>

#include "waitroom/cmanager.h"
#include "waitroom/gspacket.h"

namespace bax {

// GS_GAME_REQUEST from someone else (the local user's own comes back without a line).
std::string GameRequestLine(const TCManager& m, uint16_t requester, uint16_t target);
// GS_REQUEST_CANCEL / GS_REQUEST_REFUSE: none in a simultaneous-games room.
std::string RequestAnswerLine(const TCManager& m, uint16_t code);
// GS_REFUSE_ROOM / GS_REFUSE_GAME: the refusing user by nickname, with the reason.
std::string RefusalLine(const TCManager& m, const TGSRefusal& rec);

}  // namespace bax
