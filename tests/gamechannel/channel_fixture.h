// A game channel on a fake clock with a fake game window, in a waiting-room
// model of a few users. User 1 is the local user "me"; room 5 holds "opp" (2),
// "eve" (3) and "kim" (5); "far" (4) sits in room 6; index 7 is nobody.
#pragma once

#include <QTemporaryDir>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "gamechannel/bbs2bax.h"
#include "waitroom/cmanager.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace bax::testing {

class FakeWindow : public TGameWindowPort {
 public:
  std::vector<std::string> calls;
  TWindowMode mode = TWindowMode::Live;
  bool hover = false, timer = false, shown = false;
  std::vector<std::string> chat;
  bool play = false;
  std::string last_put, turn, result, clocks, players, method, move_number, game_key;
  std::vector<std::pair<TStone, std::string>> synced;
  int last_period = 0;
  TStone now_stone = TStone::Empty;
  void Show() override { shown = true; }
  void Hide() override { shown = false; }
  TWindowMode Mode() const override { return mode; }
  // Calls are logged with the numbers the names stand for.
  void SetLayout(TButtonLayout l) override { calls.push_back("layout " + std::to_string(int(l))); }
  void SetCommand(int s, TWindowCommand c) override {
    slot_commands[s] = c;
    calls.push_back("command " + std::to_string(s) + " " + std::to_string(int(c)));
  }
  void SetStatusText(int, const std::string&) override {}
  std::map<int, TWindowCommand> slot_commands;
  TWindowCommand SlotCommand(int s) const override {
    return slot_commands.count(s) ? slot_commands.at(s) : TWindowCommand::None;
  }
  void EnterMode(TWindowMode m, const TBoardState&) override { calls.push_back("enter " + std::to_string(int(m))); }
  void ShowCommentary(const std::string& b) override { calls.push_back("commentary " + b); }
  void Navigate(TNavigation c) override { calls.push_back("navigate " + std::to_string(int(c))); }
  void MergePendingCommentary(const std::string& g) override { calls.push_back("merge " + g); }
  std::string record_name;
  int last_sent = 0;
  void LoadRecordFile(const std::string& p, bool v) override {
    calls.push_back("load " + p + (v ? " view" : ""));
    if (load_throws) throw std::runtime_error("unreadable");
  }
  std::string RecordName() const override { return record_name; }
  int LastSentSeq() const override { return last_sent; }
  void ReviewGoTo(int n) override { calls.push_back("goto " + std::to_string(n)); }
  std::string server_text = "hdr\\!ABBDD";
  bool load_throws = false;  // the record cannot be read
  std::string RecordToServerText() const override { return server_text; }
  TBoardState WindowBoardState() const override { return {}; }
  std::vector<std::array<int, 3>> puts;  // column, row, mark of each point drawn
  void PutStone(int x, int y, int mark, TStone) override { puts.push_back({x, y, mark}); }
  void SetStones(const TGoBoard&) override { calls.push_back("stones"); }
  void ClearStones() override { calls.push_back("clear stones"); }
  void SetHoverMode(bool on) override { hover = on; }
  void SetMarks(const TMarkGrid&) override { calls.push_back("marks"); }
  void ClearMarks() override { calls.push_back("clear marks"); }
  void EnableTimer(bool on) override { timer = on; }
  void SetClock(int side, int m, int b, int p) override {
    calls.push_back("clock " + std::to_string(side) + " " + std::to_string(m) + " " + std::to_string(b) + " " +
                    std::to_string(p));
  }
  void SetPlayers(const std::string& b, const std::string& w) override { players = b + "|" + w; }
  void SetMethod(const std::string& m) override { method = m; }
  void SetMoveNumber(const std::string& n) override { move_number = n; }
  void SetNowStone(TStone s) override { now_stone = s; }
  void SetPlayMode(bool on) override { play = on; }
  void SetClockColors() override {}
  void SetLastPut(const std::string& t) override { last_put = t; }
  void SetTurnText(const std::string& t) override { turn = t; }
  void SetGameKey(const std::string& k) override { game_key = k; }
  void SetCaptures(const std::string&, const std::string&) override {}
  void SyncClock(TStone s, const std::string& code) override { synced.push_back({s, code}); }
  void LoadClocks(const std::string& c) override { clocks = c; }
  void SetPeriodFromCode(const std::string& c) override { calls.push_back("periods " + c); }
  int LastPeriodSeconds(TStone) override { return last_period; }
  std::map<TStone, bool> out_of_time;
  bool OutOfTime(TStone s) const override { return out_of_time.count(s) && out_of_time.at(s); }
  int64_t clock_stamp = -1;
  void SetClockStamp(int64_t t) override { clock_stamp = t; }
  void SetResult(const std::string& t) override { result = t; }
  std::string Result() const override { return result; }
  void ResetRows(int) override {}
  std::string ClockCode(TStone) override { return "CCCCCCCCCC"; }
  std::string ClocksCode() override { return {}; }
  std::string MainTimeCode() override { return {}; }
  void WriteChat(const std::string& line) override { chat.push_back(line); }
  void ClearChat() override {}
  bool ChatOrigin(int& x, int& y) const override {
    x = 123;
    y = 45;
    return true;
  }
};

