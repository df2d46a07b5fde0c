// The game channel on what the members of its room send, in the real game
// window (offscreen): a fixed waiting room (the local user "me" at index 1 in
// room 5 with "opp" (2), "eve" (3) and "kim" (5); "far" (4) in room 6) and a
// start the input picks (idle, having asked "opp" for a game, watching "opp"
// against "kim", or in a review "opp" leads). Then a stream of steps: game and
// review packets framed by the sender's own packet queue (whole or in pieces),
// or frames of any bytes, taken by the channel's queue as the router hands it a
// frame (after the frame's sender rule) and delivered through the ring;
// record-transfer parts, time settings and move lists as the router hands them
// on (after its sender rule), the clock moving, and the local user's clicks and
// commands. Packets are worked off as the queue's and the packet timer do.
//
// Once the local user plays "opp", nobody else in the room may change the game:
// the same steps without those of the others (commentaries aside, which anyone
// present may send) must leave the same game, board and window mode.
#include <QApplication>
#include <QDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/codes.h"
#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "fuzz/fuzzglobals.h"
#include "gamechannel/bbs2bax.h"
#include "gamechannel/goformport.h"
#include "gamechannel/packetq.h"
#include "gamechannel/senderrules.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/helplist.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "waitroom/cmanager.h"
#include "fuzz/fuzzapp.h"
#include "fuzz/fuzztemp.h"

using namespace bax;

