// Play, scoring and the record on a fake game window.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/codes.h"
#include "engine/gibo.h"
#include "foundation/baxstatus.h"
#include "waitroom/lobbytext.h"
#include "tests/gamechannel/channel_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

// "me" plays Black against "opp" and has played D4; White is to move.
struct Game : World {
  Game() {
    PlayAsBlack();
    ch->Board->MakeMove(4, 4);
    Sent();
  }
};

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

// While a commentary (2), one being written (1) or a study (8) is on view, the
// game goes on: a move is taken at once and switches the clocks, but the
// board and the panel rows show the view until it ends; then they show the
// game as it is. Whatever else comes waits for the end of the view.
TEST(ChannelPlayTest, TheClocksFollowTheGameDuringAView) {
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

TEST(ChannelPlayTest, ResultTexts) {
  struct {
    int b, w;
    const char* side;
    int komi;
    const char* text;
  } cases[] = {
      {70, 63, "A", 6, "흑 0.5 집 승! >> 흑(70):백(63)"},
      {69, 63, "A", 6, "백 0.5 집 승! >> 흑(69):백(63)"},
      {60, 60, "A", 0, "무 승 부 !! >> 흑(60):백(60)"},
      {61, 60, "A", 0, "흑 1 집 승! >> 흑(61):백(60)"},
      {50, 60, "B", 6, "백 3.5 집 승! >> 흑(50):백(60)"},
      {55, 60, "B", 6, "흑 1.5 집 승! >> 흑(55):백(60)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TBBS2Bax::ResultText(c.b, c.w, c.side, IntToCode2(c.komi)), Kr(c.text)) << c.text;
}

struct RecordGame : Game {
  QTemporaryDir dir;
  RecordGame() {
    CriticalInfo.gibodir = dir.path().toStdString();
    ch->DateText = [](const char* f) { return std::string(f) == "yyyyMMdd" ? "20261216" : "2026-12-16 01:02"; };
    ch->NowInfo.BlackText = "menick(me) 5K";
    ch->NowInfo.WhiteText = "oppnick(opp) 4K";
    ch->NowInfo.Handicap = "A";
    ch->NowInfo.KomiSide = "A";
    ch->NowInfo.Komi = "AG";
  }
  std::vector<std::string> Lines(const std::string& name) {
    return ReadRecordLines(QDir(dir.path()).filePath(QString::fromStdString(name)).toStdString());
  }
};

TEST(ChannelPlayTest, ResignationAndTimeLossSaveTheRecord) {
  {
    RecordGame g;
    g.Arrive(kOpp, "GAMQQQGGRopp\\#C");
    auto lines = g.Lines("20261216meoppGAM.bax");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "OOAAmenick(me) 5K\\#oppnick(opp) 4K\\#AAAG\\#2026-12-16 01:02\\#" + Kr("Vey Bax대국") +
                            "\\#" + Kr("흑 불계승") + "\\#");
    EXPECT_EQ(lines[1], "PMABBEEEE");
    EXPECT_EQ(GameMode, 6);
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
          g.ch->OpenGameWindow(5);
        }
        return platform::kMrOk;
      });
      g.Arrive(kOpp, end);
      EXPECT_EQ(GameWindowOpen, reviewMeanwhile);
      EXPECT_EQ(GameMode, reviewMeanwhile ? 5 : 6);
      EXPECT_EQ(g.win->shown, reviewMeanwhile);
      EXPECT_EQ(g.Lines("20261216meoppGAM.bax").size(), 2u);  // the record is kept either way
    }
  }
}

TEST(ChannelPlayTest, ScoringByAgreement) {
  RecordGame g;
  platform::ScriptedUi& ui = *g.ui;
  // White asks to end; Black agrees; White marks and proposes; Black agrees; Black
  // marks nothing and proposes; White agrees: both count.
  ui.Push("ConfirmForm", platform::kMrOk);
  g.Arrive(kOpp, "GAMQQQGERopp\\#E");
  EXPECT_EQ(g.ch->ScoringPhase, 1);
  EXPECT_EQ(g.ch->Marker, "opp");
  // A proposal with the wrong phase or from the marker's opponent is ignored.
  // The question on a proposal is asked over the game's chat view.
  QPoint asked_at;
  ui.Push("ConfirmForm", [&](QDialog& d) {
    asked_at = d.pos();
    return platform::kMrOk;
  });
  g.Arrive(kOpp, "GAMQQQGDR\\#F");
  EXPECT_EQ(asked_at, QPoint(123, 45));
  EXPECT_EQ(g.ch->ScoringPhase, 2);
  EXPECT_EQ(g.ch->Marker, "me");
  g.ch->LiveCommand(8, TWindowCommand::EndDeadMarking);  // Black's list: nothing dead
  EXPECT_EQ(g.ch->ProposedCode, "");
  // An agreement naming someone else as the next marker is refused by the rules.
  g.Arrive(kOpp, "GAMQQQGDA\\#eve\\#G");
  EXPECT_EQ(g.ch->ScoringPhase, 2);
  g.Arrive(kOpp, "GAMQQQGDA\\#\\#H");
  EXPECT_EQ(g.ch->ScoringPhase, 0);  // counted, announced, closed
  EXPECT_EQ(GameMode, 6);
  auto lines = g.Lines("20261216meoppGAM.bax");
  ASSERT_EQ(lines.size(), 2u);
  // One black stone owns the board, komi or not.
  EXPECT_EQ(ParseHeader(lines[0].substr(4)).Result, Kr("흑 353.5 집 승! "));
  // A later agreement finds nothing to score.
  g.Arrive(kOpp, "GAMQQQGDA\\#\\#J");
  EXPECT_EQ(g.ch->ScoringPhase, 0);
}

