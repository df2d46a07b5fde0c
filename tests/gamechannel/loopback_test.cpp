// The real client and scripted game peers through the lobby test server: game
// packets travel both ways inside room chat, and a hostile member of the room
// changes nothing on the client.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include "gamechannel/bbs2bax.h"
#include "tests/lobby/clientfixture.h"
#include "tests/servers/gamepeer.h"

namespace bax {
namespace {

class LoopbackTest : public ClientFixture {
 protected:
  LoopbackTest() { pumpsPerStep = 3; }
  void SetUp() override {
    ResetGlobals();
    LoginInfo.nickname = "Alice";
    LoginInfo.golevel = 20;
    CriticalInfo.gibodir = dir.path().toStdString();
    ASSERT_TRUE(server.Listen(0));
    for (auto* p : {&bob, &mallory}) p->Connect(server.Port());
    ASSERT_TRUE(PumpUntil([&] { return bob.LoggedIn() && mallory.LoggedIn(); }));
    bob.CreateRoom("game");
    ASSERT_TRUE(PumpUntil([&] { return server.Users().at(bob.Index()).room > 0; }));
    room = server.Users().at(bob.Index()).room;

    MakeForm(server.Port());
    ShowAndConnect();
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn && form->LobbyComplete && LobbyManager; }));
    ch = form->GameChannel.get();
    ASSERT_TRUE(ch);
    ch->HandlerTap = [this](const char* h) { handlers.push_back(h); };
    ch->GameRequestPrompt = [](const std::string&, const std::string&, const std::string&, const std::string&,
                               std::function<void(int)> answered) {
      answered(platform::kMrOk);
      return TBBS2Bax::TWithdraw{};
    };
    channel->On.WriteTerminal = [this](const std::string& t) { terminal += t; };
    form->RequestRoom(room);
    mallory.JoinRoom(room);
    ASSERT_TRUE(PumpUntil([&] {
      return LobbyManager->OwnRoom == room && server.Users().at(mallory.Index()).room == room &&
             LobbyManager->Users[mallory.Index()].Room == room && LobbyManager->Users[bob.Index()].Room == room;
    }));
  }
  // Kim comes into the room and the server reports a game of Bob against Kim.
  void BobPlaysKim() {
    int kim = server.AddScriptedUser("kim", "Kim");
    server.ScriptedMove(kim, room);
    server.ScriptedGameStart(bob.Index(), kim);
    ASSERT_TRUE(PumpUntil([&] {
      return LobbyManager->IsUser(kim) && LobbyManager->Users[kim].PlayState == 190 &&
             LobbyManager->Rooms[room].Player2 == kim;
    }));
  }
  // Bob's packets from the client, and the client's own lines never reach its terminal.
  std::vector<std::string> FromAlice() {
    std::vector<std::string> out;
    for (const auto& p : bob.packets)
      if (p.sender == int(LobbyManager->OwnIndex)) out.push_back(p.packet);
    return out;
  }

  QTemporaryDir dir;
  testsrv::LobbyServer server;
  testsrv::GamePeer bob{"bobby", "Bob"}, mallory{"mallory", "Mal"};
  TBBS2Bax* ch = nullptr;
  int room = 0;
  std::vector<std::string> handlers;
  std::string terminal;
};

TEST_F(LoopbackTest, PacketsBothWaysAndAHostileMemberChangesNothing) {
  // Bob asks alice for a game, Bob Black; the client accepts and answers.
  bob.SendPacket("XAGAMBBBGSRbobby\\#AAbobby\\#alice\\#AAAGBAeAeAD\\#Bob(bobby)\\#Alice(alice)\\#B", 5);
  ASSERT_TRUE(PumpUntil([&] {
    Run(200);
    return !FromAlice().empty();
  }));
  EXPECT_EQ(FromAlice()[0].substr(0, 3), "GAM");
  EXPECT_EQ(FromAlice()[0].substr(6, 10), "GSAalice\\#");
  ASSERT_TRUE(ch->IsPlaying());
  EXPECT_EQ(ch->NowInfo.BlackId, "bobby");

  // Bob's first move reaches the client's board.
  bob.SendPacket("XAGAMBBBGPMABWDDDDAAAAAAAAAAC", 77);
  ASSERT_TRUE(PumpUntil([&] {
    Run(200);
    return ch->Board->GetMoveCount() == 1;
  }));
  EXPECT_TRUE(ch->InputEnabled);

  // The client moves; Bob sees it.
  ch->BoardClick(true, 16, 4);
  ASSERT_TRUE(PumpUntil([&] {
    Run(200);
    return FromAlice().size() == 2;
  }));
  EXPECT_EQ(FromAlice()[1].substr(6, 6), "GPMACB");
  EXPECT_TRUE(ch->Waiting);

  // Mallory, in the room, forges Bob's client id while Bob is on the move: a
  // Black move, Bob's resignation and loss on time, a restore to move 0, an answer.
  size_t before = handlers.size();
  mallory.SendPacket("XAGAMBBBGPMADWEEEEAAAAAAAAAAD", 3);
  mallory.SendPacket("XAGAMBBBGGRbobby\\#E", 4);
  mallory.SendPacket("XAGAMBBBGPRAAF", 6);
  mallory.SendPacket("XAGAMBBBGGTbobby\\#G", 8);
  mallory.SendPacket("XAGAMBBBGSAbobby\\#AA\\#H", 9);
  Run(3000);
  EXPECT_EQ(ch->Board->GetMoveCount(), 2);
  EXPECT_TRUE(ch->IsPlaying());
  EXPECT_EQ(GameMode, TGameMode::LiveGame);
  EXPECT_EQ(handlers.size(), before);
  EXPECT_TRUE(ch->Waiting);
  EXPECT_EQ(FromAlice().size(), 2u);  // nothing answered either

  // Bob's real move is still taken.
  bob.SendPacket("XAGAMBBBGPMADWEEEEAAAAAAAAAAE", 11);
  ASSERT_TRUE(PumpUntil([&] {
    Run(200);
    return ch->Board->GetMoveCount() == 3;
  }));
  // No frame was ever written to the lobby terminal.
  EXPECT_EQ(terminal.find(">O<"), std::string::npos);
}

