// Chat control messages: move catch-up, chat block, version, time setting.
// Each as a table of sender x message -> acted or dropped.
#include <gtest/gtest.h>

#include "engine/codes.h"
#include "waitroom/lobbytext.h"
#include "tests/gamechannel/channel_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

// A World whose channel logs each user message as "index:text" instead of sending it, so a test
// can compare both the recipient and the text.
struct Control : World {
  std::vector<std::string> messages;
  Control() {
    // The first argument is dropped; the second is the recipient's user index, so a reply to kim
    // is logged as "5:" and then the text.
    ch->SendUserMessage = [this](int, int index, const std::string& t) {
      messages.push_back(std::to_string(index) + ":" + t);
    };
  }
};

// A watcher one move behind asked Black (opp) for the moves after move 1.
TEST(ChannelControlTest, CatchUpMovesOnlyAnswerTheOwnQuestion) {
  struct {
    const char* what;
    int from;
    const char* text;
    int asked;     // MovesAsked; -1 nothing asked
    int count;     // moves on the board after it
  } cases[] = {
      {"Black's answer", kOpp, ">M<ACDDEE\\#>B<", 1, 3},
      {"with a pass", kOpp, ">M<ABAA\\#>B<", 1, 2},
      {"from White", kKim, ">M<ACDDEE\\#>B<", 1, 1},
      {"from a bystander", kEve, ">M<ACDDEE\\#>B<", 1, 1},
      {"nothing asked", kOpp, ">M<ACDDEE\\#>B<", -1, 1},
      {"asked from another count", kOpp, ">M<ACDDEE\\#>B<", 0, 1},
      {"a letter off the board", kOpp, ">M<ACDDZE\\#>B<", 1, 1},
      {"fewer moves than counted", kOpp, ">M<ADDDEE\\#>B<", 1, 1},
      {"no count", kOpp, ">M<>B<", 1, 1},
  };
  // Each case starts from a fresh watcher with one move on the board, so a count of 1 means the
  // answer was dropped, and a higher count means moves were taken.
  for (const auto& c : cases) {
    Control w;
    w.Watch();
    w.ch->Board->MakeMove(16, 4);
    w.ch->MovesAsked = c.asked;
    w.ch->ApplyMoves(c.from, c.text);
    EXPECT_EQ(w.ch->Board->GetMoveCount(), c.count) << c.what;
    // MovesAsked is only checked when moves were taken; then the question must be cleared to -1 so
    // a later copy of the answer is not taken again.
    if (c.count > 1) {
      EXPECT_EQ(w.ch->MovesAsked, -1) << c.what;
    }
  }
}

TEST(ChannelControlTest, MovesGoOnlyToTheAsker) {
  struct {
    const char* what;
    bool black;
    int from;
    const char* text;
    const char* answer;
  } cases[] = {
      {"asked by its own id", true, kKim, ">M<ABkim\\#>D<", "5:>M<ACQEEQ\\#>B<"},
      {"asked for someone else", true, kKim, ">M<ABeve\\#>D<", nullptr},
      {"nothing after the count", true, kKim, ">M<ADkim\\#>D<", nullptr},
      {"asked of White", false, kKim, ">M<ABkim\\#>D<", nullptr},
  };
  for (const auto& c : cases) {
    Control w;
    w.PlayAsBlack();
    // Swapping the ids makes the local user White, so the request goes to a player who is not
    // Black and must get no reply.
    if (!c.black) std::swap(w.ch->NowInfo.BlackId, w.ch->NowInfo.WhiteId);
    w.ch->Board->MakeMove(4, 4);
    w.ch->Board->MakeMove(16, 4);
    // The point is already taken, so this move is refused and the board keeps three moves for the
    // reply.
    w.ch->Board->MakeMove(4, 4 + 0);  // refused: occupied
    w.ch->Board->MakeMove(4, 16);
    w.ch->AnswerMovesRequest(c.from, c.text);
    // A null answer means nothing may be sent; otherwise exactly one message, addressed to kim's
    // index 5.
    if (c.answer)
      EXPECT_EQ(w.messages, std::vector<std::string>{c.answer}) << c.what;
    else
      EXPECT_TRUE(w.messages.empty()) << c.what;
  }
}

