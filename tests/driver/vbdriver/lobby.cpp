// Commands for the lobby's own windows: memo windows, the status bar's macro
// panels, and the dock host's tabs.
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

#include "foundation/statusbar.h"
#include "gamewindow/baxgomainform.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"
#include "lobby/windows/memoform.h"
#include "lobby/windows/tabdockhost.h"
#include "tests/driver/vbdriver/driver.h"

namespace vbdriver {

namespace {

QJsonObject Ok() { return QJsonObject{{"ok", true}}; }

// The open memo window talking to the user with this ID.
bax::TMemoForm* MemoWindow(bax::TBax4VeyForm& form, const std::string& id) {
  bax::TCManager* m = bax::LobbyManager;
  if (!m) return nullptr;
  for (bax::TMemoForm* f : form.MemoForms)
    if (f && f->isVisible() && m->IsUser(f->UserIndex) && m->Users[f->UserIndex].UserId == id) return f;
  return nullptr;
}

}  // namespace

void Driver::AddLobbyCommands() {
  // memo ID text: typed into that user's memo window and sent with Enter.
  commands_["memo"] = [this](const Args& a, const std::string& rest) {
    if (a.size() < 2) return Error("memo takes an ID and a line");
    bax::TMemoForm* f = MemoWindow(form_, a[0]);
    if (!f) return Error("no memo window with that user");
    f->Edit()->setText(QString::fromUtf8(rest.substr(rest.find(a[0]) + a[0].size() + 1)));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(f->Edit(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(f->Edit(), &release);
    Settle();
    return Ok();
  };
  // memo-close ID [refuse]: the close box, with the refusal box ticked first.
  commands_["memo-close"] = [this](const Args& a, const std::string&) {
    if (a.empty() || a.size() > 2 || (a.size() == 2 && a[1] != "refuse"))
      return Error("memo-close takes an ID and optionally refuse");
    bax::TMemoForm* f = MemoWindow(form_, a[0]);
    if (!f) return Error("no memo window with that user");
    if (a.size() == 2) f->MOff()->setChecked(true);
    f->close();
    Settle();
    return Ok();
  };
  // panel N: a click on panel N (0 to 14) of the main window's status bar.
  commands_["panel"] = [this](const Args& a, const std::string&) {
    if (a.size() != 1 || a[0].size() > 2 || a[0].find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(a[0]) > 14)
      return Error("panel takes a panel number, 0 to 14");
    bax::TBaxStatusBar* bar = form_.MainSB;
    if (!bar) return NotAvailable();
    const int panel = std::stoi(a[0]);
    const int x = bar->PanelLeft(panel) + 4, y = bar->height() / 2;
    if (bar->OnMouseDown) bar->OnMouseDown(panel, x, y);
    if (bar->OnMouseUp) bar->OnMouseUp(panel, x, y);
    Settle();
    return Ok();
  };
  // tab main|game: a click on that window's tab of the dock host.
  commands_["tab"] = [this](const Args& a, const std::string&) {
    if (a.size() != 1 || (a[0] != "main" && a[0] != "game")) return Error("tab takes main or game");
    bax::TTabDockHost* host = form_.DockHost;
    if (!host) return Error("not docked");
    const int i = host->TabOf(a[0] == "main" ? static_cast<QWidget*>(&form_) : GameWindow());
    if (i < 0 || !host->PageControl->isTabVisible(i)) return Error("no such tab");
    host->PageControl->setCurrentIndex(i);
    Settle();
    return Ok();
  };
  // undock: the current tab dragged out of the tab bar.
  commands_["undock"] = [this](const Args& a, const std::string&) {
    if (!a.empty()) return Error("undock takes nothing");
    bax::TTabDockHost* host = form_.DockHost;
    if (!host) return Error("not docked");
    host->PageControlUnDock(host->PageControl->currentIndex(), host->geometry().bottomRight() + QPoint(100, 100));
    Settle();
    return Ok();
  };
}

}  // namespace vbdriver