constexpr int kMe = 1, kOpp = 2, kEve = 3, kFar = 4, kKim = 5, kNobody = 7;
constexpr int kOwnRoom = 5;

// The packet a framed line carries, without its type and key letters (as the
// main window hands it on), or empty when the line holds no whole packet.
inline std::string Unframe(const std::string& line) {
  size_t o, e;
  if (!FindPacketFrame(line, o, e)) return {};
  std::string b = line.substr(o + 3, e - o - 3);
  if (b.size() < 10 || b[0] != 'X') return {};
  for (size_t i = 4; i < 10; ++i) b[i] = RestoreLetter(b[i % 2 == 0 ? 2 : 3], b[i]);
  return b.substr(4);
}

// A settings dialog or a request prompt that the user answers at once: `fill`
// gives the result (and for the settings fills them in).
inline auto SettingsAnswer(std::function<int(const std::string& opponent, TBBS2Bax::TGameSettings& g)> fill) {
  return [fill](const std::string& opponent, std::function<void(int, const TBBS2Bax::TGameSettings&)> answered) {
    TBBS2Bax::TGameSettings g;
    const int result = fill(opponent, g);
    answered(result, g);
    return TBBS2Bax::TWithdraw{};
  };
}
// The settings the local user gives most tests: Black against the opponent.
inline auto SettingsAsBlack() {
  return SettingsAnswer([](const std::string& opponent, TBBS2Bax::TGameSettings& g) {
    g.BlackId = "me";
    g.WhiteId = opponent;
    return platform::kMrOk;
  });
}
inline auto PromptAnswer(std::function<int(const std::string& black, const std::string& white,
                                           const std::string& rule, const std::string& time)>
                             answer) {
  return [answer](const std::string& black, const std::string& white, const std::string& rule,
                  const std::string& time, std::function<void(int)> answered) {
    answered(answer(black, white, rule, time));
    return TBBS2Bax::TWithdraw{};
  };
}

struct World {
  QTemporaryDir records;  // the record folder: finished games are written there, never to the current folder
  platform::ScopedFakeClock clock{36'000'000};
  platform::ScopedScriptedUi ui;  // notices and questions answered by script
  std::unique_ptr<TCManager> model;
  // The model as the lobby holds it: null once the connection went.
  const TCManager* lobby = nullptr;
  std::unique_ptr<platform::Timer> packet_timer;
  FakeWindow* win = nullptr;
  std::unique_ptr<TBBS2Bax> ch;
  std::vector<std::string> handlers;
  std::vector<std::string> lines;  // framed lines the channel sent

