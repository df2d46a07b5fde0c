// Requests and notices that arrive while the user types: they open without the
// keyboard, every key goes on into the field that had it, and only a click on
// the prompt answers it. Shown through the real UI interface (not a script).
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/notify.h"
#include "lobby/dialogs/logindialog.h"
#include "lobby/prompts/dmconfirmform.h"
#include "lobby/prompts/gamerequestform.h"
#include "lobby/prompts/invitationprompt.h"
#include "lobby/prompts/inviteform.h"
#include "platform/clock.h"
#include "platform/dialogowner.h"
#include "platform/ui.h"
#include "platform/unasked.h"
#include "waitroom/cmanager.h"

namespace bax {
namespace {

// A key as the keyboard gives it: to whatever window has the focus now.
void Key(char c) {
  QWindow* w = QGuiApplication::focusWindow();
  ASSERT_NE(w, nullptr);
  const int key = c == ' ' ? Qt::Key_Space : c >= '0' && c <= '9' ? Qt::Key_0 + (c - '0') : Qt::Key_A + (c - 'a');
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(c)));
  QCoreApplication::sendEvent(w, &press);
  QCoreApplication::sendEvent(w, &release);
}

void Type(const char* text) {
  for (const char* c = text; *c; ++c) {
    QCoreApplication::processEvents();
    Key(*c);
  }
  QCoreApplication::processEvents();
}

// The left button pressed or let go at a point of the widget.
void Mouse(QWidget* w, QEvent::Type type, QPoint at) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

// A click with the left button in the middle of the widget.
void Click(QWidget* w) {
  Mouse(w, QEvent::MouseButtonPress, w->rect().center());
  Mouse(w, QEvent::MouseButtonRelease, w->rect().center());
}

// The dialog of that class shown now, if any.
template <typename T>
T* Showing() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
      if (auto* t = dynamic_cast<T*>(d)) return t;
  return nullptr;
}

class PromptKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    LoginInfo = TLoginInfo{};
    EnvSetInfo = TEnvSetInfo{};
    platform::SetCurrentUi(nullptr);  // the real one
    window.resize(400, 300);
    chat = new QLineEdit(&window);
    chat->setGeometry(10, 250, 380, 24);
    window.show();
    window.activateWindow();
    chat->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), chat);
  }
  void TearDown() override {
    FreeNoticeDialogs();
    LobbyManager = nullptr;
  }

  // Runs `arrive` (which shows a prompt and returns when it is answered, or at
  // once for a notice, which runs no loop of its own) with `during` called once
  // while the prompt is up.
  void WhilePromptUp(const std::function<void()>& arrive, const std::function<void()>& during) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      ran = true;
      during();
    });
    arrive();
    if (!ran) QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
  }

  QWidget window;
  QLineEdit* chat = nullptr;
  platform::ScopedFakeClock clock;
};

