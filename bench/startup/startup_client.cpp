// The real client, started as VeyBax starts, that reports once its main window is
// on the screen (see probe.h). Argument: seconds to stay idle before reporting.
#include <QApplication>

#include "app/veybax_start.h"
#include "bench/startup/probe.h"
#include "lobby/bax4veyform.h"

int main(int argc, char** argv) {
  const int idle = startup::IdleSeconds(argc, argv);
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
