// Small helpers the process benchmarks share.
#pragma once

#include <QDir>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/baxstatus.h"
#include "platform/settings.h"

extern char** environ;

namespace startup {

inline int EnvInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : def;
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A port on 127.0.0.1 that nothing listens on just now.
inline int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

// Starts argv[0] (argv ends with a null) with its standard output into a pipe
// and its errors dropped: the process, or 0; the pipe's reading end in `out`.
inline pid_t SpawnReading(char* const* argv, char* const* envp, int& out) {
  out = -1;
  int fds[2];
  if (pipe(fds) != 0) return 0;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv, envp) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (pid == 0) {
    close(fds[0]);
    return 0;
  }
  out = fds[0];
  return pid;
}

// The environment of a program run in `home`: ours with the home moved, no
// desktop services, offscreen or on the given X display.
inline std::vector<std::string> ClientEnv(const std::string& home, const char* display = nullptr) {
  std::vector<std::string> env = {"HOME=" + home, "BAX_STARTUP_HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                  "XDG_RUNTIME_DIR=" + home + "/run"};
  if (display) {
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back(std::string("DISPLAY=") + display);
  } else {
    env.push_back("QT_QPA_PLATFORM=offscreen");
  }
  for (char** e = environ; *e; ++e) {
    const std::string s = *e;
    if (s.rfind("HOME=", 0) && s.rfind("BAX_STARTUP_HOME=", 0) && s.rfind("XDG_", 0) &&
        s.rfind("QT_QPA_PLATFORM=", 0) && s.rfind("DBUS_", 0) && s.rfind("DISPLAY=", 0) && s.rfind("WAYLAND_", 0))
      env.push_back(s);
  }
  return env;
}

// Settings of a known user, so no dialog opens at start-up; the install folder
// is the build's; the advertisement and game servers on 127.0.0.1 at the given
// ports (ports nothing listens on keep a server someone runs on this machine's
// default ports out of it).
inline void PrepareHome(const QDir& home, const std::string& id, int advPort, int gamePort) {
  home.mkpath(".config/Bax");
  home.mkpath("run");
  platform::SettingsStore s(home.filePath(".config/Bax/VeyBax.conf"));
  s.WriteString(bax::kCompileInfo, "version", bax::kVeyBaxVersion);
  s.WriteString(bax::kCriticalInfo, "baxpath", BAX_BIN_DIR);
  s.WriteString(bax::kCriticalInfo, "gibodir", home.filePath("Gibo").toStdString());
  s.WriteString(bax::kCriticalInfo, "advhdir", home.filePath("ADVH").toStdString());
  s.WriteString(bax::kLoginInfo, "userid", id);
  s.WriteString(bax::kLoginInfo, "nickname", id);
  s.WriteString(bax::kAdvHostInfo, "advhost", "127.0.0.1");
  s.WriteInteger(bax::kAdvHostInfo, "advport", advPort);
  s.WriteString(bax::kAdvHostInfo, "baxhost1", "127.0.0.1");
  s.WriteInteger(bax::kAdvHostInfo, "baxport1", gamePort);
  s.Flush(bax::kLoginInfo);
}

// A test server, running from when it says it listens until it is stopped.
class TestServer {
 public:
  explicit TestServer(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out = -1;
    pid_ = SpawnReading(argv.data(), environ, out);
    if (pid_ == 0) return;
    std::string said;
    char c;
    while (said.find('\n') == std::string::npos && read(out, &c, 1) == 1) said += c;
    close(out);
    listening_ = said.find("listening") != std::string::npos;
  }
  ~TestServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;
  bool Listening() const { return listening_; }

 private:
  pid_t pid_ = 0;
  bool listening_ = false;
};

// The game server and the advertisement server (which names the game server's
// port in its host list), given their programs.
class TestServers {
 public:
  TestServers(const char* game, const char* ad, int gamePort, int advPort)
      : game_({game, std::to_string(gamePort)}), ad_({ad, std::to_string(advPort), std::to_string(gamePort)}) {}
  bool Listening() const { return game_.Listening() && ad_.Listening(); }

 private:
  TestServer game_, ad_;
};

}  // namespace startup
