#include "gamechannel/senderrules.h"

#include <array>

namespace bax {
namespace {

constexpr uint32_t kPeer = sfMember | sfOther;         // someone else in the own room
constexpr uint32_t kPlayer = kPeer | sfGamePlayer;     // a player of the game named
constexpr uint8_t kChatCtl = kkChat | kkControl;

// Game commands travel only as frames in room chat. A player hears only its
// opponent; a watcher hears the game's two players.
constexpr std::array kRules = {
    // Control markers.
    TSenderRule{">A<GRR>B<", kChatCtl, sfMember, 0, 0, false},   // record wanted by a watcher
    TSenderRule{">S<GRR>B<", kChatCtl, sfMember, 0, 0, false},   // simultaneous-games status wanted
    TSenderRule{">C<>D<", kChatCtl, sfMember | sfNamedPlayer, 0, 0, false},  // record transfer part
    TSenderRule{">M<>P<", kkControl, sfIdOwn, 0, 0, false},      // statistics question
    TSenderRule{">M<>N<", kkControl, sfIdOwn, 0, 0, false},      // connection-state question
    TSenderRule{">M<>D<", kkControl, sfMember | sfIdOwn, 0, 0, false},  // moves wanted
    TSenderRule{">M<>B<", kkControl, sfMember | sfBlack | sfAsked, 0, 0, false},  // moves for a watcher
    TSenderRule{">M<>T<", kkChat, sfGamePlayer, 0, 0, false},    // time setting
    TSenderRule{">M<>X<", kkChat, sfMember | sfIdOwn, 0, 0, false},     // version question
    TSenderRule{">M<>Y<", kkControl, 0, 0, 0, true},             // version answer
    TSenderRule{">M<>Z<", kChatCtl, sfMember | sfNickOwn, 0, 0, false}, // chat block
    TSenderRule{">M<>R<", kChatCtl, sfMember | sfNickOwn, 0, 0, false}, // chat block released
    TSenderRule{">B<>H<", kkControl, sfMember | sfReviewer | sfBareName, 0, 0, false},  // review announced
    TSenderRule{">B<>P<", kkControl, 0, 0, 0, true},             // review participants
    TSenderRule{">B<>G<", kkChat, sfMember | sfIdOwn, 0, 0, false},     // review record wanted
    TSenderRule{">B<>I<", kkChat, sfMember, 0, 0, false},        // is a review running?
    // The frame of a game packet.
    TSenderRule{">O<>E<", kkChat, kPeer, 0, 0, false},
    // Game set-up.
    TSenderRule{"GSR", kkChat, kPeer | sfIdOwn | sfNamedPlayer, 0, 0, false},
    TSenderRule{"GSA", kkChat, kPlayer | sfIdOwn | sfRequested, 0, sfOpponent, false},
    TSenderRule{"GSC", kkChat, kPlayer | sfIdOwn | sfRequested, 0, sfOpponent, false},
    // Play.
    TSenderRule{"GPM", kkChat, kPlayer | sfColourOwn, 0, sfOpponent, false},
    TSenderRule{"GPN", kkChat, kPlayer | sfColourOwn, 0, sfOpponent, false},
    TSenderRule{"GPR", kkChat, kPlayer, 0, sfOpponent, false},
    TSenderRule{"GPS", kkChat, kPlayer, 0, sfOpponent, false},
    TSenderRule{"GPE", kkChat, kPlayer, 0, sfOpponent, false},
    TSenderRule{"GPT", kkChat, kPlayer, 0, sfOpponent, false},
    TSenderRule{"GPV", kkChat, kPeer, 0, 0, false},              // a commentary: anyone present
    TSenderRule{"GRR", kkChat, kPlayer, 0, sfOpponent, false},
    TSenderRule{"GRA", kkChat, kPlayer, 0, sfOpponent, false},
    TSenderRule{"GRC", kkChat, kPlayer, 0, sfOpponent, false},
    TSenderRule{"GCR", kkChat, kPlayer, 0, sfOpponent, false},
    TSenderRule{"GCA", kkChat, kPlayer, 0, sfOpponent, false},
    TSenderRule{"GCC", kkChat, kPlayer, 0, sfOpponent, false},
    TSenderRule{"GGR", kkChat, kPlayer | sfIdOwn, 0, sfOpponent, false},
    TSenderRule{"GGT", kkChat, kPlayer | sfIdOwn, 0, sfOpponent, false},
    // Scoring.
    TSenderRule{"GER", kkChat, kPlayer | sfIdOwn, 0, sfOpponent, false},
    TSenderRule{"GEA", kkChat, kPlayer | sfIdOwn, 0, sfOpponent, false},
    TSenderRule{"GEC", kkChat, kPlayer | sfIdOwn, 0, sfOpponent, false},
    TSenderRule{"GDR", kkChat, kPlayer, 0, sfOpponent, false},
    TSenderRule{"GDA", kkChat, kPlayer | sfIdOwn, 0, sfOpponent, false},  // its marker is its sender
    TSenderRule{"GDC", kkChat, kPlayer, 0, sfOpponent, false},
    // Shared review (header "XXX").
    TSenderRule{"GBR", kkChat, kPeer | sfReviewer | sfBareName, 0, 0, false},
    TSenderRule{"GBS", kkChat, kPeer, sfReviewer | sfMayLead, 0, false},
    TSenderRule{"GBP", kkChat, kPeer, 0, 0, false},
    TSenderRule{"GBY", kkChat, kPeer, 0, 0, false},
    TSenderRule{"GBH", kkChat, kPeer, 0, 0, false},
};

}  // namespace

std::span<const TSenderRule> SenderRules() { return kRules; }

const TSenderRule* FindSenderRule(std::string_view name) {
  for (const auto& r : kRules)
    if (r.Name == name) return &r;
  return nullptr;
}

bool SenderAccepted(const TSenderRule& rule, TTextKind kind, uint32_t facts) {
  if (rule.ShownOnly || !(rule.Kinds & KindBit(kind))) return false;
  uint32_t need = rule.All;
  if (facts & sfLocalPlayer) need |= rule.AsPlayer;
  if ((facts & need) != need) return false;
  return rule.Any == 0 || (facts & rule.Any) != 0;
}

bool SenderAccepted(std::string_view name, TTextKind kind, uint32_t facts) {
  const TSenderRule* r = FindSenderRule(name);
  return r && SenderAccepted(*r, kind, facts);
}

}  // namespace bax
