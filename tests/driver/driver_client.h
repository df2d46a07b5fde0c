// Runs vbdriver processes from a GoogleTest against a lobby test server in the
// test's own process. Every command waits for its answer line while this
// process's event loop runs (so the server answers meanwhile), and then lets
// the server finish what the command caused: what one client sent has reached
// every other client's socket before the next command, so tests never sleep.
// The clocks move only by `advance`; a wait for a state is a bounded number of
// advance steps. The server's own timers run on a clock of the set's, which
// moves with the drivers' clocks. Every process still running quits with the
// set, also when a test fails, and must exit with 0.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "tests/servers/lobbyserver.h"

namespace drv {

// One vbdriver with a home folder of its own (removed with it).
class DriverProcess {
 public:
  explicit DriverProcess(QString name) : name(std::move(name)) {}
  ~DriverProcess();
  DriverProcess(const DriverProcess&) = delete;
  DriverProcess& operator=(const DriverProcess&) = delete;

  // Starts the driver and waits for its ready line.
  bool Start(const QStringList& args);
  // Writes one command line and waits for its answer; an answer that never
  // comes (a hung or dead driver) is {"error": "no answer"}.
  QJsonObject Send(const QString& line);
  // Ends the process at once, as a crash or a killed client would.
  void Kill();
  // Asks it to quit (a frozen one is let go first) and waits for its end while
  // this process's event loop runs: its exit code, -1 when it did not end (it
  // is killed then).
  int Quit();
  // Ends it and starts it again on the same home (settings, records, pictures
  // kept), as a user who quits and starts the client again.
  bool Restart();
  bool Running() const { return proc_.state() != QProcess::NotRunning; }
  // Stops the process where it stands, its connection up (a client that hangs,
  // or a machine asleep), and lets it go on. A frozen driver's clock stays put.
  void Freeze();
  void Thaw();
  bool Frozen() const { return frozen_; }
  QString Home() const { return home_.path(); }

  const QString name;

 private:
  bool ReadLine(QByteArray& line);
  QStringList args_;
  QProcess proc_;
  QTemporaryDir home_;
  QByteArray out_;
  bool frozen_ = false;
};

class DriverSet {
 public:
  // `capacity`: the users and rooms the server numbers.
  explicit DriverSet(int capacity = 100);
  ~DriverSet();

  platform::FakeClock server_clock;  // before the server, which holds a timer on it
  testsrv::LobbyServer server;

  // A new driver against the server; `extra` arguments come after that one
  // (a later --game-server wins). nullptr when it did not start.
  DriverProcess* Start(const QString& name, const QStringList& extra = {});
  // A command, then the server settles.
  QJsonObject Send(DriverProcess& d, const QString& line);
  QJsonObject State(DriverProcess& d) { return Send(d, "state"); }
  // Logs in; true when the lobby came.
  bool Login(DriverProcess& d, const QString& id, const QString& nick);
  // Runs the event loop until the server, and whatever else the test watches
  // (peers in this process), have nothing left to read or write.
  bool Quiesce();
  std::vector<std::function<bool()>> idle_checks;
  // Moves every running driver's clock on in steps of at most `slice` ms,
  // one driver after the other, then the server's, so that each step's
  // messages arrive before the next step.
  void AdvanceAll(int ms, int slice = 100);
  // Looks at d's state, then steps all clocks by `slice` until `pred` holds;
  // at most `steps` steps.
  bool WaitFor(DriverProcess& d, const std::function<bool(const QJsonObject&)>& pred, int steps = 50, int slice = 200);

  std::vector<std::unique_ptr<DriverProcess>> drivers;
};

// The user with this ID in a state's user list; an empty object when absent.
QJsonObject FindUser(const QJsonObject& state, const QString& id);
QStringList UserIds(const QJsonObject& state);
bool IsError(const QJsonObject& answer);

}  // namespace drv
