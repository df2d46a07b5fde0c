#include "tests/servers/socketidle.h"

#include <QAbstractSocket>
#include <QTcpServer>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>

namespace testsrv {

namespace {
// The system holds something to read on the descriptor: data, a connection or a close.
bool Readable(qintptr fd) {
  if (fd < 0) return false;
  pollfd p{static_cast<int>(fd), POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}
// Bytes written but not yet sent by the system (a small packet waiting for an
// acknowledgement).
bool Unsent(qintptr fd) {
  int n = 0;
  return fd >= 0 && ioctl(static_cast<int>(fd), SIOCOUTQNSD, &n) == 0 && n > 0;
}
}  // namespace

bool SocketIdle(const QAbstractSocket& sock) {
  if (sock.state() == QAbstractSocket::HostLookupState || sock.state() == QAbstractSocket::ConnectingState) return false;
  const qintptr fd = sock.socketDescriptor();
  return sock.bytesAvailable() == 0 && sock.bytesToWrite() == 0 && !Readable(fd) && !Unsent(fd);
}

bool DescriptorIdle(int fd) { return !Readable(fd) && !Unsent(fd); }

bool ListenerIdle(const QTcpServer& server) {
  return !server.hasPendingConnections() && !Readable(server.socketDescriptor());
}

}  // namespace testsrv