// A late watcher: Black sends the game's record by user message, the client
// opens the game as a watcher and follows Black's next move; a record that does
// not name its sender, one of a game the server does not report, and moves from
// a bystander, open and change nothing.
TEST_F(LoopbackTest, ALateWatcherGetsTheRecordFromBlackOnly) {
  int me = LobbyManager->OwnIndex;
  uint16_t conn = server.Users().at(me).conn_no;
  const std::string record = "bobby\\#kim\\#AAACDDEE\\#BOBO\\#Bob(bobby)\\#Kim(kim)\\#\\#AAG\\#";
  BobPlaysKim();
  mallory.Message(me, conn, 0, ">C<GAM\\#BB\\#" + record + ">D<");
  // A game of her own making against Kim, and against Bob.
  mallory.Message(me, conn, 0, ">C<GAN\\#BB\\#mallory\\#kim\\#AAACDDEE\\#BOBO\\#Mal(mallory)\\#Kim(kim)\\#\\#AAG\\#>D<");
  mallory.Say(">C<GAO\\#BB\\#bobby\\#mallory\\#AAACDDEE\\#BOBO\\#Bob(bobby)\\#Mal(mallory)\\#\\#AAG\\#>D<");
  Run(1000);
  EXPECT_FALSE(GameWindowOpen);
  bob.Message(me, conn, 0, ">C<GAM\\#BB\\#" + record + ">D<");
  ASSERT_TRUE(PumpUntil([&] {
    Run(100);
    return GameWindowOpen;
  }));
  EXPECT_FALSE(ch->IsPlaying());
  EXPECT_EQ(ch->NowInfo.GameId, "GAM");
  EXPECT_EQ(ch->Board->GetMoveCount(), 2);
  // Mallory's move under Bob's client id is dropped; Bob's is played.
  mallory.SendPacket("XAGAMBBBGPMADWFFFFAAAAAAAAAAC", 2);
  Run(1500);
  EXPECT_EQ(ch->Board->GetMoveCount(), 2);
  bob.SendPacket("XAGAMBBBGPMADWFFFFAAAAAAAAAAC", 3);
  ASSERT_TRUE(PumpUntil([&] {
    Run(200);
    return ch->Board->GetMoveCount() == 3;
  }));
  EXPECT_EQ(terminal.find(">C<"), std::string::npos);
}


// A hostile member's control messages through the server: a game record naming
// itself and the client, a review record the client never asked for (named
// "../x"), moves the client never asked for, a time setting and a leader's step
// change nothing on the client.
TEST_F(LoopbackTest, AHostileMembersControlMessagesChangeNothing) {
  int me = LobbyManager->OwnIndex;
  uint16_t conn = server.Users().at(me).conn_no;
  const std::string forced = "mallory\\#alice\\#AAACDDEE\\#BOBO\\#Mal(mallory)\\#Alice(alice)\\#\\#AAG\\#";
  mallory.Say(">C<GAM\\#BB\\#" + forced + ">D<");
  mallory.Message(me, conn, 0, ">C<GAM\\#BB\\#" + forced + ">D<");
  mallory.Message(me, conn, 0, ">C<GSI\\#BB\\#../vb-gsi-outside\\#B\\#W\\#\\#\\!ABBDD>D<");
  mallory.SendPacket("XAXXXXXXGBSrec.bax\\#AD", 4);
  Run(1500);
  EXPECT_FALSE(GameWindowOpen);
  EXPECT_FALSE(ch->IsPlaying());
  EXPECT_EQ(GameMode, TGameMode::NoGame);
  EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("../vb-gsi-outside")));
  EXPECT_EQ(std::count(handlers.begin(), handlers.end(), std::string("GameRecordArrived")), 0);
  EXPECT_EQ(std::count(handlers.begin(), handlers.end(), std::string("ReviewMoveArrived")), 0);

  // Watching Bob's game: moves and a time setting from mallory change nothing.
  BobPlaysKim();
  const std::string record = "bobby\\#kim\\#AAACDDEE\\#BOBO\\#Bob(bobby)\\#Kim(kim)\\#\\#AAG\\#";
  bob.Message(me, conn, 0, ">C<GAM\\#BB\\#" + record + ">D<");
  ASSERT_TRUE(PumpUntil([&] {
    Run(100);
    return GameWindowOpen;
  }));
  mallory.Message(me, conn, 0, ">M<ACFFGG\\#>B<");
  mallory.Say(">M<BEAD>T<");
  Run(1500);
  EXPECT_EQ(ch->Board->GetMoveCount(), 2);
  // Even Black's moves are taken only as the answer to the client's own question.
  bob.Message(me, conn, 0, ">M<ACFFGG\\#>B<");
  Run(1500);
  EXPECT_EQ(ch->Board->GetMoveCount(), 2);
  EXPECT_EQ(terminal.find(">C<"), std::string::npos);
}

}  // namespace
}  // namespace bax
