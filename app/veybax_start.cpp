#include "app/veybax_start.h"

#include <QStringList>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "lobby/controls/lazyicon.h"
#include "platform/application.h"
#include "platform/caretrest.h"
#include "platform/codec.h"
#include "platform/qttexts.h"

namespace bax {

int RunClient(int argc, char** argv, const TClientEdges& edges) {
  InitBaxGlobal();
  platform::Application app(argc, argv);
  platform::QtKoreanTexts qtTexts;
  platform::CaretRest caretRest;
  app.setQuitOnLastWindowClosed(true);
  if (edges.BeforeSettings) edges.BeforeSettings();
  CreateBaxStatus();
  if (CriticalInfo.baxpath.empty())
    InitFontInfo();
  else
    InitFontInfo(platform::Cp949ToLocalPath(CriticalInfo.baxpath));
  if (edges.AfterSettings) edges.AfterSettings();
  // The windows' own font ("굴림체" 12 pixels) is also the default: a widget
  // that is given its font after it is made (a line edit lays its text out
  // at once) then loads no other face first.
  QApplication::setFont(TBax4VeyForm::FormFont(QApplication::font()));
  UseLazyToolBarIcons();
  int rc = 0;
  {
    TBax4VeyForm form;
    if (edges.Params) {
      form.Params = *edges.Params;
    } else {
      // Every parameter, joined with blanks later, names a record file to open.
      const QStringList args = app.arguments();
      for (int i = 1; i < args.size(); ++i) form.Params.push_back(args[i].toLocal8Bit().toStdString());
    }
    form.FormCreate();
    if (edges.Run) {
      rc = edges.Run(form);
    } else {
      form.show();
      rc = app.exec();
    }
  }
  FreeBaxStatus();
  return rc;
}

}  // namespace bax
