#include "gamechannel/senderrules.h"

#include <gtest/gtest.h>

#include <string>

namespace bax {
namespace {

using K = TTextKind;

// Typical senders, as the router and the channel would describe them.
constexpr uint32_t kBystander = sfMember | sfOther | sfIdOwn | sfNickOwn;  // in the room, no player
constexpr uint32_t kOpponent = sfMember | sfOther | sfIdOwn | sfNickOwn | sfGamePlayer | sfOpponent |
                               sfColourOwn | sfRequested | sfNamedPlayer;
constexpr uint32_t kStranger = sfOther | sfIdOwn | sfNickOwn;  // present, in another room
constexpr uint32_t kSelf = sfMember | sfIdOwn | sfNickOwn | sfGamePlayer;
// What a watcher knows of the two players: both are players, neither an opponent.
constexpr uint32_t kPlayerSeenByWatcher = sfMember | sfOther | sfIdOwn | sfGamePlayer | sfColourOwn | sfRequested;
constexpr uint32_t kLocal = sfLocalPlayer;

TEST(SenderRulesTest, Table) {
  struct {
    const char* name;
    K kind;
    uint32_t facts;
    bool accepted;
  } cases[] = {
      // Frames: room chat from another member only.
      {">O<>E<", K::RoomChat, kBystander, true},
      {">O<>E<", K::Memo, kOpponent, false},
      {">O<>E<", K::Notice, kOpponent, false},
      {">O<>E<", K::RoomChat, kStranger, false},
      {">O<>E<", K::RoomChat, kSelf, false},
      // A player hears only its opponent.
      {"GPM", K::RoomChat, kOpponent | kLocal, true},
      {"GPM", K::RoomChat, kBystander | kLocal, false},
      {"GPM", K::RoomChat, (kOpponent & ~sfColourOwn) | kLocal, false},  // moves the other colour
      {"GPM", K::RoomChat, (kPlayerSeenByWatcher | kLocal), false},      // a player, but not the opponent
      {"GPM", K::Control, kOpponent | kLocal, false},
      // A watcher hears both players and nobody else.
      {"GPM", K::RoomChat, kPlayerSeenByWatcher, true},
      {"GPM", K::RoomChat, kBystander, false},
      {"GGR", K::RoomChat, kPlayerSeenByWatcher, true},
      {"GGR", K::RoomChat, (kOpponent & ~sfIdOwn) | kLocal, false},  // resigns in another's name
      {"GDA", K::RoomChat, (kOpponent & ~sfIdOwn) | kLocal, false},  // marker not its sender
      {"GPR", K::RoomChat, kBystander | kLocal, false},
      {"GPT", K::RoomChat, kBystander | kLocal, false},
      {"GPT", K::RoomChat, kOpponent | kLocal, true},
      // A commentary may come from anyone present.
      {"GPV", K::RoomChat, kBystander | kLocal, true},
      {"GPV", K::RoomChat, kStranger, false},
      // Set-up: the request names its sender; the answer comes from the one asked.
      {"GSR", K::RoomChat, kBystander | sfNamedPlayer, true},
      {"GSR", K::RoomChat, kBystander, false},
      {"GSR", K::RoomChat, (kBystander | sfNamedPlayer) & ~sfIdOwn, false},
      {"GSA", K::RoomChat, kOpponent | kLocal, true},
      {"GSA", K::RoomChat, (kOpponent & ~sfRequested) | kLocal, false},  // the requester answering itself
      {"GSA", K::RoomChat, kBystander | kLocal, false},
      {"GSC", K::RoomChat, kPlayerSeenByWatcher, true},
      // Reviews.
      {"GBR", K::RoomChat, kBystander | sfReviewer | sfBareName, true},
      {"GBR", K::RoomChat, kBystander | sfReviewer, false},
      {"GBR", K::RoomChat, kBystander | sfBareName, false},
      {"GBS", K::RoomChat, kBystander | sfMayLead, true},
      {"GBS", K::RoomChat, kBystander | sfReviewer, true},
      {"GBS", K::RoomChat, kBystander, false},
      {"GBP", K::RoomChat, kBystander, true},
      {"GBH", K::RoomChat, kStranger, false},
      // Control markers.
      {">A<GRR>B<", K::RoomChat, kBystander, true},
      {">A<GRR>B<", K::Control, kBystander, true},
      {">A<GRR>B<", K::Control, kStranger, false},
      {">A<GRR>B<", K::Memo, kBystander, false},
      {">A<GRR>B<", K::Notice, kBystander, false},
      {">C<>D<", K::Control, kBystander | sfNamedPlayer, true},
      {">C<>D<", K::Control, kBystander, false},  // a record naming others
      {">M<>P<", K::Control, kStranger, true},
      {">M<>P<", K::Control, kStranger & ~sfIdOwn, false},  // answer aimed at someone else
      {">M<>P<", K::RoomChat, kBystander, false},
      {">M<>D<", K::Control, kBystander, true},
      {">M<>D<", K::Control, kStranger, false},
      {">M<>B<", K::Control, kPlayerSeenByWatcher | sfBlack | sfAsked, true},
      {">M<>B<", K::Control, kPlayerSeenByWatcher | sfBlack, false},  // not asked
      {">M<>B<", K::Control, kPlayerSeenByWatcher | sfAsked, false},  // from White
      {">M<>T<", K::RoomChat, kOpponent, true},
      {">M<>T<", K::RoomChat, kSelf, true},  // the own echo
      {">M<>T<", K::RoomChat, kBystander, false},
      {">M<>T<", K::Control, kOpponent, false},
      {">M<>X<", K::RoomChat, kBystander, true},
      {">M<>X<", K::RoomChat, kBystander & ~sfIdOwn, false},
      {">B<>G<", K::RoomChat, kBystander & ~sfIdOwn, false},
      {">M<>Z<", K::Control, kBystander, true},
      {">M<>R<", K::RoomChat, kBystander & ~sfNickOwn, false},
      {">B<>H<", K::Control, kBystander | sfReviewer | sfBareName, true},
      {">B<>H<", K::Control, kBystander | sfBareName, false},
      {">B<>I<", K::RoomChat, kBystander, true},
      {">B<>I<", K::Control, kBystander, false},
      // Shown only: nothing acts on them, whoever sends them.
      {">M<>Y<", K::Control, kOpponent, false},
      {">B<>P<", K::Control, kOpponent, false},
      // Unknown names act nowhere.
      {"GXX", K::RoomChat, kOpponent | kLocal, false},
      {">Q<>Q<", K::RoomChat, kOpponent, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SenderAccepted(c.name, c.kind, c.facts), c.accepted) << c.name << " kind " << int(c.kind)
                                                                    << " facts " << std::hex << c.facts;
}

// Whatever else a row says, a game command is taken only from room chat and
// only from another member, and nothing is taken from a server notice.
TEST(SenderRulesTest, GameCommandsNeedAnotherMemberInRoomChat) {
  for (const auto& r : SenderRules()) {
    EXPECT_EQ(r.Kinds & kkNotice, 0) << r.Name;
    if (r.Name.size() == 3 && r.Name[0] == 'G') {
      EXPECT_EQ(r.Kinds, kkChat) << r.Name;
      EXPECT_EQ(r.All & (sfMember | sfOther), sfMember | sfOther) << r.Name;
    }
    EXPECT_EQ(FindSenderRule(r.Name), &r) << "row named twice: " << r.Name;
  }
}

}  // namespace
}  // namespace bax
