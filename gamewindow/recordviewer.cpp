/*
 * Opens a record file in the game window and closes that view again. OpenRecordView sets the
 * shared game globals, shows the window, enters record view on an empty board and loads the file.
 * CloseRecordView undoes the window's part; it runs after a failed load, or through the navigation
 * handler installed here when the view ends.
 */
#include "gamewindow/recordviewer.h"

#include <QCoreApplication>

#include "foundation/baxglobal.h"
#include "foundation/chatterm.h"
#include "foundation/statusbar.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/gopaintbox.h"
#include "gamewindow/zibgoinfo.h"
#include "platform/codec.h"
#include "platform/ui.h"
#include "gamewindow/errortext.h"

namespace bax {

void OpenRecordView(TBaxGoMainForm& form, const std::string& path, const std::function<std::string(int)>& statusText) {
  if (path.empty()) return;
  if (!form.OnNavigate) form.OnNavigate = [](TBaxGoMainForm* f, TNavigation code) {
    if (code == TNavigation::ViewEnded) CloseRecordView(*f);
  };
  // The property marks the form, so reopening a view does not connect the quit handler a second
  // time.
  if (!form.property("baxQuitHooked").toBool()) {
    // Commentaries added during a view must reach the file when the program ends.
    form.setProperty("baxQuitHooked", true);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &form,
                     [&form] { form.LeaveAllSubModes(); });
  }
  GameWindowOpen = true;
  GameMode = 3;
  ReviewLeader = false;
  form.show();
  if (statusText)
    for (int panel = 1; panel <= 13; ++panel) form.MainSB->SetText(panel, statusText(panel));
  form.GoTerminal->ClearScreen();
  form.SetLayout(TButtonLayout::RecordView);
  form.Board.SetShowNumbers(false);
  RecordFileName = path;
  TBoardState empty;
  InitBoardState(empty);
  form.EnterMode(TWindowMode::RecordView, empty);
  try {
    form.LoadRecordFile(MyId, true);
  } catch (const std::exception& e) {
    // CloseRecordView touches neither the list nor the mode, so both are reset here before it
    // runs.
    form.RecordList.reset();
    form.Mode = TWindowMode::Live;
    CloseRecordView(form);
    platform::CurrentUi().ShowError(ErrorText(e));
  }
}

void CloseRecordView(TBaxGoMainForm& form) {
  GameMode = 6;
  form.GameInfo->SetTmEnabled(false);
  if (GameWindowOpen) {
    form.hide();
    form.GoPaintBox->SetStones({});
  }
  GameWindowOpen = false;
  form.GameInfo->ResetRows(5);
}

}  // namespace bax
