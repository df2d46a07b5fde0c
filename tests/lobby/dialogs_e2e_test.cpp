// The lobby dialogs end to end: the real client against the lobby test server
// over loopback, on the fake clock, with scripted users inviting it.
#include <QInputMethodEvent>
#include <gtest/gtest.h>

#include "lobby/dialogs/logindialog.h"
#include "lobby/dialogs/profiledialog.h"
#include "lobby/lists/lobbylists.h"
#include "lobby/prompts/inviteform.h"
#include "lobby/dialogs/makeroomform.h"
#include "platform/codec.h"
#include "tests/lobby/clientfixture.h"
#include "tests/servers/gswire.h"

namespace bax {
namespace {

// Turns a UTF-8 literal into CP949 bytes, the form in which the client and the test server keep
// titles, nicknames and messages, so expectations are compared byte for byte.
std::string K(const char* utf8) { return platform::Utf8ToCp949(utf8); }

// Reads the packet code through testsrv::View; FromClient uses it to pick packets out of the
// server's log.
uint16_t Code(const std::string& p) { return testsrv::View(p).Code(); }

class DialogsEndToEnd : public ScriptedLobbyFixture {
 protected:
  // Packets the server received from the client with this code.
  std::vector<std::string> FromClient(uint16_t code) const {
    // Copies, in the order the server logged them, every received packet whose code matches; an
    // empty result means none arrived.
    std::vector<std::string> out;
    for (const std::string& p : server.log)
      if (Code(p) == code) out.push_back(p);
    return out;
  }
};

TEST_F(DialogsEndToEnd, ARoomFromTheDialog) {
  // 40 bytes: "a" and 13 syllables make 27, "xyzw" 31, then the rest is cut off.
  const QString title = "a" + QString::fromUtf8("바").repeated(13) + "xyzw" + QString::fromUtf8("둑").repeated(4) + "e";
  ui->Push("MakeRoomForm", [&](QDialog& d) {
    auto& f = static_cast<TMakeRoomForm&>(d);
    f.edTitle->setText(title);
    f.cbMulti->setChecked(true);
    return platform::kMrOk;
  });
  form->MakeRoomDialog();
  // The room number is known only once the server's answer reaches the client, so the fake clock
  // and sockets are pumped until OwnRoom is set rather than checked straight after the dialog.
  ASSERT_TRUE(PumpUntil([&] { return LobbyManager->OwnRoom > 0; }));
  const int mine = LobbyManager->OwnRoom;
  // Of the 40 bytes only the first 31 survive: "a" (1) and thirteen "바" (26) make 27, and "xyzw"
  // makes 31; the four "둑" and "e" are dropped.
  const std::string cut = "a" + K("바바바바바바바바바바바바바") + "xyzw";
  EXPECT_EQ(server.Rooms().at(mine).title, cut);
  EXPECT_EQ(server.Rooms().at(mine).state, 190);
  EXPECT_EQ(LobbyManager->Rooms[mine].Title, cut);
  EXPECT_EQ(LobbyManager->Rooms[mine].State, 190);
}

TEST_F(DialogsEndToEnd, AnAcceptedRoomInvitationMovesTheClient) {
  ui->Push("InviteForm", [&](QDialog& d) {
    // The label is the inviting room's number followed by a fixed Korean sentence.
    EXPECT_EQ(static_cast<TInviteForm&>(d).RILabel->text(),
              QString::number(carolRoom) + QString::fromUtf8("번 방에서 초대합니다."));
    return platform::kMrOk;
  });
  // With true the client answers with GS_ACCEPT_ROOM or GS_REFUSE_ROOM; the game invitations below
  // pass false and are answered with GS_REFUSE_GAME.
  server.ScriptedInvite(carol, me, true);
  ASSERT_TRUE(PumpUntil([&] { return LobbyManager->OwnRoom == carolRoom; }));
  EXPECT_EQ(server.Users().at(me).room, carolRoom);
  // Accepting sends exactly one accept packet.
  EXPECT_EQ(FromClient(GS_ACCEPT_ROOM).size(), 1u);
}

TEST_F(DialogsEndToEnd, OneLeftAloneRefusesWithTheReplyCut) {
  // The message starts with a one-byte "a", so a 30-byte cut ends on the space after "수" (1 + 6 +
  // 1 + 6 + 1 + 6 + 1 + 4 + 1 + 2 + 1) and no syllable is split.
  EnvSetInfo.rejectmsg = K("a지금은 바빠서 초대에 응할 수 없어요");
  ui->Push("InviteForm", [&](QDialog&) {
    // Moving the fake clock 10000 ms inside the prompt stands for a user who leaves it unanswered,
    // and the handler returns 0, neither OK nor Cancel.
    clock->Advance(10000);
    return 0;
  });
  server.ScriptedInvite(carol, me, true);
  ASSERT_TRUE(PumpUntil([&] { return FromClient(GS_REFUSE_ROOM).size() == 1; }));
  const std::string refusal = FromClient(GS_REFUSE_ROOM)[0];
  testsrv::View v(refusal);
  // The refusal carries the refusing user at offset 4, the inviter at 6 and the reply in a 32-byte
  // field at 10.
  EXPECT_EQ(v.U16(4), me);
  EXPECT_EQ(v.U16(6), carol);
  EXPECT_EQ(v.Text(10, 32), EnvSetInfo.rejectmsg.substr(0, 30));
  EXPECT_EQ(LobbyManager->OwnRoom, 0);
  EXPECT_NE(terminal.find(K("님의 초대를 거부 했습니다.")), std::string::npos);
}

TEST_F(DialogsEndToEnd, TwentyInvitationsGiveOnePromptWhileChatIsRead) {
  bool chat_during = false;
  ui->Push("InviteForm", [&](QDialog&) {
    // The chat is pumped from inside the prompt's nested loop; chat_during shows packets keep
    // being handled while the dialog is up.
    server.ScriptedChat(bob, "still reading");
    chat_during = PumpUntil([&] { return terminal.find("still reading") != std::string::npos; });
    return platform::kMrCancel;
  });
  // Odd i invites from carol, even from bob. All twenty must be refused, yet only one prompt may
  // appear, so invitations arriving while it is open get no prompt of their own.
  for (int i = 0; i < 20; ++i) server.ScriptedInvite(i % 2 ? carol : bob, me, false);
  ASSERT_TRUE(PumpUntil([&] { return FromClient(GS_REFUSE_GAME).size() == 20; }));
  EXPECT_TRUE(chat_during);
  int prompts = 0;
  for (const auto& s : ui->shown) prompts += s.name == "InviteForm";
  EXPECT_EQ(prompts, 1);
}

TEST_F(DialogsEndToEnd, AGameRequestComesBackToItsRequester) {
  std::vector<std::pair<int, int>> requests;
  // For each GS_GAME_REQUEST packet handed to the tap, the two 16-bit ids at offsets 4 and 6 are
  // recorded.
  form->PacketTap = [&](const uint8_t* p, size_t n) {
    const std::string s(reinterpret_cast<const char*>(p), n);
    if (Code(s) == GS_GAME_REQUEST) requests.push_back({testsrv::View(s).U16(4), testsrv::View(s).U16(6)});
  };
  form->RequestRoom(carolRoom);
  ASSERT_TRUE(PumpUntil([&] { return LobbyManager->OwnRoom == carolRoom; }));
  // The request is sent only after the move into carol's room is seen, so it goes out from inside
  // that room.
  form->SendGameRequest(carol);
  ASSERT_TRUE(PumpUntil([&] { return !requests.empty(); }));
  EXPECT_EQ(requests[0], (std::pair<int, int>{me, carol}));
}


// A first run: the nickname typed into the profile dialog is held to what a
// login sends ("칠번도우미", 10 bytes, shows as "칠번도우"); the login dialog,
// the server, the other users and the lists all have that same nickname, and
// so does the profile dialog opened again.
class NicknameEndToEnd : public ClientFixture {
 protected:
  void SetUp() override {
    // First-run state: no stored ID and NoSavedUser set, so the client starts with no saved
    // identity.
    ResetGlobals();
    LoginInfo.userid = "";
    NoSavedUser = true;
    FriendsInfo = TFriendsInfo{};
    EnvSetInfo = TEnvSetInfo{};
    // Port 0 lets the system pick a free port, which MakeForm then reads from server.Port().
    ASSERT_TRUE(server.Listen(0));
    bob = server.AddScriptedUser("bob", "bobby", 12);
    MakeForm(server.Port());
  }
  void TearDown() override {
    ClientFixture::TearDown();
    // Cleared after the base teardown so later tests start without the first-run flag.
    NoSavedUser = false;
  }
  testsrv::LobbyServer server;
  int bob = -1;
};

TEST_F(NicknameEndToEnd, TheNicknameTypedIsTheOneEveryoneSees) {
  const QString typed = QString::fromUtf8("칠번도우미"), kept = QString::fromUtf8("칠번도우");
  QString inProfile, inLogin, later;
  ui->Push("MyInfoForm", [&](QDialog& d) {
    auto& f = static_cast<TMyInfoForm&>(d);
    f.eUser->setText("chil7");
    f.eAlias->setFocus();
    // An input-method commit, not setText, so the nickname filter sees the text as it would real
    // typing.
    QInputMethodEvent commit;  // typed through the input method
    commit.setCommitString(typed);
    QCoreApplication::sendEvent(f.eAlias, &commit);
    inProfile = f.eAlias->text();
    f.OkButtonClick();
    // The dialog's own result goes back to the scripted UI, so a refused OK keeps the login from
    // going ahead.
    return f.result();
  });
  ui->Push("LoginForm", [&](QDialog& d) {
    auto& f = static_cast<TLoginForm&>(d);
    inLogin = f.eAlias->text();
    f.OkButtonClick();
    return f.result();
  });
  form->show();
  Run(300);
  ASSERT_TRUE(PumpUntil([&] { return LoggedIn && form->UserView; }));
  EXPECT_EQ(inProfile, kept);
  EXPECT_EQ(inLogin, kept);
  // Every later check is on CP949 bytes, the form LoginInfo, MyNick, the server and the user list
  // hold.
  const std::string bytes = platform::UnicodeToCp949(kept);
  EXPECT_EQ(LoginInfo.nickname, bytes);
  EXPECT_EQ(MyNick, bytes);
  ASSERT_NE(server.FindUser("chil7"), nullptr);
  EXPECT_EQ(server.FindUser("chil7")->nick, bytes) << "what the others get";
  const int me = LobbyManager->OwnIndex;
  EXPECT_EQ(LobbyManager->Users[me].NickName, bytes);
  EXPECT_GE(form->UserView->RowOf(me), 0) << "listed";
  // Reopened, the dialog reloads the stored nickname, which must still be the cut one.
  ui->Push("MyInfoForm", [&](QDialog& d) {
    later = static_cast<TMyInfoForm&>(d).eAlias->text();
    return platform::kMrCancel;
  });
  form->ProfileDialog();
  EXPECT_EQ(later, kept);
}

}  // namespace
}  // namespace bax
