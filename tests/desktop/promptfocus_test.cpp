// Prompts that arrive while the user types, under real window managers (run by
// openbox_session.sh and prompts_session.sh): the keys the X server hands out
// (XTEST, as a keyboard gives them) land in the chat line before, while and
// after a prompt is up, whether the prompt closes by a click on it, by its
// time or from the network; and a window of another program the user went to
// meanwhile keeps the keyboard when the prompt closes. The timed notice of a
// refused character in the ID field leaves the keys to the field too.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/notify.h"
#include "lobby/dialogs/logindialog.h"
#include "lobby/prompts/gamerequestform.h"
#include "lobby/prompts/invitationprompt.h"
#include "lobby/prompts/inviteform.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "tests/desktop/desktoptools.h"
#include "waitroom/cmanager.h"

namespace bax {
namespace {

using desktoptest::Await;

bool UnderAWindowManager() { return QGuiApplication::platformName() == "xcb" && qEnvironmentVariableIsSet("DISPLAY"); }

bool Xdotool(const QStringList& args) {
  QProcess p;
  p.start("xdotool", args);
  return p.waitForFinished(5000) && p.exitCode() == 0;
}

// Typed on the keyboard: to whatever window the X server gives keys to now.
void TypeKeys(const QString& text) { ASSERT_TRUE(Xdotool({"type", "--delay", "5", text})); }

// A click of the left button on the middle of the widget, through the X server.
void ClickOn(QWidget* w) {
  const QPoint at = w->mapToGlobal(w->rect().center());
  // No --sync: it waits for ever where the pointer already stands there.
  ASSERT_TRUE(Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
}

qulonglong ParseWindowId(const QString& line) {
  const QRegularExpressionMatch m = QRegularExpression("0x[0-9a-fA-F]+").match(line);
  return m.hasMatch() ? m.captured().mid(2).toULongLong(nullptr, 16) : 0;
}

// The active window read from the X server now.
qulonglong ActiveWindowNow() {
  QProcess p;
  p.start("xprop", {"-root", "_NET_ACTIVE_WINDOW"});
  p.waitForFinished(5000);
  return ParseWindowId(QString::fromLatin1(p.readAllStandardOutput()));
}

// The window manager's answer as it gives it: every change of the root
// window's _NET_ACTIVE_WINDOW, as `xprop -spy` reports it. xprop reads the
// value before it listens for changes, and a change in between is never
// reported (the window manager sets it once per window it activates): so the
// spy counts once it has reported a change of a root property of the test's
// own, and the active window is read afresh then.
class ActiveWindowSpy {
 public:
  ActiveWindowSpy() {
    QObject::connect(&spy_, &QProcess::readyReadStandardOutput, [this] {
      while (spy_.canReadLine()) {
        const QString line = QString::fromLatin1(spy_.readLine());
        if (line.startsWith("_NET_ACTIVE_WINDOW")) {
          active_ = ParseWindowId(line);
          ++changes_;
        } else if (line.startsWith(kMark)) {
          ++mark_lines_;  // the first is what xprop read at its start
        }
      }
    });
    // xprop follows only a property whose name the X server knows at its start.
    SetMark(0);
    spy_.start("xprop", {"-spy", "-root", "_NET_ACTIVE_WINDOW", kMark});
    spy_.waitForStarted(5000);
    desktoptest::Await([this] { return mark_lines_ > 0; });
    for (int mark = 1; !Listening() && mark <= 100; ++mark) {
      SetMark(mark);
      desktoptest::Await([this] { return Listening(); }, 300);
    }
    active_ = ActiveWindowNow();
  }
  ~ActiveWindowSpy() {
    spy_.kill();
    spy_.waitForFinished(5000);
  }
  bool Listening() const { return mark_lines_ > 1; }
  qulonglong Active() const { return active_; }
  int Changes() const { return changes_; }

 private:
  static constexpr char kMark[] = "BAX_TEST_SPY_MARK";
  static void SetMark(int value) {
    QProcess set;
    set.start("xprop", {"-root", "-f", kMark, "32c", "-set", kMark, QString::number(value)});
    set.waitForFinished(5000);
  }
  QProcess spy_;
  int mark_lines_ = 0;
  qulonglong active_ = 0;
  int changes_ = 0;
};

ActiveWindowSpy* g_spy = nullptr;

// The active window as the window manager last announced it.
qulonglong ActiveWindow() { return g_spy ? g_spy->Active() : ActiveWindowNow(); }

// The user goes to that window as a pager asks for it; true once the window
// manager made it the active window.
bool GoTo(qulonglong id) {
  return Xdotool({"windowactivate", "--sync", QString::number(id)}) && Await([&] { return ActiveWindow() == id; });
}

QList<qulonglong> ClientList() {
  QProcess p;
  p.start("xprop", {"-root", "_NET_CLIENT_LIST"});
  p.waitForFinished(5000);
  QList<qulonglong> ids;
  const QString out = QString::fromLatin1(p.readAllStandardOutput());
  for (const QRegularExpressionMatch& m : QRegularExpression("0x[0-9a-fA-F]+").globalMatch(out))
    ids.push_back(m.captured().mid(2).toULongLong(nullptr, 16));
  return ids;
}

template <typename T>
T* Showing() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}

// Runs `then` from the event loop once `cond` holds (with true), or once the
// window manager took too long (with false).
void Eventually(std::function<bool()> cond, std::function<void(bool)> then, int ms = 30000) {
  auto* poll = new QTimer;
  poll->start(20);
  auto since = std::make_shared<QElapsedTimer>();
  since->start();
  QObject::connect(poll, &QTimer::timeout, [poll, since, cond, then, ms] {
    const bool holds = cond();
    if (!holds && since->elapsed() < ms) return;
    poll->stop();
    poll->deleteLater();
    then(holds);
  });
}

// Runs `during` from the event loop once the dialog `shown` gives is on the screen.
void WhenShown(std::function<QDialog*()> shown, std::function<void(QDialog*)> during) {
  auto* poll = new QTimer;
  poll->start(10);
  QObject::connect(poll, &QTimer::timeout, [poll, shown, during] {
    QDialog* d = shown();
    if (!d || !d->windowHandle() || !d->windowHandle()->isExposed()) return;
    poll->stop();
    poll->deleteLater();
    during(d);
  });
}

class RealDesktopPrompts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UnderAWindowManager()) GTEST_SKIP() << "runs under a window manager's session script";
    if (!Xdotool({"version"})) GTEST_SKIP() << "xdotool is not installed";
    InitBaxGlobal();
    platform::SetCurrentUi(nullptr);  // the real one
    spy = std::make_unique<ActiveWindowSpy>();
    ASSERT_TRUE(spy->Listening()) << "xprop -spy never reported a change";
    g_spy = spy.get();
    window.setWindowTitle("chat");
    window.setGeometry(100, 100, 400, 300);
    chat = new QLineEdit(&window);
    chat->setGeometry(10, 250, 380, 24);
    window.show();
    window.activateWindow();
    chat->setFocus();
    // Once the window manager manages it, the user goes to it (as a pager asks:
    // a window manager may keep a new window from taking the keyboard).
    ASSERT_TRUE(Await([&] { return ClientList().contains(window.winId()); }));
    ASSERT_TRUE(GoTo(window.winId()));
    ASSERT_TRUE(ChatActive());
  }
  void TearDown() override {
    g_spy = nullptr;
    spy.reset();
    FreeNoticeDialogs();
    LobbyManager = nullptr;
  }

  // The chat line holds `text` once the X server's keys got there.
  bool ChatHolds(const QString& text) { return Await([&] { return chat->text() == text; }); }

  // The chat window has the keyboard: the window manager says so, and Qt knows.
  bool ChatActive() {
    return Await([&] { return window.isActiveWindow() && ActiveWindow() == window.winId(); });
  }

  std::unique_ptr<ActiveWindowSpy> spy;
  QWidget window;
  QLineEdit* chat = nullptr;
  platform::ScopedFakeClock clock;
};

