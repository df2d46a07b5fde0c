// The lobby test server on its own: `gameserver [port]` listens on 127.0.0.1
// (port 5554 unless given) until it is stopped.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "tests/servers/lobbyserver.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int port = 5554;
  if (argc > 1) port = std::atoi(argv[1]);
  if (port <= 0 || port > 65535) {
    std::fprintf(stderr, "usage: gameserver [port]\n");
    return 2;
  }
  testsrv::LobbyServer server;
  if (!server.Listen(static_cast<uint16_t>(port))) {
    std::fprintf(stderr, "gameserver: 127.0.0.1:%d is taken\n", port);
    return 1;
  }
  std::printf("gameserver: listening on 127.0.0.1:%d\n", port);
  std::fflush(stdout);
  return app.exec();
}
