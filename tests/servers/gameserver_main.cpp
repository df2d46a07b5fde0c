// The lobby test server on its own: `gameserver [port] [--users N] [--capacity N]`
// listens on 127.0.0.1 (port 5554 unless given) until it is stopped; --users
// fills the lobby with N scripted users, --capacity numbers users and rooms
// below N (5000 unless given; always room for the scripted users and 50 more).
// Users whose connection is lost without a logout leave after a while.
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "tests/servers/lobbyserver.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int port = 5554, users = 0, capacity = testsrv::LobbyServer::kDefaultCapacity;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--users" && i + 1 < argc)
      users = std::atoi(argv[++i]);
    else if (a == "--capacity" && i + 1 < argc)
      capacity = std::atoi(argv[++i]);
    else if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos)
      port = std::atoi(a.c_str());
    else
      ok = false;
  }
  if (!ok || port <= 0 || port > 65535 || users < 0 || users > 65000 || capacity < 2 || capacity > 65535) {
    std::fprintf(stderr, "usage: gameserver [port] [--users N] [--capacity N (2 to 65535)]\n");
    return 2;
  }
  capacity = std::min(65535, std::max(capacity, users + 50));
  testsrv::LobbyServer server(capacity);
  if (!server.Listen(static_cast<uint16_t>(port))) {
    std::fprintf(stderr, "gameserver: 127.0.0.1:%d is taken\n", port);
    return 1;
  }
  server.keep_log = false;
  server.ExpireAfter(testsrv::LobbyServer::kLostLimitMs, platform::CurrentClock());
  server.FillUsers(users);
  std::printf("gameserver: listening on 127.0.0.1:%d for %d users\n", port, capacity - 1);
  std::fflush(stdout);
  return app.exec();
}
