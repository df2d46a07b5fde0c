// The host's table of simultaneous games.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/gibo.h"
#include "foundation/baxstatus.h"
#include "platform/codec.h"
#include "tests/gamechannel/channel_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

struct Host : World {
  QTemporaryDir dir;
  Host() {
    CriticalInfo.gibodir = dir.path().toStdString();
    MultiHostId = "me";
    model->OwnId = "me";
    ch->GameRequestPrompt = PromptAnswer([](const std::string&, const std::string&, const std::string&, const std::string&) {
      return platform::kMrOk;
    });
  }
  // A request from `from` (Black) to the host (White) under game id `gid`.
  void Request(int from, const std::string& id, const std::string& gid) {
    Arrive(from, gid + "QQQGSR" + id + "\\#AA" + id + "\\#me\\#AAAGAAAAAAA\\#" + id + "\\#me\\#C");
  }
  std::string Path() { return QDir(dir.path()).filePath("multiinfo.tmp").toStdString(); }
};

TEST(MultiTest, SlotsFileAndReload) {
  Host h;
  h.Request(kOpp, "opp", "GAA");
  h.Request(kEve, "eve", "GAB");
  h.Request(kKim, "kim", "GAC");
  ASSERT_EQ(h.ch->SlotCount, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(h.ch->Slots[i].Active) << i;
  EXPECT_EQ(h.ch->Slots[2].Info.BlackId, "eve");
  // A player starting again replaces its old game, which takes the first free slot.
  h.Request(kOpp, "opp", "GAD");
  EXPECT_EQ(h.ch->CurrentSlot, 1);
  EXPECT_EQ(h.ch->Slots[1].Info.GameId, "GAD");
  EXPECT_EQ(h.ch->SlotCount, 3);

  // Leaving writes three games; coming back rebuilds them in slots 1 to 3.
  EXPECT_TRUE(h.ch->PlayerLeft("me"));
  auto lines = ReadRecordLines(h.Path());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "3");
  EXPECT_EQ(lines[1].substr(0, 11), "GAD\\#opp\\#m");
  EXPECT_EQ(GameMode, 6);
  MultiHostId.clear();
  h.ch->ReloadMultiGames();
  EXPECT_EQ(MultiHostId, "me");
  EXPECT_EQ(h.ch->SlotCount, 3);
  EXPECT_EQ(h.ch->Slots[3].Info.GameId, "GAC");
  EXPECT_EQ(h.ch->Slots[3].Info.BlackId, "kim");
  EXPECT_TRUE(GameWindowOpen);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(h.Path())));
}

// A file that cannot be written (a folder in its way) loses no game: the
// error box, the games stay on with the window, and leaving again works.
TEST(MultiTest, AFailedWriteKeepsTheGamesForAnotherTry) {
  Host h;
  h.Request(kOpp, "opp", "GAA");
  h.Request(kEve, "eve", "GAB");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(h.Path())));
  EXPECT_FALSE(h.ch->PlayerLeft("me"));
  EXPECT_EQ(h.ui->errors.size(), 1u);
  EXPECT_TRUE(GameWindowOpen);
  EXPECT_TRUE(h.ch->Slots[1].Active && h.ch->Slots[2].Active);
  EXPECT_EQ(h.ch->NowInfo.GameId, "GAB");  // the game on the board
  EXPECT_EQ(h.ch->CurrentSlot, 2);

  ASSERT_TRUE(QDir().rmdir(QString::fromStdString(h.Path())));
  EXPECT_TRUE(h.ch->PlayerLeft("me"));
  auto lines = ReadRecordLines(h.Path());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "2");
  EXPECT_FALSE(GameWindowOpen);
}

// A finished game frees its slot; the window stays while another game is on
// and closes with the last one. A resignation of another member's making ends nothing.
TEST(MultiTest, TheWindowClosesWithTheLastGame) {
  Host h;
  h.Request(kOpp, "opp", "GAA");
  h.Request(kEve, "eve", "GAB");
  h.Arrive(kKim, "GAAQQQGGRopp\\#D");  // not the game's Black
  EXPECT_TRUE(h.ch->Slots[1].Active);
  h.Arrive(kOpp, "GAAQQQGGRopp\\#D");
  EXPECT_FALSE(h.ch->Slots[1].Active);
  EXPECT_TRUE(h.ch->Slots[2].Active);
  EXPECT_TRUE(GameWindowOpen);
  EXPECT_EQ(GameMode, 0);
  h.Arrive(kEve, "GABQQQGGReve\\#D");
  EXPECT_FALSE(h.ch->Slots[2].Active);
  EXPECT_FALSE(GameWindowOpen);
  EXPECT_EQ(GameMode, 6);
  // With nothing left there is nothing to write on leaving.
  EXPECT_FALSE(h.ch->PlayerLeft("me"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(h.Path())));
}