TEST_F(PromptKeyboard, TypingGoesOnIntoTheChatLineAndOnlyAClickAnswers) {
  struct Case {
    const char* name;
    std::function<int()> show;   // shows the prompt, gives its result
    std::function<QDialog*()> prompt;
    std::function<QWidget*(QDialog*)> accept;
  };
  const Case cases[] = {
      {"a game request",
       [] {
         TGameRequestForm f;  // from a packet: it leaves the keyboard, as every request does
         f.SetBlackText("bob");
         f.SetWhiteText("alice");
         return platform::CurrentUi().Exec(f, "GameRequestForm");
       },
       [] { return Showing<TGameRequestForm>(); },
       [](QDialog* d) { return static_cast<QWidget*>(static_cast<TGameRequestForm*>(d)->AcceptBtn); }},
      {"a timed notice",
       [] {
         ShowNotify("hold on", 1500);  // returns at once, the notice up
         return platform::kMrOk;
       },
       [] { return static_cast<QDialog*>(NotifyForm && NotifyForm->isVisible() ? NotifyForm : nullptr); },
       [](QDialog*) { return static_cast<QWidget*>(nullptr); }},
      {"the dead-stone question",
       [] {
         return AskConfirm("agree?", "ok", "no", platform::Keyboard::Leave) ? platform::kMrOk : platform::kMrCancel;
       },
       [] { return static_cast<QDialog*>(ConfirmForm && ConfirmForm->isVisible() ? ConfirmForm : nullptr); },
       [](QDialog*) { return static_cast<QWidget*>(ConfirmForm->OkButton()); }},
      {"the dead-stone notice",
       [] {
         TDMConfirmForm f;
         return platform::CurrentUi().Exec(f, "DMConfirmForm");
       },
       [] { return Showing<TDMConfirmForm>(); },
       [](QDialog* d) { return static_cast<QWidget*>(static_cast<TDMConfirmForm*>(d)->OkButton); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chat->clear();
    int result = -1;
    WhilePromptUp([&] { result = c.show(); },
                  [&] {
                    QDialog* d = c.prompt();
                    ASSERT_NE(d, nullptr);
                    Type("hello world");
                    EXPECT_EQ(chat->text(), "hello world");
                    EXPECT_TRUE(d->isVisible()) << "a key answered it";
                    EXPECT_EQ(QApplication::focusWidget(), chat);
                    if (QWidget* ok = c.accept(d)) {
                      Click(ok);
                    } else {
                      clock->Advance(1500);
                    }
                    QCoreApplication::processEvents();
                    if (c.prompt()) c.prompt()->done(platform::kMrCancel);
                  });
    EXPECT_EQ(result, platform::kMrOk);
    // Typing goes on where it was afterwards too.
    Type("!");
    EXPECT_EQ(chat->text(), "hello world!");
  }
}

// A click that answers a prompt (on one of its buttons) leaves the keyboard in
// the chat line all along: the prompt never asks for it, so no window manager
// hands it the keyboard just as it closes (the X server would then give the
// keys typed next to whatever lies under the pointer). A click beside the
// buttons gives the prompt the keyboard once the click is over, and its
// closing gives it back.
TEST_F(PromptKeyboard, OnlyAClickThatLeavesThePromptUpGivesItTheKeyboard) {
  std::vector<QWindow*> focused;
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &window, [&](QWindow* w) { focused.push_back(w); });
  for (bool onAButton : {true, false}) {
    SCOPED_TRACE(onAButton ? "a click on 수 락" : "a click beside the buttons");
    QWindow* prompt = nullptr;
    bool promptTookIt = false;
    int result = -1;
    WhilePromptUp(
        [&] {
          TGameRequestForm f;  // from a packet
          result = platform::CurrentUi().Exec(f, "GameRequestForm");
        },
        [&] {
          TGameRequestForm* f = Showing<TGameRequestForm>();
          ASSERT_NE(f, nullptr);
          prompt = f->windowHandle();
          QCoreApplication::processEvents();
          ASSERT_EQ(QApplication::focusWidget(), chat);
          focused.clear();  // from the click on
          Click(onAButton ? static_cast<QWidget*>(f->AcceptBtn) : f->Gauge);
          QCoreApplication::processEvents();
          promptTookIt = QGuiApplication::focusWindow() == prompt;
          if (f->isVisible()) f->done(platform::kMrCancel);
        });
    QCoreApplication::processEvents();
    EXPECT_EQ(result, onAButton ? platform::kMrOk : platform::kMrCancel);
    EXPECT_EQ(promptTookIt, !onAButton);
    EXPECT_EQ(std::count(focused.begin(), focused.end(), prompt), onAButton ? 0 : 1);
    EXPECT_EQ(QGuiApplication::focusWindow(), window.windowHandle());
    EXPECT_EQ(QApplication::focusWidget(), chat);
  }
}

// The invitation comes up from the event loop after its packet; a Space typed
// meanwhile (the one of "hello world") does not follow it into the other room.
TEST_F(PromptKeyboard, ASpaceDoesNotAcceptAnInvitation) {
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
  std::vector<std::string> sent;
  TInvitationPrompter p;
  p.SendPacket = [&](const std::string& b) { sent.push_back(b); };
  TGSInvite inv;
  inv.Code = GS_INVITE_ROOM;
  inv.InviterIndex = 2;
  inv.InviterConnNo = 102;
  inv.InviteeIndex = 3;
  inv.InviteeConnNo = 77;
  inv.InviterRoom = 12;
  p.Received(inv);
  bool seen = false;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [&] {
      TInviteForm* f = Showing<TInviteForm>();
      ASSERT_NE(f, nullptr);
      seen = true;
      Type("hello world");
      EXPECT_TRUE(f->isVisible());
      EXPECT_TRUE(sent.empty());
      Click(f->RefuseBtn);
    });
  });
  while (p.Busy()) QCoreApplication::processEvents();
  EXPECT_TRUE(seen);
  EXPECT_EQ(chat->text(), "hello world");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(uint16_t(uint8_t(sent[0][0]) | uint8_t(sent[0][1]) << 8), GS_REFUSE_ROOM);
}

