// The dialogs the main window shows for the game channel's set-up: the
// request prompt and the settings of the user's own request come up without
// a loop of their own (a packet's handling brings them), the main timer goes
// on while one is up, each gives its answer once and is freed, and one taken
// away answers nothing.
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "gamechannel/bbs2bax.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "lobby/prompts/gamerequestform.h"
#include "lobby/prompts/gamesetform.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "tests/lobby/offlinefixture.h"

namespace bax {
namespace {

template <class T>
T* Showing() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
      if (auto* t = dynamic_cast<T*>(d)) return t;
  return nullptr;
}

class ChannelPrompts : public OfflineWindowTest {
 protected:
  void SetUp() override {
    OfflineWindowTest::SetUp();
    MyId = "alice";
    form = std::make_unique<TBax4VeyForm>();
    form->FormCreate();
    form->show();
    ASSERT_TRUE(form->GameChannel);
  }
  void TearDown() override {
    form.reset();
    OfflineWindowTest::TearDown();
  }
  // The next dialog of the name stays up until the test answers it.
  void LeaveUp(const std::string& name) {
    ui->Push(name, [](QDialog&) { return platform::ScriptedUi::kLeaveOpen; });
  }
  TBBS2Bax& Channel() { return *form->GameChannel; }
  std::unique_ptr<TBax4VeyForm> form;
};

// The request prompt: shown without waiting and without the keyboard; it
// refuses by itself after ten seconds of the fake clock, or takes the user's
// click; it is freed once it closed; taken away, it answers nothing.
TEST_F(ChannelPrompts, TheRequestPromptAnswersOnceWithoutWaiting) {
  struct Case {
    const char* name;
    std::function<void(TBBS2Bax::TWithdraw&)> act;
    std::vector<int> answers;
  };
  const Case cases[] = {
      {"left alone", [this](TBBS2Bax::TWithdraw&) { clock->Advance(10'000); }, {platform::kMrCancel}},
      {"accepted", [](TBBS2Bax::TWithdraw&) { Showing<TGameRequestForm>()->AcceptBtn->click(); }, {platform::kMrOk}},
      {"refused", [](TBBS2Bax::TWithdraw&) { Showing<TGameRequestForm>()->RefuseBtn->click(); }, {platform::kMrCancel}},
      {"taken away", [](TBBS2Bax::TWithdraw& withdraw) { withdraw(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LeaveUp("GameRequestForm");
    std::vector<int> answers;
    TBBS2Bax::TWithdraw withdraw = Channel().GameRequestPrompt(
        "bob 5K", "alice 3K", "rule", "time", [&](int result) { answers.push_back(result); });
    QPointer<QDialog> prompt = Showing<TGameRequestForm>();
    ASSERT_TRUE(prompt);
    EXPECT_FALSE(ui->shown.back().waited);
    EXPECT_FALSE(ui->shown.back().keyboard);
    clock->Advance(9000);  // the main timer and the prompt's countdown run meanwhile
    EXPECT_TRUE(answers.empty());
    c.act(withdraw);
    EXPECT_EQ(answers, c.answers);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(prompt) << "not freed";
    withdraw();  // once closed, taking it away changes nothing
    EXPECT_EQ(answers, c.answers);
  }
}

// The settings of the user's own request: shown without waiting, with the
// keyboard (the user asked for the game); OK gives the chosen players, cancel
// gives nothing else; taken away, it answers nothing; freed once closed.
TEST_F(ChannelPrompts, TheSettingsAnswerOnceWithoutWaiting) {
  for (int how : {0, 1, 2}) {
    SCOPED_TRACE(how);
    LeaveUp("GameSetForm");
    std::vector<int> answers;
    TBBS2Bax::TGameSettings chosen;
    TBBS2Bax::TWithdraw withdraw =
        Channel().GameSettingsDialog("bob", [&](int result, const TBBS2Bax::TGameSettings& g) {
          answers.push_back(result);
          chosen = g;
        });
    TGameSetForm* shownSettings = Showing<TGameSetForm>();
    QPointer<QDialog> settings = shownSettings;
    ASSERT_TRUE(settings);
    EXPECT_FALSE(ui->shown.back().waited);
    EXPECT_TRUE(ui->shown.back().keyboard);
    clock->Advance(60'000);  // no countdown: it waits for the user
    EXPECT_TRUE(answers.empty());
    if (how == 0) {
      shownSettings->OkButton->click();
      EXPECT_EQ(answers, std::vector<int>{platform::kMrOk});
      EXPECT_TRUE((chosen.BlackId == "alice" && chosen.WhiteId == "bob") ||
                  (chosen.BlackId == "bob" && chosen.WhiteId == "alice"));
    } else if (how == 1) {
      shownSettings->CancelBtn->click();
      EXPECT_EQ(answers, std::vector<int>{platform::kMrCancel});
    } else {
      withdraw();
      EXPECT_TRUE(answers.empty());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(settings) << "not freed";
  }
}

// The main window's own timer goes on while a prompt from the channel is up:
// the status bar's clock moves on.
TEST_F(ChannelPrompts, TheMainTimerRunsWhileAPromptIsUp) {
  LeaveUp("GameRequestForm");
  int answered = 0;
  TBBS2Bax::TWithdraw withdraw =
      Channel().GameRequestPrompt("bob 5K", "alice 3K", "rule", "time", [&](int) { ++answered; });
  ASSERT_TRUE(Showing<TGameRequestForm>());
  clock->Advance(2000);
  const std::string before = form->StatusText(14);
  clock->Advance(2000);
  EXPECT_NE(form->StatusText(14), before);
  EXPECT_TRUE(form->MainTimer->Enabled());
  EXPECT_EQ(answered, 0);
  withdraw();
}

}  // namespace
}  // namespace bax