TEST(ChannelPlayTest, RecordStringRoundTrip) {
  for (bool withPass : {false, true}) {
    Game g;
    g.ch->NowInfo.BlackText = "B text";
    g.ch->NowInfo.WhiteText = "W text";
    g.ch->NowInfo.Handicap = "A";
    g.ch->NowInfo.KomiSide = "A";
    g.ch->NowInfo.Komi = "AG";
    g.ch->Board->MakeMove(16, 16);
    if (withPass) g.ch->Board->MakePass();
    std::string s = g.ch->RecordString();
    World w;
    w.PlayAsBlack();
    w.ch->LoadRecordString(s);
    EXPECT_EQ(w.ch->Board->GetMoveCount(), withPass ? 3 : 2);
    EXPECT_EQ(w.ch->NowInfo.BlackId, "me");
    EXPECT_EQ(w.ch->NowInfo.WhiteText, "W text");
    EXPECT_EQ(w.ch->NowInfo.Komi, "AG");
    EXPECT_EQ(w.ch->RecordString(), s);
    EXPECT_EQ(w.win->last_put, withPass ? "0 @" : "16 P");
    EXPECT_TRUE(w.win->timer);
    // A record code whose length does not match its count puts nothing on the board.
    World bad;
    bad.ch->LoadRecordString("me\\#opp\\#AAADDD\\#AAAA\\#b\\#w\\#\\#AAG\\#");
    EXPECT_EQ(bad.ch->Board->GetMoveCount(), 0);
  }
}

// The game-type text a late watcher or a resumed game builds from the record
// string is the one the players built from the request, and the one a record
// file shows: with and without komi, with and without handicap stones.
TEST(ChannelPlayTest, MethodTextWithAndWithoutKomiAndHandicap) {
  struct Case {
    const char* handicap;
    const char* side;
    const char* komi;
    const char* text;  // UTF-8
  } cases[] = {
      {"A", "A", "AG", "호선(흑 6집 반 공제)"},    {"A", "B", "AF", "호선(백 5집 반 공제)"},
      {"A", "A", "AA", "호선(공제 없음)"},         {"B", "A", "AA", "정선(공제 없음)"},
      {"C", "A", "AA", "2점 접바둑(공제 없음)"},  {"C", "B", "AA", "2점 접바둑(공제 없음)"},
      {"E", "A", "AF", "4점 접바둑(흑 5집 반 공제)"}, {"J", "B", "AC", "9점 접바둑(백 2집 반 공제)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string want = Kr(c.text);
    World w;
    w.PlayAsBlack();
    w.ch->LoadRecordString(std::string("me\\#opp\\#") + c.handicap + "AAA\\#AAAA\\#b\\#w\\#\\#" + c.side + c.komi +
                           "\\#");
    EXPECT_EQ(w.ch->NowInfo.RuleText, want);
    EXPECT_EQ(w.win->method, want);
    // The players' text from the request's fields.
    World p;
    p.ch->NowInfo.Handicap = c.handicap;
    p.ch->NowInfo.KomiSide = c.side;
    p.ch->NowInfo.Komi = c.komi;
    EXPECT_EQ(p.ch->BuildRuleText(), want);
    // A record file's method text.
    TRecordMethod m;
    m.Handicap = LetterToInt(c.handicap);
    m.KomiFromBlack = std::string(c.side) == "A";
    m.Komi = Code2ToInt(c.komi);
    EXPECT_EQ(MethodText(m), want);
  }
}

TEST(ChannelPlayTest, ALeavingPlayerLeavesASuspendedGameFile) {
  RecordGame g;
  EXPECT_FALSE(g.ch->PlayerLeft("eve"));
  EXPECT_TRUE(g.ch->PlayerLeft("opp"));
  auto lines = g.Lines("meopp.tmp");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 11), "GAM\\#me\\#op");
  EXPECT_EQ(GameMode, 6);
}

}  // namespace
}  // namespace bax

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
    w.ch->GameSettingsDialog = SettingsAnswer([](const std::string& opp, TBBS2Bax::TGameSettings& g) {
      g.BlackId = "me";
      g.WhiteId = opp;
      return platform::kMrOk;
    });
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

}  // namespace
}  // namespace bax
