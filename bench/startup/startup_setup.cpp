// The installer, as BaxSetup starts: reports once its window's first paint is
// done and its frame out (see probe.h). Run in a home of its own.
#include <QDialog>
#include <cstdio>
#include <cstdlib>

#include "bench/startup/probe.h"
#include "platform/application.h"
#include "setup/setupform.h"

int main(int argc, char** argv) {
  if (!std::getenv("BAX_STARTUP_HOME")) {
    std::fprintf(stderr, "startup_setup: run in a home of its own only (BAX_STARTUP_HOME)\n");
    return 2;
  }
  platform::Application app(argc, argv);
  auto* probe = new startup::Probe(0, 0, {}, [](QObject* o) { return o->isWidgetType(); });
  app.installEventFilter(probe);
  bax::setup::TSetUpForm form;
  form.exec();
  return 0;
}