namespace {

constexpr int kMe = 1, kOpp = 2, kEve = 3, kFar = 4, kKim = 5;
constexpr int kOwnRoom = 5;
const int kSenders[] = {kOpp, kOpp, kOpp, kKim, kEve, kFar, kMe, 7, 9, 300};

struct Fixture {
  platform::ScopedFakeClock clock{36'000'000};
  platform::ScriptedUi ui;
  TBaxGoMainForm* window = nullptr;
  std::unique_ptr<platform::Timer> packetTimer;
};

// Made once and never freed: the process ends with them.
Fixture& TheFixture() {
  static Fixture* f = nullptr;
  if (!f) {
    bax::MakeFuzzApplication();
    f = new Fixture;
    platform::SetCurrentUi(&f->ui);
    InitBaxGlobal();
    InitFontInfo(BAX_BIN_DIR);
    try {
      SharedBackDraw = new TBackDraw();
    } catch (const std::exception&) {
    }
    GoMainFormInfo = FirstRunGoMainFormInfo();
    EnvSetInfo = FirstRunEnvSetInfo();
    CriticalInfo.baxpath = BAX_BIN_DIR;
    CriticalInfo.gibodir = FuzzTemp().Path().string();
    f->window = new TBaxGoMainForm();
    if (SharedBackDraw) f->window->SetRenderer(SharedBackDraw);
    f->window->resize(653, 519);
    f->packetTimer = platform::CurrentClock().CreateTimer();
  }
  return *f;
}

class Input {
 public:
  Input(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  bool More() const { return pos_ < n_; }
  uint8_t Byte() { return pos_ < n_ ? d_[pos_++] : 0; }
  std::string Text() {
    size_t k = std::min<size_t>(Byte(), n_ - pos_);
    std::string t(reinterpret_cast<const char*>(d_ + pos_), k);
    pos_ += k;
    return t;
  }

 private:
  const uint8_t* d_;
  size_t n_;
  size_t pos_ = 0;
};

struct Step {
  uint8_t kind = 0;
  int sender = -1;  // -1: the local user or the clock
  std::string text;
  int a = 0, b = 0;
};

std::unique_ptr<TCManager> MakeRoom(int start) {
  auto m = std::make_unique<TCManager>(10);
  m->OwnIndex = 9;
  for (int r : {0, kOwnRoom, 6}) {
    TRoomData d;
    d.Room = r;
    d.Title = "room";
    if (r == kOwnRoom && start == 2) {
      d.State = kRoomGame;
      d.Player1 = kOpp;
      d.Player2 = kKim;
    } else if (r == kOwnRoom && start == 3) {
      d.State = kRoomReview;
      d.Player1 = kOpp;
    }
    m->OpenRoom(d);
  }
  const struct {
    int i;
    const char* id;
    int room;
  } users[] = {{kMe, "me", kOwnRoom}, {kOpp, "opp", kOwnRoom}, {kEve, "eve", kOwnRoom}, {kFar, "far", 6}, {kKim, "kim", kOwnRoom}};
  for (const auto& u : users) {
    TUserData d;
    d.Index = u.i;
    d.UserId = u.id;
    d.NickName = std::string(u.id) + "nick";
    if (start == 2 && (u.i == kOpp || u.i == kKim)) d.PlayState = 190;
    if (start == 3 && u.i == kOpp) d.PlayState = 180;
    m->AddUser(d);
    m->MoveUserTo(u.i, u.room);
  }
  m->OwnIndex = kMe;
  m->OwnRoom = kOwnRoom;
  return m;
}

// What one run leaves that nobody but the opponent may change.
std::string GameState(const TBBS2Bax& ch, const TGameWindowPort& window) {
  const TNowInfo& n = ch.NowInfo;
  std::string moves;
  ch.Board->RecordCode(moves);
  std::string s = n.GameId + "|" + n.BlackId + "|" + n.WhiteId + "|" + n.Handicap + n.KomiSide + n.Komi + n.TimeMode +
                  n.MainMinutes + n.ByoSeconds + n.ByoPeriods + "|" + moves + "|" + std::to_string(GameMode) +
                  std::to_string(GameWindowOpen) + std::to_string(static_cast<int>(window.Mode())) +
                  std::to_string(ch.ScoringPhase) + "|" + ch.LastAccepted + "|" + n.BlackText + "|" + n.WhiteText;
  for (int y = 1; y <= kBoardSize; ++y)
    for (int x = 1; x <= kBoardSize; ++x) s += char('0' + int(ch.Board->Stone(x, y)));
  return s;
}

struct Outcome {
  int played = -1;  // the first step after which the local user played "opp"; -1 never
  std::string state;
};

Outcome Run(Fixture& fx, int start, uint8_t answers, const std::vector<Step>& steps) {
  // The window back in its live mode, hidden; the globals as at start-up.
  ResetClientGlobals();
  fx.ui.shown.clear();
  fx.ui.messages.clear();
  fx.ui.errors.clear();
  const QDir records(QString::fromStdString(FuzzTemp().Path().string()));
  for (const QString& name : records.entryList(QDir::Files)) QDir(records).remove(name);
  auto model = MakeRoom(start);
  LobbyManager = model.get();

  Outcome out;
  {
    auto ch = std::make_unique<TBBS2Bax>(nullptr, std::make_unique<TGoFormPort>(fx.window), [](int n) { return n / 2; });
    ch->PacketTimer = fx.packetTimer.get();
    ch->OnSend = [](void*, const std::string&) {};
    // As the main window hands a delivered packet on: without its type and key letters.
    ch->OnPacket = [&ch](int sender, const std::string& packet) {
      if (packet.size() >= 13 && packet[1] == 'A') ch->PacketArrived(sender, packet.substr(4));
    };
    // The other clients' queues, one for all: what they post reaches the room as framed lines.
    std::vector<std::string> lines;
    TPacketQ peers([](int n) { return n / 3; });
    peers.OnSend = [&lines](const std::string& line) { lines.push_back(line); };
    ch->DateText = [](const char*) { return std::string("2026-01-15"); };
    ch->CheckUserInRoom = [](const std::string& id) { return id == "opp" || id == "eve" || id == "kim"; };
    ch->GameRequestPrompt = [answers](const std::string&, const std::string&, const std::string&, const std::string&,
                                      std::function<void(int)> answered) {
      answered(answers & 1 ? platform::kMrOk : platform::kMrCancel);
      return TBBS2Bax::TWithdraw{};
    };
    ch->GameSettingsDialog = [answers](const std::string& opponent,
                                       std::function<void(int, const TBBS2Bax::TGameSettings&)> answered) {
      TBBS2Bax::TGameSettings g;
      g.BlackId = answers & 2 ? "me" : opponent;
      g.WhiteId = answers & 2 ? opponent : "me";
      g.Handicap = (answers >> 2) % 4;
      g.TimeKind = (answers >> 4) % 3;
      g.Minutes = 1 + (answers >> 6);
      g.Seconds = 10;
      g.Periods = 1 + (answers >> 6);
      answered(platform::kMrOk, g);
      return TBBS2Bax::TWithdraw{};
    };
    if (start == 1) ch->SetUpGameRequest("opp");
    TGameWindowPort& window = *ch->GoForm;

    auto playsOpp = [&] {
      return GameWindowOpen && GameMode == 0 &&
             ((ch->NowInfo.BlackId == "me" && ch->NowInfo.WhiteId == "opp") ||
              (ch->NowInfo.BlackId == "opp" && ch->NowInfo.WhiteId == "me"));
    };
    for (size_t at = 0; at < steps.size(); ++at) {
      const Step& s = steps[at];
      const int from = s.sender;
      const TUserNode* u = LobbyManager->IsUser(from) ? &LobbyManager->Users[from] : nullptr;
      // The router's facts for the sender of a room-chat text.
      uint32_t facts = 0;
      if (u && u->Room == kOwnRoom) facts |= sfMember;
      if (from != kMe) facts |= sfOther;
      switch (s.kind) {
        case 0: {
          // "@@@" stands for the id of the game the channel follows.
          std::string p = s.text;
          if (p.rfind("@@@", 0) == 0) p.replace(0, 3, ch->NowInfo.GameId.empty() ? "GAM" : ch->NowInfo.GameId);
          lines.clear();
          if (s.b & 1) {
            lines.push_back(">O<" + p + ">E<");  // a frame of whatever the sender typed
          } else {
            if (s.b & 2)  // long enough to travel in pieces
              while (p.size() <= size_t(kWholeLimit) + 40) p += p.empty() ? "x" : p;
            peers.Post("XA" + p);
            for (int i = 0; i <= kMaxNumberedPieces && peers.SendWaiting() > 0; ++i) peers.SendNext();
          }
          // The router's rule for a frame, then the frame to the channel's queue.
          for (const std::string& line : lines) {
            size_t o = 0, e = 0;
            if (SenderAccepted(">O<>E<", TTextKind::RoomChat, facts) && FindPacketFrame(line, o, e))
              ch->PacketQ->Receive(o, e, line, from);
          }
          break;
        }
        case 1: {
          const std::string text = ">C<" + s.text + ">D<";
          if (SenderAccepted(">C<>D<", TTextKind::RoomChat, facts | ch->MarkerFacts(from, ">C<>D<", text)))
            ch->ReceiveChunk(from, text);
          break;
        }
        case 2: {
          const std::string text = ">M<" + s.text + ">T<";
          if (SenderAccepted(">M<>T<", TTextKind::RoomChat, facts | ch->MarkerFacts(from, ">M<>T<", text)))
            ch->ApplyTimeSetting(from, text);
          break;
        }
        case 3: {
          const std::string text = ">M<" + s.text + ">B<";
          if (SenderAccepted(">M<>B<", TTextKind::Control, facts | ch->MarkerFacts(from, ">M<>B<", text)))
            ch->ApplyMoves(from, text);
          break;
        }
        case 4:
          fx.clock->Advance(int64_t(s.a % 240) * 250);
          break;
        case 5:
          // The user clicks only a window that is open.
          if (GameWindowOpen) ch->BoardClick(s.b & 1, 1 + s.a % 19, 1 + (s.a / 19) % 19);
          break;
        default: {
          // One of the command buttons the window shows now.
          const int slot = s.a % 9;
          const bax::TWindowCommand command = window.SlotCommand(slot);
          if (GameWindowOpen && command != bax::TWindowCommand::None) ch->LiveCommand(slot, command);
          break;
        }
      }
      // The packet timer works the ring off (a packet waits while the local user
      // is on the move); the time passes whatever the ring holds.
      for (int i = 0; i < 8; ++i) fx.clock->Advance(200);
      ch->MainTimerTick();
      if (ch->Board->GetMoveCount() < 0 || ch->Board->GetMoveCount() > kMaxMoves) std::abort();
      if (!GameWindowOpen && window.Mode() != bax::TWindowMode::Live) std::abort();
      if (out.played < 0 && playsOpp()) out.played = int(at);
    }
    // What is still queued is worked off with the clocks stopped.
    window.EnableTimer(false);
    for (int i = 0; i < 2 * kRingSize && (ch->RingCount() > 0 || ch->PacketQ->DeliveryWaiting() > 0); ++i)
      fx.clock->Advance(200);
    out.state = GameState(*ch, window);
    ch->CloseGame();
    if (window.Mode() != bax::TWindowMode::Live) std::abort();
  }
  LobbyManager = nullptr;
  // What the event loop would have done meanwhile (repaints, deferred
  // deletions, the window system's answers), queued since no loop runs: done
  // now, so that an input leaves the heap as it found it and the fuzzer's
  // leak check does not scan it after every input.
  QCoreApplication::processEvents();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fixture& fx = TheFixture();
  if (size < 2) return 0;
  Input in(data, size);
  const int start = in.Byte() % 4;
  const uint8_t answers = in.Byte();
  std::vector<Step> steps;
  while (in.More() && steps.size() < 400) {
    Step s;
    const uint8_t k = in.Byte();
    s.kind = k % 8 < 4 ? k % 8 : (k % 8 < 6 ? 4 + k % 2 : 6);
    switch (s.kind) {
      case 0: {
        s.sender = kSenders[in.Byte() % std::size(kSenders)];
        // A game packet: the game's id (or a review's), a client id, then what the input holds.
        const uint8_t head = in.Byte();
        static const char* kIds[] = {"", "XXX", "@@@", "ZZZ"};
        s.text = std::string(kIds[head % 4]) + (head & 4 ? "QQQ" : "") + in.Text();
        s.b = head >> 3;  // 1: a frame as typed, not made by a queue; 2: in pieces
        break;
      }
      case 1:
      case 2:
      case 3:
        s.sender = kSenders[in.Byte() % std::size(kSenders)];
        s.text = in.Text();
        break;
      default:
        s.a = in.Byte() | in.Byte() << 8;
        s.b = in.Byte();
        break;
    }
    steps.push_back(std::move(s));
  }
  const Outcome all = Run(fx, start, answers, steps);
  if (all.played < 0) return 0;
  // The same steps up to the game's start; after it, the opponent's only.
  std::vector<Step> honest(steps.begin(), steps.begin() + all.played + 1);
  for (size_t i = size_t(all.played) + 1; i < steps.size(); ++i) {
    const Step& s = steps[i];
    const bool commentary = s.kind == 0 && s.text.size() >= 9 && s.text.compare(6, 3, "GPV") == 0;
    if (s.sender == -1 || s.sender == kOpp || commentary) honest.push_back(s);
  }
  if (honest.size() == steps.size()) return 0;
  const Outcome alone = Run(fx, start, answers, honest);
  if (alone.state != all.state) {
    std::fprintf(stderr, "others changed the game:\n  %s\n  %s\n", all.state.c_str(), alone.state.c_str());
    std::abort();
  }
  return 0;
}
