// Load for the local game server, to see what it holds: `gameload PORT
// --logins N [--silent K] [--lines M] [--size B] [--pid PID]` logs N users in on
// 127.0.0.1:PORT, each on its own connection, and reads everything the server
// sends them. Then K further users log in that never read, and one of the
// readers says M chat lines of B bytes in the waiting room. Last, everyone logs
// out. With --pid, the server's resident memory (VmRSS, and its peak VmHWM) is
// printed after each step. Every loop is bounded: a server that stops
// answering ends the run with what was measured.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/servers/gswire.h"
#include "tests/servers/lobbycodes.h"

namespace {

using namespace testsrv;
using namespace testsrv::lobby;
using Clock = std::chrono::steady_clock;

struct Conn {
  int fd = -1;
  bool reads = true;
  std::string in, out;
  int index = -1;  // from the login reply
  bool gone = false;
};

struct Options {
  int port = 0, logins = 0, silent = 0, lines = 0, size = 2000, pid = 0;
};

void PrintMemory(const Options& o, const char* step) {
  if (o.pid <= 0) return;
  std::ifstream status("/proc/" + std::to_string(o.pid) + "/status");
  std::string line, rss = "?", hwm = "?";
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) rss = line.substr(6);
    if (line.rfind("VmHWM:", 0) == 0) hwm = line.substr(6);
  }
  auto trim = [](std::string s) { return s.erase(0, s.find_first_not_of(" \t")); };
  std::printf("%-34s VmRSS %12s   VmHWM %12s\n", step, trim(rss).c_str(), trim(hwm).c_str());
  std::fflush(stdout);
}

int Connect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

std::string Login(int n) {
  char id[16];
  std::snprintf(id, sizeof id, "ld%05d", n);
  return Builder(kLogin, 38).U8(4, 20).U8(5, 10).U8(6, 12).Text(20, 8, id).Text(28, 10, id).Done();
}

// One round over every connection: writes what waits, reads what came from
// the readers. Waits at most `ms` for anything to happen.
void Pump(std::vector<Conn>& conns, int ms) {
  std::vector<pollfd> fds;
  std::vector<size_t> which;
  for (size_t i = 0; i < conns.size(); ++i) {
    Conn& c = conns[i];
    if (c.gone) continue;
    short ev = (c.reads ? POLLIN : 0) | (c.out.empty() ? 0 : POLLOUT);
    if (!ev) continue;
    fds.push_back(pollfd{c.fd, ev, 0});
    which.push_back(i);
  }
  if (fds.empty()) return;
  if (poll(fds.data(), fds.size(), ms) <= 0) return;
  char buf[65536];
  for (size_t k = 0; k < fds.size(); ++k) {
    Conn& c = conns[which[k]];
    if ((fds[k].revents & POLLOUT) && !c.out.empty()) {
      ssize_t w = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
      if (w > 0) c.out.erase(0, size_t(w));
    }
    if (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t r = recv(c.fd, buf, sizeof buf, 0);
      if (r == 0 || (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        c.gone = true;
        continue;
      }
      if (r > 0) c.in.append(buf, size_t(r));
      std::vector<std::string> packets;
      if (!SplitStream(c.in, packets)) c.gone = true;
      for (const std::string& p : packets)
        if (View(p).Code() == kLoginOk) c.index = View(p).U16(4);
    }
  }
}

template <class Done>
bool PumpUntil(std::vector<Conn>& conns, Done done, int seconds) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (Clock::now() > end) return false;
    Pump(conns, 20);
  }
  return true;
}

