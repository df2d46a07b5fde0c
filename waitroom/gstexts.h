// The terminal lines that the game server's packets produce (CP949 bytes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bax {

// GS_SENT_NOTICE: the line for parameter 11010 or 12010; empty for any other value.
std::string SentNoticeText(uint16_t param);
// GS_REFUSE_ROOM / GS_REFUSE_GAME: nickname of the refusing user, the reason (may be empty).
std::string RefusalText(uint16_t code, std::string_view nick, std::string_view reason);
// GS_GAME_REQUEST from someone else: who asks whom.
std::string GameRequestText(std::string_view requester, std::string_view target);
// GS_REQUEST_CANCEL / GS_REQUEST_REFUSE.
std::string RequestAnswerText(uint16_t code);

}  // namespace bax