// The time runs out while the user holds 수 락 down: letting go on the button
// still accepts; letting go beside it leaves the refusal.
TEST_F(PromptKeyboard, AcceptHeldDownAsTheTimeRunsOutStillAccepts) {
  platform::ScopedScriptedUi ui;
  for (bool onTheButton : {true, false}) {
    SCOPED_TRACE(onTheButton ? "let go on the button" : "let go beside it");
    TGameRequestForm f;
    ui->Push("GameRequestForm", [&](QDialog&) {
      Mouse(f.AcceptBtn, QEvent::MouseButtonPress, f.AcceptBtn->rect().center());
      clock->Advance(10000);
      EXPECT_TRUE(f.isVisible()) << "refused under the user's finger";
      Mouse(f.AcceptBtn, QEvent::MouseButtonRelease, onTheButton ? f.AcceptBtn->rect().center() : QPoint(-40, -40));
      QCoreApplication::processEvents();
      EXPECT_FALSE(f.isVisible());
      return platform::kMrCancel;
    });
    EXPECT_EQ(platform::CurrentUi().Exec(f, "GameRequestForm"), onTheButton ? platform::kMrOk : platform::kMrCancel);
  }
}

// Another notice from the network comes while the request is up: the user's
// click on 수 락 still accepts. Once the notice comes between the press and
// the release of the button; once a timed notice has just closed when the
// request comes in the same round of the event loop, its showing not yet over.
TEST_F(PromptKeyboard, ANoticeThatComesMeanwhileLeavesTheClickToThePrompt) {
  int result = -1;
  auto arrive = [&] {
    TGameRequestForm f;  // from a packet
    result = platform::CurrentUi().Exec(f, "GameRequestForm");
  };
  auto closeLeftOpen = [] {
    QCoreApplication::processEvents();
    if (TGameRequestForm* f = Showing<TGameRequestForm>()) f->done(platform::kMrCancel);
  };
  {
    SCOPED_TRACE("a notice between the press and the release");
    WhilePromptUp(arrive, [&] {
      TGameRequestForm* f = Showing<TGameRequestForm>();
      ASSERT_NE(f, nullptr);
      Mouse(f->AcceptBtn, QEvent::MouseButtonPress, f->AcceptBtn->rect().center());
      ASSERT_TRUE(f->AcceptBtn->isDown());
      QTimer::singleShot(0, [&] {
        EXPECT_TRUE(NotifyForm && NotifyForm->isVisible());
        if (Showing<TGameRequestForm>() == f)
          Mouse(f->AcceptBtn, QEvent::MouseButtonRelease, f->AcceptBtn->rect().center());
        clock->Advance(1500);
      });
      ShowNotify("meanwhile", 1500);  // from the network, while the button is down
      closeLeftOpen();
    });
    EXPECT_EQ(result, platform::kMrOk);
  }
  {
    SCOPED_TRACE("a request in the round that closed a notice");
    result = -1;
    QTimer::singleShot(0, [&] {
      clock->Advance(1000);  // the notice closes ...
      ASSERT_FALSE(NotifyForm->isVisible());
      WhilePromptUp(arrive, [&] {  // ... and the request comes before its showing returns
        TGameRequestForm* f = Showing<TGameRequestForm>();
        ASSERT_NE(f, nullptr);
        Click(f->AcceptBtn);
        closeLeftOpen();
      });
    });
    ShowNotify("hold on", 1000);
    QCoreApplication::processEvents();  // the notice runs no loop: the round that closes it
    EXPECT_EQ(result, platform::kMrOk);
  }
}

