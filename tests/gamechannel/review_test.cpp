// Shared reviews: the review packets' filters and the review record for a
// participant without the file.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/gibo.h"
#include "foundation/baxstatus.h"
#include "waitroom/lobbytext.h"
#include "tests/gamechannel/channel_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

struct Review : World {
  QTemporaryDir dir;
  std::vector<std::string> said;
  std::vector<std::pair<int, std::string>> memos;
  Review() {
    CriticalInfo.gibodir = dir.path().toStdString();
    Connected = true;
    model->Users[kEve].PlayState = 180;  // eve leads a review
    ch->OnSend = [this](void*, const std::string& l) {
      if (l.rfind(">O<", 0) == 0 || l.find(">O<") != std::string::npos)
        lines.push_back(l);
      else
        said.push_back(l);
    };
    ch->SendUserMessage = [this](int, int to, const std::string& t) { memos.push_back({to, t}); };
  }
  void InReview() {
    GameMode = 5;
    GameWindowOpen = true;
    win->mode = TWindowMode::Review;
    win->record_name = "rec.bax";
    ch->ReviewFrom = kEve;
  }
  std::string File(const char* name) {
    QFile f(QDir(dir.path()).filePath(name));
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
  }
};

TEST(ReviewTest, PacketsOfTheReviewOnly) {
  struct {
    int from;
    const char* packet;
    const char* call;  // expected window call, or ""
  } cases[] = {
      {kEve, "XXXXXXGBSrec.bax\\#AE", "goto 4"},
      {kKim, "XXXXXXGBSrec.bax\\#AE", ""},  // not the leader
      {kEve, "XXXXXXGBSother.bax\\#AE", ""},
      {kKim, "XXXXXXGBPrec.bax\\#x\\#C", ""},  // shown in the chat view
      {kKim, "XXXXXXGBHrec.bax\\#note", "enter 2"},
      {kKim, "XXXXXXGBHother.bax\\#note", ""},
      {kFar, "XXXXXXGBHrec.bax\\#note", ""},  // another room
  };
  for (const auto& c : cases) {
    Review r;
    r.InReview();
    r.Arrive(c.from, c.packet);
    bool found = false;
    for (const auto& call : r.win->calls) found = found || call == c.call;
    if (*c.call)
      EXPECT_TRUE(found) << c.packet;
    else
      EXPECT_TRUE(r.win->calls.empty()) << c.packet << " " << (r.win->calls.empty() ? "" : r.win->calls[0]);
  }
  {  // The leader answers a participant's arrival with its position.
    Review r;
    r.InReview();
    ReviewLeader = true;
    r.win->last_sent = 7;
    r.Arrive(kKim, std::string("XXXXXXGBPrec.bax\\#") + Kr("참여: ") + "kimnick(kim)\\#C");
    ASSERT_EQ(r.win->chat.size(), 1u);
    auto sent = r.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, 20), "XXXXXXGBSrec.bax\\#AH");
  }
  {  // "Who takes part" is answered to the asker only.
    Review r;
    r.InReview();
    r.Arrive(kKim, "XXXXXXGBYrec.bax\\#kim\\#C");
    r.Arrive(kKim, "XXXXXXGBYrec.bax\\#opp\\#D");
    ASSERT_EQ(r.memos.size(), 1u);
    EXPECT_EQ(r.memos[0].first, kKim);
  }
}

std::vector<std::string> GsiParts(const std::string& name, const std::string& moves) {
  std::string text = name + "\\#" + "Black\\#White\\#AAAG\\#2026\\#t\\#r\\#" + "\\!" + moves;
  return {">C<GSI\\#BB\\#" + text + ">D<"};
}

