// How often the real client wakes, and how much CPU it uses, while the user
// only waits: idle in the waiting room, and in a game between two real clients
// with the clocks running (black to move). Beside a minimal Qt window with a
// list, a text view and a painted board, idle as long. Offscreen, on the local
// test servers, in temporary homes; each program counts a stretch after it has
// settled. Reported: event-loop wake-ups a second (rounds that ended in a
// wait), voluntary context switches a second of the main thread and of all
// other threads, CPU % over the stretch, threads that started in it; the
// timers that fired and each thread's switches go to the error output.
// BAX_WAKE_DISPLAY=:N runs them on that X display instead of offscreen.
// BAX_WAKE_SECONDS: the counted stretch (default 10); BAX_WAKE_SETTLE: the
// seconds before it (default 12: the caret stops blinking after ten seconds
// without input, as a user who only waits leaves it); BAX_WAKE_RUNS: runs of the waiting room
// beside the minimal window (default 3, medians).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/startup/threadstats.h"
#include "bench/startup/benchutil.h"
#include "foundation/baxstatus.h"
#include "platform/settings.h"

extern char** environ;

namespace {

using startup::EnvInt;
using startup::FreePort;
using startup::Median;

// A program run with its standard output read through a pipe, its errors dropped.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_ = startup::SpawnReading(argv.data(), envp.data(), out_);
  }
  ~Child() {
    if (out_ >= 0) close(out_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }
  // The next line of its output, without the line end; false at its end.
  bool ReadLine(std::string& line) {
    line.clear();
    char c;
    while (out_ >= 0 && read(out_, &c, 1) == 1) {
      if (c == '\n') return true;
      line += c;
    }
    return !line.empty();
  }
  // Everything it still writes, up to its end; then it is reaped.
  std::string ReadAll() {
    std::string text;
    char buf[4096];
    for (ssize_t n; out_ >= 0 && (n = read(out_, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    if (pid_ > 0 && !reaped_) {
      waitpid(pid_, nullptr, 0);
      reaped_ = true;
    }
    return text;
  }

 private:
  pid_t pid_ = 0;
  int out_ = -1;
  bool reaped_ = false;
};

// Offscreen, or on the X display that BAX_WAKE_DISPLAY names.
std::vector<std::string> Env(const std::string& home) { return startup::ClientEnv(home, std::getenv("BAX_WAKE_DISPLAY")); }

using startup::PrepareHome;

// One counted stretch of one program.
struct Stretch {
  bool ok = false;
  double seconds = 0, wakeups = 0, cpu_ms = 0, main_switches = 0, other_switches = 0, threads_started = 0;
  std::string detail;  // the thread and timer lines
  double PerSecond(double v) const { return seconds > 0 ? v / seconds : 0; }
  double CpuPercent() const { return seconds > 0 ? cpu_ms / seconds / 10 : 0; }
};

// The client's own report (see startup_game.cpp).
Stretch ParseReport(const std::string& text) {
  Stretch s;
  const size_t nl = text.find('\n');
  std::map<std::string, double> v;
  char key[64];
  double x = 0;
  int used = 0;
  for (const char* p = text.c_str(); p < text.c_str() + std::min(nl, text.size()) && std::sscanf(p, "%63s %lf%n", key, &x, &used) == 2;
       p += used)
    v[key] = x;
  s.ok = v.count("wakeups") > 0;
  s.seconds = v["seconds"];
  s.wakeups = v["wakeups"];
  s.cpu_ms = v["cpu_ms"];
  s.main_switches = v["main_switches"];
  s.other_switches = v["other_switches"];
  s.threads_started = v["threads_started"];
  if (nl != std::string::npos) s.detail = text.substr(nl + 1);
  return s;
}

// The client in `home` in a role (startup_game's arguments after the role), up
// to its "ready"; false when it never got there.
bool StartClient(std::unique_ptr<Child>& c, const std::string& home, std::vector<std::string> args) {
  args.insert(args.begin(), STARTUP_GAME);
  c = std::make_unique<Child>(args, Env(home));
  std::string line;
  while (c->ReadLine(line))
    if (line == "ready") return true;
  return false;
}

// The minimal window idle in `home`, counted from outside over the same
// stretch as the client counts itself; its wake-ups from its own probe.
Stretch MinimalStretch(const std::string& home, int settle, int seconds) {
  Child c({STARTUP_MINIMAL, std::to_string(settle + seconds + 1)}, Env(home));
  std::this_thread::sleep_for(std::chrono::seconds(settle));
  const auto before = startup::SampleThreads(c.Pid());
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const auto after = startup::SampleThreads(c.Pid());
  Stretch s;
  s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const startup::ThreadDelta d = startup::Delta(c.Pid(), before, after);
  s.cpu_ms = d.run_ms;
  s.main_switches = double(d.main_switches);
  s.other_switches = double(d.other_switches);
  s.threads_started = d.threads_started;
  s.detail = d.lines;
  const std::string text = c.ReadAll();
  char key[64];
  double x = 0;
  int used = 0, idle = 0;
  for (const char* p = text.c_str(); std::sscanf(p, "%63s %lf%n", key, &x, &used) == 2; p += used) {
    if (std::string(key) == "idle_s") idle = int(x);
    if (std::string(key) == "wakeups") {
      s.ok = true;
      // Its probe counted from its first show: rescaled to the stretch.
      s.wakeups = idle > 0 ? x / idle * s.seconds : 0;
      break;
    }
  }
  return s;
}

// What a stretch measured, by counter name; counts as rates.
std::map<std::string, double> Figures(const Stretch& s) {
  return {{"wakeups_per_s", s.PerSecond(s.wakeups)},
          {"main_switches_per_s", s.PerSecond(s.main_switches)},
          {"other_switches_per_s", s.PerSecond(s.other_switches)},
          {"cpu_percent", s.CpuPercent()},
          {"threads_started", double(s.threads_started)}};
}

void Counters(benchmark::State& state, const std::string& who, const std::map<std::string, double>& figures) {
  for (const auto& [name, value] : figures) state.counters[who + "_" + name] = value;
}

// The waiting room, logged in and left alone, beside the minimal window; run
// alternately, medians.
void BM_WaitingRoomWakeups(benchmark::State& state) {
  QTemporaryDir scratch;
  const int gamePort = FreePort(), advPort = FreePort();
  const QDir home(scratch.path());
  PrepareHome(home, "waiter", advPort, gamePort);
  const startup::TestServers servers(GAME_SERVER, AD_SERVER, gamePort, advPort);
  if (!servers.Listening()) {
    state.SkipWithError("the test servers did not start");
    return;
  }
  const int seconds = std::max(1, EnvInt("BAX_WAKE_SECONDS", 10)), settle = EnvInt("BAX_WAKE_SETTLE", 12);
  const int runs = std::max(1, EnvInt("BAX_WAKE_RUNS", 3));
  const std::string dir = home.absolutePath().toStdString();
  std::map<std::string, std::vector<double>> client, minimal;
  Stretch last;
  auto add = [](std::map<std::string, std::vector<double>>& to, const Stretch& s) {
    for (const auto& [name, value] : Figures(s)) to[name].push_back(value);
  };
  for (auto _ : state) {
    for (int i = 0; i < runs; ++i)
      for (int k = 0; k < 2; ++k) {
        if ((i + k) % 2 == 0) {
          std::unique_ptr<Child> c;
          if (!StartClient(c, dir, {"lobby", std::to_string(settle), std::to_string(seconds)})) {
            state.SkipWithError("the client did not log in");
            return;
          }
          last = ParseReport(c->ReadAll());
          add(client, last);
        } else {
          add(minimal, MinimalStretch(dir, settle, seconds));
        }
      }
    state.SetIterationTime(1);
  }
  for (auto* m : {&client, &minimal}) {
    std::map<std::string, double> medians;
    for (const auto& [name, values] : *m) medians[name] = Median(values);
    Counters(state, m == &client ? "client" : "minimal", medians);
  }
  std::fprintf(stderr, "waiting room, last run, over %.1f s:\n%s", last.seconds, last.detail.c_str());
}
BENCHMARK(BM_WaitingRoomWakeups)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Two real clients in a game with the clocks running, black to move; then the
// minimal window over as long a stretch.
void BM_GameWakeups(benchmark::State& state) {
  QTemporaryDir scratch;
  const int gamePort = FreePort(), advPort = FreePort();
  const QDir blackHome(QDir(scratch.path()).filePath("black")), whiteHome(QDir(scratch.path()).filePath("white"));
  QDir().mkpath(blackHome.path());
  QDir().mkpath(whiteHome.path());
  PrepareHome(blackHome, "kuro", advPort, gamePort);
  PrepareHome(whiteHome, "shiro", advPort, gamePort);
  const startup::TestServers servers(GAME_SERVER, AD_SERVER, gamePort, advPort);
  if (!servers.Listening()) {
    state.SkipWithError("the test servers did not start");
    return;
  }
  const int seconds = std::max(1, EnvInt("BAX_WAKE_SECONDS", 10)), settle = EnvInt("BAX_WAKE_SETTLE", 12);
  Stretch black, white, minimal;
  for (auto _ : state) {
    std::unique_ptr<Child> b = std::make_unique<Child>(
        std::vector<std::string>{STARTUP_GAME, "black", "shiro", std::to_string(settle), std::to_string(seconds)},
        Env(blackHome.absolutePath().toStdString()));
    std::unique_ptr<Child> w;
    if (!StartClient(w, whiteHome.absolutePath().toStdString(),
                     {"white", "kuro", std::to_string(settle), std::to_string(seconds)})) {
      state.SkipWithError("the game did not start");
      return;
    }
    std::string line;
    while (b->ReadLine(line) && line != "ready") {
    }
    black = ParseReport(b->ReadAll());
    white = ParseReport(w->ReadAll());
    if (!black.ok || !white.ok) {
      state.SkipWithError("a client did not report");
      return;
    }
    minimal = MinimalStretch(blackHome.absolutePath().toStdString(), settle, seconds);
    state.SetIterationTime(1);
  }
  Counters(state, "black", Figures(black));
  Counters(state, "white", Figures(white));
  Counters(state, "minimal", Figures(minimal));
  std::fprintf(stderr, "black over %.1f s:\n%swhite:\n%sminimal:\n%s", black.seconds, black.detail.c_str(),
               white.detail.c_str(), minimal.detail.c_str());
}
BENCHMARK(BM_GameWakeups)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
