// A game's set-up: requests, their prompts and answers, crossing requests, game ids.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>

#include "engine/codes.h"
#include "foundation/baxstatus.h"
#include "waitroom/lobbytext.h"
#include "tests/gamechannel/channel_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

TEST(ChannelSetupTest, RequestPromptAndAnswer) {
  World a;  // "me" asks "opp", me White, komi 6.5 from Black, 30 min, 30 s x 5
  a.ch->GameSettingsDialog = SettingsAnswer([](const std::string& opp, TBBS2Bax::TGameSettings& g) {
    g.BlackId = opp;
    g.WhiteId = "me";
    g.Minutes = 30;
    g.Seconds = 30;
    g.Periods = 5;
    return platform::kMrOk;
  });
  a.ch->SetUpGameRequest("opp");
  EXPECT_TRUE(AwaitingGameAnswer);
  auto sent = a.Sent();
  ASSERT_EQ(sent.size(), 1u);
  std::string gsr = sent[0];
  EXPECT_EQ(gsr.substr(6), "GSRme\\#AAopp\\#me\\#AAAGBBEBEAF\\#opp\\#me\\#B");
  // Another game's request is ignored while the answer is awaited.
  a.Arrive(kOpp, "ZZZQQQGSRopp\\#AAopp\\#me\\#AAAGBBEBEAF\\#opp\\#me\\#C");
  EXPECT_EQ(a.ch->NowInfo.GameId, gsr.substr(0, 3));
  // The answer of the one asked opens the game.
  a.Arrive(kOpp, gsr.substr(0, 3) + "QQQGSAopp\\#AA\\#C");
  EXPECT_FALSE(AwaitingGameAnswer);
  EXPECT_TRUE(a.ch->IsPlaying());
  EXPECT_TRUE(GameWindowOpen);
  EXPECT_FALSE(a.ch->InputEnabled);  // Black moves first

  // The same request at "opp"'s client: the prompt accepts, the answer goes out.
  World b;
  MyId = "opp";
  b.model->OwnIndex = kOpp;
  std::vector<std::string> prompt;
  b.ch->GameRequestPrompt = PromptAnswer([&](const std::string& bl, const std::string& wh, const std::string& rule,
                                const std::string& time) {
    prompt = {bl, wh, rule, time};
    return platform::kMrOk;
  });
  b.Arrive(kMe, gsr);
  ASSERT_EQ(prompt.size(), 4u);
  EXPECT_EQ(prompt[2], Kr("호선(흑 6집 반 공제)"));
  EXPECT_EQ(prompt[3], Kr("각 30분에 30초 초읽기 5회"));
  EXPECT_TRUE(b.ch->IsPlaying());
  sent = b.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(0, 3), gsr.substr(0, 3));
  EXPECT_EQ(sent[0].substr(6, 10), "GSAopp\\#AA");
  EXPECT_EQ(b.ch->NowInfo.PeerClient, gsr.substr(3, 3));
}

// "me" asks kim for a game while kim's prompt for opp's request is up: when
// kim takes opp's game, the wait is over and "me" watches that game. Another
// pair's game changes nothing, nor does a member's answer in kim's name.
TEST(ChannelSetupTest, AWatcherWaitingOnAPlayerWatchesTheGameItStarts) {
  const std::string gsr = "CCCSSSGSRopp\\#AAopp\\#kim\\#AAAGBBEBEAF\\#opp\\#kim\\#C";
  for (int answerer : {kEve, kKim}) {
    World w;
    w.Arrive(kOpp, gsr);
    w.Arrive(kEve, "DDDTTTGSReve\\#AAeve\\#opp\\#AAAGBBEBEAF\\#eve\\#opp\\#C");
    w.ch->GameSettingsDialog = SettingsAsBlack();
    w.ch->SetUpGameRequest("kim");
    ASSERT_TRUE(AwaitingGameAnswer);
    w.Sent();
    w.Arrive(kOpp, "DDDQQQGSAopp\\#AA\\#C");  // opp takes eve's game: not the one asked
    EXPECT_TRUE(AwaitingGameAnswer);
    EXPECT_FALSE(GameWindowOpen);
    w.Arrive(answerer, answerer == kKim ? "CCCKKKGSAkim\\#AA\\#C" : "CCCKKKGSAeve\\#AA\\#C");
    if (answerer == kEve) {
      EXPECT_TRUE(AwaitingGameAnswer);
      EXPECT_FALSE(GameWindowOpen);
      continue;
    }
    EXPECT_FALSE(AwaitingGameAnswer);
    EXPECT_TRUE(GameWindowOpen);
    EXPECT_EQ(w.ch->NowInfo.GameId, "CCC");
    EXPECT_FALSE(w.ch->IsPlaying());
    EXPECT_NE(std::find(w.win->calls.begin(), w.win->calls.end(), "layout 2"), w.win->calls.end());
    w.Arrive(kOpp, "CCCSSSGPMABWDDDDCCCCCCCCCCC");
    EXPECT_EQ(w.ch->Board->GetMoveCount(), 1);
  }
}

