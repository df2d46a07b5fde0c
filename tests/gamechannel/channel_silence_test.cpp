// A player whose time has run out and who stays silent: what the opponent and
// a watcher are told, how the game ends, and what other senders cannot do.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "engine/codes.h"
#include "waitroom/lobbytext.h"
#include "tests/gamechannel/channel_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

bool Told(const FakeWindow& w, const char* utf8) {
  for (const std::string& l : w.chat)
    if (l.find(Kr(utf8)) != std::string::npos) return true;
  return false;
}

bool Kept(const World& w, const char* name) {
  return QFile::exists(w.records.filePath(QString::fromLatin1(name)));
}

// "me" (Black) has moved; "opp" is out of time on the clock here.
struct Silent : World {
  Silent() {
    PlayAsBlack();
    ch->Board->MakeMove(4, 4);
    Sent();
    win->out_of_time[TStone::White] = true;
    ch->ClockEvent(TClockReport{TStone::White, -1, 30});
  }
  void Wait(int64_t ms) {
    for (int64_t done = 0; done < ms; done += 1000) {
      clock->Advance(1000);
      ch->MainTimerTick();
    }
  }
};

TEST(ChannelSilenceTest, TheOpponentMayEndTheGameOnlyAfterTheGrace) {
  Silent g;
  // A watcher's packet under the game's id is no word from the opponent (it
  // is dropped on arrival); opp's own answer is, and the wait starts again.
  g.Wait(30'000);
  g.Arrive(kOpp, "GAMQQQGPTA");
  g.Arrive(kEve, "GAMQQQGPTB");
  g.Wait(59'000);
  EXPECT_EQ(g.ch->SilentSide(), 0);
  EXPECT_FALSE(Told(*g.win, "응답이 없습니다"));
  g.ch->LiveCommand(0, TWindowCommand::AskSuspend);  // not yet: the ordinary request, refused off the move
  EXPECT_TRUE(g.ch->IsPlaying());
  const size_t shown = g.ui->shown.size();
  g.Wait(2'000);
  EXPECT_EQ(g.ch->SilentSide(), 2);
  EXPECT_TRUE(Told(*g.win, "상대방이 시간을 다 쓰고 응답이 없습니다"));
  EXPECT_EQ(g.ui->shown.size(), shown) << "told in the chat view, nothing that takes a key";

  g.ch->LiveCommand(0, TWindowCommand::AskSuspend);
  const std::vector<std::string> sent = g.Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().substr(0, 11), "GAM" + g.ch->ClientId + "GCAAA");
  EXPECT_FALSE(GameWindowOpen);
  EXPECT_TRUE(Kept(g, "meopp.tmp"));
}

// The opponent's client had missed the end (it stood still): what it sends
// in that game later is answered with the same end again, once every 5
// seconds at most; the same from anyone else gets nothing.
TEST(ChannelSilenceTest, TheEndIsSentAgainToAnOpponentThatMissedIt) {
  Silent g;
  g.Wait(61'000);
  g.ch->LiveCommand(0, TWindowCommand::AskSuspend);
  std::vector<std::string> sent = g.Sent();
  ASSERT_FALSE(sent.empty());
  const std::string end = sent.back();
  ASSERT_EQ(end.substr(6, 3), "GCA");
  ASSERT_FALSE(GameWindowOpen);
  g.Frame(kEve, "GAMQQQGPMACBFFFFCCCCCCCCCCD");
  g.clock->Advance(1000);
  EXPECT_TRUE(g.Sent().empty());
  g.Frame(kOpp, "GAMQQQGPMACBFFFFCCCCCCCCCCD");
  g.Frame(kOpp, "GAMQQQGPMACBFFFFCCCCCCCCCCE");
  EXPECT_EQ(g.Sent(), std::vector<std::string>{end});
  g.Frame(kOpp, "GAMQQQGPTF");
  EXPECT_EQ(g.Sent(), std::vector<std::string>{end});
}

// A client stopped on its move wakes to every resend of its opponent's move
// (one each 30 s) and the end of the game behind them, all read at once: the
// resends take one place, one of them is answered, and the game ends here as
// the opponent ended it.
TEST(ChannelSilenceTest, AWokenClientReadsTheEndBehindEveryResend) {
  World w;
  w.PlayAsBlack();
  w.ch->Board->MakeMove(4, 4);
  const std::string move = "GAMQQQGPMACBFFFFCCCCCCCCCCD";
  w.Arrive(kOpp, move);
  ASSERT_TRUE(w.ch->InputEnabled);
  w.Sent();
  for (int i = 0; i < 70; ++i) w.Frame(kOpp, move, IntToCode2(i * 7 + 3));
  w.Frame(kOpp, "GAMQQQGCAAAAAAAAAAAAABBE", "KQ");
  w.clock->Advance(2000);
  EXPECT_FALSE(GameWindowOpen);
  EXPECT_TRUE(Kept(w, "meopp.tmp"));
  int answers = 0;
  for (const std::string& p : w.Sent()) answers += p.substr(6, 3) == "GPT";
  EXPECT_LE(answers, 1);
}

// Without the clock at zero here nothing is told, however long opp thinks;
// and the local player's own silence is no question at all.
TEST(ChannelSilenceTest, OnlyAnOpponentOutOfTimeOnThisClockIsSilent) {
  Silent g;
  g.win->out_of_time[TStone::White] = false;
  g.Wait(120'000);
  EXPECT_EQ(g.ch->SilentSide(), 0);
  EXPECT_FALSE(Told(*g.win, "응답이 없습니다"));

  World w;
  w.PlayAsBlack();
  w.win->out_of_time[TStone::Black] = true;
  w.ch->ClockEvent(TClockReport{TStone::Black, -1, 30});
  w.clock->Advance(120'000);
  EXPECT_EQ(w.ch->SilentSide(), 0);
}

// A watcher of opp (Black) and kim: kim, to move, is out of time and silent.
// Eve's end of the game, in her name or under another client id, changes
// nothing; opp's ends it as a suspended game, kept as when a player leaves.
TEST(ChannelSilenceTest, AWatcherEndsTheGameOnlyWithThePlayer) {
  World w;
  w.Watch();
  w.ch->Board->MakeMove(4, 4);
  w.win->out_of_time[TStone::White] = true;
  w.ch->ClockEvent(TClockReport{TStone::White, -1, 30});
  for (int i = 0; i < 61; ++i) {
    w.clock->Advance(1000);
    w.ch->MainTimerTick();
  }
  EXPECT_TRUE(Told(*w.win, "대국자가 시간을 다 쓰고 응답이 없습니다"));
  w.Arrive(kEve, "GAMEVEGCAAAAAAAAAAAAABBC");
  w.Arrive(kEve, "GAMOPCGCAAAAAAAAAAAAABBD");
  EXPECT_TRUE(GameWindowOpen);
  EXPECT_FALSE(Kept(w, "oppkim.tmp"));
}

TEST(ChannelSilenceTest, AWatcherKeepsTheGameThePlayerEnded) {
  World w;
  w.Watch();
  w.ch->Board->MakeMove(4, 4);
  w.win->out_of_time[TStone::White] = true;
  w.ch->ClockEvent(TClockReport{TStone::White, -1, 30});
  w.clock->Advance(61'000);
  w.Arrive(kOpp, "GAMOPPGCAAAAAAAAAAAAABBC");
  EXPECT_FALSE(GameWindowOpen);
  EXPECT_TRUE(Kept(w, "oppkim.tmp"));
}

// "me" (Black) is on the move and its client stood still past its time; opp
// ended the game meanwhile as a suspended one. On waking, the clock here runs
// out before that end is worked off: the end that had come in counts, and the
// game is kept as suspended here too, as on opp's client. Nothing that arrives
// can hold the loss off for longer than the wait, and a loss with nothing
// waiting goes out at once.
struct Woken : World {
  explicit Woken(bool endWaits) {
    PlayAsBlack();
    ch->InputEnabled = true;
    ch->ReceivedUnread = [this] { return unread; };
    if (endWaits) ch->PacketArrived(kOpp, "GAMOPPGCAAAAAAAAAAAAABBC");
  }
  void RunOut() {
    win->out_of_time[TStone::Black] = true;
    ch->ClockEvent(TClockReport{TStone::Black, -1, 30});
  }
  bool unread = false;
};

bool SentGgt(const std::vector<std::string>& sent) {
  for (const std::string& p : sent)
    if (p.find("GGTme") != std::string::npos) return true;
  return false;
}

TEST(ChannelSilenceTest, AClientWakingPastItsTimeKeepsTheGameItsOpponentSuspended) {
  {
    SCOPED_TRACE("the end queued already");
    Woken g(true);
    g.RunOut();
    EXPECT_TRUE(GameWindowOpen) << "declared before the queued end was taken";
    g.ch->BoardClick(true, 4, 4);
    const std::vector<std::string> sent = g.Sent();
    EXPECT_FALSE(SentGgt(sent));
    EXPECT_TRUE(sent.empty()) << "no move out of time: " << sent.front();
    EXPECT_FALSE(GameWindowOpen);
    EXPECT_TRUE(Kept(g, "meopp.tmp"));
    EXPECT_TRUE(g.win->result.empty()) << "a result was written: " << g.win->result;
    EXPECT_EQ(QDir(g.records.path()).entryList({"*.bax"}, QDir::Files).size(), 0);
  }
  {
    SCOPED_TRACE("the end still unread on the connection");
    Woken g(false);
    g.unread = true;
    g.RunOut();
    g.clock->Advance(1000);
    EXPECT_TRUE(GameWindowOpen);
    g.unread = false;
    g.Arrive(kOpp, "GAMOPPGCAAAAAAAAAAAAABBC");
    EXPECT_FALSE(SentGgt(g.Sent()));
    EXPECT_FALSE(GameWindowOpen);
    EXPECT_TRUE(Kept(g, "meopp.tmp"));
  }
  {
    SCOPED_TRACE("bytes that keep coming, and another game's packets");
    Woken g(false);
    g.unread = true;
    for (int i = 0; i < 40; ++i) g.ch->PacketArrived(kEve, "EVEEVEGPV" + std::to_string(i));
    g.RunOut();
    g.clock->Advance(kTimeLossWait - 200);
    EXPECT_TRUE(GameWindowOpen);
    g.clock->Advance(400);
    EXPECT_TRUE(SentGgt(g.Sent()));
    EXPECT_EQ(g.win->result, Kr("백 시간승)"));
  }
  {
    SCOPED_TRACE("an end in the opponent's name from someone else");
    Woken g(false);
    g.ch->PacketArrived(kEve, "GAMOPPGCAAAAAAAAAAAAABBC");
    g.RunOut();
    EXPECT_EQ(g.win->result, Kr("백 시간승)"));
    EXPECT_TRUE(SentGgt(g.Sent()));
    EXPECT_FALSE(Kept(g, "meopp.tmp"));
  }
  {
    SCOPED_TRACE("nothing waiting");
    Woken g(false);
    g.RunOut();
    EXPECT_EQ(g.win->result, Kr("백 시간승)"));
    EXPECT_TRUE(SentGgt(g.Sent()));
  }
}

}  // namespace
}  // namespace bax
