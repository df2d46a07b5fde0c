// Record strings in parts, and the watcher's move catch-up.
#include <gtest/gtest.h>

#include "gamechannel/senderrules.h"
#include "tests/gamechannel/channel_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

// The parts Black's client sends for a game of `moves` moves, padded to `size` letters.
std::vector<std::string> Parts(int moves, size_t size) {
  World b;
  b.PlayAsBlack();
  // Both ids are set so that, on the receiving side, sender kOpp is taken as the named Black
  // player and kKim as the named White player.
  MyId = "opp";  // sender "opp" as Black
  b.ch->NowInfo.BlackId = "opp";
  b.ch->NowInfo.WhiteId = "kim";
  b.ch->NowInfo.Handicap = "A";
  b.ch->NowInfo.KomiSide = "A";
  b.ch->NowInfo.Komi = "AG";
  // Move i goes to column 1 + i % 19 and row 1 + i / 19, so no two moves share a point; with 40
  // moves, i = 38 and 39 land on row 3.
  for (int i = 0; i < moves; ++i) b.ch->Board->MakeMove(1 + i % 19, 1 + i / 19);
  std::string s = b.ch->RecordString();
  // The 't' padding in BlackText lengthens the record toward `size` letters; when the record is
  // already at least that long, no padding is added.
  b.ch->NowInfo.BlackText = std::string(size > s.size() ? size - s.size() : 0, 't');
  std::vector<std::string> out;
  // Each part that SendGameToUser hands to SendUserMessage is captured as one string, in the order
  // it is sent.
  b.ch->SendUserMessage = [&](int, int, const std::string& t) { out.push_back(t); };
  b.ch->SendGameToUser(kMe);
  return out;
}

TEST(TransferTest, PartsAndWhoMaySendThem) {
  // The results show the split between 900 and 901 letters: "BB" marks part one of one, while "BC"
  // and "CC" mark parts one and two of two.
  auto p900 = Parts(3, 900), p901 = Parts(3, 901), p2700 = Parts(40, 2800);
  ASSERT_EQ(p900.size(), 1u);
  EXPECT_NE(p900[0].find("\\#BB\\#"), std::string::npos);
  ASSERT_EQ(p901.size(), 2u);
  EXPECT_NE(p901[0].find("\\#BC\\#"), std::string::npos);
  EXPECT_NE(p901[1].find("\\#CC\\#"), std::string::npos);
  ASSERT_EQ(p2700.size(), 3u);
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> parts;  // sender and text
    bool opens;
  } cases[] = {
      {"one part", {{kOpp, p900[0]}}, true},
      {"two parts", {{kOpp, p901[0]}, {kOpp, p901[1]}}, true},
      {"three parts", {{kOpp, p2700[0]}, {kOpp, p2700[1]}, {kOpp, p2700[2]}}, true},
      {"from White, named", {{kKim, p900[0]}}, true},
      {"out of order", {{kOpp, p901[1]}, {kOpp, p901[0]}}, false},
      {"a part from another sender", {{kOpp, p901[0]}, {kEve, p901[1]}}, false},
      {"a record naming others", {{kEve, p900[0]}}, false},
      {"from another room", {{kFar, p900[0]}}, false},
  };
  for (const auto& c : cases) {
    World w;
    // This makes kOpp and kKim the room's players; kEve is only a bystander, so a record from her
    // names others, and kFar is in another room.
    w.model->GameStarted(kOpp, kKim);  // the game the server reports in the room
    for (const auto& [from, text] : c.parts) w.ch->ReceiveChunk(from, text);
    EXPECT_EQ(GameWindowOpen, c.opens) << c.name;
    if (c.opens) {
      EXPECT_EQ(w.ch->NowInfo.BlackId, "opp") << c.name;
      EXPECT_FALSE(w.ch->IsPlaying()) << c.name;
      EXPECT_EQ(w.win->calls.back(), "layout 2") << c.name;
    }
  }
  {  // A foreign first part ends no transfer under way; parts while the window is open are ignored.
    World w;
    w.model->GameStarted(kOpp, kKim);
    w.ch->ReceiveChunk(kOpp, p901[0]);
    // kEve's whole record is refused, and opp's first part stays pending, so opp's second part
    // still completes the transfer.
    w.ch->ReceiveChunk(kEve, p900[0]);
    w.ch->ReceiveChunk(kOpp, p901[1]);
    EXPECT_TRUE(GameWindowOpen);
  }
  {
    World w;
    w.model->GameStarted(kOpp, kKim);
    w.ch->ReceiveChunk(kOpp, p901[0]);
    // With the window open before the second part arrives, that part is dropped and the count
    // stays at the single part taken.
    GameWindowOpen = true;
    w.ch->ReceiveChunk(kOpp, p901[1]);
    EXPECT_EQ(w.ch->Transfer.Cur, 1);
  }
}

