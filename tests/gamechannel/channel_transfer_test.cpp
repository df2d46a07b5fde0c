// Record transfer: parts, who may send them, the late watcher and the resumed game.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/gibo.h"
#include "foundation/baxstatus.h"

#include "engine/codes.h"
#include "gamechannel/senderrules.h"
#include "waitroom/lobbytext.h"
#include "tests/gamechannel/channel_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

std::string Part(const std::string& name, int i, int n, const std::string& chunk) {
  return ">C<" + name + "\\#" + char(65 + i) + char(65 + n) + "\\#" + chunk + ">D<";
}

// A record string of opp (Black) and kim (White), padded to `size` letters in
// its last field.
std::string Record(size_t size, const std::string& black = "opp", const std::string& white = "kim") {
  std::string s = black + "\\#" + white + "\\#AAAA\\#BEBE\\#" + black + "(x)\\#" + white + "(y)\\#";
  s += std::string(size > s.size() + 7 ? size - s.size() - 7 : 0, 'A') + "\\#";
  s += "AAG\\#";
  return s;
}

std::vector<std::string> Cut(const std::string& text, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(text.substr(i * 900, 900));
  return out;
}

bool Arrived(const World& w) {
  return std::count(w.handlers.begin(), w.handlers.end(), std::string("GameRecordArrived")) == 1;
}

TEST(ChannelTransferTest, PartsOfOneSender) {
  const std::string r900 = Record(900), r901 = Record(901), r2700 = Record(2700);
  ASSERT_EQ(r900.size(), 900u);
  ASSERT_EQ(r901.size(), 901u);
  ASSERT_EQ(r2700.size(), 2700u);
  auto p900 = Cut(r900, 1), p901 = Cut(r901, 2), p2700 = Cut(r2700, 3);
  const std::string big = std::string(901, 'A');
  struct Step {
    int from;
    std::string line;
    bool windowOpen = false;
  };
  struct {
    const char* what;
    std::vector<Step> steps;
    bool arrived;
    std::pair<int, int> reported = {kOpp, kKim};  // the game the server reports in the room
  } cases[] = {
      {"900 letters, one part", {{kOpp, Part("GAM", 1, 1, p900[0])}}, true},
      {"901 letters, two parts", {{kOpp, Part("GAM", 1, 2, p901[0])}, {kOpp, Part("GAM", 2, 2, p901[1])}}, true},
      {"2,700 letters, three parts",
       {{kOpp, Part("GAM", 1, 3, p2700[0])}, {kOpp, Part("GAM", 2, 3, p2700[1])}, {kOpp, Part("GAM", 3, 3, p2700[2])}},
       true},
      {"out of order", {{kOpp, Part("GAM", 1, 3, p2700[0])}, {kOpp, Part("GAM", 3, 3, p2700[2])},
                        {kOpp, Part("GAM", 2, 3, p2700[1])}}, false},
      {"second part first", {{kOpp, Part("GAM", 2, 2, p901[1])}, {kOpp, Part("GAM", 1, 2, p901[0])}}, false},
      {"another sender's second part is ignored",
       {{kOpp, Part("GAM", 1, 2, p901[0])}, {kEve, Part("GAM", 2, 2, p901[1])}, {kOpp, Part("GAM", 2, 2, p901[1])}},
       true},
      {"another name drops it", {{kOpp, Part("GAM", 1, 2, p901[0])}, {kOpp, Part("GAX", 2, 2, p901[1])},
                                 {kOpp, Part("GAM", 2, 2, p901[1])}}, false},
      {"a part of 901 letters is none", {{kOpp, Part("GAM", 1, 1, big)}}, false},
      {"four parts are none", {{kOpp, Part("GAM", 1, 4, p900[0])}}, false},
      {"a game id of small letters is none", {{kOpp, Part("gam", 1, 1, p900[0])}}, false},
      {"a record that does not name its sender", {{kEve, Part("GAM", 1, 1, p900[0])}}, false},
      {"a stranger's first part ends no transfer",
       {{kOpp, Part("GAM", 1, 2, p901[0])}, {kEve, Part("GAE", 1, 1, p900[0])}, {kOpp, Part("GAM", 2, 2, p901[1])}},
       true},
      {"a member of another room", {{kFar, Part("GAM", 1, 1, Record(900, "far", "kim"))}}, false},
      {"the own index", {{kMe, Part("GAM", 1, 1, Record(900, "me", "kim"))}}, false},
      {"window open, then closed",
       {{kOpp, Part("GAM", 1, 3, p2700[0])}, {kOpp, Part("GAM", 2, 3, p2700[1])},
        {kOpp, Part("GAM", 3, 3, p2700[2]), true}, {kOpp, Part("GAM", 3, 3, p2700[2])}},
       true},
      {"a part while the window is open is not collected",
       {{kOpp, Part("GAM", 1, 2, p901[0])}, {kOpp, Part("GAM", 2, 2, p901[1]), true}}, false},
      {"a game the server does not report", {{kOpp, Part("GAM", 1, 1, p900[0])}}, false, {-1, -1}},
      {"the server reports another game", {{kOpp, Part("GAM", 1, 1, p900[0])}}, false, {kOpp, kEve}},
      {"the server reports the game the other way round", {{kOpp, Part("GAM", 1, 1, p900[0])}}, true, {kKim, kOpp}},
  };
  for (const auto& c : cases) {
    World w;
    if (c.reported.first >= 0) w.model->GameStarted(c.reported.first, c.reported.second);
    for (const Step& s : c.steps) {
      GameWindowOpen = s.windowOpen;
      GameMode = s.windowOpen ? TGameMode::LiveGame : TGameMode::NoGame;
      w.ch->ReceiveChunk(s.from, s.line);
    }
    EXPECT_EQ(Arrived(w), c.arrived) << c.what;
    if (c.arrived) {
      EXPECT_EQ(w.ch->NowInfo.BlackId, "opp") << c.what;
      EXPECT_EQ(w.ch->NowInfo.WhiteId, "kim") << c.what;
      EXPECT_EQ(w.ch->Transfer.Cur, 100) << c.what;
      EXPECT_TRUE(GameWindowOpen) << c.what;
    }
  }
}

