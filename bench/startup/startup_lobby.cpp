// The real client in the waiting room: started as VeyBax starts, with every
// dialog answered OK (the login dialog among them), so that it connects to the
// servers its settings name and logs in. Arguments: seconds to stay idle, and
// seconds to settle (connect, log in, fill the lobby) before counting. Reports
// as probe.h does, plus whether the client is logged in. With "login" as the
// third argument the settling starts at the login, and the report comes at its
// end (memory where the user waits).
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/veybax_start.h"
#include "bench/startup/probe.h"
#include "foundation/baxglobal.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "platform/ui.h"

int main(int argc, char** argv) {
  const int idle = startup::IdleSeconds(argc, argv);
  const int settle = argc > 2 ? std::atoi(argv[2]) : 3;
  // Only ever run by the benchmark, in the home it prepared.
  if (!std::getenv("BAX_STARTUP_HOME")) {
    std::fprintf(stderr, "startup_lobby: run by bench_startup only\n");
    return 2;
  }
  platform::ScriptedUi ui;
  ui.default_result = platform::kMrOk;
  platform::SetCurrentUi(&ui);
  bax::TClientEdges edges;
  edges.Params = std::vector<std::string>{};
  const bool fromLogin = argc > 3 && std::string(argv[3]) == "login";
  edges.Run = [idle, settle, fromLogin](bax::TBax4VeyForm& form) {
    auto extra = [] { std::printf("logged_in %d\n", bax::LoggedIn ? 1 : 0); };
    if (fromLogin) {
      // Looked at every 20 ms until the login; nothing after it.
      auto* probe = new startup::Probe(0, 0, extra, [](QObject*) { return false; });
      qApp->installEventFilter(probe);
      auto* poll = new QTimer(probe);
      QObject::connect(poll, &QTimer::timeout, probe, [probe, poll, settle] {
        if (!bax::LoggedIn) return;
        poll->stop();
        QTimer::singleShot(settle * 1000, probe, [probe] { probe->Report(0); });
      });
      poll->start(20);
      // A login that never comes still ends the run.
      QTimer::singleShot((settle + 20) * 1000, probe, [probe] { probe->Report(0); });
    } else {
      auto* probe = new startup::Probe(idle, settle, extra);
      qApp->installEventFilter(probe);
    }
    form.show();
    return qApp->exec();
  };
  return bax::RunClient(1, argv, edges);
}
