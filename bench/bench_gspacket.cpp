// Assembling and dispatching a stream of 100,000 mixed game-server packets, fed
// in socket-sized reads. Goal: at least 200 MB per second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <random>
#include <string>

#include "foundation/baxglobal.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/gspacket.h"

using namespace bax;

namespace {

// Seed 7 gives the same stream on every run. Cases 0-2 make three in eight packets chat lines, and
// each other kind gets one in eight.
std::string MixedStream(int count) {
  std::mt19937 rng(7);
  std::string s;
  TGSUserInfo u;
  u.Code = GS_USER_IN;
  u.UserId = "player01";
  u.NickName = "nickname";
  TGSRoomMembers members;
  members.Room = 3;
  // One six-member packet, encoded anew each time case 5 comes up.
  for (int i = 0; i < 6; ++i) {
    TGSMemberEntry e;
    e.UserIndex = uint16_t(i);
    e.UserId = "member" + std::to_string(i);
    e.NickName = "nick";
    members.Entries.push_back(e);
  }
  TGSRoomInfo room;
  room.Code = GS_ROOM_ENTRY;
  room.Title = "room title";
  for (int i = 0; i < count; ++i) {
    switch (rng() % 8) {
      case 0:
      case 1:
      case 2: {
        TGSText t;
        t.Code = GS_CHAT;
        t.Sender = uint16_t(rng() % 500);
        // The chat text is the prefix followed by 20 to 419 'c' bytes.
        t.Text = "someone [ 3D] : " + std::string(20 + rng() % 400, 'c');
        s += t.Encode();
        break;
      }
      case 3: {
        TGSUserMsg m;
        // A message text of 10 to 1,509 bytes.
        m.Text = std::string(10 + rng() % 1500, 'm');
        s += m.Encode();
        break;
      }
      case 4:
        s += u.Encode();
        break;
      case 5:
        s += members.Encode();
        break;
      case 6:
        s += room.Encode();
        break;
      default:
        // A packet that is a bare header with a random sender.
        s += TGSHeader{GS_USER_OUT, 6, uint16_t(rng() % 500)}.Encode();
        break;
    }
  }
  return s;
}

// The offscreen platform is set only when QT_QPA_PLATFORM is empty, so a platform chosen outside
// wins. The application is made on the first call.
QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_gspacket";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

void BM_AssembleAndDispatch(benchmark::State& state) {
  App();
  static const std::string stream = MixedStream(100000);
  InitBaxGlobal();
  // The global flag and the session's connection state are set before any bytes are fed.
  Connected = true;
  TBax4VeyForm form;
  form.Session().Conn().State = stOnline;
  size_t packets = 0;
  // Counts each call of the tap, one per dispatched packet, across every iteration.
  form.PacketTap = [&packets](const uint8_t*, size_t) { ++packets; };
  const auto* p = reinterpret_cast<const uint8_t*>(stream.data());
  for (auto _ : state) {
    // Feeds the stream in kGameReadSize slices; the last slice holds only what is left.
    for (size_t pos = 0; pos < stream.size(); pos += kGameReadSize)
      form.FeedGameBytes(p + pos, std::min<size_t>(kGameReadSize, stream.size() - pos));
  }
  benchmark::DoNotOptimize(packets);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
  // As a rate, the packet count is divided by the run's time.
  state.counters["packets"] = benchmark::Counter(double(packets), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AssembleAndDispatch)->Unit(benchmark::kMillisecond);

void BM_AssembleOnly(benchmark::State& state) {
  static const std::string stream = MixedStream(100000);
  const auto* p = reinterpret_cast<const uint8_t*>(stream.data());
  size_t packets = 0;
  for (auto _ : state) {
    // A fresh assembler each iteration, with no dispatch. Take reports through `used` how many
    // bytes it consumed, and the position moves by that many.
    TGSAssembler a;
    size_t pos = 0;
    while (pos < stream.size()) {
      size_t used = 0;
      if (a.Take(p + pos, stream.size() - pos, used) == TGSAssembler::Result::Packet) ++packets;
      pos += used;
    }
  }
  benchmark::DoNotOptimize(packets);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}
BENCHMARK(BM_AssembleOnly)->Unit(benchmark::kMillisecond);

}  // namespace
