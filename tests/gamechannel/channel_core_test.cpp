#include <gtest/gtest.h>

#include "engine/codes.h"
#include "foundation/terminal.h"
#include "platform/ui.h"
#include "tests/gamechannel/channel_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

const std::string kMove = "GAMQQQGPMABBDDDDAAAAAAAAAAC";  // a White move from "opp"

TEST(ChannelCoreTest, ClientIdAndSequenceLetters) {
  World w;
  EXPECT_EQ(w.ch->ClientId.size(), 3u);
  EXPECT_NE(w.ch->ClientId, "ZZZ");
  std::string letters;
  for (int i = 0; i < 27; ++i) letters += w.ch->NextSeqLetter();
  EXPECT_EQ(letters, "BCDEFGHIJKLMNOPQRSTUVWXYZAB");
}

TEST(ChannelCoreTest, HeldMessageIsResentWithAGrowingIntervalUntilAnswered) {
  World w;
  w.PlayAsBlack();
  w.ch->SendGame(true, TAfterSend::AwaitAnswer, "GPMABWDDDDAAAAAAAAAAC");
  EXPECT_TRUE(w.ch->Waiting);
  EXPECT_TRUE(w.ch->ResendArmed);
  EXPECT_EQ(w.ch->ResendInterval, 30'000);
  std::string held = "GAM" + w.ch->ClientId + "GPMABWDDDDAAAAAAAAAAC";
  EXPECT_EQ(w.Sent(), std::vector<std::string>{held});

  // The main timer resends once 30 s have passed, unchanged.
  auto tickFor = [&](int64_t ms) {
    for (int64_t t = 0; t < ms; t += 200) {
      w.clock->Advance(200);
      w.ch->MainTimerTick();
    }
  };
  tickFor(30'000 - 200 * 60);
  EXPECT_EQ(w.Sent(), std::vector<std::string>{held});
  // Two GPTs from the opponent double it to 60 s and 120 s; then it stays.
  for (int i = 0; i < 3; ++i) w.Arrive(kOpp, std::string("GAMQQQGPT") + char('A' + i));
  EXPECT_EQ(w.ch->ResendInterval, 120'000);
  w.Arrive(kOpp, "GAMQQQGPTZ");
  EXPECT_EQ(w.ch->ResendInterval, 120'000);
  w.lines.clear();
  int64_t since = platform::TickSpan(w.ch->ResendStart, w.clock->NowTick());
  tickFor(120'000 - since - 400);
  EXPECT_TRUE(w.lines.empty());
  tickFor(800);
  ASSERT_EQ(w.lines.size(), 1u);
  EXPECT_EQ(Unframe(w.lines[0]), held);

  // The answer disarms; a disarm leaves 30 s, so a later unheld message arms at 30 s.
  w.Arrive(kOpp, kMove);
  EXPECT_FALSE(w.ch->ResendArmed);
  EXPECT_FALSE(w.ch->Waiting);
  EXPECT_TRUE(w.ch->Pending.empty());
  EXPECT_EQ(w.ch->ResendInterval, 30'000);
  w.ch->SendGame(false, TAfterSend::AwaitAnswer, "GPRAAC");
  EXPECT_TRUE(w.ch->ResendArmed);
  EXPECT_EQ(w.ch->ResendInterval, 30'000);
}

TEST(ChannelCoreTest, RepeatsAreDroppedAndAnsweredWithGpt) {
  World w;
  w.PlayAsBlack();
  w.Arrive(kOpp, kMove);
  ASSERT_EQ(w.handlers.size(), 1u);
  w.Sent();
  // The same packet again: dropped, answered with GPT.
  w.Arrive(kOpp, kMove);
  EXPECT_EQ(w.handlers.size(), 1u);
  auto sent = w.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(0, 3), "GAM");
  EXPECT_EQ(sent[0].substr(6, 3), "GPT");
  // The same command with another sequence letter is a new one.
  w.Arrive(kOpp, "GAMQQQGRRAAC");
  w.Arrive(kOpp, "GAMQQQGRRAAD");
  EXPECT_EQ(w.handlers, (std::vector<std::string>{"MoveArrived", "UndoRequested", "UndoRequested"}));
}

TEST(ChannelCoreTest, RepeatOfTheAcceptedPayloadHelpsTheOtherSideCatchUp) {
  World w;
  w.PlayAsBlack();
  w.ch->Board->MakeMove(4, 4);  // Black's first move goes out
  w.Arrive(kOpp, "GAMQQQGPMACBFFFFCCCCCCCCCCD");
  ASSERT_EQ(w.ch->Board->GetMoveCount(), 2);
  // The opponent sends the same payload again in a packet with another header: a
  // repeat of the accepted command. Waiting with a held message: it is resent.
  w.ch->SendGame(true, TAfterSend::AwaitAnswer, "GPMACWEEEEAAAAAAAAAAD");
  std::string held = "GAM" + w.ch->ClientId + "GPMACWEEEEAAAAAAAAAAD";
  w.Sent();
  w.Arrive(kOpp, "GAMRRRGPMACBFFFFCCCCCCCCCCD");
  EXPECT_EQ(w.Sent(), std::vector<std::string>{held});
  // Waiting with nothing held: a restore is asked for.
  w.ch->Pending.clear();
  w.Arrive(kOpp, "GAMSSSGPMACBFFFFCCCCCCCCCCD");
  EXPECT_EQ(w.handlers.back(), "RequestRestore");
}

TEST(ChannelCoreTest, QueuedPacketsWaitWhileTheLocalPlayerIsOnTheMove) {
  World w;
  w.PlayAsBlack();
  w.ch->InputEnabled = true;
  w.Arrive(kOpp, "GAMQQQGPTA");
  w.Arrive(kOpp, "GAMQQQGGRopp\\#C");
  // An equal packet still queued is a repeat.
  w.Arrive(kOpp, "GAMQQQGGRopp\\#C");
  EXPECT_TRUE(w.handlers.empty());
  EXPECT_EQ(w.ch->RingCount(), 2);
  w.ch->InputEnabled = false;
  w.clock->Advance(1000);
  EXPECT_EQ(w.handlers, std::vector<std::string>{"ResignArrived"});
  EXPECT_EQ(w.ch->RingCount(), 0);
  // A GPT is never remembered as the last packet, so two in a row both count.
  EXPECT_NE(w.ch->LastPacket.substr(6, 3), "GPT");
}

TEST(ChannelCoreTest, AFullRingDropsTheNewPacket) {
  World w;
  w.Watch();
  // Enough members in the room that their shares fill the ring.
  const int members = kRingSize / kRingShare + 1;
  for (int u = 0; u < members; ++u) {
    TUserData d;
    d.Index = 20 + u;
    d.UserId = "m" + std::to_string(u);
    d.NickName = d.UserId + "nick";
    w.model->AddUser(d);
    w.model->MoveUserTo(d.Index, kOwnRoom);
  }
  w.ch->Processing = true;  // a handler still runs: nothing is taken off
  for (int i = 0; i < 320; ++i) w.ch->PacketArrived(20 + i % members, "GAMQQQGPV" + std::to_string(i));
  EXPECT_EQ(w.ch->RingCount(), kRingSize - 1);
  EXPECT_EQ(w.ch->Ring[w.ch->RingTail].P, "GAMQQQGPV298");
  w.ch->Processing = false;
  w.clock->Advance(150 * 300);
  EXPECT_EQ(w.ch->RingCount(), 0);  // every one was taken off in turn
}

// A member who floods the room fills no more than its share of the queue: the
// game request of another member behind the flood is still taken.
TEST(ChannelCoreTest, OneSenderCannotCrowdOutTheOthers) {
  World w;
  w.Watch();
  w.ch->Processing = true;
  for (int i = 0; i < 500; ++i) w.ch->PacketArrived(kEve, "GAMEEEGPV" + std::to_string(i));
  EXPECT_EQ(w.ch->RingCount(), kRingShare);
  w.ch->PacketArrived(kOpp, "GAMQQQGPVhello");
  EXPECT_EQ(w.ch->RingCount(), kRingShare + 1);
  EXPECT_EQ(w.ch->Ring[w.ch->RingTail].From, kOpp);
  // Once its packets are taken off, the flooder gets in again.
  w.ch->Processing = false;
  w.clock->Advance(150 * (kRingShare + 2));
  EXPECT_EQ(w.ch->RingCount(), 0);
  w.ch->PacketArrived(kEve, "GAMEEEGPVagain");
  EXPECT_EQ(w.ch->RingCount(), 1);
}

TEST(ChannelCoreTest, AReviewLeaderStepReplacesOnlyItsOwnQueuedStep) {
  World w;
  GameMode = TGameMode::SharedReview;
  w.model->Users[kEve].PlayState = 180;
  w.ch->Processing = true;
  w.ch->PacketArrived(kEve, "XXXXXXGBPx");
  w.ch->PacketArrived(kEve, "XXXXXXGBSrec\\#AB");
  w.ch->PacketArrived(kEve, "XXXXXXGBSrec\\#AC");
  w.model->Users[kKim].PlayState = 180;  // leads a review of his own
  w.ch->PacketArrived(kKim, "XXXXXXGBSrec\\#AZ");
  ASSERT_EQ(w.ch->RingCount(), 3);
  EXPECT_EQ(w.ch->Ring[2].P, "XXXXXXGBSrec\\#AC");
  EXPECT_EQ(w.ch->Ring[3].From, kKim);
}

TEST(ChannelCoreTest, TheHostKeepsNothingInSlotZeroAndNeverResends) {
  World w;
  MultiHostId = "me";
  w.ch->NowInfo.GameId = "GAM";
  w.ch->NowInfo.WhiteId = "me";
  w.ch->NowInfo.BlackId = "opp";
  GameMode = TGameMode::LiveGame;
  w.ch->CurrentSlot = 0;
  w.ch->SendGame(true, TAfterSend::AwaitAnswer, "GPMABWDDDDC");
  EXPECT_TRUE(w.ch->Slots[0].Pending.empty());
  EXPECT_TRUE(w.ch->Pending.empty());
  EXPECT_FALSE(w.ch->ResendArmed);
  w.ch->Slots[1].Active = 1;
  w.ch->Slots[1].Info = w.ch->NowInfo;
  w.ch->SlotCount = 1;
  w.ch->CurrentSlot = 1;
  w.ch->SendGame(true, TAfterSend::AwaitAnswer, "GPMACWDDDDD");
  EXPECT_EQ(w.ch->Slots[1].Pending, "GPMACWDDDDD");
  // Only the slot's Black is heard.
  w.Arrive(kEve, "GAMQQQGPMADBEEEEE");
  EXPECT_TRUE(w.handlers.empty());
  w.Arrive(kOpp, "GAMQQQGPMADWEEEEE");
  EXPECT_EQ(w.handlers, std::vector<std::string>{"MoveArrived"});
}

TEST(ChannelCoreTest, CanActRefusals) {
  World w;
  auto& ui = w.ui;
  EXPECT_FALSE(w.ch->CanAct());  // not playing
  w.PlayAsBlack();
  w.ch->ScoringPhase = 1;
  EXPECT_FALSE(w.ch->CanAct());
  w.ch->ScoringPhase = 0;
  w.ch->Waiting = true;
  EXPECT_FALSE(w.ch->CanAct());
  w.ch->Waiting = false;
  EXPECT_TRUE(w.ch->CanAct());
  w.ch->Board->MakeMove(4, 4);  // now White's turn
  EXPECT_FALSE(w.ch->CanAct());
  ASSERT_EQ(ui->shown.size(), 3u);
  for (const auto& s : ui->shown) EXPECT_EQ(s.name, "NotifyForm");
}

class TerminalWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    term.resize(TTerminal::kScrollBarW + 80 * 8, 20 * 16);
    term.show();
    w = std::make_unique<World>();
    auto win = std::make_unique<FakeWindow>();
    fw = win.get();
    w->ch.reset();
    w->ch = std::make_unique<TBBS2Bax>(&term, std::move(win), [this] { return w->lobby; });
  }
  void Write(const std::string& s) { w->ch->WriteTerminal(s.data(), int(s.size())); }
  TTerminal term;
  std::unique_ptr<World> w;
  FakeWindow* fw = nullptr;
};

TEST_F(TerminalWriterTest, TabsSplitCharactersAndLongTexts) {
  Write("1234567\tx");
  EXPECT_EQ(term.ScreenRow(1)[8].Char, 'x');  // column 9
  // A two-byte character whose lead byte ends one text.
  Write("\r\n\xB0");
  Write("\xA1!");
  EXPECT_EQ(term.CsrXPos(), 4);
  // A text far longer than the main window's buffer is written whole.
  std::string longText;
  for (int i = 0; i < 1500; ++i) longText += "line " + std::to_string(i) + "\r\n";
  ASSERT_GT(longText.size(), 10'241u);
  Write(longText + "end");
  std::string last;
  for (const auto& c : term.ScreenRow(term.CsrYPos())) last += c.Char ? char(c.Char) : ' ';
  EXPECT_EQ(last.substr(0, 3), "end");
}

TEST_F(TerminalWriterTest, TerminalLinesNeverReachThePacketQueue) {
  GameWindowOpen = true;
  std::vector<std::string> got;
  w->ch->PacketQ->OnReceive = [&](int, const std::string& p) { got.push_back(p); };
  Write("opp [5K] : >O<XAAAADCFEHGPMxyz>E<\r\nhello\r\n");
  w->clock->Advance(1000);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(fw->chat, std::vector<std::string>{"hello"});
}

}  // namespace
}  // namespace bax

namespace bax {
namespace {

using namespace bax::testing;

// A bystander who sends a copy of a player's next packet first must not make the
// real one count as a repeat.
TEST(ChannelCoreTest, ACopyFromSomeoneElseIsNoRepeat) {
  World w;
  w.Watch();
  const std::string move = "GAMQQQGPMABWDDDDCCCCCCCCCCC";
  w.Arrive(kEve, move);
  EXPECT_TRUE(w.handlers.empty());
  w.Arrive(kOpp, move);
  EXPECT_EQ(w.handlers, std::vector<std::string>{"MoveArrived"});
  EXPECT_EQ(w.ch->Board->GetMoveCount(), 1);
  // Queued copies alike.
  World q;
  q.Watch();
  q.ch->Processing = true;
  q.ch->PacketArrived(kEve, move);
  q.ch->PacketArrived(kOpp, move);
  EXPECT_EQ(q.ch->RingCount(), 1);  // the bystander's copy takes no place at all
  EXPECT_EQ(q.ch->Ring[q.ch->RingTail].From, kOpp);
}

// A member who is not playing posts a run of framed game lines just before
// opp answers the local player's move: lines he may not send (moves in the
// game's name or another's) take no place in either ring, so the answer is
// taken at once; a commentary of his after them, or one of opp's, neither ends
// the wait nor stops the resend of the move, which goes out again at 30 s
// while no answer comes.
TEST(ChannelCoreTest, AMembersFramesNeverHoldAMoveBack) {
  for (int lines : {45, 60, 300}) {
    for (bool commentary : {false, true}) {
      SCOPED_TRACE(std::to_string(lines) + (commentary ? " and a commentary" : ""));
      World w;
      w.PlayAsBlack();
      w.ch->Board->MakeMove(4, 4);
      const std::vector<std::string> first = w.Sent();
      ASSERT_EQ(first.size(), 1u);
      ASSERT_TRUE(w.ch->Waiting);
      for (int i = 0; i < lines; ++i)
        w.Frame(kEve, (i % 2 ? "ZZZ" : "GAM") + std::string("EVEGPMACB") + IntToLetter(i % 19 + 1) + "EEE" +
                          "CCCCCCCCCC" + char('A' + i % 26));
      EXPECT_EQ(w.ch->PacketQ->DeliveryWaiting(), 0);
      if (commentary) w.Frame(kEve, "GAMEVEGPV<< note >>");
      w.clock->Advance(1000);
      EXPECT_TRUE(w.ch->Waiting);
      EXPECT_TRUE(w.ch->ResendArmed);
      // No answer: the move goes out again at 30 s, whatever came meanwhile.
      for (int t = 0; t < 30'000; t += 200) {
        w.clock->Advance(200);
        w.ch->MainTimerTick();
      }
      EXPECT_EQ(w.Sent(), first);
      EXPECT_TRUE(w.ch->Waiting);
      // opp's answer, behind another run of the member's lines, is taken at once.
      for (int i = 0; i < lines; ++i) w.Frame(kEve, "GAMEVEGPMACBFFFFCCCCCCCCCC" + std::string(1, char('A' + i % 26)));
      w.handlers.clear();
      w.Frame(kOpp, "GAMQQQGPMACBFFFFCCCCCCCCCCD");
      w.clock->Advance(500);
      EXPECT_EQ(w.handlers, std::vector<std::string>{"MoveArrived"});
      EXPECT_EQ(w.ch->Board->GetMoveCount(), 2);
      EXPECT_FALSE(w.ch->Waiting);
    }
  }
}

// Only the opponent's answer ends the wait: a commentary, the opponent's own
// included, and a member's packet equal to the last accepted one, leave the
// held move held, armed and unsent.
TEST(ChannelCoreTest, ACommentaryIsNoAnswer) {
  World w;
  w.PlayAsBlack();
  w.ch->Board->MakeMove(4, 4);
  w.Arrive(kOpp, "GAMQQQGPMACBFFFFCCCCCCCCCCD");
  w.ch->Board->MakeMove(6, 6);
  w.Sent();
  ASSERT_TRUE(w.ch->Waiting);
  const std::string held = w.ch->Pending;
  w.Arrive(kEve, "GAMEVEGPVACBFFFFCCCCCCCCCCD");  // the accepted payload, as a commentary
  w.Arrive(kOpp, "GAMQQQGPV<< note >>");
  EXPECT_TRUE(w.ch->Waiting);
  EXPECT_TRUE(w.ch->ResendArmed);
  EXPECT_EQ(w.ch->Pending, held);
  EXPECT_TRUE(w.Sent().empty()) << "no resend, no restore request";
}

}  // namespace
}  // namespace bax
