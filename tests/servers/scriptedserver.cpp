/*
 * Serves scripted bytes to test clients over loopback TCP and records what they send. HandleAccept
 * wraps each accepted socket in a Connection whose id is its index in conns_, wires its signals,
 * then Accepted sends the hello and the accept script. HandleRead adds incoming bytes to the
 * connection's buffer, splits whole packets, records and checks each, and hands the ones that pass
 * to PacketArrived, which plays the reply script for the packet's code. Outgoing bytes wait in a
 * per-connection queue that Pump drains one write at a time as bytesWritten arrives, where an
 * empty string marks a close. Connections are never removed, so an id stays a valid index.
 */
#include "tests/servers/scriptedserver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTimer>

#include "tests/servers/gswire.h"

namespace testsrv {

// processEvents with WaitForMoreEvents blocks until some event comes, and the guard's timeout is
// one, so the loop always wakes by the deadline. After it cond() is asked one last time, so a
// condition met by that final batch of events still counts.
bool WaitUntil(const std::function<bool()>& cond, int ms) {
  bool expired = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&expired] { expired = true; });
  guard.start(ms);
  while (!cond()) {
    if (expired) return cond();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

Step SendStep(std::string packet) { return {Step::Send, std::move(packet), {}}; }
Step RawStep(std::string bytes, std::vector<size_t> chunks) { return {Step::Raw, std::move(bytes), std::move(chunks)}; }
Step CloseStep() { return {Step::Close, {}, {}}; }
Step SilenceStep() { return {Step::Silence, {}, {}}; }

ScriptedServer::ScriptedServer(QObject* parent) : QObject(parent) {
  connect(&server_, &QTcpServer::newConnection, this, &ScriptedServer::HandleAccept);
}

// Each socket's signals are cut from this object before abort, so the disconnected signal abort
// can raise never runs a lambda that captures the server being destroyed.
ScriptedServer::~ScriptedServer() {
  for (auto& c : conns_)
    if (c->sock) {
      c->sock->disconnect(this);
      c->sock->abort();
      c->sock->deleteLater();
    }
}

bool ScriptedServer::Listen() {
  // Port 0 lets the system choose a free port, which serverPort then reads.
  if (!server_.listen(QHostAddress::LocalHost, 0)) return false;
  port_ = server_.serverPort();
  return true;
}

ScriptedServer::Connection* ScriptedServer::Find(int conn) {
  return conn >= 0 && conn < int(conns_.size()) ? conns_[conn].get() : nullptr;
}

bool ScriptedServer::IsOpen(int conn) const {
  return conn >= 0 && conn < int(conns_.size()) && conns_[conn]->open;
}

// Counts the strings still queued here plus what Qt still buffers; a close marker adds nothing.
size_t ScriptedServer::Pending() const {
  size_t n = 0;
  for (const auto& c : conns_) {
    for (const auto& s : c->out) n += s.size();
    if (c->sock) n += size_t(c->sock->bytesToWrite());
  }
  return n;
}

std::vector<uint16_t> ScriptedServer::ReceivedCodes() const {
  std::vector<uint16_t> codes;
  for (const auto& r : received_) codes.push_back(View(r.packet).Code());
  return codes;
}

void ScriptedServer::HandleAccept() {
  // One newConnection signal can stand for several sockets, so all of them are taken. Each
  // Connection lives behind a unique_ptr, so the cp the lambdas capture stays valid as conns_
  // grows.
  while (QTcpSocket* s = server_.nextPendingConnection()) {
    auto c = std::make_unique<Connection>();
    c->id = int(conns_.size());
    c->sock = s;
    Connection* cp = c.get();
    conns_.push_back(std::move(c));
    connect(s, &QTcpSocket::readyRead, this, [this, cp] { HandleRead(cp); });
    // Queued: the socket does not report bytesWritten again from inside its own report.
    connect(s, &QTcpSocket::bytesWritten, this, [this, cp](qint64) { Pump(cp); }, Qt::QueuedConnection);
    connect(s, &QTcpSocket::disconnected, this, [this, cp] {
      // The Connection stays in conns_, so its id and its records remain valid after the close.
      cp->open = false;
      emit closed(cp->id);
    });
    Accepted(*cp);
    emit accepted(cp->id);
  }
}

void ScriptedServer::Accepted(Connection& c) {
  if (greet) Write(c, Hello());
  Play(c.id, accept_script_);
}

void ScriptedServer::HandleRead(Connection* c) {
  if (!c->sock) return;
  c->in += c->sock->readAll().toStdString();
  std::vector<std::string> packets;
  // On a broken length field the buffered bytes are dropped and a violation recorded, but any
  // packets SplitStream already put in the list are still handled below.
  if (!SplitStream(c->in, packets)) {
    violations_.push_back("connection " + std::to_string(c->id) + ": broken length field");
    c->in.clear();
  }
  for (const std::string& p : packets) {
    received_.push_back({c->id, p});
    std::string why = Check(p);
    // A packet that fails the check is recorded in received_ and reported, but it plays no reply.
    if (!why.empty()) {
      violations_.push_back(why);
    } else {
      PacketArrived(*c, p);
    }
    emit packetReceived(c->id);
  }
}

std::string ScriptedServer::Check(const std::string& packet) { return CheckClientPacket(packet); }

void ScriptedServer::PacketArrived(Connection& c, const std::string& packet) {
  auto it = replies_.find(View(packet).Code());
  if (it != replies_.end()) Play(c.id, it->second);
}

// The loop stops at a silent or socketless connection, so steps after a Silence step are dropped.
// Raw example: 10 bytes with chunks {3, 0, 4} queue 3 bytes, then 4, then the 3 left over; with
// chunks {4, 8} the second substr is clamped to 6 bytes and nothing is left.
void ScriptedServer::Play(int conn, const std::vector<Step>& steps) {
  Connection* c = Find(conn);
  if (!c) return;
  for (const Step& st : steps) {
    if (c->silent || !c->sock) return;
    switch (st.kind) {
      case Step::Send:
        Write(*c, st.bytes);
        break;
      case Step::Raw: {
        size_t pos = 0;
        for (size_t k : st.chunks) {
          if (pos >= st.bytes.size()) break;
          if (k == 0) continue;
          c->out.push_back(st.bytes.substr(pos, k));
          pos += k;
        }
        if (pos < st.bytes.size()) c->out.push_back(st.bytes.substr(pos));
        Pump(c);
        break;
      }
      case Step::Close:
        // After whatever is still queued.
        c->out.push_back(std::string());
        Pump(c);
        break;
      case Step::Silence:
        c->silent = true;
        break;
    }
  }
}

void ScriptedServer::Write(Connection& c, const std::string& bytes) {
  // Refusing empty bytes keeps a Send step from queueing the close marker.
  if (c.silent || !c.sock || bytes.empty()) return;
  c.out.push_back(bytes);
  Pump(&c);
}

// One write at a time: the next goes only once the previous has left, so the
// chunks of a raw step reach the wire apart.
void ScriptedServer::Pump(Connection* c) {
  // Returns while Qt still holds bytes; the queued bytesWritten call runs Pump again once they
  // leave.
  if (!c->sock || c->sock->bytesToWrite() > 0 || c->out.empty()) return;
  std::string next = std::move(c->out.front());
  c->out.pop_front();
  if (next.empty()) {  // the close marker
    c->out.clear();
    c->sock->disconnectFromHost();
    return;
  }
  c->sock->write(next.data(), qint64(next.size()));
}

}  // namespace testsrv
