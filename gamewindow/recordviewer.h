// The record view on its own, before any game channel: opens a record file in
// the game window (the command line's file) and closes the window's use again
// when the view ends.
#pragma once

#include <functional>
#include <string>

namespace bax {

class TBaxGoMainForm;

// The window's share of opening it for a record view: shown, the main window's
// status panels 1 to 13 copied (`statusText` gives them), the record loaded in
// record view. While the window has no OnNavigate of its own, the end of the view
// closes it (CloseRecordView). A record that cannot be read closes the view and
// goes to the error box.
void OpenRecordView(TBaxGoMainForm& form, const std::string& path,
                    const std::function<std::string(int panel)>& statusText = {});
// The window's share of closing: hidden, the board emptied, no game mode, the
// panel reset.
void CloseRecordView(TBaxGoMainForm& form);

}  // namespace bax
