// Play on a fake game window: moves, clicks, take-backs, whose turn it is after an
// answer, resignation and the end of a game.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/codes.h"
#include "engine/gibo.h"
#include "foundation/baxstatus.h"
#include "waitroom/lobbytext.h"
#include "tests/gamechannel/play_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

TEST(ChannelPlayTest, MovesFromTheOpponent) {
  struct {
    const char* payload;
    bool played;
    int count;  // moves on the board after it
  } cases[] = {
      {"ACBFFFFCCCCCCCCCCD", true, 2},   // F6
      {"ACBAAAACCCCCCCCCCD", true, 2},   // a pass
      {"ADBFFFFCCCCCCCCCCD", false, 1},  // wrong move number
      {"ACWFFFFCCCCCCCCCCD", false, 1},  // names Black as the mover (dropped before the handler)
      {"ACBFGFFCCCCCCCCCCD", false, 1},  // copies of the row differ
      {"ACBFFFECCCCCCCCCCD", false, 1},  // copies of the column differ
      {"ACBZZZZCCCCCCCCCCD", false, 1},  // off the board
      {"ACBEEEECCCCCCCCCCD", false, 1},  // on Black's stone: the board refuses it
      {"ACBFF", false, 1},               // too short
  };
  for (const auto& c : cases) {
    Game g;
    g.Arrive(kOpp, std::string("GAMQQQGPM") + c.payload);
    EXPECT_EQ(g.ch->Board->GetMoveCount(), c.count) << c.payload;
    if (c.played) {
      EXPECT_TRUE(g.ch->InputEnabled) << c.payload;
      EXPECT_FALSE(g.ch->Waiting) << c.payload;
      EXPECT_EQ(g.ch->LastAccepted, c.payload);
      EXPECT_EQ(g.win->synced.size(), 1u);
    } else {
      // Not played: the same move is taken when it comes again (a payload too
      // short to read is simply ignored).
      if (strlen(c.payload) >= 7) {
        EXPECT_TRUE(g.ch->LastAccepted.empty()) << c.payload;
      }
      EXPECT_FALSE(g.ch->InputEnabled) << c.payload;
    }
  }
  Game g;
  g.Arrive(kOpp, "GAMQQQGPMACBAAAACCCCCCCCCCD");
  ASSERT_FALSE(g.ui->shown.empty());
  EXPECT_EQ(g.ui->shown.back().name, "NotifyForm");
  EXPECT_EQ(g.win->last_put, "0 @");
}

TEST(ChannelPlayTest, AWatcherBehindAsksBlackForTheMoves) {
  World w;
  w.Watch();
  std::vector<std::string> asked;
  w.ch->SendUserMessageTo = [&](int kind, const std::string& id, const std::string& text) {
    asked.push_back(std::to_string(kind) + id + text);
  };
  w.Arrive(kOpp, "GAMQQQGPMADWDDDDCCCCCCCCCCC");  // move 3 while it holds none
  EXPECT_EQ(w.ch->Board->GetMoveCount(), 0);
  EXPECT_EQ(asked, std::vector<std::string>{"0opp>M<AAme\\#>D<"});
  w.Arrive(kOpp, "GAMQQQGPMABWDDDDCCCCCCCCCCC");
  EXPECT_EQ(w.ch->Board->GetMoveCount(), 1);
  EXPECT_EQ(asked.size(), 1u);
}

TEST(ChannelPlayTest, ClicksMovesAndTheLock) {
  World w;
  w.PlayAsBlack();
  w.ch->InputEnabled = true;
  w.ch->BoardClick(true, 3, 3);
  EXPECT_EQ(w.ch->Board->GetMoveCount(), 1);
  auto sent = w.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(6), "GPMABWDDDDCCCCCCCCCCB");
  EXPECT_TRUE(w.ch->Waiting);
  EXPECT_EQ(w.ch->Pending, sent[0].substr(6));
  // A second click within 300 ms is ignored, even once it is the user's turn again.
  w.ch->ClickLocked = true;
  w.ch->ClickTime = w.clock->NowTick();
  w.ch->Waiting = false;
  w.ch->Board->MakeMove(10, 10);  // White's reply, as if received
  w.ch->BoardClick(true, 5, 5);
  EXPECT_EQ(w.ch->Board->GetMoveCount(), 2);
  w.clock->Advance(300);
  w.ch->MainTimerTick();
  EXPECT_FALSE(w.ch->ClickLocked);
}

// "수순 지움" in a game clears the numbers and gives the latest move its sign back.
TEST(ChannelPlayTest, ClearingTheNumbersKeepsTheLastMoveSign) {
  Game g;
  g.ch->LiveCommand(3, TWindowCommand::ShowNumbers);  // "수순 표시"
  EXPECT_EQ(g.win->calls.back(), "marks");
  g.win->puts.clear();
  g.ch->LiveCommand(3, TWindowCommand::HideNumbers);  // "수순 지움"
  ASSERT_EQ(g.win->puts.size(), 1u);
  EXPECT_EQ(g.win->puts[0], (std::array<int, 3>{4, 4, LastMoveMark}));
}