// What the router asks of the channel: only a part its sender may send counts.
TEST(ChannelTransferTest, SenderFactsOfAPart) {
  World w;
  const std::string rec = Record(100);
  auto named = [&](int from, const std::string& line) {
    return SenderAccepted(">C<>D<", TTextKind::RoomChat,
                          sfMember | sfOther | w.ch->MarkerFacts(from, ">C<>D<", line));
  };
  // Another's game counts only once the server reports it running here.
  EXPECT_FALSE(named(kOpp, Part("GAM", 1, 1, rec)));
  w.model->GameStarted(kOpp, kKim);
  EXPECT_TRUE(named(kOpp, Part("GAM", 1, 1, rec)));
  EXPECT_TRUE(named(kKim, Part("GAM", 1, 1, rec)));
  EXPECT_FALSE(named(kEve, Part("GAM", 1, 1, rec)));
  // The record names the local user: only the other player named, and only for
  // the game the local user keeps suspended with that player.
  const std::string mine = Record(100, "opp", "me");
  QTemporaryDir dir;
  CriticalInfo.gibodir = dir.path().toStdString();
  EXPECT_FALSE(named(kOpp, Part("GAM", 1, 1, mine)));
  WriteRecordText(QDir(dir.path()).filePath("oppme.tmp").toStdString(), "GAM\\#" + mine + "\r\n");
  EXPECT_FALSE(named(kOpp, Part("GAX", 1, 1, mine)));
  EXPECT_TRUE(named(kOpp, Part("GAM", 1, 1, mine)));
  EXPECT_FALSE(named(kKim, Part("GAM", 1, 1, mine)));
  // A continuation only from the sender of the transfer under way.
  w.ch->ReceiveChunk(kOpp, Part("GAM", 1, 2, std::string(rec) + std::string(900 - rec.size(), 'A')));
  EXPECT_TRUE(named(kOpp, Part("GAM", 2, 2, "AA")));
  EXPECT_FALSE(named(kKim, Part("GAM", 2, 2, "AA")));
}

