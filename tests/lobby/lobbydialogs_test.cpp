// The main window's dialogs end to end: what the server receives after a
// scripted user answers them, and what other users' invitations do.
#include <QCoreApplication>
#include <QToolButton>

#include "foundation/terminal.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/boardpictures.h"
#include "gamewindow/gopaintbox.h"
#include "lobby/dialogs/envsetform.h"
#include "lobby/prompts/inviteform.h"
#include "lobby/dialogs/makeroomform.h"
#include "lobby/dialogs/myriform.h"
#include "lobby/dialogs/searchform.h"
#include "lobby/windows/memoform.h"
#include "tests/lobby/lobbyfixture.h"

namespace bax {
namespace {

class LobbyDialogs : public LobbyFixture {
 protected:
  // The users whose memo windows are open.
  std::vector<int> OpenMemos() const {
    std::vector<int> out;
    for (TMemoForm* f : form->MemoForms)
      if (f && f->isVisible()) out.push_back(f->UserIndex);
    return out;
  }
  std::vector<std::string> Sent(uint16_t code) const {
    std::vector<std::string> out;
    for (const std::string& p : sent)
      if (testsrv::View(p).Code() == code) out.push_back(p);
    return out;
  }
};

TEST_F(LobbyDialogs, MakeRoomSendsTheTitleCutBetweenCharacters) {
  LogIn();
  // 1 + 2 x 20 = 41 bytes: cut to 31 the 16th syllable would split.
  const QString title = "a" + QString::fromUtf8("가").repeated(20);
  for (bool multi : {false, true}) {
    ui->Push("MakeRoomForm", [&](QDialog& d) {
      auto& f = static_cast<TMakeRoomForm&>(d);
      f.edTitle->setText(title);
      f.cbMulti->setChecked(multi);
      return platform::kMrOk;
    });
    form->MakeRoomDialog();
  }
  ui->Push("MakeRoomForm", platform::kMrCancel);
  form->MakeRoomDialog();
  const auto made = Sent(GS_ROOM_CREATE);
  ASSERT_EQ(made.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    testsrv::View v(made[i]);
    EXPECT_EQ(v.U16(6), i ? 190 : 10);
    EXPECT_EQ(v.Text(28, 32), "a" + K("가가가가가가가가가가가가가가가")) << "30 bytes, nothing split";
  }
}

TEST_F(LobbyDialogs, SearchFindsAUserAndActsOnIt) {
  LogIn({U(2, "alice"), U(3, "bob")}, {{R(5, 10, 4, 1), {U(4, "abby")}}});
  FriendsInfo.findmode = 0;
  ui->Push("SearchForm", [&](QDialog& d) {
    auto& f = static_cast<TSearchForm&>(d);
    f.PopupMenu = [](QMenu*, int, int) {};
    f.NameEdit->setText("a");
    f.SearchBtnClick();
    EXPECT_EQ(f.Results.size(), 2u);
    f.SListBox->SetItemIndex(1);  // abby, in room 5
    f.PmiMemo->trigger();
    f.PMiGSet->trigger();  // joins abby's room and ends the dialog
    return 0;
  });
  form->SearchDialog();
  EXPECT_EQ(OpenMemos(), std::vector<int>{4});
  const auto joins = Sent(GS_ROOM_JOIN);
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(testsrv::View(joins[0]).U16(6), 5);
}

TEST_F(LobbyDialogs, EnvironmentRecoloursBothWindowsOnlyWhenChanged) {
  CriticalInfo.baxpath = BAX_BIN_DIR;  // the board pictures the build made
  EnvSetInfo.basecolor = 10;
  LogIn();
  ASSERT_TRUE(form->GameWindow());
  const platform::TColor sentinel = platform::RGBColor(1, 2, 3);
  for (int press : {0, 5}) {
    form->SlotLBox->Color = form->UserLBox->Color = sentinel;
    form->GameWindow()->GoPaintBox->SetColor(sentinel);
    ui->Push("EnvSetForm", [&](QDialog& d) {
      auto& f = static_cast<TEnvSetForm&>(d);
      if (press) f.ColorMouseDown(press);
      f.OkBtnClick();
      return 0;
    });
    form->sbEnvSClick();
    const platform::TColor want = press ? Palette[14] : sentinel;
    EXPECT_EQ(form->SlotLBox->Color, want) << press;
    EXPECT_EQ(form->UserLBox->Color, want) << press;
    EXPECT_EQ(form->GameWindow()->GoPaintBox->Color(), want) << press;
    EXPECT_EQ(form->Terminal->BGColor(), press ? 14 : 10) << press;
  }
  EXPECT_EQ(EnvSetInfo.basecolor, 14);
}

TEST_F(LobbyDialogs, PickerChoosesWhomToWatchAndToMemo) {
  LogIn({}, {{R(6, 190, 2, 3), {U(2, "host", 200), U(3, "kim", 190), U(4, "lee", 10)}}});
  Feed(testsrv::Pair(GS_USER_MOVE, 1, 6));
  MultiHostId = "host";
  ui->Push("MyRIForm", [&](QDialog& d) {
    auto& f = static_cast<TMyRIForm&>(d);
    EXPECT_EQ(f.RowCount(), 1);  // kim; neither the host nor lee, who watches
    f.WaitList->SetItemIndex(0);
    f.PmiClick();
    return 0;
  });
  sent.clear();
  form->WatchGame();
  const auto asks = SentTexts(GS_USER_MSG);
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].rfind(">A<GRR>B<", 0), 0u);
  EXPECT_EQ(testsrv::View(Sent(GS_USER_MSG)[0]).U16(4), 3);

