// VeyBax: the client. Start-up runs in a fixed order: the client-wide palette and
// flags, then the settings (read before any window exists), then the renderer's
// file paths from the install folder, then the main window, then the message
// loop until the main window closes.
#include <QStringList>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "lobby/bax4veyform.h"
#include "platform/application.h"
#include "platform/codec.h"

int main(int argc, char** argv) {
  bax::InitBaxGlobal();
  platform::Application app(argc, argv);
  app.setQuitOnLastWindowClosed(true);
  bax::CreateBaxStatus();
  if (bax::CriticalInfo.baxpath.empty())
    bax::InitFontInfo();
  else
    bax::InitFontInfo(platform::Cp949ToLocalPath(bax::CriticalInfo.baxpath));
  int rc = 0;
  {
    bax::TBax4VeyForm form;
    // Every parameter, joined with blanks later, names a record file to open.
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) form.Params.push_back(args[i].toLocal8Bit().toStdString());
    form.FormCreate();
    form.show();
    rc = app.exec();
  }
  bax::FreeBaxStatus();
  return rc;
}