// Black answers a late watcher with its game, and the watcher follows it.
TEST(ChannelTransferTest, LateWatcherGetsTheGameFromBlack) {
  std::vector<std::string> lines;
  {
    World b;
    b.PlayAsBlack();
    b.ch->NowInfo.BlackText = "menick(me)";
    b.ch->NowInfo.WhiteText = "oppnick(opp)";
    b.ch->NowInfo.KomiSide = "B";
    b.ch->NowInfo.Komi = "AG";
    b.ch->Board->MakeMove(4, 4);
    b.ch->Board->MakeMove(16, 16);
    b.ch->Board->MakePass();
    std::vector<int> to;
    b.ch->SendUserMessage = [&](int kind, int index, const std::string& t) {
      EXPECT_EQ(kind, 0);
      to.push_back(index);
      lines.push_back(t);
    };
    b.ch->SendGameToUser(kKim);
    EXPECT_EQ(to, std::vector<int>{kKim});
    // A watcher has no game to send.
    b.Watch();
    b.ch->SendGameToUser(kKim);
    EXPECT_EQ(lines.size(), 1u);
  }
  ASSERT_EQ(lines.size(), 1u);
  World w;
  MyId = "kim";
  w.model->OwnIndex = kKim;
  w.model->GameStarted(kMe, kOpp);
  // It came from "me" (index 1), Black of the game.
  w.ch->ReceiveChunk(kMe, lines[0]);
  ASSERT_TRUE(Arrived(w));
  EXPECT_EQ(w.ch->NowInfo.GameId, "GAM");
  EXPECT_EQ(w.ch->Board->GetMoveCount(), 3);
  EXPECT_EQ(w.ch->Board->Stone(16, 16), TStone::White);
  EXPECT_FALSE(w.ch->IsPlaying());
  EXPECT_EQ(w.win->calls.back(), "layout 2");
  // Its board now follows the players' moves.
  w.Arrive(kOpp, "GAMQQQGPMAEBFFFFCCCCCCCCCCD");
  EXPECT_EQ(w.ch->Board->GetMoveCount(), 4);
}

// A resumed game opens on the opponent as a player's game, without a question.
TEST(ChannelTransferTest, ResumedGameOpensOnTheOpponent) {
  World w;
  QTemporaryDir dir;
  CriticalInfo.gibodir = dir.path().toStdString();
  const QString kept = QDir(dir.path()).filePath("oppme.tmp");
  std::string partner;
  w.ch->SetLastPartner = [&](const std::string& b, const std::string& wh) { partner = b + "/" + wh; };
  std::string rec = "opp\\#me\\#AAACEEQQ\\#BEBE\\#oppnick(opp)\\#menick(me)\\#" + std::string(20, 'A') + "\\#AAG\\#";
  WriteRecordText(kept.toStdString(), "GAM\\#" + rec + "\r\n");
  for (const auto& line : TBBS2Bax::TransferLines("GAM", rec)) w.ch->ReceiveChunk(kOpp, line);
  ASSERT_TRUE(Arrived(w));
  EXPECT_TRUE(QFile::exists(kept));  // until the resumer is heard in the game
  EXPECT_TRUE(w.ch->IsPlaying());
  EXPECT_EQ(w.ch->Board->GetMoveCount(), 2);
  EXPECT_EQ(partner, "opp/me");
  EXPECT_NE(std::find(w.win->calls.begin(), w.win->calls.end(), "layout 1"), w.win->calls.end());
  EXPECT_TRUE(w.ui->shown.empty());
  // Black is to move: the local user (White) waits for the opponent's move.
  EXPECT_TRUE(w.ch->Waiting);
  // A member's packet in the game's name is no word from the resumer.
  w.Arrive(kEve, "GAMQQQGPMADWDDDDCCCCCCCCCCD");
  EXPECT_TRUE(QFile::exists(kept));
  // The opponent's next move is taken, and both sides have the game: the copy goes.
  w.Arrive(kOpp, "GAMQQQGPMADWDDDDCCCCCCCCCCD");
  EXPECT_EQ(w.ch->Board->GetMoveCount(), 3);
  EXPECT_FALSE(QFile::exists(kept));
}

// The opponent of a resumed game who is on the move plays at once: input, not
// only the hover cue, so the next packet waits for its move.
TEST(ChannelTransferTest, TheOpponentOnTheMoveInAResumedGameHasInput) {
  World w;
  QTemporaryDir dir;
  CriticalInfo.gibodir = dir.path().toStdString();
  std::string rec = "opp\\#me\\#AAABEE\\#BEBE\\#oppnick(opp)\\#menick(me)\\#" + std::string(20, 'A') + "\\#AAG\\#";
  WriteRecordText(QDir(dir.path()).filePath("oppme.tmp").toStdString(), "GAM\\#" + rec + "\r\n");
  for (const auto& line : TBBS2Bax::TransferLines("GAM", rec)) w.ch->ReceiveChunk(kOpp, line);
  ASSERT_TRUE(Arrived(w));
  ASSERT_EQ(w.ch->Board->GetMoveCount(), 1);
  ASSERT_TRUE(w.ch->IsMyTurn());
  EXPECT_TRUE(w.ch->InputEnabled);
  EXPECT_TRUE(w.win->hover);
  EXPECT_FALSE(w.ch->Waiting);
}