  ui->Push("MyRIForm", [&](QDialog& d) {
    auto& f = static_cast<TMyRIForm&>(d);
    EXPECT_EQ(f.RowCount(), 4);
    f.WaitList->SetItemIndex(1);
    f.PmiClick();
    return 0;
  });
  form->PickRoomMemo();
  EXPECT_EQ(OpenMemos(), std::vector<int>{3});  // kim: rows host, kim, lee, me
}

// Twenty invitations in a row: one prompt, shown after the reader returned,
// while chat goes on being read; the rest are refused at once with the reply.
TEST_F(LobbyDialogs, InvitationsDoNotStallTheReader) {
  LogIn({U(2, "alice"), U(3, "bob")});
  EnvSetInfo.rejectmsg = K("a지금은 바빠서 초대에 응할 수 없어요");
  std::vector<std::string> burst;
  for (int i = 0; i < 20; ++i)
    burst.push_back(testsrv::Invite(i % 2 ? GS_INVITE_GAME : GS_INVITE_ROOM, uint16_t(2 + i % 2),
                                    uint16_t(102 + i % 2), 1, 101, 7));
  burst.push_back(testsrv::Invite(GS_INVITE_ROOM, 1, 101, 1, 101, 7));  // "from" the local user: dropped
  burst.push_back(testsrv::Invite(GS_INVITE_ROOM, 9, 109, 1, 101, 7));  // from nobody: dropped
  bool chat_seen_during = false;
  ui->Push("InviteForm", [&](QDialog&) {
    Feed(testsrv::Text(GS_CHAT, 2, "aliceN [5K] : still here"));
    chat_seen_during = TerminalHas("still here");
    clock->Advance(10000);  // left alone: refuses by itself
    return 0;
  });
  for (const std::string& p : burst) Feed(p);  // the fixture's reader takes one packet a feed
  EXPECT_TRUE(ui->shown.empty()) << "no prompt inside the reader";
  EXPECT_EQ(Sent(GS_REFUSE_ROOM).size() + Sent(GS_REFUSE_GAME).size(), 19u);
  QCoreApplication::processEvents();
  ASSERT_EQ(ui->shown.size(), 1u);
  EXPECT_TRUE(chat_seen_during);
  const auto refusals = Sent(GS_REFUSE_ROOM);
  ASSERT_EQ(refusals.size(), 10u);  // 9 at once, then the prompt's own
  TGSRefusal r;
  ASSERT_TRUE(TGSRefusal::Decode(reinterpret_cast<const uint8_t*>(refusals.back().data()), refusals.back().size(), r));
  EXPECT_EQ(r.InviterIndex, 2);
  EXPECT_EQ(r.InviteeIndex, 1);
  EXPECT_EQ(r.Reason, EnvSetInfo.rejectmsg.substr(0, 30));
  EXPECT_TRUE(TerminalHas(K("님의 초대를 거부 했습니다.")));
}

TEST_F(LobbyDialogs, AnAcceptedInvitationGoesBackUnchanged) {
  LogIn({U(2, "alice")});
  ui->Push("InviteForm", platform::kMrOk);
  const std::string inv = testsrv::Invite(GS_INVITE_GAME, 2, 102, 1, 101, 0);
  Feed(inv);
  QCoreApplication::processEvents();
  const auto accepted = Sent(GS_ACCEPT_GAME);
  ASSERT_EQ(accepted.size(), 1u);
  EXPECT_EQ(accepted[0].substr(2), inv.substr(2));
  LoginInfo.inviteon = false;  // refusing invitations: none is answered at all
  Feed(inv);
  QCoreApplication::processEvents();
  EXPECT_EQ(ui->shown.size(), 1u);
  EXPECT_EQ(Sent(GS_REFUSE_GAME).size() + Sent(GS_ACCEPT_GAME).size(), 1u);
}

TEST_F(LobbyDialogs, ButtonsOpenTheirDialogs) {
  LogIn({U(2, "alice")}, {{R(5, 150, 3, 2, 3, 4), {U(3, "black", 190), U(4, "white", 190)}}});
  ASSERT_TRUE(form->sbEnvS);
  CriticalInfo.baxpath = BAX_BIN_DIR;
  form->sbFind->setEnabled(true);
  form->sbRoom->setEnabled(true);
  form->sbFind->click();
  form->sbRoom->click();  // in the waiting room: make a room
  form->sbEnvS->click();
  std::vector<std::string> names;
  for (const auto& s : ui->shown) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"SearchForm", "MakeRoomForm", "EnvSetForm"}));
  Feed(testsrv::Pair(GS_USER_MOVE, 1, 5));
  sent.clear();
  form->sbVGame->setEnabled(true);
  form->sbVGame->click();  // a game room: ask Black to watch
  ASSERT_EQ(Sent(GS_USER_MSG).size(), 1u);
  EXPECT_EQ(testsrv::View(Sent(GS_USER_MSG)[0]).U16(4), 3);
  form->sbRoom->click();  // in a room: leave it
  ASSERT_EQ(Sent(GS_ROOM_JOIN).size(), 1u);
  EXPECT_EQ(testsrv::View(Sent(GS_ROOM_JOIN)[0]).U16(6), 0);

  // The stored board texture reaches the game window; one out of range counts as 1.
  for (int stored : {3, 9}) {
    EnvSetInfo.baseboard = stored;
    form->ApplyStoredBoard();
    EXPECT_EQ(form->GameWindow()->GoPaintBox->BoardImage(), LoadBoardTexture(CriticalInfo.baxpath, stored == 9 ? 1 : 3));
  }
}

}  // namespace
}  // namespace bax