TEST(TransferTest, MovesOnlyAsTheAnswerToTheOwnRequest) {
  World w;
  w.Watch();
  w.ch->SendUserMessageTo = [](int, const std::string&, const std::string&) {};
  // Move 3 reaches a watcher holding no moves, so it asks Black for the earlier ones.
  w.Arrive(kOpp, "GAMQQQGPMADWDDDDCCCCCCCCCCC");  // move 3: the watcher asks for moves 1 and 2
  ASSERT_EQ(w.ch->MovesAsked, 0);
  // Only opp, the Black player here, carries sfBlack; sfAsked holds while the request is still
  // open.
  EXPECT_FALSE(w.ch->MarkerFacts(kKim, ">M<>B<", "") & sfBlack);
  EXPECT_TRUE(w.ch->MarkerFacts(kOpp, ">M<>B<", "") & sfAsked);
  w.ch->ApplyMoves(kOpp, ">M<ACDDEE\\#>B<");
  EXPECT_EQ(w.ch->Board->GetMoveCount(), 2);
  // Not asked again: a second answer changes nothing.
  w.ch->ApplyMoves(kOpp, ">M<ABFF\\#>B<");
  EXPECT_EQ(w.ch->Board->GetMoveCount(), 2);
  EXPECT_FALSE(w.ch->MarkerFacts(kOpp, ">M<>B<", "") & sfAsked);
}

TEST(TransferTest, BlackAnswersTheMovesRequestToItsSenderOnly) {
  World w;
  w.PlayAsBlack();
  w.ch->Board->MakeMove(4, 4);
  w.ch->Board->MakeMove(5, 5);
  std::vector<std::pair<int, std::string>> sent;
  w.ch->SendUserMessage = [&](int, int to, const std::string& t) { sent.push_back({to, t}); };
  // Not for an id other than the sender's own.
  w.ch->AnswerMovesRequest(kEve, ">M<AAkim\\#>D<");
  EXPECT_TRUE(sent.empty());
  w.ch->AnswerMovesRequest(kEve, ">M<AAeve\\#>D<");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, kEve);
  EXPECT_EQ(sent[0].second, ">M<ACEEFF\\#>B<");
}

}  // namespace
}  // namespace bax

namespace bax {
namespace {

using namespace bax::testing;

TEST(ControlTest, ChatBlockVersionAndTimeSetting) {
  World w;
  w.PlayAsBlack();
  w.ch->NowInfo.BlackText = "menick(me) 5K";
  w.ch->NowInfo.WhiteText = "oppnick(opp) 4K";
  w.ch->ChatBlockOn(kOpp, "oppnick [4K] : >M<oppnick>Z<");
  EXPECT_TRUE(ChatBlocked);
  // BlockBlack keeps only the nick of BlackText, the part before "(".
  EXPECT_EQ(w.ch->BlockBlack, "menick");
  EXPECT_TRUE(w.ch->IsGameSpeaker("oppnick [4K] : hi"));
  EXPECT_FALSE(w.ch->IsGameSpeaker("eve [4K] : hi"));
  w.ch->ChatBlockOff(kOpp, ">M<oppnick>R<");
  EXPECT_FALSE(ChatBlocked);

  std::vector<std::pair<int, std::string>> sent;
  w.ch->SendUserMessage = [&](int, int to, const std::string& t) { sent.push_back({to, t}); };
  // The version answer goes to the asker alone, built from the own BlackText.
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
    w.win->calls.clear();
    w.ch->ApplyTimeSetting(kOpp, c.text);
    EXPECT_EQ(!w.win->calls.empty(), c.applied) << c.text;
  }
  // Outside a game, even the text accepted above makes no window call.
  GameMode = TGameMode::NoGame;  // not playing: nothing
  w.ch->ApplyTimeSetting(kOpp, ">M<BEAD>T<");
  EXPECT_TRUE(w.win->calls.empty());
}

}  // namespace
}  // namespace bax