// Another member's request under the id of a game at the table comes to
// nothing: accepted, it would take that game's packets.
TEST(MultiTest, ARequestUnderTheIdOfAnotherPlayersGameComesToNothing) {
  Host h;
  int prompts = 0;
  h.ch->GameRequestPrompt = PromptAnswer([&](const std::string&, const std::string&, const std::string&, const std::string&) {
    ++prompts;
    return platform::kMrOk;
  });
  h.Request(kOpp, "opp", "GAA");
  h.Sent();
  h.Request(kEve, "eve", "GAA");
  EXPECT_TRUE(h.Sent().empty());
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(h.ch->SlotCount, 1);
  EXPECT_EQ(h.ch->Slots[1].Info.BlackId, "opp");
  // Opp's game still hears Opp.
  h.Arrive(kOpp, "GAAQQQGPMABWEEEEC");
  EXPECT_EQ(h.ch->CurrentSlot, 1);
  EXPECT_EQ(h.ch->Board->GetMoveCount(), 1);
}

// A record folder with Korean letters in its name: the table is written there
// and read back from there.
TEST(MultiTest, TheTableFileInAKoreanFolder) {
  Host h;
  const QString folder = QDir(h.dir.path()).filePath(QString::fromUtf8("바둑 기보"));
  ASSERT_TRUE(QDir().mkpath(folder));
  CriticalInfo.gibodir = platform::UnicodeToCp949(folder);
  h.Request(kOpp, "opp", "GAA");
  EXPECT_TRUE(h.ch->PlayerLeft("me"));
  EXPECT_TRUE(h.ui->errors.empty());
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath("multiinfo.tmp")));
  MultiHostId.clear();
  h.ch->ReloadMultiGames();
  EXPECT_EQ(h.ch->SlotCount, 1);
  EXPECT_EQ(h.ch->Slots[1].Info.GameId, "GAA");
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath("multiinfo.tmp")));
}

// "/c" closes the table, only on the host's own client.
TEST(MultiTest, ClearingTheTableIsTheHostsOnly) {
  for (bool host : {false, true}) {
    Host h;
    h.Request(kOpp, "opp", "GAA");
    h.Request(kEve, "eve", "GAB");
    if (!host) h.model->OwnId = "eve";  // the table is someone else's
    h.ch->ClearMultiGames();
    EXPECT_EQ(GameWindowOpen, !host) << host;
    EXPECT_EQ(bool(h.ch->Slots[1].Active), !host) << host;
    EXPECT_EQ(bool(h.ch->Slots[2].Active), !host) << host;
    // Nothing is kept for a cleared table.
    EXPECT_EQ(h.ch->PlayerLeft("me"), !host) << host;
  }
}

// "판 치우기" (command 32) closes the host's window only with no game left at
// the table; before that it tells how to stop.
TEST(MultiTest, ClearingTheBoardWaitsForTheLastGame) {
  Host h;
  h.Request(kOpp, "opp", "GAA");
  h.Request(kEve, "eve", "GAB");
  h.ch->LiveCommand(7, TWindowCommand::ClearBoard);
  EXPECT_TRUE(GameWindowOpen);
  ASSERT_FALSE(h.ui->shown.empty());
  EXPECT_EQ(h.ui->shown.back().name, "CNotifyForm");
  h.Arrive(kOpp, "GAAQQQGGRopp\\#D");
  h.Arrive(kEve, "GABQQQGGReve\\#D");
  EXPECT_FALSE(GameWindowOpen);  // the last game's end closed it already
  // With a finished game still on the board and none at the table, it closes.
  h.Request(kOpp, "opp", "GAC");
  h.ch->Slots[h.ch->CurrentSlot].Active = 0;
  const size_t shown = h.ui->shown.size();
  h.ch->LiveCommand(7, TWindowCommand::ClearBoard);
  EXPECT_FALSE(GameWindowOpen);
  EXPECT_EQ(h.ui->shown.size(), shown);
}

TEST(MultiTest, ACountBeyondTheLinesOrTheTableIsClamped) {
  for (const char* first : {"99", "-4", "x3", "2"}) {
    Host h;
    WriteRecordText(h.Path(), std::string(first) + "\r\nGAA\\#opp\\#me\\#AAAA\\#BOBO\\#o\\#m\\#\\#AAG\\#\r\n");
    h.ch->ReloadMultiGames();
    int want = std::string(first) == "99" || std::string(first) == "2" ? 1 : 0;
    EXPECT_EQ(h.ch->SlotCount, want) << first;
  }
}

TEST(MultiTest, AnEmptyFileReloadsNothing) {
  Host h;
  WriteRecordText(h.Path(), "");
  h.ch->ReloadMultiGames();
  EXPECT_EQ(h.ch->SlotCount, 0);
  EXPECT_FALSE(GameWindowOpen);
}

TEST(MultiTest, AFullTableRefusesTheRequest) {
  Host h;
  for (int i = 1; i <= kMaxSlots; ++i) {
    h.ch->Slots[i].Active = 1;
    h.ch->Slots[i].Info.BlackId = "p" + std::to_string(i);
  }
  h.ch->SlotCount = kMaxSlots;
  h.Request(kOpp, "opp", "GAZ");
  auto sent = h.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(6, 3), "GSC");
  EXPECT_FALSE(GameWindowOpen);
}

}  // namespace
}  // namespace bax

namespace bax {
namespace {

using namespace bax::testing;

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

}  // namespace
}  // namespace bax