// A request the user minimised refuses in its time as one left alone does:
// shown again later, it cannot accept a request its requester gave up on.
TEST_F(PromptKeyboard, AMinimisedRequestStillRefusesInItsTime) {
  int result = -1;
  WhilePromptUp(
      [&] {
        TGameRequestForm f;
        result = platform::CurrentUi().Exec(f, "GameRequestForm");
      },
      [&] {
        TGameRequestForm* f = Showing<TGameRequestForm>();
        ASSERT_NE(f, nullptr);
        f->setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        clock->Advance(10000);
        QCoreApplication::processEvents();
        if (f->result() == 0) f->done(platform::kMrOk);  // still waiting: it would have taken a late accept
      });
  EXPECT_EQ(result, platform::kMrCancel);
}

// Whether a dialog takes the keyboard is its own, chosen where it is shown:
// not what runs (a timer's or a packet's handler) nor whether a key came
// before. The login dialog a timer opens takes it; a notice the network
// brings does not, whatever the user pressed just before; a timed notice and
// another user's request never do.
TEST_F(PromptKeyboard, TheKeyboardIsTheDialogsOwnChoice) {
  platform::ScopedScriptedUi ui;
  ShowCNotify("after the user's 접속끊기", platform::Keyboard::Take);
  {
    platform::HandlerScope handler;  // a timer's tick
    ShowCNotify("the network lost it", platform::Keyboard::Leave);
    Key('x');
    ShowCNotify("still the network's", platform::Keyboard::Leave);
    ShowCNotify("the user's, from a tick", platform::Keyboard::Take);
  }
  ShowNotify("timed", 1000);
  TGameRequestForm f;
  platform::CurrentUi().Exec(f, "GameRequestForm");
  TLoginForm login(&window);
  {
    platform::HandlerScope handler;
    platform::CurrentUi().Exec(login, "LoginForm");
  }
  std::vector<bool> took;
  for (const auto& s : ui->shown) took.push_back(s.keyboard);
  EXPECT_EQ(took, (std::vector<bool>{true, false, false, true, false, false, true}));
  std::vector<bool> waited;
  for (const auto& s : ui->shown) waited.push_back(s.waited);
  EXPECT_EQ(waited, (std::vector<bool>{false, false, false, false, false, true, true}));
}

// A refused character in the ID field brings up its timed notice; the keys
// typed right after it all land in the field, while the notice is up and after.
TEST_F(PromptKeyboard, KeysAfterARefusedCharacterInTheIdFieldAllLand) {
  TLoginForm login(&window);
  login.show();
  login.activateWindow();
  login.eUser->clear();
  login.eUser->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), login.eUser);
  // The notice runs no loop: the refused key's handling returns with it up.
  Key(' ');
  EXPECT_TRUE(NotifyForm && NotifyForm->isVisible());
  Type("h2user");
  EXPECT_EQ(login.eUser->text(), "h2user");
  EXPECT_EQ(QApplication::focusWidget(), login.eUser);
  clock->Advance(1000);
  EXPECT_FALSE(NotifyForm->isVisible());
  Type("9");
  EXPECT_EQ(login.eUser->text(), "h2user9");
}

}  // namespace
}  // namespace bax