// A member who names itself and the local user as players starts no game on
// the local client: only a game kept suspended between the two resumes, or
// one of the member the server reports asking the local user for a game
// lately (a client that crashed kept no copy).
TEST(ChannelTransferTest, NoGameIsForcedOnTheLocalUser) {
  struct {
    const char* what;
    const char* kept;  // the suspended file's name and game id, or none
    const char* id;
    int asked;         // the member the server reported asking, or 0
    int64_t since;     // how long ago
    bool opens;
  } cases[] = {
      {"nothing suspended", nullptr, nullptr, 0, 0, false},
      {"another game suspended with it", "eveme.tmp", "GAX", 0, 0, false},
      {"a game suspended with another player", "oppme.tmp", "GAM", 0, 0, false},
      {"the game suspended with it", "eveme.tmp", "GAM", 0, 0, true},
      {"nothing suspended, the server reports it asking", nullptr, nullptr, kEve, 1000, true},
      {"nothing suspended, the server reports another asking", nullptr, nullptr, kOpp, 1000, false},
      {"nothing suspended, it asked long ago", nullptr, nullptr, kEve, kResumeAskTime, false},
  };
  for (const auto& c : cases) {
    World w;
    QTemporaryDir dir;
    CriticalInfo.gibodir = dir.path().toStdString();
    if (c.asked) {
      w.ch->GameAsked(c.asked);
      w.clock->Advance(c.since);
    }
    std::string rec = "eve\\#me\\#AAAA\\#BEBE\\#e\\#m\\#\\#AAG\\#";
    if (c.kept) WriteRecordText(QDir(dir.path()).filePath(c.kept).toStdString(), std::string(c.id) + "\\#" + rec + "\r\n");
    for (const auto& line : TBBS2Bax::TransferLines("GAM", rec)) w.ch->ReceiveChunk(kEve, line);
    EXPECT_EQ(Arrived(w), c.opens) << c.what;
    EXPECT_EQ(GameWindowOpen, c.opens) << c.what;
    EXPECT_EQ(w.ch->IsPlaying(), c.opens) << c.what;
  }
}

TEST(ChannelTransferTest, LinesOfALongText) {
  auto l = TBBS2Bax::TransferLines("GAM", std::string(3000, 'Q'));
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].substr(0, 12), ">C<GAM\\#BD\\#");
  EXPECT_EQ(l[2].substr(0, 12), ">C<GAM\\#DD\\#");
  EXPECT_EQ(l[2].size(), 12 + 900 + 3u);
  EXPECT_EQ(TBBS2Bax::TransferLines("GAM", std::string(900, 'Q')).size(), 1u);
}

// The parts Black's client sends for a game of `moves` moves, padded to `size` letters.
std::vector<std::string> Parts(int moves, size_t size) {
  World b;
  b.PlayAsBlack();
  MyId = "opp";  // sender "opp" as Black
  b.ch->NowInfo.BlackId = "opp";
  b.ch->NowInfo.WhiteId = "kim";
  b.ch->NowInfo.Handicap = "A";
  b.ch->NowInfo.KomiSide = "A";
  b.ch->NowInfo.Komi = "AG";
  for (int i = 0; i < moves; ++i) b.ch->Board->MakeMove(1 + i % 19, 1 + i / 19);
  std::string s = b.ch->RecordString();
  b.ch->NowInfo.BlackText = std::string(size > s.size() ? size - s.size() : 0, 't');
  std::vector<std::string> out;
  b.ch->SendUserMessage = [&](int, int, const std::string& t) { out.push_back(t); };
  b.ch->SendGameToUser(kMe);
  return out;
}

