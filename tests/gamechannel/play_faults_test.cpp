// Faults two players would see in play: the turn after an answered request,
// game ids that read as review packets, the stone sound at program end.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>

#include "engine/codes.h"
#include "engine/gibo.h"
#include "foundation/baxstatus.h"
#include "platform/codec.h"
#include "platform/sound.h"
#include "tests/engine/longgame.h"
#include "tests/gamechannel/channel_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

// "me" (Black) and "opp" have played (4, 4) and (5, 5); Black is on the move.
struct OnTheMove : World {
  OnTheMove() {
    PlayAsBlack();
    ch->Board->MakeMove(4, 4);
    Sent();
    Arrive(kOpp, "GAMQQQGPMACBFFFFCCCCCCCCCCD");
  }
};

// The answer to the user's own take-back or suspension request puts it back on
// the move: input on, hand cursor on the board, its clock running, and the
// opponent's next message waiting until the user has moved.
TEST(PlayFaultsTest, AnAnsweredRequestPutsTheRequesterBackOnTheMove) {
  struct {
    TWindowCommand command;  // live command that asks
    const char* answer;      // the opponent's answer command
    int moves;               // moves on the board after it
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

// A game that opens on the local player's move gives it input at once, so a
// refresh of the board input (after a commentary view) keeps the hover cue on.
TEST(PlayFaultsTest, TheFirstMoverMayActWhenTheGameOpens) {
  World a;
  a.ch->GameSettingsDialog = SettingsAnswer([](const std::string& opp, TBBS2Bax::TGameSettings& g) {
    g.BlackId = "me";
    g.WhiteId = opp;
    return platform::kMrOk;
  });
  a.ch->SetUpGameRequest("opp");
  auto sent = a.Sent();
  ASSERT_EQ(sent.size(), 1u);
  a.Arrive(kOpp, sent[0].substr(0, 3) + "QQQGSAopp\\#AA\\#C");
  ASSERT_TRUE(a.ch->IsPlaying());
  EXPECT_TRUE(a.ch->InputEnabled);
  a.ch->RefreshBoardInput();
  EXPECT_TRUE(a.win->hover);
}

// A suspended game with the opponent that the user declines to continue is
// gone, and the new game goes out as the settings asked for it.
TEST(PlayFaultsTest, DecliningASuspendedGameSendsTheNewRequest) {
  QTemporaryDir dir;
  World a;
  CriticalInfo.gibodir = dir.path().toStdString();
  // The suspended game: "opp" Black, "me" White, one move, handicap 2.
  WriteRecordText(QDir(dir.path()).filePath("oppme.tmp").toStdString(),
                  "OLD\\#opp\\#me\\#CAABDD\\#BDBD\\#o\\#m\\#AAAABEADBBAAAABEADBB\\#AAA\\#\r\n");
  a.ch->GameSettingsDialog = SettingsAnswer([](const std::string& opp, TBBS2Bax::TGameSettings& g) {
    g.BlackId = "me";
    g.WhiteId = opp;
    return platform::kMrOk;
  });
  a.ui->Push("ConfirmForm", platform::kMrCancel);  // "continue the suspended game?" no
  a.ch->SetUpGameRequest("opp");
  EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("oppme.tmp")));
  EXPECT_TRUE(AwaitingGameAnswer);
  auto sent = a.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(0, 3), a.ch->NowInfo.GameId);
  EXPECT_EQ(a.ch->NowInfo.GameId.size(), 3u);
  EXPECT_NE(a.ch->NowInfo.GameId, "OLD");
  EXPECT_EQ(sent[0].substr(6, 22), "GSRme\\#AAme\\#opp\\#AAAG");
  // The answer opens the new game, Black to move on an even board.
  a.Arrive(kOpp, sent[0].substr(0, 3) + "QQQGSAopp\\#AA\\#C");
  EXPECT_TRUE(a.ch->IsPlaying());
  EXPECT_EQ(a.ch->Board->GetMoveCount(), 0);
  EXPECT_EQ(a.ch->Board->GetHandicap(), 0);
  EXPECT_TRUE(a.ch->IsMyTurn());
}

