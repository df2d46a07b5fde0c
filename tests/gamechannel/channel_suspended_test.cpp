// Suspended games: kept on file, resumed or declined at the next request between the two.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/gibo.h"
#include "foundation/baxstatus.h"
#include "platform/codec.h"
#include "tests/gamechannel/play_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

// A suspended game with the opponent that the user declines to continue is
// gone, and the new game goes out as the settings asked for it.
TEST(SuspendedGameTest, DecliningASuspendedGameSendsTheNewRequest) {
  QTemporaryDir dir;
  World a;
  CriticalInfo.gibodir = dir.path().toStdString();
  // The suspended game: "opp" Black, "me" White, one move, handicap 2.
  WriteRecordText(QDir(dir.path()).filePath("oppme.tmp").toStdString(),
                  "OLD\\#opp\\#me\\#CAABDD\\#BDBD\\#o\\#m\\#AAAABEADBBAAAABEADBB\\#AAA\\#\r\n");
  a.ch->GameSettingsDialog = SettingsAsBlack();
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
TEST(SuspendedGameTest, AResumedGameKeepsItsFileUntilTheOpponentIsHeard) {
  const std::string kept = "OLD\\#opp\\#me\\#CAABDD\\#BDBD\\#o\\#m\\#AAAABEADBBAAAABEADBB\\#AAA\\#\r\n";
  for (bool heard : {false, true}) {
    SCOPED_TRACE(heard ? "the opponent answers" : "no answer");
    QTemporaryDir dir;
    World a;
    CriticalInfo.gibodir = dir.path().toStdString();
    const QString file = QDir(dir.path()).filePath("oppme.tmp");
    WriteRecordText(file.toStdString(), kept);
    a.ch->GameSettingsDialog = SettingsAsBlack();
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

TEST(SuspendedGameTest, ARequestBetweenTheSameTwoResumesTheirGame) {
  World w;
  QTemporaryDir dir;
  CriticalInfo.gibodir = dir.path().toStdString();
  // "opp" (Black) and "me" (White) suspended a game of two moves, file named Black first.
  WriteRecordText(QDir(dir.path()).filePath("oppme.tmp").toStdString(),
                  "GAM\\#opp\\#me\\#AAACDDEE\\#BOBO\\#o\\#m\\#\\#AAG\\#\r\n");
  w.ch->GameSettingsDialog = SettingsAnswer([](const std::string& opp, TBBS2Bax::TGameSettings& g) {
    g.BlackId = "me";  // the colours the dialog drew are swapped; the file's stay
    g.WhiteId = opp;
    return platform::kMrOk;
  });
  std::vector<std::string> chat;
  w.ch->SendChat = [&](const std::string& t) { chat.push_back(t); };
  w.ui->Push("ConfirmForm", platform::kMrOk);
  w.ch->SetUpGameRequest("opp");
  EXPECT_TRUE(w.ch->IsPlaying());
  EXPECT_EQ(w.ch->NowInfo.GameId, "GAM");
  EXPECT_EQ(w.ch->NowInfo.BlackId, "opp");
  EXPECT_EQ(w.ch->Board->GetMoveCount(), 2);
  // Kept until the opponent is heard in the resumed game.
  EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("oppme.tmp")));
  ASSERT_EQ(chat.size(), 1u);
  EXPECT_EQ(chat[0].substr(0, 12), ">C<GAM\\#BB\\#");
  EXPECT_FALSE(AwaitingGameAnswer);  // no new request
}

TEST(SuspendedGameTest, ALeavingPlayerLeavesASuspendedGameFile) {
  RecordGame g;
  EXPECT_FALSE(g.ch->PlayerLeft("eve"));
  EXPECT_TRUE(g.ch->PlayerLeft("opp"));
  auto lines = g.Lines("meopp.tmp");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 11), "GAM\\#me\\#op");
  EXPECT_EQ(GameMode, TGameMode::NoGame);
}

}  // namespace
}  // namespace bax
