// Invitations from other users: checked, prompted one at a time from the
// event loop, answered only in the waiting room they came in.
#include "lobby/prompts/invitationprompt.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "waitroom/cmanager.h"
#include "lobby/prompts/inviteform.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/ui.h"

namespace bax {
namespace {

// Each test gets fresh globals and a fresh manager. What the prompter sends or prints is recorded
// here rather than going to a network or terminal.
class Invitations : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    // Default structs again, so a change made by one test (such as inviteon turned off) does not
    // reach the next.
    LoginInfo = TLoginInfo{};
    EnvSetInfo = TEnvSetInfo{};
    // 35 bytes: the reply goes out cut to 30, as 31 would split a character.
    EnvSetInfo.rejectmsg = platform::Utf8ToCp949("a지금은 바빠서 초대에 응할 수 없어요");
    // model owns the manager and LobbyManager only points at it, so a test can clear or repoint
    // the global to make the waiting room vanish.
    model = MakeModel();
    LobbyManager = model.get();
    p.SendPacket = [this](const std::string& b) { sent.push_back(b); };
    p.TerminalLine = [this](const std::string& l) { lines.push_back(l); };
  }
  // Clears the global before model is destroyed, so it never points at a freed manager after the
  // test.
  void TearDown() override { LobbyManager = nullptr; }
  static std::unique_ptr<TCManager> MakeModel() {
    // The table has 30 entries, so index 9 is inside it but empty and 60000 is past its end.
    auto m = std::make_unique<TCManager>(30);
    m->OwnIndex = 999;
    for (int i : {2, 3, 4}) {
      TUserData d;
      d.Index = i;
      d.UserId = "u" + std::to_string(i);
      d.NickName = "n" + std::to_string(i);
      d.Level = 13;
      m->AddUser(d);
    }
    // After this, user 3 is the local user, and users 2 and 4 can invite.
    m->OwnIndex = 3;
    m->OwnConnNo = 77;
    return m;
  }
  // By default the invitee is the local user (index 3, connection 77, as in MakeModel). The
  // inviter's connection number is 100 plus its index, so inviter 2 gives the 102 checked later.
  static TGSInvite Invite(uint16_t code, uint16_t inviter, uint16_t invitee = 3) {
    TGSInvite i;
    i.Code = code;
    i.InviterIndex = inviter;
    i.InviterConnNo = uint16_t(100 + inviter);
    i.InviteeIndex = invitee;
    i.InviteeConnNo = 77;
    i.InviterRoom = 12;
    return i;
  }
  // Reads the first two bytes as a little-endian code: bytes 0x34 then 0x12 give 0x1234.
  static uint16_t Code(const std::string& b) { return uint16_t(uint8_t(b[0]) | uint8_t(b[1]) << 8); }
  // Runs the queued events; prompts are shown from here, never from inside Received.
  void Drain() { QCoreApplication::processEvents(); }

  std::unique_ptr<TCManager> model;
  TInvitationPrompter p;
  std::vector<std::string> sent, lines;
  platform::ScopedScriptedUi ui;
  platform::ScopedFakeClock clock;
};

TEST_F(Invitations, OnlyAPresentInviterInvitingTheLocalUserCounts) {
  const struct {
    const char* name;
    TGSInvite inv;
    bool prompted;
  } cases[] = {
      {"valid", Invite(GS_INVITE_ROOM, 2), true},
      {"from the local user", Invite(GS_INVITE_ROOM, 3), false},
      {"to someone else", Invite(GS_INVITE_ROOM, 2, 4), false},
      {"from nobody", Invite(GS_INVITE_GAME, 9), false},
      {"from outside the table", Invite(GS_INVITE_GAME, 60000), false},
  };
  // Only one scripted answer is queued, so a second prompt would find no answer waiting.
  ui->Push("InviteForm", platform::kMrOk);  // for the one valid invitation
  for (const auto& c : cases) {
    ui->shown.clear();
    p.Received(c.inv);
    EXPECT_TRUE(ui->shown.empty()) << c.name << ": never inside the packet handler";
    Drain();
    EXPECT_EQ(ui->shown.size(), c.prompted ? 1u : 0u) << c.name;
  }
  // The accepted one went back unchanged but for its code.
  ASSERT_EQ(sent.size(), 1u);
  // The expected accept has every field of the invitation and only its code changed.
  TGSInvite back = Invite(GS_INVITE_ROOM, 2);
  back.Code = GS_ACCEPT_ROOM;
  EXPECT_EQ(sent[0], back.Encode());

  // With invitations refused in the settings, no prompt appears and not even a refusal is sent.
  LoginInfo.inviteon = false;
  p.Received(Invite(GS_INVITE_GAME, 2));
  Drain();
  EXPECT_EQ(sent.size(), 1u) << "refusing invitations: no answer at all";
}