TEST(ChannelPlayTest, TakeBackOnPlayersAndWatchers) {
  {  // One move on the board: nothing is sent.
    Game g;
    g.ch->RequestUndo();
    EXPECT_TRUE(g.Sent().empty());
  }
  {  // The opponent accepts: two moves go on both boards.
    Game g;
    g.Arrive(kOpp, "GAMQQQGPMACBFFFFCCCCCCCCCCD");
    g.ch->Board->MakeMove(7, 7);
    g.Sent();
    g.ch->RequestUndo();
    auto sent = g.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(6, 5), "GRRAB");
    g.Arrive(kOpp, "GAMQQQGRA" + sent[0].substr(9) + "Q");
    EXPECT_EQ(g.ch->Board->GetMoveCount(), 1);
  }
  {  // A watcher follows the answer.
    World w;
    w.Watch();
    w.ch->Board->MakeMove(4, 4);
    w.ch->Board->MakeMove(5, 5);
    w.ch->Board->MakeMove(6, 6);
    w.Arrive(kKim, "GAMQQQGRAABCD");
    EXPECT_EQ(w.ch->Board->GetMoveCount(), 1);
  }
  {  // Asked, and refused by script.
    Game g;
    g.Arrive(kOpp, "GAMQQQGPMACBFFFFCCCCCCCCCCD");
    g.ch->Board->MakeMove(7, 7);
    g.Sent();
    g.Arrive(kOpp, "GAMQQQGRRABE");
    auto sent = g.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(6, 6), "GRCABE");
    EXPECT_EQ(g.ch->Board->GetMoveCount(), 3);
  }
}

TEST(ChannelPlayTest, ResignationAndTimeLossSaveTheRecord) {
  {
    RecordGame g;
    g.Arrive(kOpp, "GAMQQQGGRopp\\#C");
    auto lines = g.Lines("20261216meoppGAM.bax");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "OOAAmenick(me) 5K\\#oppnick(opp) 4K\\#AAAG\\#2026-12-16 01:02\\#" + Kr("Vey Bax대국") +
                            "\\#" + Kr("흑 불계승") + "\\#");
    EXPECT_EQ(lines[1], "PMABBEEEE");
    EXPECT_EQ(GameMode, TGameMode::NoGame);
    EXPECT_EQ(RecordFileName, "20261216meoppGAM.bax");
  }
  {  // The loser's text keeps its parenthesis, the winner's has none.
    RecordGame g;
    g.ch->TimeLossSend();
    EXPECT_EQ(ParseHeader(g.Lines("20261216meoppGAM.bax")[0].substr(4)).Result, Kr("백 시간승)"));
    auto sent = g.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].substr(6, 6), "GGTme\\");
  }
  {
    RecordGame g;
    g.Arrive(kOpp, "GAMQQQGGTopp\\#C");
    EXPECT_EQ(ParseHeader(g.Lines("20261216meoppGAM.bax")[0].substr(4)).Result, Kr("흑 시간승"));
  }
}

// The notice of a game's end waits for its OK in a nested loop. A window the
// user opened meanwhile for something else (a review joined) stays open when
// the notice is answered: only the game the notice was about ends.
TEST(ChannelPlayTest, AGamesEndNoticeClosesOnlyThatGame) {
  const char* ends[] = {"GAMQQQGGRopp\\#C", "GAMQQQGGTopp\\#C"};
  for (const char* end : ends) {
    SCOPED_TRACE(end);
    for (bool reviewMeanwhile : {false, true}) {
      RecordGame g;
      g.ui->Push("CNotifyForm", [&](QDialog&) {
        if (reviewMeanwhile) {
          g.ch->CloseGame();
          g.ch->OpenGameWindow(TGameMode::SharedReview);
        }
        return platform::kMrOk;
      });
      g.Arrive(kOpp, end);
      EXPECT_EQ(GameWindowOpen, reviewMeanwhile);
      EXPECT_EQ(GameMode, reviewMeanwhile ? TGameMode::SharedReview : TGameMode::NoGame);
      EXPECT_EQ(g.win->shown, reviewMeanwhile);
      EXPECT_EQ(g.Lines("20261216meoppGAM.bax").size(), 2u);  // the record is kept either way
    }
  }
}

