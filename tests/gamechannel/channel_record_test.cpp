// The game's record: the record string between clients, the method text, the saved file.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/codes.h"
#include "engine/gibo.h"
#include "foundation/baxstatus.h"
#include "waitroom/lobbytext.h"
#include "tests/engine/longgame.h"
#include "tests/gamechannel/play_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

TEST(ChannelRecordTest, RecordStringRoundTrip) {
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
TEST(ChannelRecordTest, MethodTextWithAndWithoutKomiAndHandicap) {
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

// A game past move 500: the opponent's move 600 is played, the record string
// carries all 600 moves to another client, and the saved record holds them all.
TEST(ChannelRecordTest, AGameOfSixHundredMovesIsKeptWhole) {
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

}  // namespace
}  // namespace bax
