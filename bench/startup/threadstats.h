// What a process's threads did between two looks, read from /proc: each
// thread's name, its voluntary and forced context switches, and the CPU time
// it ran. A thread that sleeps in its event loop switches once per wake-up, so
// the voluntary switches of the main thread count its wake-ups from outside.
#pragma once

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/types.h>

namespace startup {

struct ThreadSample {
  std::string name;
  long voluntary = 0, forced = 0;
  double run_ms = 0;
};

// Every thread of `pid` just now, by thread id.
inline std::map<long, ThreadSample> SampleThreads(pid_t pid) {
  std::map<long, ThreadSample> out;
  const std::string base = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(base.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    const std::string dir = base + "/" + e->d_name;
    ThreadSample s;
    std::ifstream comm(dir + "/comm");
    std::getline(comm, s.name);
    std::ifstream status(dir + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) s.voluntary = std::atol(line.c_str() + 24);
      if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) s.forced = std::atol(line.c_str() + 27);
    }
    // The first field is the time the thread ran, in nanoseconds.
    std::ifstream sched(dir + "/schedstat");
    double ns = 0;
    sched >> ns;
    s.run_ms = ns / 1e6;
    out[std::atol(e->d_name)] = s;
  }
  closedir(d);
  return out;
}

// What happened from `before` to `after`: one line per thread that ran or
// switched ("thread NAME switches N forced N run_ms X"; a thread that came in
// between counts from zero), and the totals.
struct ThreadDelta {
  std::string lines;
  long main_switches = 0;     // voluntary switches of the main thread
  long other_switches = 0;    // of every other thread
  double run_ms = 0;          // all threads
  int threads_started = 0;    // threads that were not there before
};

inline ThreadDelta Delta(pid_t pid, const std::map<long, ThreadSample>& before,
                         const std::map<long, ThreadSample>& after) {
  ThreadDelta d;
  std::ostringstream text;
  for (const auto& [tid, a] : after) {
    auto it = before.find(tid);
    const ThreadSample b = it == before.end() ? ThreadSample{} : it->second;
    if (it == before.end()) ++d.threads_started;
    const long vol = a.voluntary - b.voluntary, forced = a.forced - b.forced;
    const double run = a.run_ms - b.run_ms;
    d.run_ms += run;
    (tid == pid ? d.main_switches : d.other_switches) += vol;
    if (vol == 0 && forced == 0) continue;
    std::string name = a.name;
    for (char& c : name)
      if (c == ' ') c = '_';
    char buf[200];
    std::snprintf(buf, sizeof buf, "thread %s%s switches %ld forced %ld run_ms %.2f\n", name.c_str(),
                  tid == pid ? "(main)" : (it == before.end() ? "(new)" : ""), vol, forced, run);
    text << buf;
  }
  d.lines = text.str();
  return d;
}

}  // namespace startup
