// The game clocks on the players' and the watchers' clients: held while a request
// waits, carried in requests, kept running during a view.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/codes.h"
#include "foundation/baxstatus.h"
#include "tests/gamechannel/play_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

// While a commentary (2), one being written (1) or a study (8) is on view, the
// game goes on: a move is taken at once and switches the clocks, but the
// board and the panel rows show the view until it ends; then they show the
// game as it is. Whatever else comes waits for the end of the view.
TEST(ChannelClockTest, TheClocksFollowTheGameDuringAView) {
  for (TWindowMode mode : {TWindowMode::WritingCommentary, TWindowMode::ViewingCommentary, TWindowMode::Study}) {
    SCOPED_TRACE(int(mode));
    Game g;
    g.win->mode = mode;
    g.win->puts.clear();
    g.win->calls.clear();
    g.win->move_number = "view";
    g.Arrive(kOpp, "GAMQQQGPMACBFFFFCCCCCCCCCCD");
    EXPECT_EQ(g.ch->Board->GetMoveCount(), 2);
    EXPECT_EQ(g.win->now_stone, TStone::Black);
    EXPECT_TRUE(g.ch->InputEnabled);
    EXPECT_FALSE(g.win->hover);
    EXPECT_TRUE(g.win->puts.empty()) << "drawn over the view";
    EXPECT_EQ(g.win->move_number, "view");
    g.Arrive(kOpp, "GAMQQQGPV<< note >>");
    g.Arrive(kOpp, "GAMQQQGRRAAE");
    EXPECT_EQ(g.ch->RingCount(), 2);
    // Back in the live mode: the game's board and rows.
    g.win->mode = TWindowMode::Live;
    g.win->OnLiveShown();
    EXPECT_NE(std::find(g.win->calls.begin(), g.win->calls.end(), "stones"), g.win->calls.end());
    EXPECT_EQ(g.win->move_number, "2");
    EXPECT_EQ(g.win->last_put, "5 E");
    EXPECT_TRUE(g.win->hover);
  }
  {
    SCOPED_TRACE("a watcher studying across two moves");
    World w;
    w.Watch();
    w.win->mode = TWindowMode::Study;
    w.Arrive(kOpp, "GAMQQQGPMABWDDDDCCCCCCCCCCC");
    EXPECT_EQ(w.win->now_stone, TStone::White);
    w.Arrive(kKim, "GAMQQQGPMACBFFFFCCCCCCCCCCD");
    EXPECT_EQ(w.win->now_stone, TStone::Black);
    EXPECT_EQ(w.ch->Board->GetMoveCount(), 2);
  }
}

// The end request carries the requester's clock (the mover's ten letters).
TEST(ChannelClockTest, AnEndRequestCarriesTheRequestersClock) {
  OnTheMove g;
  g.ch->LiveCommand(0, TWindowCommand::AskCount);
  auto sent = g.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(6, sent[0].size() - 7), "GERme\\#CCCCCCCCCC");
  EXPECT_FALSE(g.win->timer);  // the requester's own clock stops at once
}

// A request of the player on the move stops the clocks on the opponent's and a
// watcher's client as on the requester's, with the requester's time from an end
// request; the answer starts them again when play goes on, and leaves them
// stopped when the game leaves play.
TEST(ChannelClockTest, ARequestStopsEveryClientsClocksUntilItsAnswer) {
  const std::string code = "BDAFBEADBB";  // 53 min 5 s used
  struct {
    const char* request;  // from "opp", on the move with three moves on the board
    bool accept;
    bool running;  // the clocks after the answer
    bool synced;   // the requester's clock taken from the request
  } asked[] = {
      {"GERopp\\#BDAFBEADBBE", false, true, true}, {"GERopp\\#BDAFBEADBBE", true, false, true},
      {"GERopp\\#E", false, true, false},          {"GRRABE", false, true, false},
      {"GRRABE", true, true, false},                 {"GCRABE", false, true, false},
      {"GCRABBDAFBEADBBE", false, true, true},
  };
  for (const auto& c : asked) {
    SCOPED_TRACE(std::string(c.request) + (c.accept ? " accepted" : " refused"));
    OnTheMove g;
    g.ch->Board->MakeMove(7, 7);  // opp (White) to move
    g.Sent();
    g.win->timer = true;
    bool during = true;
    g.ui->Push("ConfirmForm", [&](QDialog&) {
      during = g.win->timer;
      return c.accept ? platform::kMrOk : platform::kMrCancel;
    });
    g.Arrive(kOpp, std::string("GAMQQQ") + c.request, 2000);
    EXPECT_FALSE(during);
    EXPECT_EQ(g.win->timer, c.running);
    if (c.synced) {
      ASSERT_EQ(g.win->synced.size(), 2u);  // after White's move, and now
      EXPECT_EQ(g.win->synced.back(), std::make_pair(TStone::White, code));
    } else {
      EXPECT_EQ(g.win->synced.size(), 1u);
    }
  }
  // A watcher of "opp" (Black, on the move) against "kim".
  struct {
    int from;
    const char* request;
    const char* answer;  // from kim
    bool held, running;
  } watched[] = {
      {kOpp, "GERopp\\#BDAFBEADBBE", "GECkim\\#F", true, true},
      {kOpp, "GERopp\\#BDAFBEADBBE", "GEAkim\\#F", true, false},
      {kOpp, "GRRAAE", "GRCAAEF", true, true},
      {kOpp, "GRRAAE", "GRAAAEF", true, true},
      {kOpp, "GCRAAE", "GCCAAEF", true, true},
      {kKim, "GERkim\\#BDAFBEADBBE", "GECopp\\#F", false, true},  // not on the move: nothing held
  };
  for (const auto& c : watched) {
    SCOPED_TRACE(std::string(c.request) + " " + c.answer);
    World w;
    w.Watch();
    w.ch->Board->MakeMove(4, 4);
    w.ch->Board->MakeMove(5, 5);
    w.win->timer = true;
    w.Arrive(c.from, std::string("GAMQQQ") + c.request, 2000);
    EXPECT_EQ(w.win->timer, !c.held);
    if (c.held && std::string(c.request).substr(0, 3) == "GER") {
      ASSERT_EQ(w.win->synced.size(), 1u);
      EXPECT_EQ(w.win->synced[0], std::make_pair(TStone::Black, code));
    }
    w.Arrive(c.from == kOpp ? kKim : kOpp, std::string("GAMQQQ") + c.answer, 2000);
    EXPECT_EQ(w.win->timer, c.running);
  }
  // A watcher whose answer went missing runs the clocks again with the next move.
  World w;
  w.Watch();
  w.ch->Board->MakeMove(4, 4);
  w.ch->Board->MakeMove(5, 5);
  w.win->timer = true;
  w.Arrive(kOpp, "GAMQQQGRRAAE", 2000);
  EXPECT_FALSE(w.win->timer);
  w.Arrive(kOpp, "GAMQQQGPMADWGGGGCCCCCCCCCCF", 2000);
  EXPECT_EQ(w.ch->Board->GetMoveCount(), 3);
  EXPECT_TRUE(w.win->timer);
}

}  // namespace
}  // namespace bax