  World() {
    InitBaxGlobal();
    CriticalInfo.gibodir = records.path().toStdString();
    GameMode = TGameMode::NoGame;
    MyId = "me";
    MyNick = "menick";
    model = std::make_unique<TCManager>(40);
    model->OwnIndex = 9;
    for (int r : {0, kOwnRoom, 6}) {
      TRoomData d;
      d.Room = r;
      d.Owner = -1;
      d.Title = "room";
      model->OpenRoom(d);
    }
    struct {
      int i;
      const char* id;
      int room;
    } users[] = {{kMe, "me", kOwnRoom}, {kOpp, "opp", kOwnRoom}, {kEve, "eve", kOwnRoom},
                 {kFar, "far", 6},      {kKim, "kim", kOwnRoom}};
    for (auto& u : users) {
      TUserData d;
      d.Index = u.i;
      d.UserId = u.id;
      d.NickName = std::string(u.id) + "nick";
      model->AddUser(d);
      model->MoveUserTo(u.i, u.room);
    }
    model->OwnIndex = kMe;
    model->OwnRoom = kOwnRoom;
    lobby = model.get();
    auto w = std::make_unique<FakeWindow>();
    win = w.get();
    int draws = 0;
    ch = std::make_unique<TBBS2Bax>(
        nullptr, std::move(w), [this] { return lobby; }, [draws](int n) mutable { return (draws++ * 7) % n; });
    packet_timer = platform::CurrentClock().CreateTimer();
    ch->PacketTimer = packet_timer.get();
    ch->HandlerTap = [this](const char* h) { handlers.push_back(h); };
    ch->OnSend = [this](void*, const std::string& l) { lines.push_back(l); };
    // Delivered packets go back in less their type and key, as the main window hands them on.
    ch->OnPacket = [this](int from, const std::string& p) {
      if (p.size() >= 13 && p[1] == 'A') ch->PacketArrived(from, p.substr(4));
    };
  }
  ~World() {
    ch.reset();
  }

  // The local user plays "me" (Black) against "opp" (White) in game "GAM".
  void PlayAsBlack() {
    ch->NowInfo.GameId = "GAM";
    ch->NowInfo.BlackId = "me";
    ch->NowInfo.WhiteId = "opp";
    ch->NowInfo.FileBase = "meopp";
    ch->RequestSender = "me";
    GameMode = TGameMode::LiveGame;
    GameWindowOpen = true;
  }
  // The local user watches "opp" (Black) against "kim" (White).
  void Watch() {
    ch->NowInfo.GameId = "GAM";
    ch->NowInfo.BlackId = "opp";
    ch->NowInfo.WhiteId = "kim";
    ch->NowInfo.FileBase = "oppkim";
    ch->RequestSender = "opp";
    GameMode = TGameMode::LiveGame;
    GameWindowOpen = true;
  }
  // A packet from user `from`, as the main window hands it on, then worked off.
  void Arrive(int from, const std::string& p, int64_t ms = 400) {
    ch->PacketArrived(from, p);
    clock->Advance(ms);
  }
  // A packet (game id, client id, command, payload) framed in a room-chat line
  // of user `from` under the given key, handed to the channel's packet queue.
  void Frame(int from, const std::string& p, const std::string& key = "AA") {
    std::string b = "XA" + key + p;
    for (size_t i = 4; i < 10 && i < b.size(); ++i) b[i] = ScrambleLetter(key[i % 2 == 0 ? 0 : 1], b[i]);
    const std::string line = "nick : >O<" + b + ">E<";
    size_t o, e;
    if (FindPacketFrame(line, o, e)) ch->PacketQ->Receive(o, e, line, from);
  }
  // The packets the channel has sent, after letting its queue run.
  std::vector<std::string> Sent() {
    clock->Advance(200 * 60);
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(Unframe(l));
    lines.clear();
    return out;
  }
};

}  // namespace bax::testing
