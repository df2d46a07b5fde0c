/*
 * Builds the CP949 terminal lines for notice, refusal, game-request and request-answer packets.
 * The pattern-based lines are the mark prefix plus a body whose "%s" marks Fill replaces. The
 * other lines are whole literals with the same prefix. SentNoticeText and RequestAnswerText return
 * an empty string for any value they do not know, while RefusalText uses its room wording for
 * every code except GS_REFUSE_GAME.
 */
#include "waitroom/gstexts.h"

#include "waitroom/gspacket.h"

namespace bax {

namespace {

// Prefix of the lines built from patterns; the whole-literal lines spell the same prefix inline.
const char kMark[] = "   ### ";

// Fills each "%s" of a pattern in turn.
std::string Fill(std::string_view pattern, std::string_view a, std::string_view b = {}) {
  std::string out;
  int n = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // The first mark gets a and every later one gets b, so "%s and %s or %s" with a = "x", b = "y"
    // gives "x and y or y". A '%' not followed by 's', or last in the pattern, is copied as it is.
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      out += n++ == 0 ? a : b;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace

std::string SentNoticeText(uint16_t param) {
  if (param == 11010)
    return "   ### \xB4\xEB\xB1\xB9 \xC3\xCA\xB4\xEB \xB8\xDE\xBD\xC3\xC1\xF6\xB8\xA6 "
           "\xBA\xB8\xB3\xC2\xBD\xC0\xB4\xCF\xB4\xD9.";
  if (param == 12010)
    return "   ### \xC3\xCA\xB4\xEB \xB8\xDE\xBD\xC3\xC1\xF6\xB8\xA6 \xBA\xB8\xB3\xC2\xBD\xC0\xB4\xCF\xB4\xD9.";
  return {};
}

std::string RefusalText(uint16_t code, std::string_view nick, std::string_view reason) {
  // "%s 님이 초대에 응하지 않았습니다" / "%s 님이 대국신청 초대에 응하지 않았습니다"
  std::string_view body =
      code == GS_REFUSE_GAME
          ? "%s \xB4\xD4\xC0\xCC \xB4\xEB\xB1\xB9\xBD\xC5\xC3\xBB \xC3\xCA\xB4\xEB\xBF\xA1 "
            "\xC0\xC0\xC7\xCF\xC1\xF6 \xBE\xCA\xBE\xD2\xBD\xC0\xB4\xCF\xB4\xD9"
          : "%s \xB4\xD4\xC0\xCC \xC3\xCA\xB4\xEB\xBF\xA1 \xC0\xC0\xC7\xCF\xC1\xF6 "
            "\xBE\xCA\xBE\xD2\xBD\xC0\xB4\xCF\xB4\xD9";
  // With nick "abc" and reason "busy" the line is the mark, the body holding "abc", then "(busy)",
  // then one final period; an empty reason adds no parentheses.
  std::string line = kMark + Fill(body, nick);
  if (!reason.empty()) line += "(" + std::string(reason) + ")";
  return line + ".";
}

std::string GameRequestText(std::string_view requester, std::string_view target) {
  // "%s 님이 %s 님께 대국 신청 중입니다."
  return kMark + Fill("%s \xB4\xD4\xC0\xCC %s \xB4\xD4\xB2\xB2 \xB4\xEB\xB1\xB9 \xBD\xC5\xC3\xBB "
                      "\xC1\xDF\xC0\xD4\xB4\xCF\xB4\xD9.",
                      requester, target);
}

std::string RequestAnswerText(uint16_t code) {
  if (code == GS_REQUEST_CANCEL)
    return "   ### \xB4\xEB\xB1\xB9\xBD\xC5\xC3\xBB\xC0\xCC \xC3\xEB\xBC\xD2\xB5\xC7\xBE\xFA\xBD\xC0\xB4\xCF\xB4\xD9.";
  if (code == GS_REQUEST_REFUSE)
    return "   ### \xB4\xEB\xB1\xB9\xBD\xC5\xC3\xBB\xC0\xCC \xB0\xC5\xBA\xCE\xB5\xC7\xBE\xFA\xBD\xC0\xB4\xCF\xB4\xD9.";
  return {};
}

}  // namespace bax
