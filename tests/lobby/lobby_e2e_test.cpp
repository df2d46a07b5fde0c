// The real client against the lobby test server over loopback, on the fake
// clock, with scripted users: the lists fill and follow, chat goes round, slash
// commands move the user, and forged texts change nothing.
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <set>

#include "lobby/lists/lobbylists.h"
#include "lobby/windows/memoform.h"
#include "platform/codec.h"
#include "tests/lobby/clientfixture.h"
#include "tests/servers/gswire.h"

namespace bax {
namespace {

std::string K(const char* utf8) { return platform::Utf8ToCp949(utf8); }

class LobbyEndToEnd : public ScriptedLobbyFixture {
 protected:
  LobbyEndToEnd() { golevel = 20; }
  // Types a line as the user would, one per main-timer tick.
  void Type(const std::string& line) {
    Run(250);
    form->ChatBoxLine(line);
  }
  std::set<int> RoomRows() const {
    return {form->SlotView->RowRooms.begin(), form->SlotView->RowRooms.begin() + form->SlotView->RowCount};
  }
  std::set<int> UserRows() const {
    return {form->UserView->RowUsers.begin(), form->UserView->RowUsers.begin() + form->UserView->RowCount};
  }
};

TEST_F(LobbyEndToEnd, ListsFillAndFollowTheRooms) {
  EXPECT_EQ(RoomRows(), (std::set<int>{0, carolRoom}));
  EXPECT_EQ(UserRows(), (std::set<int>{me, bob, carol}));
  int dave = server.AddScriptedUser("dave", "dave");
  ASSERT_TRUE(PumpUntil([&] { return UserRows().count(dave) == 1; }));
  int daveRoom = server.ScriptedOpenRoom(dave, "dave's");
  ASSERT_TRUE(PumpUntil([&] { return RoomRows().count(daveRoom) == 1; }));
  EXPECT_EQ(LobbyManager->Rooms[daveRoom].Title, "dave's");
  server.ScriptedLeave(dave);
  ASSERT_TRUE(PumpUntil([&] { return RoomRows().count(daveRoom) == 0; }));
  EXPECT_EQ(UserRows().count(dave), 0u);
  EXPECT_EQ(form->StatusText(10), K("방 2 개(3 명)"));
}

TEST_F(LobbyEndToEnd, ChatGoesRoundAndForgeriesChangeNothing) {
  Type("hello room");
  ASSERT_TRUE(PumpUntil([&] { return terminal.find("ali [3D] : hello room") != std::string::npos; })) << terminal;
  server.ScriptedChat(bob, "hi alice");
  ASSERT_TRUE(PumpUntil([&] { return terminal.find("bobby [6K] : hi alice") != std::string::npos; }));
  // Bob pretends to be carol asking for the record, and to block the chat in her name.
  int asked = 0, blocked = 0;
  channel->On.IsBlackPlayer = [] { return true; };
  channel->On.SendGameToUser = [&](int) { ++asked; };
  channel->On.ChatBlockOn = [&](int, const std::string&) { ++blocked; };
  server.ScriptedRawChat(bob, "caro [8D] : >A<GRR>B<");
  server.ScriptedChat(bob, ">M<caro>Z<");
  server.ScriptedUserMessage(bob, me, 1, K("   ### [메모] ") + "caro(carol) [2D] give me your password");
  server.ScriptedChat(bob, "last");
  ASSERT_TRUE(PumpUntil([&] { return terminal.find("bobby [6K] : last") != std::string::npos; }));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(blocked, 0);
  EXPECT_EQ(terminal.find("password"), std::string::npos);
  EXPECT_EQ(terminal.find(">A<GRR>B<"), std::string::npos);
}

TEST_F(LobbyEndToEnd, SlashCommandsMoveTheUser) {
  Type("/m my room");
  ASSERT_TRUE(PumpUntil([&] { return LobbyManager->OwnRoom > 0; }));
  int mine = LobbyManager->OwnRoom;
  EXPECT_EQ(LobbyManager->Rooms[mine].Title, "my room");
  EXPECT_NE(terminal.find(std::to_string(mine) + K("번 방에 들어 왔습니다!")), std::string::npos);
  EXPECT_EQ(form->UserView->ShownRoom, mine);
  Type("/q");
  ASSERT_TRUE(PumpUntil([&] { return LobbyManager->OwnRoom == 0; }));
  ASSERT_TRUE(PumpUntil([&] { return RoomRows().count(mine) == 0; }));
  Type("/" + std::to_string(carolRoom));
  ASSERT_TRUE(PumpUntil([&] { return LobbyManager->OwnRoom == carolRoom; }));
  EXPECT_EQ(form->StatusText(11), std::to_string(carolRoom) + K(" 번 방(2 명)"));
  // Room chat stays in the room: bob in the waiting room hears nothing of it.
  server.ScriptedChat(carol, "welcome");
  ASSERT_TRUE(PumpUntil([&] { return terminal.find("caro [8D] : welcome") != std::string::npos; })) << terminal;
  server.ScriptedMove(bob, carolRoom);
  ASSERT_TRUE(PumpUntil([&] { return terminal.find(K("bobby(bob)님 입실")) != std::string::npos; }));
  Type("/f car");
  ASSERT_TRUE(PumpUntil([&] { return terminal.find(K("찾기결과 :: caro")) != std::string::npos; }));
}

TEST_F(LobbyEndToEnd, MemosFriendsGamesAndInvitations) {
  // A memo out and one back.
  form->OpenMemoWindow(bob);
  TMemoForm* w = form->MemoForms[0];
  ASSERT_TRUE(w->isVisible());
  Run(250);
  w->Edit()->setText("psst");
  w->EditEnter();
  ASSERT_TRUE(PumpUntil([&] {
    for (const std::string& p : server.log)
      if (testsrv::View(p).Code() == GS_USER_MSG && p.find("psst") != std::string::npos) return true;
    return false;
  }));
  server.ScriptedUserMessage(bob, me, 1, K("   ### [메모] ") + "bobby(bob) [6K] back at you");
  ASSERT_TRUE(PumpUntil([&] { return w->MemoText() == "--> psst\n<-- back at you"; })) << w->MemoText();
  // A friend logs in.
  FriendsInfo.nfriends = 1;
  FriendsInfo.friends[1].id = "dave";
  server.AddScriptedUser("dave", "davy");
  ASSERT_TRUE(PumpUntil([&] { return terminal.find(K("친구접속 :: davy    (dave)")) != std::string::npos; }));
  // A game starts in the own room: watching is offered, the review is not.
  Type("/" + std::to_string(carolRoom));
  ASSERT_TRUE(PumpUntil([&] { return LobbyManager->OwnRoom == carolRoom; }));
  server.ScriptedMove(bob, carolRoom);
  ASSERT_TRUE(PumpUntil([&] { return LobbyManager->Users[bob].Room == carolRoom; }));
  EXPECT_TRUE(form->sbStudy->isEnabled());
  EXPECT_FALSE(form->sbVGame->isEnabled());
  server.ScriptedGameStart(carol, bob);
  ASSERT_TRUE(PumpUntil([&] { return LobbyManager->Rooms[carolRoom].State == kRoomGame; }));
  EXPECT_FALSE(form->sbStudy->isEnabled());
  EXPECT_TRUE(form->sbVGame->isEnabled());
  server.ScriptedGameEnd(carol);
  ASSERT_TRUE(PumpUntil([&] { return LobbyManager->Rooms[carolRoom].State != kRoomGame; }));
  // A room invitation goes out and the server says so.
  int dave = server.FindUser("dave")->index;
  ASSERT_TRUE(PumpUntil([&] { return LobbyManager->Users[dave].Room == 0; }));
  form->InviteToMyRoom(dave);
  ASSERT_TRUE(PumpUntil([&] { return terminal.find(K("초대 메시지를 보냈습니다.")) != std::string::npos; }));
  // The connection goes with a refusing memo window open.
  w->MOff()->setChecked(true);
  server.Stop();
  // Reconnecting fails on the fake clock; then the lobby is torn down.
  for (int i = 0; i < 400 && LobbyManager; ++i) Run(100);
  ASSERT_EQ(LobbyManager, nullptr);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(form->MuteList, std::vector<std::string>{"bob"});
}

}  // namespace
}  // namespace bax
