// Who may send a game command: command x sender x receiver -> handled or dropped.
#include <gtest/gtest.h>

#include "tests/gamechannel/channel_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

enum Receiver { kPlayer, kWatcher, kIdle, kRequester };

struct Case {
  Receiver rx;
  int from;
  const char* packet;   // game id + client id + command + payload
  const char* handler;  // nullptr: dropped
};

TEST(ChannelRulesTest, CommandSenderReceiver) {
  const Case cases[] = {
      // A player hears its opponent, "opp" (White): a White move, its own resignation.
      {kPlayer, kOpp, "GAMQQQGPMABBDDDDAAAAAAAAAAC", "MoveArrived"},
      {kPlayer, kOpp, "GAMQQQGGRopp\\#C", "ResignArrived"},
      {kPlayer, kOpp, "GAMQQQGGTopp\\#C", "TimeLoss"},
      {kPlayer, kOpp, "GAMQQQGPRAAC", "RestoreRequested"},
      {kPlayer, kOpp, "GAMQQQGRRABC", "UndoRequested"},
      {kPlayer, kOpp, "GAMQQQGDAcode\\#opp\\#C", "DeadStonesAccepted"},
      {kPlayer, kOpp, "GAMQQQGDAcode\\#\\#C", "DeadStonesAccepted"},
      {kPlayer, kOpp, "GAMQQQGPNWopp text\\#", "PlayerNameArrived"},
      {kPlayer, kEve, "GAMQQQGPVcomment", "CommentaryArrived"},
      // ... and no one else, whatever the header's client id says.
      {kPlayer, kEve, "GAMQQQGPMABBDDDDAAAAAAAAAAC", nullptr},
      {kPlayer, kKim, "GAMQQQGPMABBDDDDAAAAAAAAAAC", nullptr},
      {kPlayer, kMe, "GAMQQQGPMABBDDDDAAAAAAAAAAC", nullptr},
      {kPlayer, kFar, "GAMQQQGPMABBDDDDAAAAAAAAAAC", nullptr},
      {kPlayer, kNobody, "GAMQQQGPMABBDDDDAAAAAAAAAAC", nullptr},
      {kPlayer, kEve, "GAMQQQGGRopp\\#C", nullptr},  // resigning for the opponent
      {kPlayer, kEve, "GAMQQQGPRAAC", nullptr},      // a restore to move 0
      {kPlayer, kEve, "GAMQQQGPTC", nullptr},
      {kPlayer, kFar, "GAMQQQGPVcomment", nullptr},
      // The opponent speaks only for itself.
      {kPlayer, kOpp, "GAMQQQGPMABWDDDDAAAAAAAAAAC", nullptr},  // a Black move
      {kPlayer, kOpp, "GAMQQQGGRme\\#C", nullptr},
      {kPlayer, kOpp, "GAMQQQGDAcode\\#me\\#C", nullptr},
      {kPlayer, kOpp, "GAMQQQGPNBopp text\\#", nullptr},
      // A watcher hears both players.
      {kWatcher, kOpp, "GAMQQQGPMABWDDDDAAAAAAAAAAC", "MoveArrived"},
      {kWatcher, kKim, "GAMQQQGPMACBDDDDAAAAAAAAAAD", "MoveArrived"},
      {kWatcher, kKim, "GAMQQQGGTkim\\#C", "TimeLoss"},
      {kWatcher, kEve, "GAMQQQGPMABWDDDDAAAAAAAAAAC", nullptr},
      {kWatcher, kEve, "GAMQQQGGRopp\\#C", nullptr},
      {kWatcher, kOpp, "GAMQQQGGRkim\\#C", nullptr},
      // A request names its sender and another member as the players.
      {kIdle, kEve, "NEWQQQGSReve\\#AAeve\\#kim\\#AAAAGAAAA\\#e\\#k\\#C", "GameRequestArrived"},
      {kIdle, kEve, "NEWQQQGSReve\\#AAkim\\#eve\\#AAAAGAAAA\\#e\\#k\\#C", "GameRequestArrived"},
      {kIdle, kEve, "NEWQQQGSReve\\#AAopp\\#kim\\#AAAAGAAAA\\#e\\#k\\#C", nullptr},
      {kIdle, kEve, "NEWQQQGSReve\\#AAeve\\#far\\#AAAAGAAAA\\#e\\#k\\#C", nullptr},
      {kIdle, kEve, "NEWQQQGSReve\\#AAeve\\#eve\\#AAAAGAAAA\\#e\\#k\\#C", nullptr},
      {kIdle, kEve, "NEWQQQGSRkim\\#AAeve\\#kim\\#AAAAGAAAA\\#e\\#k\\#C", nullptr},
      {kIdle, kFar, "NEWQQQGSRfar\\#AAfar\\#me\\#AAAAGAAAA\\#e\\#k\\#C", nullptr},
      // The answer comes from the one asked.
      {kRequester, kOpp, "GAMQQQGSAopp\\#AA\\#C", "GameAccepted"},
      {kRequester, kOpp, "GAMQQQGSCoppC", "GameDeclined"},
      {kRequester, kEve, "GAMQQQGSAeve\\#AA\\#C", nullptr},
      {kRequester, kEve, "GAMQQQGSAopp\\#AA\\#C", nullptr},
      {kRequester, kOpp, "GAMQQQGSAme\\#AA\\#C", nullptr},
      // A refusal counts only from the one asked, for the request in hand.
      {kRequester, kEve, "GAMQQQGSCeveC", nullptr},
      {kRequester, kEve, "GAMQQQGSCoppC", nullptr},
      {kRequester, kOpp, "GAMQQQGSCmeC", nullptr},
      {kRequester, kOpp, "OLDQQQGSCoppC", nullptr},
      // Malformed packets go nowhere.
      {kPlayer, kOpp, "GAMQQQGP", nullptr},
      {kPlayer, kOpp, "gAMQQQGPMABBDDDDAAAAAAAAAAC", nullptr},
      {kPlayer, kOpp, "GAMQQQXPMABBDDDDAAAAAAAAAAC", nullptr},
  };
  for (const auto& c : cases) {
    World w;
    switch (c.rx) {
      case kPlayer: w.PlayAsBlack(); break;
      case kWatcher: w.Watch(); break;
      case kIdle: break;
      case kRequester:
        w.PlayAsBlack();
        GameMode = 6;
        GameWindowOpen = false;
        AwaitingGameAnswer = true;
        break;
    }
    w.Arrive(c.from, c.packet);
    std::vector<std::string> want;
    if (c.handler) want.push_back(c.handler);
    EXPECT_EQ(w.handlers, want) << c.packet << " from " << c.from << " at receiver " << c.rx;
  }
}

