// The lobby test server on its own: `gameserver [port] [--users N]` listens on
// 127.0.0.1 (port 5554 unless given) until it is stopped; --users fills the
// waiting room with N scripted users.
#include <QCoreApplication>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/servers/lobbyserver.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int port = 5554, users = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--users" && i + 1 < argc)
      users = std::atoi(argv[++i]);
    else
      port = std::atoi(argv[i]);
  }
  if (port <= 0 || port > 65535 || users < 0) {
    std::fprintf(stderr, "usage: gameserver [port] [--users N]\n");
    return 2;
  }
  testsrv::LobbyServer server(std::max(100, users + 50));
  if (!server.Listen(static_cast<uint16_t>(port))) {
    std::fprintf(stderr, "gameserver: 127.0.0.1:%d is taken\n", port);
    return 1;
  }
  server.FillUsers(users);
  std::printf("gameserver: listening on 127.0.0.1:%d\n", port);
  std::fflush(stdout);
  return app.exec();
}
