// A player whose time has run out and who stays silent: what the opponent and
// a watcher are told, how the game ends, and what other senders cannot do.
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
  g.ch->LiveCommand(0, 12);  // not yet: the ordinary request, refused off the move
  EXPECT_TRUE(g.ch->IsPlaying());
  const size_t shown = g.ui->shown.size();
  g.Wait(2'000);
  EXPECT_EQ(g.ch->SilentSide(), 2);
  EXPECT_TRUE(Told(*g.win, "상대방이 시간을 다 쓰고 응답이 없습니다"));
  EXPECT_EQ(g.ui->shown.size(), shown) << "told in the chat view, nothing that takes a key";

  g.ch->LiveCommand(0, 12);
  const std::vector<std::string> sent = g.Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().substr(0, 11), "GAM" + g.ch->ClientId + "GCAAA");
  EXPECT_FALSE(GameWindowOpen);
  EXPECT_TRUE(Kept(g, "meopp.tmp"));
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

}  // namespace
}  // namespace bax