TEST(ChannelControlTest, ChatBlockIsItsSendersOwn) {
  struct {
    const char* what;
    int from;
    const char* text;
    bool blocked;
    const char* blocker;
  } cases[] = {
      {"a member blocks", kEve, ">M<evenick>Z<", true, "evenick"},
      {"under another's nick", kEve, ">M<kimnick>Z<", true, "kimnick"},  // the block before stays
      {"released by the blocker", kKim, ">M<kimnick>R<", false, ""},
      {"released under another's nick", kEve, ">M<kimnick>R<", true, "kimnick"},
      {"a member of another room", kFar, ">M<farnick>Z<", true, "kimnick"},
  };
  for (const auto& c : cases) {
    Control w;
    w.Watch();
    w.ch->NowInfo.BlackText = "oppnick(opp) 5K";
    w.ch->NowInfo.WhiteText = "kimnick(kim) 3K";
    // kim has blocked the chat already.
    w.ch->ChatBlockOn(kKim, ">M<kimnick>Z<");
    // ChatBlocked and ChatBlocker are globals, so each case first confirms that kim's block is in
    // place before acting.
    ASSERT_TRUE(ChatBlocked);
    // A text holding ">Z<" goes to ChatBlockOn and any other text goes to ChatBlockOff, matching
    // the two kinds of message in the table.
    if (std::string(c.text).find(">Z<") != std::string::npos)
      w.ch->ChatBlockOn(c.from, c.text);
    else
      w.ch->ChatBlockOff(c.from, c.text);
    EXPECT_EQ(ChatBlocked, c.blocked) << c.what;
    EXPECT_EQ(ChatBlocker, c.blocker) << c.what;
    // While a block holds, BlockBlack must hold the nick from BlackText, "oppnick", whoever set
    // the block.
    if (c.blocked) {
      EXPECT_EQ(w.ch->BlockBlack, "oppnick") << c.what;
    }
  }
}

TEST(ChannelControlTest, VersionAnswerGoesToTheAsker) {
  Control w;
  // The name in the request must be the sender's own id: eve's name from kim is ignored, and kim's
  // own name is answered.
  w.ch->AnswerVersion(kKim, ">M<eve>X<");
  EXPECT_TRUE(w.messages.empty());
  w.ch->AnswerVersion(kKim, ">M<kim>X<");
  EXPECT_EQ(w.messages, std::vector<std::string>{"5:>M<menick(me)VeyBax Beta 1.8 c >Y<"});
}

TEST(ChannelControlTest, TimeSettingOnlyFromThePlayers) {
  struct {
    const char* what;
    bool playing;
    int from;
    const char* text;
    const char* applied;
  } cases[] = {
      {"the opponent", true, kOpp, ">M<BEAD>T<", "BEAD"},
      {"the own line back", true, kMe, ">M<BEAD>T<", "BEAD"},
      {"a bystander", true, kEve, ">M<BEAD>T<", ""},
      {"no period seconds", true, kOpp, ">M<AAAD>T<", ""},
      {"no periods", true, kOpp, ">M<BEAA>T<", ""},
      {"small letters", true, kOpp, ">M<beAD>T<", ""},
      {"a watcher", false, kOpp, ">M<BEAD>T<", ""},
  };
  for (const auto& c : cases) {
    Control w;
    if (c.playing)
      w.PlayAsBlack();
    else
      w.Watch();
    w.ch->ApplyTimeSetting(c.from, c.text);
    std::string applied;
    // The code that was applied is taken from the last "periods " call the window logged;
    // substr(8) strips that prefix, leaving for example "BEAD".
    for (const auto& call : w.win->calls)
      if (call.rfind("periods ", 0) == 0) applied = call.substr(8);
    EXPECT_EQ(applied, c.applied) << c.what;
  }
}

TEST(ChannelControlTest, ChatBlockVersionAndTimeSetting) {
  World w;
  w.PlayAsBlack();
  w.ch->NowInfo.BlackText = "menick(me) 5K";
  w.ch->NowInfo.WhiteText = "oppnick(opp) 4K";
  w.ch->ChatBlockOn(kOpp, "oppnick [4K] : >M<oppnick>Z<");
  EXPECT_TRUE(ChatBlocked);
  EXPECT_EQ(w.ch->BlockBlack, "menick");
  // Only lines from the game's players count as game speech while the block holds, so opp's line
  // passes and eve's does not.
  EXPECT_TRUE(w.ch->IsGameSpeaker("oppnick [4K] : hi"));
  EXPECT_FALSE(w.ch->IsGameSpeaker("eve [4K] : hi"));
  w.ch->ChatBlockOff(kOpp, ">M<oppnick>R<");
  EXPECT_FALSE(ChatBlocked);

  std::vector<std::pair<int, std::string>> sent;
  // This World has no Control wrapper, so the sender is replaced here to record (recipient, text)
  // pairs.
  w.ch->SendUserMessage = [&](int, int to, const std::string& t) { sent.push_back({to, t}); };
  w.ch->AnswerVersion(kEve, ">M<eve>X<");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (std::pair<int, std::string>{kEve, ">M<menick(me)VeyBax Beta 1.8 c >Y<"}));

  struct {
    const char* text;
    bool applied;
  } cases[] = {
      {">M<BEAD>T<", true}, {">M<AABE>T<", false}, {">M<BEAA>T<", false}, {">M<BE>T<", false}, {">M<be12>T<", false},
  };
  for (const auto& c : cases) {
    // The calls are cleared so each case sees only what its own time setting caused.
    w.win->calls.clear();
    w.ch->ApplyTimeSetting(kOpp, c.text);
    EXPECT_EQ(!w.win->calls.empty(), c.applied) << c.text;
  }
  // GameMode is global, so leaving play makes the channel ignore even the valid setting that was
  // applied above.
  GameMode = TGameMode::NoGame;  // not playing: nothing
  w.ch->ApplyTimeSetting(kOpp, ">M<BEAD>T<");
  EXPECT_TRUE(w.win->calls.empty());
}

}  // namespace
}  // namespace bax