// Two players who ask each other at the same moment: both clients keep the
// request of the one whose id sorts first ("me" before "opp"). The other
// client puts it to its user at once; requests of other pairs, and of the
// player asked for another game, still pass a waiting client by. A watcher
// keeps the same request, whichever of the two came last.
TEST(ChannelSetupTest, CrossingRequestsOfTwoPlayers) {
  const std::string fromMe = "AAAQQQGSRme\\#AAme\\#opp\\#AAAGBBEBEAF\\#me\\#opp\\#C";
  const std::string fromOpp = "BBBRRRGSRopp\\#AAopp\\#me\\#AAAGBBEBEAF\\#opp\\#me\\#C";
  auto settings = [](const std::string& me, const std::string& opp) {
    return SettingsAnswer([me, opp](const std::string&, TBBS2Bax::TGameSettings& g) {
      g.BlackId = me;
      g.WhiteId = opp;
      return platform::kMrOk;
    });
  };
  int prompts = 0;
  auto prompt = PromptAnswer([&](const std::string&, const std::string&, const std::string&, const std::string&) {
    ++prompts;
    return platform::kMrOk;
  });
  {
    // "me" waits on "opp": its own request stands, no prompt.
    World a;
    a.ch->GameSettingsDialog = settings("me", "opp");
    a.ch->GameRequestPrompt = prompt;
    a.ch->SetUpGameRequest("opp");
    const std::string own = a.ch->NowInfo.GameId;
    a.Sent();
    for (const std::string& other :
         {std::string("CCCSSSGSRopp\\#AAopp\\#kim\\#AAAGBBEBEAF\\#opp\\#kim\\#C"),  // opp asks kim
          std::string("DDDTTTGSReve\\#AAeve\\#me\\#AAAGBBEBEAF\\#eve\\#me\\#C"),    // eve asks me
          fromOpp}) {
      a.Arrive(other.substr(9, 3) == "eve" ? kEve : kOpp, other);
      EXPECT_TRUE(AwaitingGameAnswer) << other;
      EXPECT_EQ(a.ch->NowInfo.GameId, own) << other;
    }
    EXPECT_EQ(prompts, 0);
  }
  {
    // "opp" waits on "me": it gives its own request up and answers "me"'s at once.
    World b;
    MyId = "opp";
    b.model->OwnIndex = kOpp;
    b.ch->GameSettingsDialog = settings("opp", "me");
    b.ch->GameRequestPrompt = prompt;
    b.ch->SetUpGameRequest("me");
    ASSERT_TRUE(AwaitingGameAnswer);
    b.Sent();
    // Another member of the room forging "me"'s request changes nothing.
    b.Arrive(kEve, "FFFVVVGSRme\\#AAme\\#opp\\#AAAGBBEBEAF\\#me\\#opp\\#C");
    EXPECT_TRUE(AwaitingGameAnswer);
    EXPECT_EQ(prompts, 0);
    b.Arrive(kMe, fromMe);
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(AwaitingGameAnswer);
    EXPECT_TRUE(b.ch->IsPlaying());
    EXPECT_EQ(b.ch->NowInfo.GameId, "AAA");
    EXPECT_EQ(b.ch->NowInfo.BlackId, "me");
    const auto sent = b.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, 3), "AAA");
    EXPECT_EQ(sent[0].substr(6, 10), "GSAopp\\#AA");
  }
  for (bool meFirst : {true, false}) {
    // A watcher in the room: "me"'s request stands, and its answer opens the game.
    World w;
    MyId = "kim";
    w.model->OwnIndex = kKim;
    w.ch->GameRequestPrompt = prompt;
    w.Arrive(meFirst ? kMe : kOpp, meFirst ? fromMe : fromOpp);
    w.Arrive(meFirst ? kOpp : kMe, meFirst ? fromOpp : fromMe);
    EXPECT_EQ(w.ch->NowInfo.GameId, "AAA") << meFirst;
    w.Arrive(kOpp, "AAARRRGSAopp\\#AA\\#D");
    EXPECT_TRUE(GameWindowOpen) << meFirst;
    EXPECT_EQ(w.ch->NowInfo.BlackId, "me");
    // Once answered, a new request of the two is taken as it comes.
  }
  {
    World w;
    MyId = "kim";
    w.model->OwnIndex = kKim;
    w.Arrive(kMe, fromMe);
    w.Arrive(kOpp, "AAARRRGSCoppD");  // refused
    w.Arrive(kOpp, fromOpp);
    EXPECT_EQ(w.ch->NowInfo.GameId, "BBB");
    EXPECT_EQ(prompts, 1);
  }
}

