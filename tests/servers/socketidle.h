// Whether a test server's or peer's socket has nothing under way, so that a
// test can run its event loop until every message sent has arrived.
#pragma once

class QAbstractSocket;
class QTcpServer;

namespace testsrv {

// Nothing unread (data or a close), nothing left to write in the socket or in
// the system.
bool SocketIdle(const QAbstractSocket& sock);
// Nothing unread on the descriptor (data or a close), nothing left to send in
// the system.
bool DescriptorIdle(int fd);
// No connection waiting to be accepted.
bool ListenerIdle(const QTcpServer& server);

}  // namespace testsrv
