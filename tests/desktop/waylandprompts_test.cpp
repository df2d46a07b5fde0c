// Prompts and notices that arrive while the user types, under a Wayland
// compositor (run by weston_session.sh: weston inside a virtual X server, the
// test program its Wayland client). The keys are typed on weston's own X
// window (XTEST, as a keyboard gives them), and weston hands them to the
// surface it gives the keyboard: they land in the chat line before, while and
// after each prompt, a Return typed meanwhile answers nothing (the chat line
// takes it), and the prompt ends by its time or from the network. A notice the
// user caused is a window of its own that takes the keyboard: Return closes it.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

#include "foundation/baxglobal.h"
#include "foundation/notify.h"
#include "lobby/prompts/gamerequestform.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "tests/desktop/desktoptools.h"

namespace bax {
namespace {

using desktoptest::Await;

bool UnderWayland() {
  return QGuiApplication::platformName().startsWith("wayland") && qEnvironmentVariableIsSet("DISPLAY");
}

bool Xdotool(const QStringList& args, QByteArray* out = nullptr) {
  QProcess p;
  p.start("xdotool", args);
  const bool ok = p.waitForFinished(10000) && p.exitCode() == 0;
  if (out) *out = p.readAllStandardOutput();
  return ok;
}

// Typed on the keyboard of weston's window (the X server gives the keys to
// the window under the pointer), and so to the surface weston gives them.
void TypeKeys(const QString& text) { ASSERT_TRUE(Xdotool({"type", "--delay", "10", text})); }
void PressKey(const char* key) { ASSERT_TRUE(Xdotool({"key", key})); }

// Runs `during` from the event loop once `shown` gives a dialog on screen.
void WhenShown(std::function<QDialog*()> shown, std::function<void(QDialog*)> during) {
  auto* poll = new QTimer;
  poll->start(20);
  QObject::connect(poll, &QTimer::timeout, [poll, shown, during] {
    QDialog* d = shown();
    if (!d || !d->isVisible() || !d->window()->windowHandle() || !d->window()->windowHandle()->isExposed()) return;
    poll->stop();
    poll->deleteLater();
    during(d);
  });
}

class WaylandPrompts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UnderWayland()) GTEST_SKIP() << "runs under weston_session.sh";
    QByteArray found;
    if (!Xdotool({"search", "--class", "Weston"}, &found) || found.trimmed().isEmpty())
      GTEST_SKIP() << "weston's window is not on the X server";
    const QString weston = QString::fromLatin1(found.trimmed().split('\n').value(0));
    // The pointer over weston's window: the X server gives it the keys.
    ASSERT_TRUE(Xdotool({"mousemove", "--window", weston, "1", "1"}));
    InitBaxGlobal();
    platform::SetCurrentUi(nullptr);  // the real one
    window.setWindowTitle("chat");
    window.resize(500, 400);
    chat = new QLineEdit(&window);
    chat->setGeometry(10, 360, 480, 24);
    QObject::connect(chat, &QLineEdit::returnPressed, [this] {
      lines.push_back(chat->text());
      chat->clear();
    });
    window.show();
    chat->setFocus();
    ASSERT_TRUE(ChatHasTheKeyboard());
  }
  void TearDown() override { FreeNoticeDialogs(); }

  // The compositor gave the chat window the keyboard, and the line has the focus.
  bool ChatHasTheKeyboard() {
    return Await([&] { return window.isActiveWindow() && QApplication::focusWidget() == chat; });
  }
  bool ChatHolds(const QString& text) { return Await([&] { return chat->text() == text; }); }

  QWidget window;
  QLineEdit* chat = nullptr;
  QStringList lines;  // what Return sent from the chat line
  platform::ScopedFakeClock clock;
};

// Typing "hello world and more" and Return while a game request comes: every
// key lands, the Return sends the line (and answers nothing), the request
// refuses by its time, and the next line is the user's own.
TEST_F(WaylandPrompts, KeysBeforeWhileAndAfterAPromptAllLand) {
  struct Case {
    const char* name;
    std::function<void()> arrive;  // shows it; returns when it closed (a notice: at once)
    std::function<QDialog*()> prompt;
    std::function<void(QDialog*)> close;
    int result;  // the prompt's own ending
  };
  TGameRequestForm request;
  int requestResult = -1;
  const Case cases[] = {
      {"a game request, refused by its time",
       [&] { requestResult = platform::CurrentUi().Exec(request, "GameRequestForm"); },
       [&] { return request.isVisible() ? static_cast<QDialog*>(&request) : nullptr; },
       [&](QDialog*) { clock->Advance(10000); }, platform::kMrCancel},
      {"a timed notice", [] { ShowNotify("hold on", 1500); },
       [] { return NotifyForm && NotifyForm->isVisible() ? static_cast<QDialog*>(NotifyForm) : nullptr; },
       [&](QDialog*) { clock->Advance(1500); }, platform::kMrOk},
      {"a notice the network brings, taken back", [] { ShowCNotify("lost", platform::Keyboard::Leave); },
       [] { return CNotifyForm && CNotifyForm->isVisible() ? static_cast<QDialog*>(CNotifyForm) : nullptr; },
       [](QDialog* d) { d->done(platform::kMrCancel); }, platform::kMrCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ChatHasTheKeyboard());
    lines.clear();
    chat->clear();
    TypeKeys("hello ");
    ASSERT_TRUE(ChatHolds("hello "));
    bool over = false;
    int ended = -2;
    WhenShown(c.prompt, [&](QDialog* d) {
      TypeKeys("world and more");
      EXPECT_TRUE(ChatHolds("hello world and more")) << "the chat line holds \"" << chat->text().toStdString() << "\"";
      PressKey("Return");
      EXPECT_TRUE(Await([&] { return !lines.isEmpty(); }));
      EXPECT_TRUE(d->isVisible()) << "a key answered it";
      EXPECT_EQ(d->result(), 0);
      c.close(d);
      EXPECT_TRUE(Await([&] { return !c.prompt(); }));
      ended = d->result();
      over = true;
    });
    c.arrive();
    ASSERT_TRUE(Await([&] { return over; }));
    EXPECT_EQ(ended, c.result);
    TypeKeys("second line");
    EXPECT_TRUE(ChatHolds("second line")) << "the chat line holds \"" << chat->text().toStdString() << "\"";
    EXPECT_EQ(lines.join('|').toStdString(), "hello world and more");
  }
  EXPECT_EQ(requestResult, platform::kMrCancel);
}

// The notice after the user's own action (접속끊기) takes the keyboard: the
// Return typed next closes it, and the chat line has the keyboard again.
TEST_F(WaylandPrompts, ANoticeTheUserCausedTakesTheKeyboard) {
  ShowCNotify("lost after the user's logout", platform::Keyboard::Take);
  ASSERT_TRUE(CNotifyForm->isVisible());
  EXPECT_TRUE(CNotifyForm->isWindow());
  ASSERT_TRUE(Await([] { return CNotifyForm->isActiveWindow(); }));
  PressKey("Return");
  EXPECT_TRUE(Await([] { return !CNotifyForm->isVisible(); }));
  EXPECT_EQ(CNotifyForm->result(), platform::kMrOk);
  EXPECT_TRUE(lines.isEmpty());
  ASSERT_TRUE(ChatHasTheKeyboard());
  TypeKeys("next");
  EXPECT_TRUE(ChatHolds("next"));
}

}  // namespace
}  // namespace bax
