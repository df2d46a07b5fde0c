// The real client, started as VeyBax starts, that reports once its main window is
// on the screen (see probe.h). Argument: seconds to stay idle before reporting.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/veybax_start.h"
#include "bench/startup/probe.h"
#include "lobby/mainwindow/bax4veyform.h"

int main(int argc, char** argv) {
  const int idle = startup::IdleSeconds(argc, argv);
  // The settings live under the home the benchmark prepared; run by hand, a fresh
  // temporary one, so the user's own settings are never read or written.
  std::optional<QTemporaryDir> scratch;
  const char* given = std::getenv("BAX_STARTUP_HOME");
  if (!given) scratch.emplace();
  const std::string home = given ? given : scratch->path().toStdString();
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  bax::TClientEdges edges;
  edges.Params = std::vector<std::string>{};
  edges.Run = [idle](bax::TBax4VeyForm& form) {
    auto* probe = new startup::Probe(idle);
    qApp->installEventFilter(probe);
    form.show();
    return qApp->exec();
  };
  return bax::RunClient(1, argv, edges);
}
