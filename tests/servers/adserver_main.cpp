// The advertisement test server on its own: `adserver [port] [gameport]` listens
// on 127.0.0.1 (port 8080 unless given) and serves an info text that points at
// the game server on 127.0.0.1:gameport (5554 unless given) and four pictures.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "tests/servers/adserver.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int port = argc > 1 ? std::atoi(argv[1]) : 8080;
  int game = argc > 2 ? std::atoi(argv[2]) : 5554;
  if (port <= 0 || port > 65535 || game <= 0 || game > 65535) {
    std::fprintf(stderr, "usage: adserver [port] [gameport]\n");
    return 2;
  }
  testsrv::AdServer server;
  server.files = testsrv::DefaultAdvFiles(static_cast<uint16_t>(game), static_cast<uint16_t>(port));
  if (!server.Listen(static_cast<uint16_t>(port))) {
    std::fprintf(stderr, "adserver: 127.0.0.1:%d is taken\n", port);
    return 1;
  }
  std::printf("adserver: listening on 127.0.0.1:%d, game server 127.0.0.1:%d\n", port, game);
  std::fflush(stdout);
  return app.exec();
}
