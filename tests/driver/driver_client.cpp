/*
 * Starts vbdriver processes, each with a temporary home, and trades one JSON line per command over
 * their stdin and stdout while this process's event loop keeps running, so the lobby server in
 * this process answers meanwhile. DriverSet owns the server, its fake clock and every driver.
 * After each command it runs the loop until the server and any idle checks settle. It moves time
 * only through AdvanceAll. A driver must answer a JSON object with "ready" true before its first
 * command, and every driver still running at the end must quit with code 0.
 */
#include "tests/driver/driver_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QTimer>
#include <gtest/gtest.h>
#include <signal.h>

namespace drv {

namespace {
// Bounds that only end a hung test: a driver starting or answering on a
// loaded machine takes a fraction of them.
constexpr int kAnswerBound = 60000;
// Quiesce's own limit; past it the test fails with "the lobby server did not settle".
constexpr int kQuiesceBound = 20000;

// One round of this process's event loop, waiting at most a few milliseconds.
void PumpOnce() {
  // The 5 ms timer makes WaitForMoreEvents return even when no socket or process event comes, so
  // the callers' loops can check Running() and their deadlines again.
  QTimer wake;
  wake.start(5);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
}  // namespace

DriverProcess::~DriverProcess() { Kill(); }

bool DriverProcess::Start(const QStringList& args) {
  // No temporary home could be made, so no process is started.
  if (!home_.isValid()) return false;
  args_ = args;
  out_.clear();
  proc_.setReadChannel(QProcess::StandardOutput);
  // The driver's stderr goes to the test's own stderr, so stdout carries only answer lines.
  proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  proc_.start(QStringLiteral(BAX_BIN_DIR "/vbdriver"), args + QStringList{"--home", home_.path()});
  if (!proc_.waitForStarted(kAnswerBound)) return false;
  QByteArray line;
  if (!ReadLine(line)) return false;
  // Anything but a JSON object with "ready" true, including a line that is not JSON, counts as a
  // failed start.
  return QJsonDocument::fromJson(line).object().value("ready").toBool();
}

bool DriverProcess::ReadLine(QByteArray& line) {
  QDeadlineTimer deadline(kAnswerBound);
  for (;;) {
    // Bytes after the first newline stay in out_ for the next call, so two answers that arrive
    // together are both read, in order.
    out_ += proc_.readAllStandardOutput();
    int nl = out_.indexOf('\n');
    if (nl >= 0) {
      line = out_.left(nl);
      out_.remove(0, nl + 1);
      return true;
    }
    // Checked only after the buffer is scanned, so a line written just before the driver exits is
    // still returned.
    if (!Running() || deadline.hasExpired()) return false;
    PumpOnce();
  }
}

QJsonObject DriverProcess::Send(const QString& line) {
  if (!Running()) return QJsonObject{{"error", "no answer"}};
  proc_.write(line.toUtf8() + '\n');
  QByteArray answer;
  if (!ReadLine(answer)) return QJsonObject{{"error", "no answer"}};
  QJsonParseError err;
  QJsonDocument doc = QJsonDocument::fromJson(answer, &err);
  // An answer such as a bare string parses but is no object, and so becomes an error that carries
  // the raw text.
  if (err.error != QJsonParseError::NoError || !doc.isObject())
    return QJsonObject{{"error", "not JSON: " + QString::fromUtf8(answer)}};
  return doc.object();
}

bool DriverProcess::Restart() {
  if (Running()) {
    const int code = Quit();
    EXPECT_EQ(code, 0) << name.toStdString() << " did not quit cleanly before its restart";
    if (code != 0) Kill();
  }
  return Start(args_);
}

int DriverProcess::Quit() {
  // A stopped process cannot read "quit" and would only run out the deadline.
  Thaw();
  if (!Running()) return -1;
  proc_.write("quit\n");
  // This process's event loop runs meanwhile: the server in it sees the
  // client go as a real one would.
  QDeadlineTimer deadline(kAnswerBound);
  while (Running() && !deadline.hasExpired()) {
    proc_.readAllStandardOutput();
    PumpOnce();
  }
  if (Running()) {
    Kill();
    return -1;
  }
  // A crash gives -1 whatever its exit code.
  return proc_.exitStatus() == QProcess::NormalExit ? proc_.exitCode() : -1;
}

void DriverProcess::Freeze() {
  if (!Running() || frozen_) return;
  ::kill(pid_t(proc_.processId()), SIGSTOP);
  frozen_ = true;
}

void DriverProcess::Thaw() {
  if (!frozen_) return;
  ::kill(pid_t(proc_.processId()), SIGCONT);
  frozen_ = false;
}

void DriverProcess::Kill() {
  // Resets frozen_ as well, so a restarted driver is not taken as frozen.
  Thaw();
  if (!Running()) return;
  proc_.kill();
  proc_.waitForFinished(kAnswerBound);
}

DriverSet::DriverSet(int capacity) : server(capacity) {
  // Port 0 lets the system pick a free port; Start reads it back through server.Port().
  EXPECT_TRUE(server.Listen(0));
  // The server's expiry timer runs on server_clock, so lost users go only as AdvanceAll moves that
  // clock.
  server.ExpireAfter(testsrv::LobbyServer::kLostLimitMs, server_clock);
}

DriverSet::~DriverSet() {
  // Every driver still running quits as a user would, so that what the client
  // leaves at its end (a leak under the sanitizers, a crash on the way out) fails
  // the test. A driver the test killed on purpose is not asked.
  for (auto& d : drivers) {
    if (!d->Running()) continue;
    EXPECT_EQ(d->Quit(), 0) << d->name.toStdString() << " did not quit cleanly";
  }
}

DriverProcess* DriverSet::Start(const QString& name, const QStringList& extra) {
  // The seed is the driver's place in the set: the first gets 1, the second 2, and a driver that
  // failed to start still takes its number.
  QStringList args = QStringList{"--game-server", QString("127.0.0.1:%1").arg(server.Port()), "--seed",
                                 QString::number(drivers.size() + 1)} +
                     extra;
  drivers.push_back(std::make_unique<DriverProcess>(name));
  if (!drivers.back()->Start(args)) {
    ADD_FAILURE() << "driver " << name.toStdString() << " did not start";
    return nullptr;
  }
  return drivers.back().get();
}

QJsonObject DriverSet::Send(DriverProcess& d, const QString& line) {
  QJsonObject answer = d.Send(line);
  Quiesce();
  return answer;
}

bool DriverSet::Login(DriverProcess& d, const QString& id, const QString& nick) {
  QJsonObject a = Send(d, "login " + id + " " + nick);
  if (IsError(a)) ADD_FAILURE() << d.name.toStdString() << ": " << QJsonDocument(a).toJson().toStdString();
  return a.value("ok").toBool();
}

bool DriverSet::Quiesce() {
  QDeadlineTimer deadline(kQuiesceBound);
  int quiet = 0;
  // Two idle rounds in a row are needed: with idle, busy, idle, idle it returns after the fourth
  // round.
  while (quiet < 2) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents does not run deleteLater requests, so they are carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bool idle = server.Idle();
    for (auto& check : idle_checks) idle = idle && check();
    quiet = idle ? quiet + 1 : 0;
    if (deadline.hasExpired()) {
      ADD_FAILURE() << "the lobby server did not settle";
      return false;
    }
    if (quiet == 0) PumpOnce();
  }
  return true;
}

void DriverSet::AdvanceAll(int ms, int slice) {
  // With ms 450 and slice 200 the steps are 200, 200 and 50.
  for (int done = 0; done < ms;) {
    int step = std::min(slice, ms - done);
    for (auto& d : drivers)
      if (d->Running() && !d->Frozen()) Send(*d, QString("advance %1").arg(step));
    server_clock.Advance(step);
    Quiesce();
    done += step;
  }
}

bool DriverSet::WaitFor(DriverProcess& d, const std::function<bool(const QJsonObject&)>& pred, int steps, int slice) {
  // The predicate is checked up to steps + 1 times: with 20 steps of 200 ms, at most 4000 ms pass.
  for (int i = 0;; ++i) {
    if (pred(State(d))) return true;
    if (i == steps) return false;
    AdvanceAll(slice, slice);
  }
}

QJsonObject FindUser(const QJsonObject& state, const QString& id) {
  for (const QJsonValue& u : state.value("users").toArray())
    if (u.toObject().value("id").toString() == id) return u.toObject();
  return {};
}

QStringList UserIds(const QJsonObject& state) {
  QStringList ids;
  for (const QJsonValue& u : state.value("users").toArray()) ids << u.toObject().value("id").toString();
  ids.sort();
  return ids;
}

// Only the key matters, whatever its value.
bool IsError(const QJsonObject& answer) { return answer.contains("error"); }

}  // namespace drv