bool AllWritten(const std::vector<Conn>& conns) {
  for (const Conn& c : conns)
    if (!c.gone && !c.out.empty()) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  bool ok = argc > 1;
  if (ok) o.port = std::atoi(argv[1]);
  for (int i = 2; ok && i < argc; ++i) {
    const std::string a = argv[i];
    int* v = a == "--logins" ? &o.logins : a == "--silent" ? &o.silent : a == "--lines" ? &o.lines
             : a == "--size" ? &o.size : a == "--pid" ? &o.pid : nullptr;
    if (!v || i + 1 >= argc) ok = false;
    else *v = std::atoi(argv[++i]);
  }
  if (!ok || o.port <= 0 || o.port > 65535 || o.logins < 1 || o.silent < 0 || o.lines < 0 || o.size < 1 ||
      o.size > 2000) {
    std::fprintf(stderr, "usage: gameload PORT --logins N [--silent K] [--lines M] [--size B (1 to 2000)] [--pid PID]\n");
    return 2;
  }
  // One descriptor per connection.
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
  }
  PrintMemory(o, "before");
  std::vector<Conn> conns;
  conns.reserve(size_t(o.logins + o.silent));
  const auto started = Clock::now();
  int refused = 0;
  for (int n = 0; n < o.logins + o.silent; ++n) {
    Conn c;
    c.fd = Connect(o.port);
    if (c.fd < 0) {
      std::fprintf(stderr, "gameload: connection %d refused\n", n);
      ++refused;
      break;
    }
    c.reads = n < o.logins;
    c.out = Login(n);
    conns.push_back(std::move(c));
    // The readers keep up as they log in; the server answers each login.
    Pump(conns, 0);
    if (n + 1 == o.logins) {
      PumpUntil(conns, [&] {
        for (int k = 0; k < o.logins; ++k)
          if (!conns[size_t(k)].gone && conns[size_t(k)].index < 0) return false;
        return true;
      }, 120);
      const double s = std::chrono::duration<double>(Clock::now() - started).count();
      std::printf("%d logins in %.1f s\n", o.logins, s);
      char step[64];
      std::snprintf(step, sizeof step, "after %d logins", o.logins);
      PrintMemory(o, step);
    }
  }
  if (o.silent > 0) {
    PumpUntil(conns, [&] { return AllWritten(conns); }, 60);
    // Everything those logins caused has reached the readers.
    for (int i = 0; i < 50; ++i) Pump(conns, 20);
    char step[64];
    std::snprintf(step, sizeof step, "after %d silent logins", o.silent);
    PrintMemory(o, step);
  }
  if (o.lines > 0 && !conns.empty()) {
    const std::string text(size_t(o.size), 'x');
    Conn& speaker = conns[0];
    for (int i = 0; i < o.lines; ++i) {
      speaker.out += Text(kChat, 0, text);
      // At most a few lines ahead of the server, as a typing user is.
      PumpUntil(conns, [&] { return speaker.gone || speaker.out.size() < 8 * text.size(); }, 30);
    }
    PumpUntil(conns, [&] { return AllWritten(conns); }, 60);
    for (int i = 0; i < 100; ++i) Pump(conns, 20);
    char step[64];
    std::snprintf(step, sizeof step, "after %d lines of %d bytes", o.lines, o.size);
    PrintMemory(o, step);
  }
  int readersLeft = 0, silentLeft = 0;
  for (Conn& c : conns) {
    // A connection the server dropped reads as closed once what came before is read.
    char b[65536];
    ssize_t r = 1;
    for (int i = 0; i < 10000 && !c.gone && r > 0; ++i) r = recv(c.fd, b, sizeof b, MSG_DONTWAIT);
    const bool open = !c.gone && r != 0;
    (c.reads ? readersLeft : silentLeft) += open;
  }
  std::printf("still connected: %d of %d readers, %d of %d silent\n", readersLeft, o.logins, silentLeft,
              int(conns.size()) - std::min(int(conns.size()), o.logins));
  for (Conn& c : conns) {
    if (!c.gone && c.index >= 0) c.out += Simple(kLogout, uint16_t(c.index));
    c.reads = true;
  }
  PumpUntil(conns, [&] { return AllWritten(conns); }, 30);
  for (Conn& c : conns) close(c.fd);
  conns.clear();
  // The server handles the closes.
  usleep(2000 * 1000);
  PrintMemory(o, "after everyone left");
  return refused ? 1 : 0;
}
