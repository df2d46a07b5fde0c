// One read slice (64 KiB) of a hostile flood into the largest waiting room
// (capacity 65535, 2,000 users present, two friends): user moves, room-list
// ends, and room-list starts each followed by a user. Goal: a slice stays well
// under 20 ms, so the window never freezes between two slices.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <random>
#include <string>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"
#include "waitroom/gspacket.h"
#include "platform/ui.h"

using namespace bax;

namespace {

constexpr uint16_t kCapacity = 65535;
constexpr int kUsers = 2000;

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_readslice";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

TGSUserInfo User(int u) {
  TGSUserInfo r;
  r.Code = GS_USER_IN;
  r.UserIndex = uint16_t(u);
  r.UserId = "u" + std::to_string(u);
  r.NickName = "n" + std::to_string(u);
  return r;
}

// A slice's worth of packets of one kind.
std::string Slice(int kind) {
  std::mt19937 rng(kind + 1);
  std::string s;
  while (s.size() + 44 <= TGameSession::kReadSlice) {
    if (kind == 0) {
      TGSPair m;
      m.Code = GS_USER_MOVE;
      m.A = uint16_t(1 + rng() % kUsers);
      m.B = uint16_t(rng() % kCapacity);
      s += m.Encode();
    } else if (kind == 1) {
      s += TGSHeader{GS_ROOMS_END, 6, 0}.Encode();
    } else {
      s += TGSHeader{GS_ROOMS_BEGIN, 6, 0}.Encode();
      s += User(1 + int(rng() % kUsers)).Encode();
    }
  }
  return s;
}

void Run(benchmark::State& state, bool withWindow) {
  App();
  InitBaxGlobal();
  FriendsInfo = TFriendsInfo{};
  FriendsInfo.nfriends = 2;
  FriendsInfo.friends[1].id = "u7";
  FriendsInfo.friends[2].id = "u1999";
  Connected = true;
  delete LobbyManager;
  LobbyManager = nullptr;
  {
    platform::ScopedScriptedUi ui;  // any notice is answered at once
    TBax4VeyForm form;
    if (withWindow) {
      form.FormCreate();  // the lists and the status bar too
      // Bytes are fed by hand: no socket that could have gone under a handler.
      form.Session().Shut();
    }
    form.Session().Conn().State = stOnline;
    std::string login = TGSLoginOk{0, 1, kCapacity, 0}.Encode();
    for (int u = 1; u <= kUsers; ++u) login += User(u).Encode();
    login += TGSHeader{GS_ROOMS_END, 6, 0}.Encode();
    form.FeedGameBytes(reinterpret_cast<const uint8_t*>(login.data()), login.size());
    const std::string slice = Slice(int(state.range(0)));
    const auto* p = reinterpret_cast<const uint8_t*>(slice.data());
    for (auto _ : state) form.FeedGameBytes(p, slice.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(slice.size()));
  }
  delete LobbyManager;
  LobbyManager = nullptr;
}
void BM_ReadSlice(benchmark::State& state) { Run(state, false); }
void BM_ReadSliceWithWindow(benchmark::State& state) { Run(state, true); }
// 0 user moves, 1 room-list ends, 2 room-list starts with a user each.
BENCHMARK(BM_ReadSlice)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSliceWithWindow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