TEST(ChannelTransferTest, PartsAndWhoMaySendThem) {
  auto p900 = Parts(3, 900), p901 = Parts(3, 901), p2700 = Parts(40, 2800);
  ASSERT_EQ(p900.size(), 1u);
  EXPECT_NE(p900[0].find("\\#BB\\#"), std::string::npos);
  ASSERT_EQ(p901.size(), 2u);
  EXPECT_NE(p901[0].find("\\#BC\\#"), std::string::npos);
  EXPECT_NE(p901[1].find("\\#CC\\#"), std::string::npos);
  ASSERT_EQ(p2700.size(), 3u);
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> parts;  // sender and text
    bool opens;
  } cases[] = {
      {"one part", {{kOpp, p900[0]}}, true},
      {"two parts", {{kOpp, p901[0]}, {kOpp, p901[1]}}, true},
      {"three parts", {{kOpp, p2700[0]}, {kOpp, p2700[1]}, {kOpp, p2700[2]}}, true},
      {"from White, named", {{kKim, p900[0]}}, true},
      {"out of order", {{kOpp, p901[1]}, {kOpp, p901[0]}}, false},
      {"a part from another sender", {{kOpp, p901[0]}, {kEve, p901[1]}}, false},
      {"a record naming others", {{kEve, p900[0]}}, false},
      {"from another room", {{kFar, p900[0]}}, false},
  };
  for (const auto& c : cases) {
    World w;
    w.model->GameStarted(kOpp, kKim);  // the game the server reports in the room
    for (const auto& [from, text] : c.parts) w.ch->ReceiveChunk(from, text);
    EXPECT_EQ(GameWindowOpen, c.opens) << c.name;
    if (c.opens) {
      EXPECT_EQ(w.ch->NowInfo.BlackId, "opp") << c.name;
      EXPECT_FALSE(w.ch->IsPlaying()) << c.name;
      EXPECT_EQ(w.win->calls.back(), "layout 2") << c.name;
    }
  }
  {  // A foreign first part ends no transfer under way; parts while the window is open are ignored.
    World w;
    w.model->GameStarted(kOpp, kKim);
    w.ch->ReceiveChunk(kOpp, p901[0]);
    w.ch->ReceiveChunk(kEve, p900[0]);
    w.ch->ReceiveChunk(kOpp, p901[1]);
    EXPECT_TRUE(GameWindowOpen);
  }
  {
    World w;
    w.model->GameStarted(kOpp, kKim);
    w.ch->ReceiveChunk(kOpp, p901[0]);
    GameWindowOpen = true;
    w.ch->ReceiveChunk(kOpp, p901[1]);
    EXPECT_EQ(w.ch->Transfer.Cur, 1);
  }
}

TEST(ChannelTransferTest, MovesOnlyAsTheAnswerToTheOwnRequest) {
  World w;
  w.Watch();
  w.ch->SendUserMessageTo = [](int, const std::string&, const std::string&) {};
  w.Arrive(kOpp, "GAMQQQGPMADWDDDDCCCCCCCCCCC");  // move 3: the watcher asks for moves 1 and 2
  ASSERT_EQ(w.ch->MovesAsked, 0);
  EXPECT_FALSE(w.ch->MarkerFacts(kKim, ">M<>B<", "") & sfBlack);
  EXPECT_TRUE(w.ch->MarkerFacts(kOpp, ">M<>B<", "") & sfAsked);
  w.ch->ApplyMoves(kOpp, ">M<ACDDEE\\#>B<");
  EXPECT_EQ(w.ch->Board->GetMoveCount(), 2);
  // Not asked again: a second answer changes nothing.
  w.ch->ApplyMoves(kOpp, ">M<ABFF\\#>B<");
  EXPECT_EQ(w.ch->Board->GetMoveCount(), 2);
  EXPECT_FALSE(w.ch->MarkerFacts(kOpp, ">M<>B<", "") & sfAsked);
}

TEST(ChannelTransferTest, BlackAnswersTheMovesRequestToItsSenderOnly) {
  World w;
  w.PlayAsBlack();
  w.ch->Board->MakeMove(4, 4);
  w.ch->Board->MakeMove(5, 5);
  std::vector<std::pair<int, std::string>> sent;
  w.ch->SendUserMessage = [&](int, int to, const std::string& t) { sent.push_back({to, t}); };
  // Not for an id other than the sender's own.
  w.ch->AnswerMovesRequest(kEve, ">M<AAkim\\#>D<");
  EXPECT_TRUE(sent.empty());
  w.ch->AnswerMovesRequest(kEve, ">M<AAeve\\#>D<");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, kEve);
  EXPECT_EQ(sent[0].second, ">M<ACEEFF\\#>B<");
}

}  // namespace
}  // namespace bax
