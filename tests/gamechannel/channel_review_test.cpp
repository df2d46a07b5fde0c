// The shared review and the chat control messages: who may send what, as tables.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/codes.h"
#include "engine/gibo.h"
#include "foundation/baxstatus.h"
#include "waitroom/lobbytext.h"
#include "tests/gamechannel/channel_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

struct Review : World {
  QTemporaryDir dir;
  std::vector<std::string> messages;  // "index:text" of user messages
  Review() {
    QDir(dir.path()).mkpath("rec");
    CriticalInfo.gibodir = Folder().toStdString();
    Connected = true;
    win->record_name = "rec.bax";
    ch->SendUserMessage = [this](int, int index, const std::string& t) {
      messages.push_back(std::to_string(index) + ":" + t);
    };
  }
  QString Folder() const { return QDir(dir.path()).filePath("rec"); }
  std::string Path(const std::string& name) const { return QDir(Folder()).filePath(QString::fromStdString(name)).toStdString(); }
  void Keep(const std::string& name, const std::string& text = "OOAAx\r\n") { WriteRecordText(Path(name), text); }
  // A review of rec.bax on view, led by eve (the server says so).
  void Reviewing() {
    GameMode = 5;
    GameWindowOpen = true;
    win->mode = TWindowMode::Review;
    model->Users[kEve].PlayState = 180;
    ch->ReviewFrom = kEve;  // the review this client joined
  }
  bool Called(const std::string& c) const { return std::find(win->calls.begin(), win->calls.end(), c) != win->calls.end(); }
};

TEST(ChannelReviewTest, JoiningWithTheFile) {
  Review r;
  r.Keep("rec.bax");
  r.ch->JoinReview("rec.bax");
  EXPECT_TRUE(r.Called("enter 5"));
  EXPECT_TRUE(r.Called("load menick(me)"));
  EXPECT_EQ(RecordFileName, "rec.bax");
  EXPECT_EQ(GameMode, 5);
  auto sent = r.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(0, sent[0].size() - 1), "XXXXXXGBPrec.bax\\#" + Kr("참여: ") + "menick(me)\\#");
}

// A review that the channel closes (a lost connection, a change of room, a
// game's end notice) puts the window back in the live mode; and a window that
// still shows the review mode takes no step of it once it is closed, so no
// hidden board follows the leader.
TEST(ChannelReviewTest, AClosedReviewTakesNoMoreSteps) {
  Review r;
  r.Reviewing();
  r.Arrive(kEve, "XXXXXXGBSrec.bax\\#AD");
  ASSERT_TRUE(r.Called("goto 3"));
  r.win->calls.clear();
  r.ch->CloseGame();
  EXPECT_TRUE(r.Called("enter 0"));
  EXPECT_EQ(GameMode, 6);
  r.win->mode = TWindowMode::Review;  // as if the window had stayed where it was
  r.Arrive(kEve, "XXXXXXGBSrec.bax\\#AE");
  r.win->chat.clear();
  r.Arrive(kEve, "XXXXXXGBPrec.bax\\#" + Kr("참여: ") + "evenick(eve)\\#C");
  EXPECT_FALSE(r.Called("goto 4"));
  EXPECT_TRUE(r.win->chat.empty());
}

TEST(ChannelReviewTest, AnUnreadableRecordEndsTheReview) {
  Review r;
  r.Keep("rec.bax");
  r.win->load_throws = true;
  r.ch->JoinReview("rec.bax");
  EXPECT_FALSE(GameWindowOpen);
  EXPECT_EQ(GameMode, 6);
  EXPECT_EQ(r.ui->errors.size(), 1u);
  EXPECT_TRUE(r.Sent().empty());  // no participation announced
}

TEST(ChannelReviewTest, NamesThatAreNotBareAreNeverJoined) {
  for (const char* name : {"../x", "a/b.bax", ".hidden", ""}) {
    Review r;
    r.ch->JoinReview(name);
    EXPECT_TRUE(r.lines.empty()) << name;
    EXPECT_FALSE(GameWindowOpen) << name;
    EXPECT_TRUE(r.ch->ReviewAsked.empty()) << name;
  }
}