TEST(ReviewTest, AReviewRecordIsWrittenOnlyAsAsked) {
  {
    Review r;
    r.ch->JoinReviewOf(kEve, "rec.bax");
    EXPECT_EQ(r.said, std::vector<std::string>{">B<A(me)>G<"});
    r.ch->ReceiveChunk(kEve, GsiParts("rec.bax", "ACBDDWEE")[0]);
    EXPECT_EQ(r.File("rec.bax"), "OOAABlack\\#White\\#AAAG\\#2026\\#t\\#r\\#\r\nPMABBDDDD\r\nPMACWEEEE\r\n");
    EXPECT_TRUE(GameWindowOpen);  // joined with the new file
    EXPECT_EQ(GameMode, 5);
  }
  struct {
    const char* name;
    int from;
    const char* file;
    const char* moves;
  } refused[] = {
      {"from a member who leads no review", kKim, "rec.bax", "ABBDD"},
      {"another name than asked", kEve, "other.bax", "ABBDD"},
      {"a path", kEve, "../vb-outside.bax", "ABBDD"},
      {"a move group that is no move", kEve, "rec.bax", "ABXDD"},
      {"moves short of their count", kEve, "rec.bax", "ACBDD"},
  };
  for (const auto& c : refused) {
    Review r;
    r.ch->JoinReviewOf(kEve, "rec.bax");
    r.ch->ReviewAsked = c.file == std::string("../vb-outside.bax") ? c.file : "rec.bax";
    r.ch->ReceiveChunk(c.from, GsiParts(c.file, c.moves)[0]);
    EXPECT_FALSE(QFile::exists(QDir(r.dir.path()).filePath("rec.bax"))) << c.name;
    EXPECT_FALSE(QFile::exists(QDir(r.dir.path()).filePath("../vb-outside.bax"))) << c.name;
    EXPECT_FALSE(GameWindowOpen) << c.name;
  }
  {  // An existing record is never overwritten; the user joins with it.
    Review r;
    r.ch->JoinReviewOf(kEve, "rec.bax");
    QFile f(QDir(r.dir.path()).filePath("rec.bax"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("OOAAmine\r\n");
    f.close();
    r.ch->ReceiveChunk(kEve, GsiParts("rec.bax", "ABBDD")[0]);
    EXPECT_EQ(r.File("rec.bax"), "OOAAmine\r\n");
    EXPECT_TRUE(GameWindowOpen);
  }
}

TEST(ReviewTest, LeadingAndViewingOpenTheChosenRecord) {
  Review r;
  r.ui->open_files.push_back("/records/game one.bax");
  r.win->record_name = "game one.bax";
  r.ch->LeadReview();
  EXPECT_TRUE(ReviewLeader);
  EXPECT_EQ(GameMode, 5);
  EXPECT_EQ(RecordFileName, "/records/game one.bax");
  auto sent = r.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], "XXXXXXGBRgame one.bax\\#");
  r.ch->CloseGame();
  r.ch->ViewRecord();  // cancelled: nothing opens
  EXPECT_FALSE(GameWindowOpen);
  r.ui->open_files.push_back("/records/b.bax");
  r.ch->ViewRecord();
  EXPECT_EQ(GameMode, 3);
  EXPECT_EQ(r.win->calls.back(), "load me view");
}

// Both record dialogs start at the record last opened where it still is, in
// its own folder: a name is never offered in a folder that does not hold it
// (Open would answer "file not found"). Gone, its folder with no name; its
// folder gone too, the record folder.
TEST(ReviewTest, TheRecordDialogsStartWhereTheLastRecordIs) {
  Review r;
  QTemporaryDir other;
  const QString otherFile = QDir(other.path()).filePath("away.bax");
  const QString homeFile = QDir(r.dir.path()).filePath("saved.bax");
  for (const QString& f : {otherFile, homeFile}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  struct Case {
    const char* what;
    std::string last;  // RecordFileName before the dialog
    QString start;
  } cases[] = {
      {"nothing opened yet", "", r.dir.path()},
      {"a record from another folder", otherFile.toStdString(), otherFile},
      {"a game saved in the record folder (bare name)", "saved.bax", homeFile},
      {"a record since removed", QDir(other.path()).filePath("gone.bax").toStdString(), other.path()},
      {"a record whose folder is gone", "/no/such/folder/x.bax", r.dir.path()},
      {"a review's bare name not in the record folder", "peer.bax", r.dir.path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool review : {false, true}) {
      RecordFileName = c.last;
      r.ui->open_starts.clear();
      if (review)
        r.ch->LeadReview();
      else
        r.ch->ViewRecord();  // cancelled: nothing opens
      ASSERT_EQ(r.ui->open_starts.size(), 1u);
      EXPECT_EQ(r.ui->open_starts[0], c.start) << (review ? "review" : "view");
      EXPECT_FALSE(GameWindowOpen);
    }
  }
  // Chosen, the record is kept with its whole path, where the next dialog starts.
  r.ui->open_files.push_back(otherFile);
  r.ch->ViewRecord();
  EXPECT_EQ(RecordFileName, otherFile.toStdString());
  r.ch->CloseGame();
  r.ui->open_starts.clear();
  r.ch->LeadReview();
  ASSERT_EQ(r.ui->open_starts.size(), 1u);
  EXPECT_EQ(r.ui->open_starts[0], otherFile);
}

}  // namespace
}  // namespace bax