// The answer to the user's own take-back or suspension request puts it back on
// the move: input on, hand cursor on the board, its clock running, and the
// opponent's next message waiting until the user has moved.
TEST(ChannelPlayTest, AnAnsweredRequestPutsTheRequesterBackOnTheMove) {
  struct {
    TWindowCommand command;  // live command that asks
    const char* answer;  // the opponent's answer command
    int moves;         // moves on the board after it
  } cases[] = {
      {TWindowCommand::AskUndo, "GRA", 0},     // take-back accepted: both moves go
      {TWindowCommand::AskUndo, "GRC", 2},     // refused
      {TWindowCommand::AskSuspend, "GCC", 2},  // suspension refused
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    OnTheMove g;
    ASSERT_TRUE(g.ch->InputEnabled);
    g.ch->LiveCommand(0, c.command);
    auto sent = g.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(g.ch->InputEnabled);
    EXPECT_TRUE(g.ch->Waiting);
    EXPECT_FALSE(g.win->timer);
    g.Arrive(kOpp, "GAMQQQ" + std::string(c.answer) + sent[0].substr(9) + "Q", 2000);
    EXPECT_EQ(g.ch->Board->GetMoveCount(), c.moves);
    EXPECT_TRUE(g.ch->IsMyTurn());
    EXPECT_TRUE(g.ch->InputEnabled);
    EXPECT_FALSE(g.ch->Waiting);
    EXPECT_TRUE(g.win->hover);
    EXPECT_TRUE(g.win->timer);
    // The opponent's next packet waits in the ring until the user moves.
    g.Arrive(kOpp, "GAMQQQGPTE", 2000);
    EXPECT_EQ(g.ch->Board->GetMoveCount(), c.moves);
    EXPECT_EQ(g.ch->RingCount(), 1);
  }
}

// The same after a restore of the move list answered while it is the user's turn.
TEST(ChannelPlayTest, ARestoreAnsweredOnTheUsersTurnGivesItInput) {
  OnTheMove g;
  g.ch->RequestRestore();
  auto sent = g.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(6, 5), "GPRAC");
  EXPECT_FALSE(g.ch->InputEnabled);
  g.Arrive(kOpp, "GAMQQQGPSACF", 2000);
  EXPECT_EQ(g.ch->Board->GetMoveCount(), 2);
  EXPECT_TRUE(g.ch->InputEnabled);
  EXPECT_FALSE(g.ch->Waiting);
  EXPECT_TRUE(g.win->hover);
}

// The player who answered stays off the move, and a watcher never gets input.
TEST(ChannelPlayTest, TheAnswererAndAWatcherStayOffTheMove) {
  OnTheMove g;
  MyId = "opp";  // now seen from White's side: Black asked to take back
  g.model->OwnIndex = kOpp;
  g.ch->NowInfo.BlackId = "me";
  g.ch->InputEnabled = false;
  g.ch->LastAccepted.clear();
  g.ui->Push("ConfirmForm", platform::kMrOk);
  g.Arrive(kMe, "GAMQQQGRRAAF", 2000);
  EXPECT_EQ(g.ch->Board->GetMoveCount(), 0);
  EXPECT_FALSE(g.ch->InputEnabled);
  EXPECT_FALSE(g.win->hover);

  World w;
  w.Watch();
  w.ch->Board->MakeMove(4, 4);
  w.ch->Board->MakeMove(5, 5);
  w.Arrive(kKim, "GAMQQQGRAAACD");
  EXPECT_EQ(w.ch->Board->GetMoveCount(), 0);
  EXPECT_FALSE(w.ch->InputEnabled);
  EXPECT_FALSE(w.win->hover);
}

// A game that opens on the local player's move gives it input at once, so a
// refresh of the board input (after a commentary view) keeps the hover cue on.
TEST(ChannelPlayTest, TheFirstMoverMayActWhenTheGameOpens) {
  World a;
  a.ch->GameSettingsDialog = SettingsAsBlack();
  a.ch->SetUpGameRequest("opp");
  auto sent = a.Sent();
  ASSERT_EQ(sent.size(), 1u);
  a.Arrive(kOpp, sent[0].substr(0, 3) + "QQQGSAopp\\#AA\\#C");
  ASSERT_TRUE(a.ch->IsPlaying());
  EXPECT_TRUE(a.ch->InputEnabled);
  a.ch->RefreshBoardInput();
  EXPECT_TRUE(a.win->hover);
}

// The window files the commentaries of a game under its id: one the local
// player starts writing, and one that a player sends.
TEST(ChannelPlayTest, CommentariesAreFiledUnderTheGamesId) {
  {
    Game g;
    g.ch->LiveCommand(0, TWindowCommand::Commentary);
    EXPECT_EQ(g.win->game_key, "GAM");
  }
  World w;
  w.Watch();
  w.Arrive(kOpp, "GAMQQQGPVcomment");
  ASSERT_FALSE(w.handlers.empty());
  EXPECT_EQ(w.handlers.back(), "CommentaryArrived");
  EXPECT_EQ(w.win->game_key, "GAM");
}

}  // namespace
}  // namespace bax