// A game id is drawn again when it comes out as an id the review packets use;
// every other draw stays as it was.
TEST(ChannelSetupTest, AGameIdIsNeverAReviewId) {
  const int xxx = 23 * 676 + 23 * 26 + 23, gsi = 6 * 676 + 18 * 26 + 8;
  ASSERT_EQ(IntToCode3(xxx), "XXX");
  ASSERT_EQ(IntToCode3(gsi), "GSI");
  platform::ScopedFakeClock clock{36'000'000};
  std::deque<int> draws{0, xxx, gsi, xxx, 100, xxx - 1, xxx + 1};  // the first is the client id
  TBBS2Bax ch(nullptr, nullptr, {}, [&](int n) {
    int v = draws.empty() ? 0 : draws.front();
    if (!draws.empty()) draws.pop_front();
    return v % n;
  });
  EXPECT_EQ(ch.DrawGameId(), IntToCode3(100));
  EXPECT_EQ(ch.DrawGameId(), "XXW");
  EXPECT_EQ(ch.DrawGameId(), "XXY");
}

// A second request's settings are open when the opponent accepts the first: the
// game that opened stays the game in hand, whatever the settings answer.
TEST(ChannelSetupTest, AnAnswerDuringASecondRequestsSettingsKeepsItsGame) {
  for (int answer : {platform::kMrOk, platform::kMrCancel}) {
    SCOPED_TRACE(answer);
    World a;
    std::vector<int> simple;
    a.ch->SendSimple = [&](int code) { simple.push_back(code); };
    a.ch->GameSettingsDialog = SettingsAsBlack();
    a.ch->SetUpGameRequest("opp");
    auto sent = a.Sent();
    ASSERT_EQ(sent.size(), 1u);
    const std::string first = sent[0].substr(0, 3);
    a.ch->GameSettingsDialog = SettingsAnswer([&](const std::string& opp, TBBS2Bax::TGameSettings& g) {
      a.Arrive(kOpp, first + "QQQGSAopp\\#AA\\#C");
      g.BlackId = "me";
      g.WhiteId = opp;
      return answer;
    });
    a.ch->SetUpGameRequest("opp");
    EXPECT_TRUE(a.ch->IsPlaying());
    EXPECT_EQ(a.ch->NowInfo.GameId, first);
    EXPECT_TRUE(a.Sent().empty());
    EXPECT_EQ(simple, std::vector<int>{32040});
    // The user's first move goes out in that game.
    a.ch->Board->MakeMove(4, 4);
    sent = a.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, 3), first);
    // A request the server returns only now shows no settings over the game.
    bool shown = false;
    a.ch->GameSettingsDialog = SettingsAnswer([&](const std::string&, TBBS2Bax::TGameSettings&) {
      shown = true;
      return platform::kMrOk;
    });
    a.ch->SetUpGameRequest("opp");
    EXPECT_FALSE(shown);
    EXPECT_TRUE(a.Sent().empty());
    EXPECT_EQ(a.ch->NowInfo.GameId, first);
  }
}

}  // namespace
}  // namespace bax
