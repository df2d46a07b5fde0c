// The real client opening a game record, as `VeyBax <record>` does: reports
// once the record's board is painted and the event loop is idle (see probe.h).
// Argument: the record's path.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/veybax_start.h"
#include "bench/startup/probe.h"
#include "gamewindow/gopaintbox.h"
#include "lobby/mainwindow/bax4veyform.h"

int main(int argc, char** argv) {
  // Only ever run by the benchmark, in the home it prepared.
  if (!std::getenv("BAX_STARTUP_HOME") || argc < 2) {
    std::fprintf(stderr, "startup_record: run by bench_startup only, with a record\n");
    return 2;
  }
  bax::TClientEdges edges;
  edges.Params = std::vector<std::string>{argv[1]};
  edges.Run = [](bax::TBax4VeyForm& form) {
    auto* probe = new startup::Probe(0, 0, {}, [](QObject* o) { return dynamic_cast<bax::TGoPaintBox*>(o) != nullptr; });
    qApp->installEventFilter(probe);
    form.show();
    return qApp->exec();
  };
  return bax::RunClient(1, argv, edges);
}