// Keys typed before, while and after each kind of prompt all land in the chat line.
TEST_F(RealDesktopPrompts, TheChatLineHasTheKeyboardBackWhenAPromptCloses) {
  struct Case {
    const char* name;
    std::function<void()> arrive;  // shows the prompt; returns when it closed (a notice: at once)
    std::function<QDialog*()> prompt;
    std::function<void(QDialog*)> close;
  };
  TGameRequestForm request;
  auto showRequest = [&] {
    platform::CurrentUi().Exec(request, "GameRequestForm");  // from a packet: it leaves the keyboard
  };
  const Case cases[] = {
      {"a game request accepted with a click", showRequest, [&] { return Showing<TGameRequestForm>(); },
       [&](QDialog*) { ClickOn(request.AcceptBtn); }},
      {"a game request the requester took back", showRequest, [&] { return Showing<TGameRequestForm>(); },
       [&](QDialog* d) { d->done(platform::kMrCancel); }},
      {"a timed notice", [] { ShowNotify("hold on", 1500); },
       [] { return Showing<TNotifyForm>(); }, [&](QDialog*) { clock->Advance(1500); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ChatActive());
    chat->clear();
    TypeKeys("ab");
    ASSERT_TRUE(ChatHolds("ab"));
    bool closed = false, over = false;
    WhenShown(c.prompt, [&](QDialog* d) {
      TypeKeys("cd");
      EXPECT_TRUE(ChatHolds("abcd"));
      c.close(d);
      closed = Await([&] { return !c.prompt(); });
      if (!closed && c.prompt()) c.prompt()->done(platform::kMrCancel);
      over = true;
    });
    c.arrive();
    ASSERT_TRUE(Await([&] { return over; }));
    ASSERT_TRUE(closed);
    TypeKeys("ef");
    EXPECT_TRUE(ChatHolds("abcdef")) << "the chat line holds \"" << chat->text().toStdString() << "\"";
    EXPECT_TRUE(ChatActive()) << "active: " << ActiveWindow() << ", chat " << window.winId();
  }
}

// The invitation (from the event loop after its packet), refused with a click.
TEST_F(RealDesktopPrompts, TheChatLineHasTheKeyboardBackAfterAnInvitation) {
  auto model = std::make_unique<TCManager>(30);
  for (int i : {2, 3}) {
    TUserData d;
    d.Index = i;
    d.UserId = "u" + std::to_string(i);
    d.NickName = "n" + std::to_string(i);
    d.Level = 13;
    model->AddUser(d);
  }
  model->OwnIndex = 3;
  model->OwnConnNo = 77;
  LobbyManager = model.get();
  // The main window owns the invitation; the user types in another window.
  QWidget main;
  main.setWindowTitle("main");
  main.setGeometry(600, 300, 400, 300);
  // Up before the user typed: it asks for no keyboard, so that the window
  // manager gives it none on its own once the user went to the chat window
  // (mutter and openbox give it to a window they have just mapped, at a time
  // of their own).
  main.setAttribute(Qt::WA_ShowWithoutActivating);
  main.show();
  ASSERT_TRUE(Await([&] { return ClientList().contains(main.winId()); }));
  // The window manager places a new window where it likes: away from the chat line.
  main.move(800, 600);
  ASSERT_TRUE(Await([&] { return !main.frameGeometry().intersects(window.frameGeometry()); }));
  // The user goes to the chat window, as a pager asks the window manager (a
  // click may leave the keyboard on the window mutter has just mapped).
  ASSERT_TRUE(GoTo(window.winId()));
  ASSERT_TRUE(ChatActive()) << "active: " << ActiveWindow() << ", chat " << window.winId() << ", main " << main.winId();
  TInvitationPrompter p;
  p.Owner = &main;
  p.SendPacket = [](const std::string&) {};
  TGSInvite inv;
  inv.Code = GS_INVITE_ROOM;
  inv.InviterIndex = 2;
  inv.InviterConnNo = 102;
  inv.InviteeIndex = 3;
  inv.InviteeConnNo = 77;
  inv.InviterRoom = 12;
  TypeKeys("hello ");
  ASSERT_TRUE(ChatHolds("hello "));
  bool seen = false;
  WhenShown([] { return Showing<TInviteForm>(); },
            [&](QDialog* f) {
              seen = true;
              TypeKeys("wor");
              EXPECT_TRUE(ChatHolds("hello wor"));
              ClickOn(static_cast<TInviteForm*>(f)->RefuseBtn);
            });
  p.Received(inv);
  ASSERT_TRUE(Await([&] { return !p.Busy(); }));
  EXPECT_TRUE(seen);
  TypeKeys("ld");
  EXPECT_TRUE(ChatHolds("hello world")) << "the chat line holds \"" << chat->text().toStdString() << "\"";
}

// A character the ID field refuses brings up its timed notice; the keys typed
// right after it land in the field, while the notice is up and after it went.
// The steps run from timers, inside the login dialog's loop.
TEST_F(RealDesktopPrompts, KeysAfterARefusedCharacterInTheIdFieldLand) {
  TLoginForm login(&window);
  std::vector<std::string> seen;
  auto idHolds = [&](const char* text) { return [&login, text] { return login.eUser->text() == text; }; };
  auto end = [&](bool) { login.done(platform::kMrCancel); };
  Eventually([&] { return login.isActiveWindow() && ActiveWindow() == login.winId(); }, [&](bool active) {
    if (!active) return end(false);
    login.eUser->clear();
    login.eUser->setFocus();
    TypeKeys(" h2user");
    Eventually(idHolds("h2user"), [&](bool landed) {
      seen.push_back(login.eUser->text().toStdString());
      seen.push_back(Showing<TNotifyForm>() ? "notice up" : "no notice");
      if (!landed) return end(false);
      clock->Advance(1000);
      Eventually([] { return !Showing<TNotifyForm>(); }, [&](bool) {
        TypeKeys("9");
        Eventually(idHolds("h2user9"), [&](bool) {
          seen.push_back(login.eUser->text().toStdString());
          end(true);
        });
      });
    });
  });
  login.exec();
  EXPECT_EQ(seen, (std::vector<std::string>{"h2user", "notice up", "h2user9"}));
}

// The login dialog that follows a silent or unreachable advertisement server
// comes from the main timer's tick (after the 15-s wait): put off until the
// tick returned, it takes the keyboard as one the user asked for, and Return
// typed on the keyboard logs in.
TEST_F(RealDesktopPrompts, TheLoginDialogAfterASilentAdvertisementServerTakesTheKeyboard) {
  LoginInfo.userid = "alice";
  LoginInfo.nickname = "ali";
  auto tick = clock->CreateTimer();
  int result = -1;
  bool asked = false;
  tick->OnTimer = [&] {
    tick->SetEnabled(false);
    // As LoginAndConnect does when the advertisement wait is over.
    platform::AfterHandler([&] {
      asked = true;
      result = RunLoginDialog(&window) ? platform::kMrOk : platform::kMrCancel;
    });
  };
  tick->SetInterval(15000);
  tick->SetEnabled(true);
  bool returned = false;
  WhenShown([] { return Showing<TLoginForm>(); }, [&](QDialog* d) {
    const qulonglong id = d->winId();
    // The window manager's own answer: the dialog is the active window.
    if (!Await([&] { return ActiveWindow() == id && d->isActiveWindow(); })) {
      d->done(platform::kMrCancel);
      return;
    }
    returned = Xdotool({"key", "Return"});
  });
  QTimer::singleShot(0, [&] { clock->Advance(15000); });
  ASSERT_TRUE(Await([&] { return result != -1; }));
  EXPECT_TRUE(asked);
  EXPECT_TRUE(returned);
  EXPECT_EQ(result, platform::kMrOk) << "Return did not log in";
}

// The user went to another program's window while the prompt was up: it keeps
// the keyboard when the prompt closes.
TEST_F(RealDesktopPrompts, AnotherProgramTheUserWentToKeepsTheKeyboard) {
  QProcess other;
  other.start("xev", {"-geometry", "300x200+700+100"});
  ASSERT_TRUE(other.waitForStarted(5000));
  qulonglong otherId = 0;
  ASSERT_TRUE(Await([&] {
    QProcess search;
    search.start("xdotool", {"search", "--onlyvisible", "--name", "Event Tester"});
    search.waitForFinished(5000);
    otherId = search.readAllStandardOutput().trimmed().split('\n').value(0).toULongLong();
    return otherId != 0;
  }));
  // Away from the chat line, wherever the window manager put it.
  ASSERT_TRUE(Xdotool({"windowmove", "--sync", QString::number(otherId), "700", "100"}));
  ASSERT_TRUE(GoTo(window.winId()));
  ASSERT_TRUE(ChatActive());
  TGameRequestForm request;
  bool went = false;
  WhenShown([&] { return request.isVisible() ? &request : nullptr; }, [&](QDialog*) {
    ASSERT_TRUE(Xdotool({"mousemove", "850", "200", "click", "1"}));
    went = Await([&] { return ActiveWindow() == otherId; });
    request.done(platform::kMrCancel);
  });
  platform::CurrentUi().Exec(request, "GameRequestForm");
  EXPECT_TRUE(went);
  // Once the window manager let the prompt go, the other program still has the keyboard.
  const qulonglong prompt = request.winId();
  EXPECT_TRUE(Await([&] { return !ClientList().contains(prompt); }));
  EXPECT_EQ(ActiveWindowNow(), otherId);
  EXPECT_TRUE(Await([&] { return !window.isActiveWindow(); }));
  other.kill();
  other.waitForFinished(5000);
}

}  // namespace
}  // namespace bax