// The user resumes a suspended game: its file stays until the opponent is
// heard in the resumed game (then both sides have it). A resume the opponent
// never takes up, left with "/x", leaves the file as it was.
TEST(PlayFaultsTest, AResumedGameKeepsItsFileUntilTheOpponentIsHeard) {
  const std::string kept = "OLD\\#opp\\#me\\#CAABDD\\#BDBD\\#o\\#m\\#AAAABEADBBAAAABEADBB\\#AAA\\#\r\n";
  for (bool heard : {false, true}) {
    SCOPED_TRACE(heard ? "the opponent answers" : "no answer");
    QTemporaryDir dir;
    World a;
    CriticalInfo.gibodir = dir.path().toStdString();
    const QString file = QDir(dir.path()).filePath("oppme.tmp");
    WriteRecordText(file.toStdString(), kept);
    a.ch->GameSettingsDialog = SettingsAnswer([](const std::string& opp, TBBS2Bax::TGameSettings& g) {
      g.BlackId = "me";
      g.WhiteId = opp;
      return platform::kMrOk;
    });
    a.ui->Push("ConfirmForm", platform::kMrOk);
    a.ch->SetUpGameRequest("opp");
    ASSERT_TRUE(a.ch->IsPlaying());
    EXPECT_TRUE(QFile::exists(file));
    a.clock->Advance(60'000);  // the opponent's clock ran meanwhile
    if (heard) {
      a.Arrive(kEve, "OLDQQQGPMACWDDDDAAAAAAAAAAC");  // no word from the opponent
      EXPECT_TRUE(QFile::exists(file));
      a.Arrive(kOpp, "OLDQQQGPTC");
      EXPECT_FALSE(QFile::exists(file));
    } else {
      EXPECT_TRUE(a.ch->PlayerLeft(MyId));
      ASSERT_TRUE(QFile::exists(file));
      EXPECT_EQ(ReadRecordLines(file.toStdString()), std::vector<std::string>{kept.substr(0, kept.size() - 2)});
    }
  }
}

// The same after a restore of the move list answered while it is the user's turn.
TEST(PlayFaultsTest, ARestoreAnsweredOnTheUsersTurnGivesItInput) {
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
TEST(PlayFaultsTest, TheAnswererAndAWatcherStayOffTheMove) {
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

// The end request carries the requester's clock (the mover's ten letters).
TEST(PlayFaultsTest, AnEndRequestCarriesTheRequestersClock) {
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
TEST(PlayFaultsTest, ARequestStopsEveryClientsClocksUntilItsAnswer) {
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

// A game past move 500: the opponent's move 600 is played, the record string
// carries all 600 moves to another client, and the saved record holds them all.
TEST(PlayFaultsTest, AGameOfSixHundredMovesIsKeptWhole) {
  const auto moves = testutil::LongGame(600, 11);
  World g;
  g.PlayAsBlack();
  g.ch->NowInfo.Handicap = "A";
  g.ch->NowInfo.KomiSide = "A";
  g.ch->NowInfo.Komi = "AG";
  g.ch->Replaying = true;
  for (size_t i = 0; i + 1 < moves.size(); ++i)
    moves[i].first == 0 ? g.ch->Board->MakePass() : g.ch->Board->MakeMove(moves[i].first, moves[i].second);
  g.ch->Replaying = false;
  ASSERT_EQ(g.ch->Board->GetMoveCount(), 599);
  const std::string x = IntToLetter(moves.back().first), y = IntToLetter(moves.back().second);
  g.Arrive(kOpp, "GAMQQQGPM" + IntToCode2(600) + "B" + x + y + y + x + "CCCCCCCCCCD");
  ASSERT_EQ(g.ch->Board->GetMoveCount(), 600);

  const std::string s = g.ch->RecordString();
  const TPointGrid position = g.ch->Board->Points;
  QTemporaryDir dir;
  CriticalInfo.gibodir = dir.path().toStdString();
  g.ch->DateText = [](const char* f) { return std::string(f) == "yyyyMMdd" ? "20261216" : "2026-12-16 01:02"; };
  g.ui->Push("ConfirmForm", platform::kMrOk);
  g.ch->LiveCommand(0, TWindowCommand::Resign);  // Black, on the move, resigns
  auto lines = ReadRecordLines(QDir(dir.path()).filePath("20261216meoppGAM.bax").toStdString());
  ASSERT_EQ(lines.size(), 601u);
  EXPECT_EQ(lines.back().substr(0, 4), "PM" + IntToCode2(600));
  // Another client (made last: its dialogs and model replace the first's).
  World w;
  w.PlayAsBlack();
  w.ch->LoadRecordString(s);
  EXPECT_EQ(w.ch->Board->GetMoveCount(), 600);
  EXPECT_EQ(w.ch->Board->Points, position);
  EXPECT_EQ(w.ch->RecordString(), s);
}

// The stones a player clicks dead go out in its proposal and come off both
// boards when agreed, so the count takes them as prisoners.
TEST(PlayFaultsTest, ClickedDeadStonesAreProposedAndCounted) {
  OnTheMove g;
  QTemporaryDir dir;
  CriticalInfo.gibodir = dir.path().toStdString();
  g.ch->NowInfo.KomiSide = "A";
  g.ch->NowInfo.Komi = "AG";
  g.ch->LiveCommand(0, TWindowCommand::AskCount);  // Black asks to end
  auto sent = g.Sent();
  g.Arrive(kOpp, "GAMQQQGEAopp\\#E", 2000);
  ASSERT_EQ(g.ch->ScoringPhase, 1);
  ASSERT_EQ(g.ch->Marker, "me");
  g.ch->BoardClick(true, 5, 5);  // White's stone ("FF" in its move), dead
  g.ch->LiveCommand(8, TWindowCommand::EndDeadMarking);
  sent = g.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(6, 6), "GDRFF\\");
  g.Arrive(kOpp, "GAMQQQGDAFF\\#opp\\#F", 2000);
  EXPECT_EQ(g.ch->Board->Stone(5, 5), TStone::Empty);
  EXPECT_EQ(g.ch->Board->BlackCaptures, 1);
  // White marks nothing; Black agrees and counts: 360 points and a prisoner.
  g.ui->Push("ConfirmForm", platform::kMrOk);
  g.Arrive(kOpp, "GAMQQQGDR\\#G", 2000);
  ASSERT_FALSE(g.ui->shown.empty());
  EXPECT_EQ(g.ui->shown.back().text.toStdString(),
            platform::Cp949ToUnicode(TBBS2Bax::ResultText(361, 0, "A", "AG")).toStdString());
}

// A game id is drawn again when it comes out as an id the review packets use;
// every other draw stays as it was.
TEST(PlayFaultsTest, AGameIdIsNeverAReviewId) {
  const int xxx = 23 * 676 + 23 * 26 + 23, gsi = 6 * 676 + 18 * 26 + 8;
  ASSERT_EQ(IntToCode3(xxx), "XXX");
  ASSERT_EQ(IntToCode3(gsi), "GSI");
  platform::ScopedFakeClock clock{36'000'000};
  std::deque<int> draws{0, xxx, gsi, xxx, 100, xxx - 1, xxx + 1};  // the first is the client id
  TBBS2Bax ch(nullptr, nullptr, [&](int n) {
    int v = draws.empty() ? 0 : draws.front();
    if (!draws.empty()) draws.pop_front();
    return v % n;
  });
  EXPECT_EQ(ch.DrawGameId(), IntToCode3(100));
  EXPECT_EQ(ch.DrawGameId(), "XXW");
  EXPECT_EQ(ch.DrawGameId(), "XXY");
}

// The stone sound's effect is kept for the run and freed before the
// application object goes.
TEST(PlayFaultsTest, TheSoundEffectIsFreedWithTheApplication) {
  const std::string wav = QDir(BAX_BIN_DIR).filePath("stone.wav").toStdString();
  platform::ReleaseSounds();  // earlier tests of this process played other files
  platform::PlaySoundFile(wav);
  platform::PlaySoundFile(wav);
  EXPECT_EQ(platform::LiveSoundEffects(), 1);
  platform::ReleaseSounds();
  EXPECT_EQ(platform::LiveSoundEffects(), 0);
}

// A second request's settings are open when the opponent accepts the first: the
// game that opened stays the game in hand, whatever the settings answer.
TEST(PlayFaultsTest, AnAnswerDuringASecondRequestsSettingsKeepsItsGame) {
  for (int answer : {platform::kMrOk, platform::kMrCancel}) {
    SCOPED_TRACE(answer);
    World a;
    std::vector<int> simple;
    a.ch->SendSimple = [&](int code) { simple.push_back(code); };
    a.ch->GameSettingsDialog = SettingsAnswer([](const std::string& opp, TBBS2Bax::TGameSettings& g) {
      g.BlackId = "me";
      g.WhiteId = opp;
      return platform::kMrOk;
    });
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
