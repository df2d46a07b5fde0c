// A main window with its lists, logged in to a waiting room that the test feeds
// with server packets; every packet the window sends and every terminal text it
// writes is kept.
#pragma once

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/notify.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "tests/lobby/channelscript.h"
#include "waitroom/cmanager.h"
#include "lobby/lists/lobbylists.h"
#include "lobby/lists/ownerlist.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/ui.h"
#include "tests/servers/gswire.h"

namespace bax {

inline std::string K(const char* utf8) { return platform::Utf8ToCp949(utf8); }

// A room record titled "t" and its number.
inline testsrv::Room RoomRecord(int r, int state, int owner, int members, int p1 = -1, int p2 = -1) {
  testsrv::Room room;
  room.room = uint16_t(r);
  room.state = uint16_t(state);
  room.owner = owner;
  room.members = members;
  room.player1 = p1;
  room.player2 = p2;
  room.title = "t" + std::to_string(r);
  return room;
}

class LobbyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    LoginInfo = TLoginInfo{};
    FriendsInfo = TFriendsInfo{};
    EnvSetInfo = TEnvSetInfo{};
    MainFormInfo = TMainFormInfo{};
    NoSavedUser = false;
    FirstRun = false;  // an earlier test's first run is not this one's
    // Records a test's game leaves go here, not into the folder the tests run in.
    CriticalInfo.gibodir = platform::UnicodeToCp949(records_.path());
    delete LobbyManager;
    LobbyManager = nullptr;
    form = std::make_unique<TBax4VeyForm>();
    form->FormCreate();
    channel = std::make_unique<TChannelScript>(*form);
    channel->On.WriteTerminal = [this](const std::string& t) { terminal.push_back(t); };
    QObject::connect(&form->Session(), &TGameSession::SendSeen, [this](std::string_view b) { sent.emplace_back(b); });
    form->setAttribute(Qt::WA_DontShowOnScreen);
    form->resize(680, 491);
    form->show();
    form->Session().Conn().State = stOnline;
    Connected = true;
    MyId = "me";
    MyNick = "meNick";
    MyGradeText = "5K";
    NowTick = 1000;
  }
  void TearDown() override {
    form.reset();
    delete LobbyManager;
    LobbyManager = nullptr;
    FreeNoticeDialogs();
    Connected = false;
    LoggedIn = false;
  }

  QTemporaryDir records_;

  void Feed(const std::string& bytes) {
    form->FeedGameBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  static testsrv::User U(int index, const std::string& id, uint8_t play = 10, uint8_t level = 15, uint8_t invite = 20) {
    testsrv::User u;
    u.index = uint16_t(index);
    u.connNo = uint16_t(100 + index);
    u.id = id;
    u.nick = id + "N";
    u.level = level;
    u.play = play;
    u.invite = invite;
    return u;
  }
  static testsrv::Room R(int r, int state, int owner, int members, int p1 = -1, int p2 = -1) {
    return RoomRecord(r, state, owner, members, p1, p2);
  }
  // Logs in as index 1 ("me") into a waiting room holding `lobby` besides the
  // local user, and rooms given as (room record, members).
  void LogIn(std::vector<testsrv::User> lobby = {},
             std::vector<std::pair<testsrv::Room, std::vector<testsrv::User>>> rooms = {}, int capacity = 50) {
    Feed(testsrv::LoginOk(1, 101, uint16_t(capacity)));
    ASSERT_NE(LobbyManager, nullptr);
    Feed(testsrv::Simple(GS_ROOMS_BEGIN));
    testsrv::User me = U(1, "me");
    me.nick = "meNick";
    lobby.insert(lobby.begin(), me);
    Feed(testsrv::RoomInfo(GS_ROOM_ENTRY, R(0, 110, -1, int(lobby.size()))));
    Feed(testsrv::RoomMembers(0, lobby));
    for (auto& [room, members] : rooms) {
      Feed(testsrv::RoomInfo(GS_ROOM_ENTRY, room));
      Feed(testsrv::RoomMembers(room.room, members));
    }
    Feed(testsrv::Simple(GS_ROOMS_END));
    sent.clear();
    terminal.clear();
  }
  // Texts of every GS_CHAT / GS_USER_MSG / GS_NOTICE sent.
  std::vector<std::string> SentTexts(uint16_t code) const {
    std::vector<std::string> out;
    for (const std::string& p : sent) {
      testsrv::View v(p);
      if (v.Code() != code) continue;
      if (code == GS_USER_MSG)
        out.push_back(p.substr(11, p.size() - 12));
      else
        out.push_back(p.substr(6));
    }
    return out;
  }
  bool TerminalHas(const std::string& piece) const {
    for (const std::string& t : terminal)
      if (t.find(piece) != std::string::npos) return true;
    return false;
  }

  platform::ScopedFakeClock clock{8 * 3600 * 1000};
  platform::ScopedScriptedUi ui;
  std::unique_ptr<TBax4VeyForm> form;
  std::unique_ptr<TChannelScript> channel;  // the hooks a test sets
  std::vector<std::string> sent;
  std::vector<std::string> terminal;
};

}  // namespace bax