// Review packets: the leader's position only from a user the server reports as
// leading a review; any member's participation.
TEST(ChannelRulesTest, ReviewPackets) {
  struct {
    bool reviewer;
    const char* packet;
    const char* handler;
  } cases[] = {
      {true, "XXXXXXGBRrec.bax\\#", "JoinReview"},
      {false, "XXXXXXGBRrec.bax\\#", nullptr},
      {true, "XXXXXXGBR../x\\#", nullptr},
      {true, "XXXXXXGBSrec.bax\\#AD", "ReviewMoveArrived"},
      {false, "XXXXXXGBSrec.bax\\#AD", nullptr},
      {false, "XXXXXXGBPrec.bax\\#x\\#C", "ReviewParticipant"},
  };
  for (const auto& c : cases) {
    World w;
    GameMode = 5;
    w.win->mode = c.packet[8] == 'R' ? TWindowMode::Live : TWindowMode::Review;
    // Steps and participants reach a review that is open; an announcement, a client with nothing open.
    GameWindowOpen = c.packet[8] != 'R';
    if (c.reviewer) w.model->Users[kEve].PlayState = 180;
    if (c.reviewer) w.ch->ReviewFrom = kEve;
    w.Arrive(kEve, c.packet);
    std::vector<std::string> want;
    if (c.handler) want.push_back(c.handler);
    EXPECT_EQ(w.handlers, want) << c.packet;
  }
}

}  // namespace
}  // namespace bax
