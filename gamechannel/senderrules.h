// Who may send what. Control markers and game commands arrive inside chat and
// memo texts that anyone can type; this one table says, for each of them, by
// which kind of text and from which sender it is taken. The router and the game
// channel both ask it, so a rule lives in one place.
//
// The caller works out the facts that hold for the sender of the text in hand
// (always from the index the server stamped, looked up in the waiting-room
// model, never from what the text says) and asks SenderAccepted. Anything
// refused is dropped silently.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace bax {

// How a text reached the client.
enum class TTextKind : uint8_t { RoomChat, Memo, Control, Notice };

// Kinds as bits, for the table.
constexpr uint8_t kkChat = 1 << 0;
constexpr uint8_t kkMemo = 1 << 1;
constexpr uint8_t kkControl = 1 << 2;
constexpr uint8_t kkNotice = 1 << 3;

constexpr uint8_t KindBit(TTextKind k) { return uint8_t(1u << uint8_t(k)); }

// Facts about the sender of one text or packet.
enum TSenderFact : uint32_t {
  sfMember = 1u << 0,       // present, and a member of the own room (a room above 0)
  sfOther = 1u << 1,        // not the local user's own index
  sfIdOwn = 1u << 2,        // every ID the text gives as its sender's own is the sender's
  sfNickOwn = 1u << 3,      // the nickname the text names is the sender's
  sfGamePlayer = 1u << 4,   // Black or White of the game the message names
  sfOpponent = 1u << 5,     // the local user's opponent in that game (the host: the slot's Black)
  sfBlack = 1u << 6,        // Black of the game the local client follows
  sfRequested = 1u << 7,    // the player the pending game request asks (not its requester)
  sfNamedPlayer = 1u << 8,  // named as Black or White by the message (or the transfer it continues)
  sfColourOwn = 1u << 9,    // the colour the message gives its mover is the sender's
  sfReviewer = 1u << 10,    // the server reports the sender as leading a review
  sfMayLead = 1u << 11,     // the review window lets the sender lead
  sfAsked = 1u << 12,       // the message answers a request this client has pending
  sfBareName = 1u << 13,    // the file name the message carries is a bare name
  // A fact about the receiver: the local user plays the game the message names.
  sfLocalPlayer = 1u << 16,
};

struct TSenderRule {
  // A marker pair as it stands in the text (">M<>T<": ">M<" ... ">T<"), the frame
  // ">O<>E<", or a game command ("GPM").
  std::string_view Name;
  uint8_t Kinds;      // kinds of text it is taken from
  uint32_t All;       // facts that must all hold
  uint32_t Any;       // when not 0, at least one of these must hold too
  uint32_t AsPlayer;  // further facts needed when the receiver plays the game
  bool ShownOnly;     // never acts; at most written to the terminal
};

// The whole table (tests walk it).
std::span<const TSenderRule> SenderRules();

// The row for a marker or command; nullptr when it has none.
const TSenderRule* FindSenderRule(std::string_view name);

// True when the row exists, is not shown-only, takes this kind and the facts meet it.
bool SenderAccepted(const TSenderRule& rule, TTextKind kind, uint32_t facts);
bool SenderAccepted(std::string_view name, TTextKind kind, uint32_t facts);

}  // namespace bax
