#include "tests/driver/vbdriver/driver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <charconv>
#include <iostream>
#include <sstream>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/editpanel.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/gopaintbox.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"
#include "lobby/lists/lobbylists.h"
#include "lobby/lists/ownerlist.h"
#include "platform/application.h"
#include "platform/clientsocket.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "tests/driver/vbdriver/driverui.h"

namespace vbdriver {

QJsonObject NotAvailable() { return Error("not available"); }

QJsonObject Error(const QString& why) { return QJsonObject{{"error", why}}; }

namespace {

QJsonObject Ok() { return QJsonObject{{"ok", true}}; }

// How long a server may take to answer before the client's clock goes on
// without it (a bound for a hung peer, not a timing).
constexpr int kPeerBound = 5000;
// The most one command waits for peers in all.
constexpr int kCommandBound = 20000;

bool ParseInt(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// A connection attempt of the game socket is still under way or up.
bool GameSocketBusy(const bax::TBax4VeyForm& f) {
  return f.GameSocket() && (f.GameSocket()->IsOpen() || f.GameSocket()->IsConnecting());
}

// Counts the deliveries of work queued for the next round of the event loop
// (queued calls, deferred deletes, posted events of the program's own), so
// that a round that delivered none of it and left every socket idle is known
// to be quiet.
class QueuedWork : public QObject {
 public:
  QueuedWork() { QCoreApplication::instance()->installEventFilter(this); }
  int delivered = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    const int t = e->type();
    if (t == QEvent::MetaCall || t == QEvent::DeferredDelete || t >= QEvent::User) ++delivered;
    return false;
  }
};

QueuedWork& Queued() {
  static QueuedWork* w = new QueuedWork;  // lives as long as the application
  return *w;
}

}  // namespace

Driver::Driver(bax::TBax4VeyForm& form, platform::FakeClock& clock, DriverUi& ui)
    : form_(form), clock_(clock), ui_(ui) {
  AddCommands();
}

bool Driver::Settle(const std::function<bool()>& until, int bound_ms) {
  // Waits end at the bound, and at the command's own: a peer that never
  // answers costs one bound per command, not one per step of the clock.
  const qint64 left = budget_.isForever() ? bound_ms : std::max<qint64>(0, budget_.remainingTime());
  QDeadlineTimer deadline(std::min<qint64>(bound_ms, left));
  QTimer wake;  // keeps a wait for more events from blocking past the bound
  int quiet = 0;
  for (;;) {
    const int before = Queued().delivered;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (until && until()) return true;
    if (platform::SocketsIdle() && Queued().delivered == before) {
      // Twice in a row: the last round posted nothing that is still to run.
      if (!until && ++quiet >= 2) return true;
    } else {
      quiet = 0;
    }
    if (deadline.hasExpired()) return false;
    if (quiet == 0 || until) {
      wake.start(5);
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }
}

platform::ClientSocket* Driver::Awaited() const {
  if (form_.ConnState() == bax::stAdvConnected && form_.Session().Adv().Active && form_.Session().Adv().Socket && form_.Session().Adv().Socket->IsOpen())
    return form_.Session().Adv().Socket;
  if (form_.ConnState() == bax::stCheck && form_.CheckSocket() && form_.CheckSocket()->IsOpen()) return form_.CheckSocket();
  return nullptr;
}

void Driver::AwaitPeer() {
  platform::ClientSocket* s = Awaited();
  if (!s || s == silent_.data() || s->BytesAvailable() > 0) return;
  QPointer<platform::ClientSocket> guard(s);
  auto answered = [&] { return !guard || Awaited() != s || s->BytesAvailable() > 0; };
  if (!Settle(answered, kPeerBound)) silent_ = s;
}

void Driver::Advance(int64_t ms) {
  Settle();
  AwaitPeer();
  const int64_t target = clock_.Elapsed() + ms;
  while (clock_.Elapsed() < target) {
    int64_t due = clock_.NextDue();
    int64_t step = target - clock_.Elapsed();
    if (due >= 0 && due > clock_.Elapsed()) step = std::min(step, due - clock_.Elapsed());
    if (due >= 0 && due <= clock_.Elapsed()) step = 0;
    clock_.Advance(step);
    Settle();
    AwaitPeer();
  }
}

bax::TBaxGoMainForm* Driver::GameWindow() const {
  // The main window's own (docked or floating), else any the program made.
  if (form_.GoForm) return form_.GoForm.get();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* go = dynamic_cast<bax::TBaxGoMainForm*>(w)) return go;
  return nullptr;
}

void Driver::EnsureShown() {
  if (form_.ShownOnce) return;
  form_.show();
  HookChannel();
  Settle();
}

namespace {
void Reply(const QJsonObject& answer) {
  std::cout << QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString() << '\n' << std::flush;
}

bool ReadCommand(std::string& line) {
  if (!std::getline(std::cin, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}
}  // namespace

void Driver::Serve(const std::string& line) {
  answered_.push_back(false);
  QJsonObject answer;
  platform::DeliverGuarded([&] {
    budget_.setRemainingTime(kCommandBound);
    answer = Handle(line);
    return true;
  });
  const bool answered = answered_.back();
  answered_.pop_back();
  if (answered) return;
  if (answer.isEmpty()) answer = Error("the command raised an error");
  Reply(answer);
}

int Driver::Run() {
  ui_.Hold = [this](QDialog& dialog, const std::string& name) { return HoldDialog(dialog, name); };
  std::string line;
  while (!quit_ && ReadCommand(line)) Serve(line);
  return 0;
}

int Driver::HoldDialog(QDialog& dialog, const std::string& name) {
  // The command that brought the dialog up is answered now; the commands that
  // follow run inside the dialog's loop, as a user's clicks elsewhere would
  // while it waits, until "release" answers it. Its own answer is the one the
  // command that opened it gives once it goes on, so the test sees its end.
  QPointer<QDialog> guard(&dialog);
  QJsonObject held = Ok();
  held["held"] = QString::fromStdString(name);
  held["text"] = dialog.property("text").toString();
  if (!answered_.empty()) answered_.back() = true;
  Reply(held);
  const size_t level = answered_.size();
  std::string line;
  while (!quit_ && ReadCommand(line)) {
    std::istringstream in(line);
    std::string word, how;
    in >> word >> how;
    if (word == "release") {
      if (!guard) return platform::kMrCancel;
      // Its answer is the one of the command that opened it.
      if (level > 0) answered_[level - 1] = false;
      if (how == "no") return PressCancel(dialog);
      return dialog.isVisible() ? PressOk(dialog) : dialog.result();
    }
    const QDeadlineTimer outer = budget_;
    Serve(line);
    budget_ = outer;
    if (!guard || !dialog.isVisible()) {
      // It went by itself (a timed notice, a prompt that timed out): the code
      // behind it goes on now; "release" then only acknowledges it.
      pending_releases_++;
      return guard ? dialog.result() : platform::kMrCancel;
    }
  }
  quit_ = true;
  return platform::kMrCancel;
}

QJsonObject Driver::Handle(const std::string& line) {
  std::istringstream in(line);
  std::string name;
  in >> name;
  if (name.empty()) return Error("empty command");
  auto it = commands_.find(name);
  if (it == commands_.end()) return Error("unknown command");
  // The rest of the line as typed (one blank after the name taken off).
  size_t start = line.find(name) + name.size();
  std::string rest = start < line.size() ? line.substr(start + 1) : std::string();
  Args args;
  for (std::string a; in >> a;) args.push_back(a);
  if (name != "quit") {
    EnsureShown();
    // What arrived since the last command is handled before this one acts.
    Settle();
  }
  return it->second(args, rest);
}

void Driver::AddCommands() {
  commands_["quit"] = [this](const Args& a, const std::string&) {
    if (!a.empty()) return Error("quit takes nothing");
    quit_ = true;
    return Ok();
  };
  commands_["advance"] = [this](const Args& a, const std::string&) {
    int64_t ms = 0;
    if (a.size() != 1 || !ParseInt(a[0], ms) || ms < 0 || ms > 24LL * 3600 * 1000)
      return Error("advance takes milliseconds, 0 to one day");
    Advance(ms);
    QJsonObject o = Ok();
    o["tick"] = double(platform::NowTick());
    return o;
  };
  commands_["jump"] = [this](const Args& a, const std::string&) {
    // The clock of a client that stood still (stopped, or a machine asleep):
    // what came in meanwhile is read first, as the event loop does on waking.
    int64_t ms = 0;
    if (a.size() != 1 || !ParseInt(a[0], ms) || ms < 0 || ms > 24LL * 3600 * 1000)
      return Error("jump takes milliseconds, 0 to one day");
    Settle();
    clock_.Jump(ms);
    Settle();
    QJsonObject o = Ok();
    o["tick"] = double(platform::NowTick());
    return o;
  };
  commands_["release"] = [this](const Args&, const std::string&) {
    // Only a held dialog that has gone by itself is left to acknowledge here.
    if (pending_releases_ == 0) return Error("no dialog is held");
    --pending_releases_;
    return Ok();
  };
  commands_["login"] = [this](const Args& a, const std::string&) { return Login(a); };
  commands_["state"] = [this](const Args& a, const std::string&) {
    if (!a.empty()) return Error("state takes nothing");
    Settle();
    return State();
  };
  commands_["files"] = [this](const Args& a, const std::string&) {
    if (!a.empty()) return Error("files takes nothing");
    Settle();
    return Files();
  };
  commands_["click"] = [this](const Args& a, const std::string&) {
    int64_t room = 0;
    if (a.size() == 2 && a[0] == "room" && ParseInt(a[1], room) && room >= 0 && room < 65536) return EnterRoom(int(room));
    if (a.size() != 1) return Error("click takes a button name, or room and its number");
    return Click(a[0]);
  };
  commands_["menu"] = [this](const Args& a, const std::string&) { return Menu(a); };
  commands_["answer"] = [this](const Args& a, const std::string& rest) { return Answer(a, rest); };
  commands_["type"] = [this](const Args& a, const std::string& rest) {
    if (a.empty()) return Error("type takes a line");
    return Type(rest);
  };
  commands_["board"] = [this](const Args& a, const std::string&) { return Board(a); };
  commands_["edit"] = [this](const Args& a, const std::string& rest) {
    if (a.empty()) return Error("edit takes a text");
    return Edit(rest);
  };
  commands_["command"] = [this](const Args& a, const std::string&) { return GameCommand(a); };
  AddLobbyCommands();
}

QJsonObject Driver::Type(const std::string& text) {
  // The chat line of the window that is active: the game window's while it
  // is showing, the main window's otherwise.
  bax::TEditPanel* box = nullptr;
  bax::TBaxGoMainForm* go = GameWindow();
  if (go && go->isVisible()) box = go->ChatBox;
  if (!box) box = form_.findChild<bax::TEditPanel*>();
  if (!box || !box->InputEdit) return NotAvailable();
  box->InputEdit->setText(QString::fromUtf8(text.c_str()));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QCoreApplication::sendEvent(box->InputEdit, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
  QCoreApplication::sendEvent(box->InputEdit, &release);
  Settle();
  return Ok();
}

QJsonObject Driver::Edit(const std::string& text) {
  // The commentary editor of the game window, as the user would type into it.
  bax::TBaxGoMainForm* go = GameWindow();
  if (!go || !go->isVisible() || !go->GoEdit) return Error("no game window");
  if (!go->GoEdit->isVisible() || go->GoEdit->isReadOnly()) return Error("disabled");
  // A command is one line: the two characters \n stand for a line break.
  go->GoEdit->setPlainText(QString::fromUtf8(text.c_str()).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
  Settle();
  return Ok();
}

QJsonObject Driver::Board(const Args& a) {
  int64_t x = 0, y = 0;
  if (a.size() < 2 || a.size() > 3 || !ParseInt(a[0], x) || !ParseInt(a[1], y) || x < 1 || x > 19 || y < 1 || y > 19)
    return Error("board takes a column and a row, 1 to 19, and optionally right");
  Qt::MouseButton button = Qt::LeftButton;
  if (a.size() == 3) {
    if (a[2] != "right") return Error("board takes a column and a row, 1 to 19, and optionally right");
    button = Qt::RightButton;
  }
  bax::TBaxGoMainForm* go = GameWindow();
  if (!go || !go->isVisible() || !go->GoPaintBox) return Error("no game window");
  bax::TGoPaintBox* box = go->GoPaintBox;
  const int c = box->Cell();
  const int px = int(x - 1) * c + c / 2, py = int(y - 1) * c + c / 2;
  // Down and up over the same point, as a click.
  box->MouseDown(button, Qt::NoModifier, px, py);
  box->MouseUp(button, Qt::NoModifier, px, py);
  Settle();
  return Ok();
}

QJsonObject Driver::GameCommand(const Args& a) {
  using bax::TBaxGoMainForm;
  int64_t n = 0;
  if (a.size() != 1 || !ParseInt(a[0], n) || n < 0 || (n >= TBaxGoMainForm::kCommandSlots && n < 10) ||
      n >= 10 + TBaxGoMainForm::kSlots - TBaxGoMainForm::kCommandSlots)
    return Error("command takes a slot, 0 to 8, or a navigation button, 10 to 15");
  bax::TBaxGoMainForm* go = GameWindow();
  if (!go || !go->isVisible()) return Error("no game window");
  const int index = n < 10 ? int(n) : TBaxGoMainForm::kCommandSlots + int(n) - 10;
  QToolButton* b = go->CommandButtons[index];
  if (!b || !b->isVisibleTo(go) || !b->isEnabled()) return Error("disabled");
  b->click();
  Settle();
  return Ok();
}

QJsonObject Driver::Login(const Args& a) {
  if (a.size() != 2) return Error("login takes an ID and a nickname");
  if (bax::LoggedIn) return Error("already logged in");
  const QString id = QString::fromStdString(a[0]), nick = QString::fromStdString(a[1]);
  auto fill = [id, nick](const char* button) {
    return [id, nick, button](QDialog& d) {
      FillEdit(d, "eUser", id);
      FillEdit(d, "eAlias", nick);
      return Press(d, button, platform::kMrOk);
    };
  };
  // With no stored user the first show asks for the profile.
  if (!form_.ShownOnce && bax::NoSavedUser) ui_.PushFor("MyInfoForm", fill("OkButton"));
  ui_.PushFor("LoginForm", fill("OkButton"));
  EnsureShown();
  const int asked = ui_.Count("LoginForm");
  if (form_.ConnState() == bax::stIdle && !GameSocketBusy(form_) && form_.sbConn && form_.sbConn->isEnabled())
    form_.sbConn->click();
  Settle();
  // Up to the login dialog the way runs on the clock: the first tick, and the
  // advertisement server's answer or its time limit.
  for (int64_t spent = 0; ui_.Count("LoginForm") == asked && spent < 30000; spent += 200) Advance(200);
  ui_.DropFor("LoginForm");
  ui_.DropFor("MyInfoForm");
  if (ui_.Count("LoginForm") == asked) return Error("no login dialog came");
  for (auto it = ui_.shown.rbegin(); it != ui_.shown.rend(); ++it) {
    if (it->name != "LoginForm") continue;
    if (it->result == platform::kMrOk) break;
    QJsonObject e = Error("the login dialog refused the ID or nickname");
    if (it != ui_.shown.rbegin()) e["notice"] = std::prev(it)->text;
    return e;
  }
  // From here on the server answers: wait for the lobby or the end of the connection.
  auto done = [this] {
    return (bax::LoggedIn && bax::LobbyManager) ||
           (!GameSocketBusy(form_) && form_.ConnState() != bax::stOnline && form_.ConnState() != bax::stCheck);
  };
  Settle(done);
  Settle();
  if (!bax::LoggedIn || !bax::LobbyManager) {
    QJsonObject e = Error("login failed");
    if (!ui_.shown.empty()) e["notice"] = ui_.shown.back().text;
    return e;
  }
  QJsonObject o = Ok();
  o["index"] = bax::LobbyManager->OwnIndex;
  return o;
}

namespace {

// The window a control belongs to: while docked, the main window or the game
// window on its tab, not the host.
QWidget* OwnWindow(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget())
    if (p->isWindow() || qobject_cast<bax::TBax4VeyForm*>(p) || dynamic_cast<bax::TBaxGoMainForm*>(p)) return p;
  return w->window();
}

// Every widget of the program, the main window's first.
QList<QWidget*> AllWindows(QWidget& main) {
  QList<QWidget*> list{&main};
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != &main) list.append(w);
  return list;
}

}  // namespace

QJsonObject Driver::Click(const std::string& name) {
  const QString n = QString::fromStdString(name);
  for (QWidget* w : AllWindows(form_)) {
    auto* b = w->objectName() == n ? qobject_cast<QAbstractButton*>(w) : w->findChild<QAbstractButton*>(n);
    if (!b) continue;
    if (!b->isEnabled() || !b->isVisibleTo(OwnWindow(b))) return Error("disabled");
    b->click();
    Settle();
    return Ok();
  }
  return Error("no such button");
}

QJsonObject Driver::Menu(const Args& a) {
  int64_t tag = 0;
  if (a.size() == 3 && a[0] == "user" && ParseInt(a[2], tag) && tag >= 0 && tag < 9) return UserMenu(a[1], int(tag));
  if (a.size() != 1) return Error("menu takes an item name, or user, an ID and an item number");
  const QString n = QString::fromStdString(a[0]);
  for (QWidget* w : AllWindows(form_)) {
    auto* act = w->findChild<QAction*>(n);
    if (!act) continue;
    if (!act->isEnabled() || !act->isVisible()) return Error("disabled");
    act->trigger();
    Settle();
    return Ok();
  }
  return Error("no such menu item");
}

QJsonObject Driver::UserMenu(const std::string& id, int tag) {
  bax::TUserView* view = form_.UserView.get();
  bax::TCManager* m = bax::LobbyManager;
  if (!view || !m) return Error("no user list");
  int row = -1;
  for (int r = 0; r < view->RowCount && row < 0; ++r) {
    const int u = view->RowUsers[r];
    if (m->IsUser(u) && m->Users[u].UserId == id) row = r;
  }
  if (row < 0) return Error("no such user in the list");
  // A press on the user's row opens the popup (kept from the screen here),
  // then the item is chosen.
  bax::TOwnerListBox* list = view->List();
  list->SetItemIndex(row);
  bool opened = false;
  auto popup = view->PopupMenu;
  view->PopupMenu = [&opened](QMenu*, int, int) { opened = true; };
  const platform::TRect r = list->ItemRect(row);
  view->ListMouseDown(Qt::LeftButton, r.Left + 2, r.Top + 2);
  view->PopupMenu = popup;
  if (!opened) return Error("no popup for that user");
  QAction* act = view->MenuItem(tag);
  if (!act || act->isSeparator()) return Error("no such menu item");
  if (!act->isEnabled()) return Error("disabled");
  act->trigger();
  Settle();
  return Ok();
}

QJsonObject Driver::EnterRoom(int room) {
  bax::TSlotView* view = form_.SlotView.get();
  if (!view) return Error("no room list");
  const int row = view->RowOf(room);
  if (row < 0) return Error("no such room in the list");
  // A double click on the room's row.
  view->List()->SetItemIndex(row);
  view->ListClick();
  view->ListDblClick();
  Settle();
  return Ok();
}

QJsonObject Driver::Answer(const Args& a, const std::string& rest) {
  DriverUi::Answer ans;
  const QString usage = "answer takes yes, no, hold, text and the text, or with NAME=VALUE ...";
  if (a.size() == 1 && a[0] == "yes") {
    ans.kind = DriverUi::Answer::Yes;
  } else if (a.size() == 1 && a[0] == "no") {
    ans.kind = DriverUi::Answer::No;
  } else if (a.size() == 1 && a[0] == "hold") {
    ans.kind = DriverUi::Answer::Hold;
  } else if (a.size() >= 2 && a[0] == "text") {
    ans.kind = DriverUi::Answer::Text;
    ans.text = QString::fromUtf8(rest.substr(rest.find("text") + 5));
  } else if (a.size() >= 2 && a[0] == "with") {
    ans.kind = DriverUi::Answer::With;
    for (size_t i = 1; i < a.size(); ++i) {
      const QString f = QString::fromUtf8(a[i]);
      const int eq = f.indexOf('=');
      if (eq <= 0) return Error(usage);
      ans.fields.emplace_back(f.left(eq), f.mid(eq + 1));
    }
  } else {
    return Error(usage);
  }
  ui_.PushNext(ans);
  QJsonObject o = Ok();
  o["queued"] = int(ui_.PendingAnswers());
  return o;
}

QJsonObject Driver::Files() const {
  QJsonArray list;
  QDir dir(platform::Cp949ToUnicode(bax::CriticalInfo.gibodir));
  for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name))
    list.append(QJsonObject{{"name", f.fileName()}, {"size", double(f.size())}});
  QJsonObject o = Ok();
  o["folder"] = dir.absolutePath();
  o["files"] = list;
  return o;
}

}  // namespace vbdriver