// The callback runs while the form is open. It checks both labels, then advances the fake clock
// until the form closes by itself, and that timeout turns into a refusal.
TEST_F(Invitations, LeftAloneItRefusesWithTheReply) {
  ui->Push("InviteForm", [&](QDialog& d) {
    auto& f = static_cast<TInviteForm&>(d);
    EXPECT_EQ(f.FILabel->text(), QString::fromUtf8("n2(u2)  5K 님이"));
    EXPECT_EQ(f.RILabel->text(), QString::fromUtf8("12번 방에서 초대합니다."));
    clock->Advance(10000);
    EXPECT_FALSE(d.isVisible());
    return 0;
  });
  p.Received(Invite(GS_INVITE_ROOM, 2));
  Drain();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Code(sent[0]), GS_REFUSE_ROOM);
  TGSRefusal r;
  ASSERT_TRUE(TGSRefusal::Decode(reinterpret_cast<const uint8_t*>(sent[0].data()), sent[0].size(), r));
  EXPECT_EQ(r.InviteeIndex, 3);
  EXPECT_EQ(r.InviterIndex, 2);
  EXPECT_EQ(r.InviterConnNo, 102);
  EXPECT_EQ(r.Reason, EnvSetInfo.rejectmsg.substr(0, 30)) << "31 bytes would split a character";
  ASSERT_EQ(lines.size(), 1u);
  // The refusal is also written to the terminal in CP949, starting with the room number and the
  // inviter.
  EXPECT_EQ(platform::Cp949ToUnicode(lines[0]), QString::fromUtf8("   ### 12번 방 n2(u2)  5K 님의 초대를 거부 했습니다."));
}

// Twenty invitations arrive before the event loop runs. The first waits for its prompt and the
// other 19 are refused at once.
TEST_F(Invitations, ManyAtOnceGiveOnePromptTheRestAreRefused) {
  int during = 0;
  ui->Push("InviteForm", [&](QDialog&) {
    // More arrive while the prompt is up: refused at once.
    for (int i = 0; i < 5; ++i) p.Received(Invite(GS_INVITE_GAME, 4));
    during = int(sent.size());
    return platform::kMrOk;
  });
  for (int i = 0; i < 20; ++i) p.Received(Invite(i % 2 ? GS_INVITE_GAME : GS_INVITE_ROOM, i % 2 ? 4 : 2));
  EXPECT_EQ(sent.size(), 19u) << "refused before any prompt";
  for (const auto& b : sent) {
    EXPECT_TRUE(Code(b) == GS_REFUSE_ROOM || Code(b) == GS_REFUSE_GAME);
    EXPECT_EQ(b.size(), TGSRefusal::kSize);
  }
  Drain();
  EXPECT_EQ(ui->shown.size(), 1u);
  // 19 refusals before the prompt plus 5 during it make 24.
  EXPECT_EQ(during, 24);
  EXPECT_EQ(Code(sent.back()), GS_ACCEPT_ROOM);
  // Refusals sent because a prompt is already pending print nothing, unlike the timeout refusal
  // above.
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(p.Busy());
}

// The form stays open while the waiting room goes away, either cleared or replaced by a new login
// with another connection number. The answer must then be dropped, and the prompter must still
// become free.
TEST_F(Invitations, NoAnswerOnceTheWaitingRoomIsGone) {
  const std::function<void()> changes[] = {
      [&] { LobbyManager = nullptr; },
      [&] {
        auto fresh = MakeModel();
        fresh->OwnConnNo = 78;  // a new login
        model = std::move(fresh);
        LobbyManager = model.get();
      },
  };
  for (const auto& change : changes) {
    // Each round starts from a fresh model, so the previous change does not carry over.
    model = MakeModel();
    LobbyManager = model.get();
    ui->Push("InviteForm", [&](QDialog&) {
      change();
      return platform::kMrOk;
    });
    p.Received(Invite(GS_INVITE_GAME, 2));
    Drain();
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(p.Busy());
  }
  // An inviter who leaves before the prompt comes up gets no prompt.
  model = MakeModel();
  LobbyManager = model.get();
  ui->shown.clear();
  p.Received(Invite(GS_INVITE_GAME, 2));
  // The inviter leaves between Received and the event loop, so the presence check has to be made
  // again when the prompt would be shown.
  model->RemoveUser(2);
  Drain();
  EXPECT_TRUE(ui->shown.empty());
  EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace bax