// Without the file the user asks the room; the "GSI" record that comes back is
// written and joined only when it is the one asked for, from the leader asked.
TEST(ChannelReviewTest, ReviewRecordTransfer) {
  const std::string good = "B\\#W\\#AAAA\\#d\\#t\\#\\#\\!ACBDDWQQ";
  struct {
    const char* what;
    int from;
    bool reviewer;
    std::string text;
    bool existing;
    bool written;
    bool joined;
  } cases[] = {
      {"the leader's record", kEve, true, "rec.bax\\#" + good, false, true, true},
      {"from a member of another room", kFar, true, "rec.bax\\#" + good, false, false, false},
      {"from one who leads no review", kEve, false, "rec.bax\\#" + good, false, false, false},
      {"from another member who leads a review", kKim, true, "rec.bax\\#" + good, false, false, false},
      {"under another name", kEve, true, "other.bax\\#" + good, false, false, false},
      {"named ../x", kEve, true, "../x\\#" + good, false, false, false},
      {"a record kept already", kEve, true, "rec.bax\\#" + good, true, false, true},
      {"a line break in the header", kEve, true, "rec.bax\\#B\r\nPM\\#\\!AA", false, false, false},
      {"no header mark", kEve, true, "rec.bax\\#B\\#ACBDDWQQ", false, false, false},
      {"a move group that is no colour", kEve, true, "rec.bax\\#B\\#\\!ACBDDXQQ", false, false, false},
      {"a coordinate off the board", kEve, true, "rec.bax\\#B\\#\\!ABBDZ", false, false, false},
      {"fewer groups than announced", kEve, true, "rec.bax\\#B\\#\\!ADBDDWQQ", false, false, false},
  };
  for (const auto& c : cases) {
    Review r;
    if (c.reviewer) {
      r.model->Users[kEve].PlayState = 180;
      r.model->Users[kFar].PlayState = 180;
      r.model->Users[kKim].PlayState = 180;
    } else {
      r.model->Users[kEve].PlayState = 0;
    }
    if (c.existing) r.Keep("rec.bax", "OOAAkept\r\n");
    if (c.existing) QFile::rename(QString::fromStdString(r.Path("rec.bax")), QString::fromStdString(r.Path("hold")));
    r.ch->JoinReviewOf(kEve, "rec.bax");
    ASSERT_EQ(r.lines, std::vector<std::string>{">B<A(me)>G<"}) << c.what;
    if (c.existing) QFile::rename(QString::fromStdString(r.Path("hold")), QString::fromStdString(r.Path("rec.bax")));
    for (const auto& line : TBBS2Bax::TransferLines("GSI", c.text)) r.ch->ReceiveChunk(c.from, line);
    bool exists = QFile::exists(QString::fromStdString(r.Path("rec.bax")));
    if (c.written) {
      ASSERT_TRUE(exists) << c.what;
      auto lines = ReadRecordLines(r.Path("rec.bax"));
      EXPECT_EQ(lines, (std::vector<std::string>{"OOAAB\\#W\\#AAAA\\#d\\#t\\#\\#", "PMABBDDDD", "PMACWQQQQ"})) << c.what;
    } else if (c.existing) {
      EXPECT_EQ(ReadRecordLines(r.Path("rec.bax")), std::vector<std::string>{"OOAAkept"}) << c.what;
    } else {
      EXPECT_FALSE(exists) << c.what;
    }
    EXPECT_FALSE(QFile::exists(QDir(r.dir.path()).filePath("x"))) << c.what;
    EXPECT_EQ(r.Called("enter 5"), c.joined) << c.what;
  }
}

