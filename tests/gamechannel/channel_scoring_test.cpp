// Ending by agreement: dead stones proposed and agreed, the count and its result text.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/codes.h"
#include "engine/gibo.h"
#include "foundation/baxstatus.h"
#include "platform/codec.h"
#include "waitroom/lobbytext.h"
#include "tests/gamechannel/play_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

TEST(ChannelScoringTest, ResultTexts) {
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

TEST(ChannelScoringTest, ScoringByAgreement) {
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
  EXPECT_EQ(GameMode, TGameMode::NoGame);
  auto lines = g.Lines("20261216meoppGAM.bax");
  ASSERT_EQ(lines.size(), 2u);
  // One black stone owns the board, komi or not.
  EXPECT_EQ(ParseHeader(lines[0].substr(4)).Result, Kr("흑 353.5 집 승! "));
  // A later agreement finds nothing to score.
  g.Arrive(kOpp, "GAMQQQGDA\\#\\#J");
  EXPECT_EQ(g.ch->ScoringPhase, 0);
}

// The stones a player clicks dead go out in its proposal and come off both
// boards when agreed, so the count takes them as prisoners.
TEST(ChannelScoringTest, ClickedDeadStonesAreProposedAndCounted) {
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

}  // namespace
}  // namespace bax
