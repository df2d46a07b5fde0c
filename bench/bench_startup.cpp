// Start-up of the real client to its first shown main window, beside a minimal
// Qt window, run alternately as fresh processes (offscreen, settings of a known
// user in a temporary home, no desktop services). Reported as medians: time from
// the start of the process to the window on the screen (and, split, to the end
// of the dynamic loader's work and to the window's expose), resident memory,
// threads and shared libraries then; and, after an idle stretch, the event
// loop's wakeups a second and CPU time. Goals: time at most 1.2x and memory at
// most 1.3x the minimal window's. BAX_STARTUP_RUNS, BAX_IDLE_SECONDS: how many
// runs of each, how long the idle stretch. BAX_STARTUP_KEEP=<folder>: prepare
// that folder as the home and leave it, for profiling the client by hand with
// BAX_STARTUP_HOME=<folder>. BAX_STARTUP_SMAPS (where memory goes) and
// BAX_STARTUP_WRAP (a profiler to run the clients under): see probe.h and Start.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "bench/startup/benchutil.h"
#include "foundation/baxstatus.h"
#include "platform/settings.h"

extern char** environ;

namespace {

using startup::EnvInt;
using startup::FreePort;
using startup::Median;
using startup::SpawnReading;
using startup::ClientEnv;
using startup::PrepareHome;

struct Run {
  double ms = 0, cpu_ms = 0;
  std::map<std::string, double> values;  // rss_kb, threads, libs, wakeups ...
  std::string timers;
};

// Runs the program to its report; its environment is ours with the home moved.
// BAX_STARTUP_WRAP: a command (its first word a full path) to run it under, a
// profiler, say ("/usr/bin/valgrind --tool=callgrind").
Run Start(const std::string& program, const std::string& home, const std::vector<std::string>& args) {
  std::vector<std::string> env = ClientEnv(home);
  std::vector<std::string> wrap;
  if (const char* w = std::getenv("BAX_STARTUP_WRAP"))
    for (const QString& word : QString::fromLocal8Bit(w).split(' ', Qt::SkipEmptyParts)) wrap.push_back(word.toStdString());
  std::vector<char*> argv;
  for (std::string& w : wrap) argv.push_back(w.data());
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  env.push_back("BAX_STARTUP_T0_NS=" + std::to_string(int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec));
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  Run r;
  int out = -1;
  const pid_t pid = SpawnReading(argv.data(), envp.data(), out);
  if (pid == 0) return r;
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  close(out);
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  r.cpu_ms = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
  char key[64];
  double v = 0;
  const char* p = text.c_str();
  int used = 0;
  while (std::sscanf(p, "%63s %lf%n", key, &v, &used) == 2) {
    r.values[key] = v;
    p += used;
    while (*p == ' ') ++p;
    if (std::string(key) == "wakeups") break;
  }
  r.timers = p;
  return r;
}

Run Start(const std::string& program, const std::string& home, int idleSeconds) {
  return Start(program, home, std::vector<std::string>{std::to_string(idleSeconds)});
}

void BM_StartUp(benchmark::State& state) {
  QTemporaryDir scratch;
  const char* keep = std::getenv("BAX_STARTUP_KEEP");
  const QDir home(keep ? QString::fromLocal8Bit(keep) : scratch.path());
  PrepareHome(home, "speedy", FreePort(), FreePort());
  const std::string dir = home.absolutePath().toStdString();
  const int runs = std::max(1, EnvInt("BAX_STARTUP_RUNS", 8)), idle = EnvInt("BAX_IDLE_SECONDS", 2);
  std::vector<double> client_ms, minimal_ms, client_rss, minimal_rss;
  std::vector<double> client_loaded, minimal_loaded, client_shown, minimal_shown;
  Run c, m;
  for (auto _ : state) {
    Start(STARTUP_CLIENT, dir, 0);  // warm the page cache
    Start(STARTUP_MINIMAL, dir, 0);
    for (int i = 0; i < runs; ++i) {
      // Alternate which goes first, so neither always meets a warmer machine.
      for (int k = 0; k < 2; ++k) {
        const bool client = (i + k) % 2 == 0;
        Run r = Start(client ? STARTUP_CLIENT : STARTUP_MINIMAL, dir, 0);
        (client ? client_ms : minimal_ms).push_back(r.ms);
        (client ? client_rss : minimal_rss).push_back(r.values["rss_kb"]);
        (client ? client_loaded : minimal_loaded).push_back(r.values["loaded_ms"]);
        (client ? client_shown : minimal_shown).push_back(r.values["shown_ms"]);
        (client ? c : m) = r;
      }
    }
    state.SetIterationTime(1);
  }
  const double cms = Median(client_ms), mms = Median(minimal_ms);
  state.counters["client_ms"] = cms;
  state.counters["minimal_ms"] = mms;
  state.counters["time_ratio"] = mms > 0 ? cms / mms : 0;
  // Inside the process: its code first runs (the loader is done), the window shows.
  state.counters["client_loaded_ms"] = Median(client_loaded);
  state.counters["minimal_loaded_ms"] = Median(minimal_loaded);
  state.counters["client_shown_ms"] = Median(client_shown);
  state.counters["minimal_shown_ms"] = Median(minimal_shown);
  state.counters["client_rss_kb"] = Median(client_rss);
  state.counters["minimal_rss_kb"] = Median(minimal_rss);
  state.counters["rss_ratio"] = Median(minimal_rss) > 0 ? Median(client_rss) / Median(minimal_rss) : 0;
  state.counters["client_threads"] = c.values["threads"];
  state.counters["minimal_threads"] = m.values["threads"];
  state.counters["client_libs"] = c.values["libs"];
  state.counters["minimal_libs"] = m.values["libs"];
  if (idle > 0) {
    Run ci = Start(STARTUP_CLIENT, dir, idle), mi = Start(STARTUP_MINIMAL, dir, idle);
    state.counters["client_idle_rss_kb"] = ci.values["rss_kb"];
    state.counters["minimal_idle_rss_kb"] = mi.values["rss_kb"];
    state.counters["client_idle_threads"] = ci.values["threads"];
    state.counters["minimal_idle_threads"] = mi.values["threads"];
    state.counters["client_wakeups_per_s"] = ci.values["wakeups"] / idle;
    state.counters["minimal_wakeups_per_s"] = mi.values["wakeups"] / idle;
    state.counters["client_cpu_ms"] = ci.cpu_ms;
    state.counters["minimal_cpu_ms"] = mi.cpu_ms;
    std::fprintf(stderr, "client timers over %d s:\n%s", idle, ci.timers.c_str());
  }
}
BENCHMARK(BM_StartUp)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// `VeyBax x.bax` with a record of 450 moves, from the start of the process to the
// record's board painted and its frame out, beside the minimal window to its
// painted board; run alternately. Also when what was queued by then had run
// (the client's lobby behind the record's tab is made after the frame), and
// how many top-level windows were exposed on the way (the client shows one:
// the tab host, or the game window alone). Goal: at most 1.2x the minimal
// window's time to the board. The ratio is given of the medians and as the
// median of the ratios of runs made close in time and in the same place of
// their round, with each program's processor time.
void BM_OpenRecord(benchmark::State& state) {
  QTemporaryDir scratch;
  const QDir home(scratch.path());
  PrepareHome(home, "speedy", FreePort(), FreePort());
  const std::string record = home.filePath("x.bax").toStdString();
  QFile::copy(QString::fromStdString(std::string(BAX_TEST_DATA) + "/gibo/game450.bax"), QString::fromStdString(record));
  const std::string dir = home.absolutePath().toStdString();
  const int runs = std::max(1, EnvInt("BAX_STARTUP_RUNS", 8));
  std::vector<double> client_ms, minimal_ms, client_settled, minimal_settled, client_cpu, minimal_cpu, pair_ratio;
  Run c, m;
  for (auto _ : state) {
    Start(STARTUP_RECORD, dir, {record});  // warm the page cache
    Start(STARTUP_MINIMAL, dir, {"0", "board"});
    for (int i = 0; i < runs; ++i)
      for (int k = 0; k < 2; ++k) {
        const bool client = (i + k) % 2 == 0;
        Run r = client ? Start(STARTUP_RECORD, dir, {record}) : Start(STARTUP_MINIMAL, dir, {"0", "board"});
        (client ? client_ms : minimal_ms).push_back(r.values["board_ms"]);
        (client ? client_settled : minimal_settled).push_back(r.values["settled_ms"]);
        (client ? client_cpu : minimal_cpu).push_back(r.cpu_ms);
        (client ? c : m) = r;
      }
    state.SetIterationTime(1);
  }
  // Runs close in time are compared, which leaves out how busy the machine was
  // from one round to the next; and runs in the same place of their round:
  // on some virtual machines every other run is slower, whichever program it
  // is. The client runs first in even rounds, the minimal window in odd ones.
  for (size_t i = 0; i + 1 < client_ms.size() && i + 1 < minimal_ms.size(); i += 2)
    for (auto [c, m] : {std::pair{i, i + 1}, std::pair{i + 1, i}})
      if (minimal_ms[m] > 0) pair_ratio.push_back(client_ms[c] / minimal_ms[m]);
  const double cms = Median(client_ms), mms = Median(minimal_ms);
  state.counters["record_board_ms"] = cms;
  state.counters["minimal_board_ms"] = mms;
  state.counters["board_ratio"] = mms > 0 ? cms / mms : 0;
  state.counters["board_ratio_paired"] = Median(pair_ratio);
  state.counters["record_cpu_ms"] = Median(client_cpu);
  state.counters["minimal_cpu_ms"] = Median(minimal_cpu);
  state.counters["record_settled_ms"] = Median(client_settled);
  state.counters["minimal_settled_ms"] = Median(minimal_settled);
  state.counters["record_windows"] = c.values["windows"];
  state.counters["minimal_windows"] = m.values["windows"];
  state.counters["record_rss_kb"] = c.values["rss_kb"];
  state.counters["minimal_rss_kb"] = m.values["rss_kb"];
}
BENCHMARK(BM_OpenRecord)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef GAME_SERVER
// The real client logged in to the test servers (their pictures, host list and
// an empty waiting room), then left alone: how often its event loop wakes and
// for which timers. BAX_IDLE_SECONDS: how long (default 2; at least 1).
void BM_IdleInWaitingRoom(benchmark::State& state) {
  QTemporaryDir scratch;
  const QDir home(scratch.path());
  const int gamePort = FreePort(), advPort = FreePort();
  PrepareHome(home, "speedy", advPort, gamePort);
  const startup::TestServers servers(GAME_SERVER, AD_SERVER, gamePort, advPort);
  if (!servers.Listening()) {
    state.SkipWithError("the test servers did not start");
    return;
  }
  const int idle = std::max(1, EnvInt("BAX_IDLE_SECONDS", 2)), settle = 2;
  Run r;
  for (auto _ : state) {
    r = Start(STARTUP_LOBBY, home.absolutePath().toStdString(), {std::to_string(idle), std::to_string(settle)});
    state.SetIterationTime(1);
  }
  state.counters["logged_in"] = r.timers.find("logged_in 1") != std::string::npos;
  state.counters["wakeups_per_s"] = r.values["wakeups"] / idle;
  state.counters["threads"] = r.values["threads"];
  state.counters["rss_kb"] = r.values["rss_kb"];
  std::fprintf(stderr, "waiting-room client over %d s:\n%s", idle, r.timers.c_str());
}
BENCHMARK(BM_IdleInWaitingRoom)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Resident memory where the user waits: the real client logged in and left in
// the waiting room for BAX_WAIT_SECONDS (default 5) after the login, beside the
// minimal window as long after it is shown; run alternately. Goal: at most 1.25x.
void BM_WaitingRoomMemory(benchmark::State& state) {
  QTemporaryDir scratch;
  const QDir home(scratch.path());
  const int gamePort = FreePort(), advPort = FreePort();
  PrepareHome(home, "speedy", advPort, gamePort);
  const startup::TestServers servers(GAME_SERVER, AD_SERVER, gamePort, advPort);
  if (!servers.Listening()) {
    state.SkipWithError("the test servers did not start");
    return;
  }
  const std::string dir = home.absolutePath().toStdString();
  const int runs = std::max(1, EnvInt("BAX_STARTUP_RUNS", 8) / 2), wait = std::max(1, EnvInt("BAX_WAIT_SECONDS", 5));
  std::vector<double> client_rss, minimal_rss, client_self;
  bool loggedIn = true;
  for (auto _ : state) {
    for (int i = 0; i < runs; ++i)
      for (int k = 0; k < 2; ++k) {
        const bool client = (i + k) % 2 == 0;
        Run r = client ? Start(STARTUP_LOBBY, dir, {"0", std::to_string(wait), "login"}) : Start(STARTUP_MINIMAL, dir, wait);
        (client ? client_rss : minimal_rss).push_back(r.values["rss_kb"]);
        if (client) client_self.push_back(r.values["self_kb"]);
        if (client) loggedIn = loggedIn && r.timers.find("logged_in 1") != std::string::npos;
      }
    state.SetIterationTime(1);
  }
  state.counters["logged_in"] = loggedIn;
  state.counters["client_rss_kb"] = Median(client_rss);
  state.counters["client_code_kb"] = Median(client_self);
  state.counters["minimal_rss_kb"] = Median(minimal_rss);
  state.counters["rss_ratio"] = Median(minimal_rss) > 0 ? Median(client_rss) / Median(minimal_rss) : 0;
}
BENCHMARK(BM_WaitingRoomMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

}  // namespace