// Review packets: sender x packet -> what the review window does.
TEST(ChannelReviewTest, ReviewPackets) {
  const std::string join = Kr("참여: ");
  struct {
    const char* what;
    int from;
    std::string packet;
    bool leader;            // the local user leads
    const char* call;       // a window call expected, or none
    const char* chat;       // a line in the chat view, or none
    const char* sent;       // the start of a packet sent, or none
    const char* message;    // a user message, or none
  } cases[] = {
      {"the leader's step", kEve, "XXXXXXGBSrec.bax\\#AD", false, "goto 3", nullptr, nullptr, nullptr},
      {"a step of another record", kEve, "XXXXXXGBSother.bax\\#AD", false, nullptr, nullptr, nullptr, nullptr},
      {"a step of a member who may not lead", kOpp, "XXXXXXGBSrec.bax\\#AD", false, nullptr, nullptr, nullptr, nullptr},
      {"a step of a player named in the record", kKim, "XXXXXXGBSrec.bax\\#AF", false, "goto 5", nullptr, nullptr, nullptr},
      {"a step of letters out of range", kEve, "XXXXXXGBSrec.bax\\#a!", false, nullptr, nullptr, nullptr, nullptr},
      {"a participant", kOpp, "XXXXXXGBPrec.bax\\#" + join + "oppnick(opp)\\#C", false, nullptr, "oppnick(opp)", nullptr, nullptr},
      {"the leader answers a participant", kOpp, "XXXXXXGBPrec.bax\\#" + join + "oppnick(opp)\\#C", true, nullptr, "oppnick(opp)", "XXXXXXGBSrec.bax\\#AH", nullptr},
      {"a participant leaving", kOpp, "XXXXXXGBPrec.bax\\#" + Kr("마침: ") + "oppnick(opp)\\#C", false, nullptr, "oppnick(opp)", nullptr, nullptr},
      {"a participant under another's name", kOpp, "XXXXXXGBPrec.bax\\#" + join + "kimnick(kim)\\#C", true, nullptr, nullptr, nullptr, nullptr},
      {"a participant under a name of its own making", kOpp, "XXXXXXGBPrec.bax\\#" + join + "oppnick(opp) 9D\\#C", false, nullptr, nullptr, nullptr, nullptr},
      {"who takes part", kOpp, "XXXXXXGBYrec.bax\\#opp\\#C", false, nullptr, nullptr, nullptr, "2:>B<"},
      {"who takes part, for another", kOpp, "XXXXXXGBYrec.bax\\#kim\\#C", false, nullptr, nullptr, nullptr, nullptr},
      {"a commentary", kOpp, "XXXXXXGBHrec.bax\\#body", false, "commentary body", nullptr, nullptr, nullptr},
      {"a commentary of another record", kOpp, "XXXXXXGBHx.bax\\#body", false, nullptr, nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    Review r;
    r.Reviewing();
    r.win->server_text = "kimnick(kim) 5K\\#B\\#AAAA\\#\\!AA";
    r.win->last_sent = 7;
    ReviewLeader = c.leader;
    r.Sent();
    r.Arrive(c.from, c.packet);
    bool goto_call = std::any_of(r.win->calls.begin(), r.win->calls.end(),
                                 [](const std::string& s) { return s.rfind("goto", 0) == 0 || s.rfind("commentary", 0) == 0; });
    if (c.call) {
      EXPECT_TRUE(r.Called(c.call)) << c.what;
    } else {
      EXPECT_FALSE(goto_call) << c.what;
    }
    if (c.chat) {
      ASSERT_EQ(r.win->chat.size(), 1u) << c.what;
      EXPECT_NE(r.win->chat[0].find(c.chat), std::string::npos) << c.what;
    } else {
      EXPECT_TRUE(r.win->chat.empty()) << c.what;
    }
    auto sent = r.Sent();
    if (c.sent) {
      ASSERT_EQ(sent.size(), 1u) << c.what;
      EXPECT_EQ(sent[0].substr(0, strlen(c.sent)), c.sent) << c.what;
    } else {
      EXPECT_TRUE(sent.empty()) << c.what;
    }
    if (c.message) {
      ASSERT_EQ(r.messages.size(), 1u) << c.what;
      EXPECT_EQ(r.messages[0].substr(0, strlen(c.message)), c.message) << c.what;
    } else {
      EXPECT_TRUE(r.messages.empty()) << c.what;
    }
  }
}

// Anyone can tell the server he leads a review: steps count only from the
// leader whose review this client joined, and a later announcement does not
// change him while the review is open.
TEST(ChannelReviewTest, StepsOnlyFromTheLeaderJoined) {
  Review r;
  r.Reviewing();
  r.model->Users[kOpp].PlayState = 180;
  r.Arrive(kOpp, "XXXXXXGBSrec.bax\\#AD");
  EXPECT_FALSE(r.Called("goto 3"));
  r.ch->JoinReviewOf(kOpp, "rec.bax");
  EXPECT_EQ(r.ch->ReviewFrom, kEve);
  r.Arrive(kOpp, "XXXXXXGBSrec.bax\\#AE");
  EXPECT_FALSE(r.Called("goto 4"));
  r.Arrive(kEve, "XXXXXXGBSrec.bax\\#AF");
  EXPECT_TRUE(r.Called("goto 5"));
}

// A user who asked leader eve for her record is bound to her until the answer,
// the own room's change, her leaving or the end of her review, or 30 s: another
// member who tells the server he leads a review cannot take her place, by his
// GBR or by his answer to the review query. Each row: what happens before, the
// announcement, then both "GSI" records (the announcer's, then eve's) -> which
// record is written and joined.
TEST(ChannelReviewTest, ARecordAskedOfOneLeaderIsTakenFromHimOnly) {
  const std::string good = "B\\#W\\#AAAA\\#d\\#t\\#\\#\\!ACBDDWQQ";
  enum Before { kNothing, kWait29, kWait30, kLeaderLeft, kLeaderEnded, kRoomChanged };
  enum How { kGbr, kAnswer, kNone };
  struct {
    const char* what;
    Before before;
    int from;
    How how;
    const char* name;
    bool dropped;
    const char* joined;  // the record joined in the end, "" none
  } cases[] = {
      {"another leader's GBR", kNothing, kKim, kGbr, "trap.bax", true, "rec.bax"},
      {"another leader's answer", kNothing, kKim, kAnswer, "trap.bax", true, "rec.bax"},
      {"another leader's GBR of a record kept here", kNothing, kKim, kGbr, "kept.bax", true, "rec.bax"},
      {"the leader asked, announcing another record", kNothing, kEve, kGbr, "rec2.bax", false, "rec2.bax"},
      {"another leader's GBR just within the time", kWait29, kKim, kGbr, "trap.bax", true, "rec.bax"},
      {"another leader's GBR after the time", kWait30, kKim, kGbr, "trap.bax", false, "trap.bax"},
      {"the leader's own record after the time", kWait30, kEve, kNone, "", false, ""},
      {"after the leader left the room", kLeaderLeft, kKim, kGbr, "trap.bax", false, "trap.bax"},
      {"after the leader's review ended", kLeaderEnded, kKim, kAnswer, "trap.bax", false, "trap.bax"},
      {"in another room, the leader there too", kRoomChanged, kFar, kGbr, "trap.bax", false, "trap.bax"},
  };
  for (const auto& c : cases) {
    Review r;
    std::vector<std::string> refused;
    r.ch->RefusedTap = [&](const std::string& what, int sender) { refused.push_back(what + "|" + std::to_string(sender)); };
    for (int u : {kEve, kKim, kFar}) r.model->Users[u].PlayState = 180;
    r.Keep("kept.bax");
    r.ch->JoinReviewOf(kEve, "rec.bax");
    ASSERT_EQ(r.lines, std::vector<std::string>{">B<A(me)>G<"}) << c.what;
    r.lines.clear();
    switch (c.before) {
      case kWait29: r.clock->Advance(29'000); break;
      case kWait30: r.clock->Advance(30'000); break;
      case kLeaderLeft: r.model->MoveUserTo(kEve, 6); break;
      case kLeaderEnded: r.model->Users[kEve].PlayState = 10; break;
      case kRoomChanged:
        r.model->MoveUserTo(kEve, 6);
        r.model->MoveUserTo(kMe, 6);
        r.model->OwnRoom = 6;
        break;
      default: break;
    }
    if (c.how == kGbr) r.Arrive(c.from, std::string("XXXXXXGBR") + c.name + "\\#");
    if (c.how == kAnswer) r.ch->JoinReviewOf(c.from, c.name);
    const std::string mark = std::string("JoinReview ") + c.name + "|" + std::to_string(c.from);
    EXPECT_EQ(std::count(refused.begin(), refused.end(), mark), c.dropped ? 1 : 0) << c.what;
    EXPECT_FALSE(GameWindowOpen) << c.what;
    if (c.dropped) {
      EXPECT_TRUE(r.lines.empty()) << c.what;
      EXPECT_EQ(r.ch->ReviewFrom, kEve) << c.what;
      EXPECT_EQ(r.ch->ReviewAsked, "rec.bax") << c.what;
    } else if (c.how != kNone) {
      EXPECT_EQ(r.lines, std::vector<std::string>{">B<A(me)>G<"}) << c.what;  // asked again, of him
      EXPECT_EQ(r.ch->ReviewFrom, c.from) << c.what;
    }

    if (c.how != kNone)
      for (const auto& line : TBBS2Bax::TransferLines("GSI", std::string(c.name) + "\\#" + good))
        r.ch->ReceiveChunk(c.from, line);
    for (const auto& line : TBBS2Bax::TransferLines("GSI", "rec.bax\\#" + good)) r.ch->ReceiveChunk(kEve, line);
    EXPECT_EQ(GameWindowOpen, *c.joined != 0) << c.what;
    if (*c.joined) {
      EXPECT_EQ(RecordFileName, c.joined) << c.what;
    }
    for (const char* name : {"rec.bax", "rec2.bax", "trap.bax"})
      EXPECT_EQ(QFile::exists(QString::fromStdString(r.Path(name))), std::string(name) == c.joined) << c.what << " " << name;
  }
}

TEST(ChannelReviewTest, ParticipationAnswerOncePerFiveSeconds) {
  Review r;
  r.Reviewing();
  r.Arrive(kOpp, "XXXXXXGBYrec.bax\\#opp\\#C");
  r.Arrive(kOpp, "XXXXXXGBYrec.bax\\#opp\\#D");
  EXPECT_EQ(r.messages.size(), 1u);
  r.clock->Advance(5000);
  r.Arrive(kOpp, "XXXXXXGBYrec.bax\\#opp\\#E");
  EXPECT_EQ(r.messages.size(), 2u);
}

TEST(ChannelReviewTest, TextsOfTheWindow) {
  const std::string end = Kr("마침: ");
  struct {
    TSendKind kind;
    std::string text;
    std::string packet;  // without the sequence letter
  } cases[] = {
      {TSendKind::Commentary, "body", "GAMCLIGPVbody"},
      {TSendKind::ReviewCommentary, "rec.bax\\#body", "XXXXXXGBHrec.bax\\#body"},
      {TSendKind::CheckMembers, "", "XXXXXXGBYrec.bax\\#me\\#"},
      {TSendKind::ReviewPosition, "AF", "XXXXXXGBSrec.bax\\#AF"},
      {TSendKind::ReviewEnded, "", "XXXXXXGBPrec.bax\\#" + end + "menick(me)\\#"},
  };
  for (const auto& c : cases) {
    Review r;
    r.ch->NowInfo.GameId = "GAM";
    r.ch->ClientId = "CLI";
    r.win->OnSendText(c.kind, c.text);
    auto sent = r.Sent();
    ASSERT_EQ(sent.size(), 1u) << int(c.kind);
    bool lettered = c.kind == TSendKind::CheckMembers || c.kind == TSendKind::ReviewEnded;
    EXPECT_EQ(lettered ? sent[0].substr(0, sent[0].size() - 1) : sent[0], c.packet) << int(c.kind);
  }
  // A chat line goes to the room, or as a memo to the chosen user.
  Review r;
  int target = -1;
  r.ch->MemoTarget = [&] { return target; };
  r.win->OnSendText(TSendKind::Chat, "hello");
  EXPECT_EQ(r.lines, std::vector<std::string>{"hello"});
  target = kKim;
  r.win->OnSendText(TSendKind::Chat, "psst");
  EXPECT_EQ(r.messages, std::vector<std::string>{"5:psst"});
}

TEST(ChannelReviewTest, OnlyTheLeaderAnswers) {
  for (bool leader : {false, true}) {
    Review r;
    r.Reviewing();
    ReviewLeader = leader;
    r.win->server_text = "B\\#W\\#\\!AA";
    r.ch->AnswerReviewQuery(kKim);
    r.ch->SendReviewRecord(kKim);
    if (!leader) {
      EXPECT_TRUE(r.messages.empty());
      continue;
    }
    EXPECT_EQ(r.messages, (std::vector<std::string>{"5:>B<\\#rec.bax\\#>H<", "5:>C<GSI\\#BB\\#rec.bax\\#B\\#W\\#\\!AA>D<"}));
  }
}

}  // namespace
}  // namespace bax
