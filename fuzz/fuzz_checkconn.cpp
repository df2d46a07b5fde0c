// The keep-alive check connection's reader on whatever the server sends: the
// main window's check socket is open on a local listener that takes what the
// client writes, the check is under way, and the input goes to the reader in
// reads of one size (the first byte picks it). Whatever comes, a check result
// ends the check and closes its socket, a hello gets one login record, and
// nothing but that connection's state changes.
#include <QApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "platform/clientsocket.h"
#include "platform/ui.h"
#include "waitroom/gspacket.h"
#include "fuzz/fuzzapp.h"

using namespace bax;

namespace {

struct Client {
  platform::ScriptedUi ui;
  QTcpServer server;
  TBax4VeyForm* form = nullptr;
};

// Made once and never freed: the process ends with them.
Client& TheClient() {
  static Client* c = nullptr;
  if (!c) {
    bax::MakeFuzzApplication();
    c = new Client;
    platform::SetCurrentUi(&c->ui);
    InitBaxGlobal();
    if (!c->server.listen(QHostAddress::LocalHost, 0)) std::abort();
    // The server's side reads and drops what the client sends.
    QObject::connect(&c->server, &QTcpServer::newConnection, [] {
      while (QTcpSocket* s = c->server.nextPendingConnection()) {
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
    c->form = new TBax4VeyForm;
  }
  return *c;
}

// A check connection that is open, its check under way.
void OpenCheck(Client& c, TBax4VeyForm& f) {
  if (!f.CheckSocket() || !f.CheckSocket()->IsOpen()) {
    AdvnHostInfo.baxhost[1] = "127.0.0.1";
    AdvnHostInfo.baxport[1] = c.server.serverPort();
    f.StartKeepAliveCheck();
    for (int i = 0; i < 10000 && f.CheckSocket() && !f.CheckSocket()->IsOpen(); ++i)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    if (!f.CheckSocket() || !f.CheckSocket()->IsOpen()) std::abort();
  }
  f.Session().Conn().State = stCheck;
  f.Session().Conn().CheckResult = 2;
  f.Session().Conn().ConnDead = false;
  f.Session().ResetCheckAssembly();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Client& c = TheClient();
  TBax4VeyForm& f = *c.form;
  c.ui.messages.clear();
  c.ui.errors.clear();
  OpenCheck(c, f);
  if (size == 0) return 0;
  const size_t read = 1 + data[0] % kCheckReadSize;
  const uint8_t* at = data + 1;
  size_t left = size - 1;
  while (left > 0) {
    const size_t n = std::min(read, left);
    const bool goOn = f.Session().FeedCheckBytes(at, n);
    at += n;
    left -= n;
    // The check ends only with its socket, and leaves it for good.
    const bool open = f.CheckSocket() && f.CheckSocket()->IsOpen();
    if ((f.ConnState() == stCheck) != open) std::abort();
    if (f.ConnState() != stCheck && f.ConnState() != stIdle && f.ConnState() != stOnline) std::abort();
    if (!goOn || !open) break;
  }
  // The client's writes go out; the listener's side drops them.
  QCoreApplication::processEvents();
  return 0;
}
