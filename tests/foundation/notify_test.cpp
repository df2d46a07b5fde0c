#include "foundation/notify.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/ui.h"
#include "platform/unasked.h"

namespace bax {
namespace {

// The notices are made on the fake clock, so their countdowns run only when a
// test advances it.
class NoticeTest : public ::testing::Test {
 protected:
  void SetUp() override { CreateNoticeDialogs(); }
  void TearDown() override { FreeNoticeDialogs(); }

  platform::ScopedFakeClock clock_;
  platform::ScopedScriptedUi ui_;
};

TEST_F(NoticeTest, TheFormsHaveTheirCaptionsAndStayOnTop) {
  EXPECT_EQ(NotifyForm->windowTitle(), QString::fromUtf8("Bax 알림 창"));
  EXPECT_EQ(CNotifyForm->windowTitle(), QString::fromUtf8("Bax 알림 창"));
  EXPECT_EQ(ConfirmForm->windowTitle(), QString::fromUtf8("확인해 주세요"));
  EXPECT_EQ(CNotifyForm->OkButton()->text(), QString::fromUtf8("확 인"));
  for (QWidget* w : {static_cast<QWidget*>(NotifyForm), static_cast<QWidget*>(CNotifyForm),
                     static_cast<QWidget*>(ConfirmForm)})
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(NotifyForm->size(), QSize(272, 28));
  EXPECT_EQ(ConfirmForm->size(), QSize(242, 66));
}

TEST_F(NoticeTest, ANoticeMakesItsPanelAndButtonsWhenFirstNeeded) {
  for (QWidget* w : {static_cast<QWidget*>(NotifyForm), static_cast<QWidget*>(CNotifyForm),
                     static_cast<QWidget*>(ConfirmForm)})
    EXPECT_TRUE(w->findChildren<QWidget*>().isEmpty());
  EXPECT_EQ(ConfirmForm->Text(), QString());

  // Shown without a text first, the notice still has its panel and buttons.
  ConfirmForm->show();
  EXPECT_EQ(ConfirmForm->findChildren<QPushButton*>().size(), 2);
  for (QWidget* child : ConfirmForm->findChildren<QWidget*>()) EXPECT_TRUE(child->isVisible());
  ConfirmForm->hide();
  // Given a text, it has them at their places.
  CNotifyForm->SetText("\xC8\xAE\xC0\xCE");  // 확인
  EXPECT_EQ(CNotifyForm->Text(), QString::fromUtf8("확인"));
  EXPECT_EQ(CNotifyForm->OkButton()->geometry(), QRect(161, 35, 75, 25));
  EXPECT_EQ(CNotifyForm->findChildren<QPushButton*>().size(), 1);
}

// The system's own texts show whole with the desktop's fonts: each panel is
// as wide as its text, the form around it at least as drawn and within the
// screen, its buttons as far from the right edge as drawn. A short text after
// a long one gives the drawn size back.
TEST_F(NoticeTest, ANoticeIsAsWideAsItsText) {
  const char* texts[] = {
      "아이디를 4 byte ~ 8 byte 로 입력하세요",
      "아이디는 영문자와 숫자만 가능합니다",
      "연결이 되지 않았습니다. 잠시후에...",
      "같은 아이디가 이미 접속해 있습니다!",
      "아이디가 변경되면 성적이 지워집니다.",
      "'종료' 버튼을 사용하세요!",
  };
  const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
  auto whole = [](QWidget& form) {
    auto* panel = form.findChild<QLabel*>();
    EXPECT_GE(panel->width(), panel->fontMetrics().horizontalAdvance(panel->text())) << panel->text().toStdString();
    EXPECT_TRUE(form.rect().contains(panel->geometry())) << panel->text().toStdString();
  };
  for (const char* t : texts) {
    const std::string text = platform::Utf8ToCp949(t);
    SCOPED_TRACE(t);
    NotifyForm->SetText(text, 1000);
    whole(*NotifyForm);
    EXPECT_GE(NotifyForm->width(), 272);
    CNotifyForm->SetText(text);
    whole(*CNotifyForm);
    EXPECT_GE(CNotifyForm->width(), 242);
    EXPECT_EQ(CNotifyForm->width() - CNotifyForm->OkButton()->x(), 242 - 161);
    ConfirmForm->SetTexts(text, platform::Utf8ToCp949("확 인"), platform::Utf8ToCp949("취 소"));
    whole(*ConfirmForm);
    EXPECT_EQ(ConfirmForm->width() - ConfirmForm->CancelBtn()->x(), 242 - 161);
    EXPECT_EQ(ConfirmForm->width() - ConfirmForm->OkButton()->x(), 242 - 79);
    for (QWidget* f : {static_cast<QWidget*>(NotifyForm), static_cast<QWidget*>(CNotifyForm),
                       static_cast<QWidget*>(ConfirmForm)})
      EXPECT_LE(f->width(), screen);
  }
  // Longer than the screen is wide: as wide as the screen, and no wider.
  CNotifyForm->SetText(std::string(400, 'W'));
  EXPECT_EQ(CNotifyForm->width(), screen);
  CNotifyForm->SetText("OK");
  EXPECT_EQ(CNotifyForm->size(), QSize(242, 66));
  EXPECT_EQ(CNotifyForm->OkButton()->geometry(), QRect(161, 35, 75, 25));
  EXPECT_EQ(CNotifyForm->findChild<QLabel*>()->geometry(), QRect(5, 5, 231, 17));
}

TEST_F(NoticeTest, TheTimedNoticeClosesItselfWhenTheIntervalHasPassed) {
  bool open_before = false, open_after = true;
  ui_->Push("NotifyForm", [&](QDialog& d) {
    clock_->Advance(1499);
    open_before = d.isVisible();
    clock_->Advance(1);
    open_after = d.isVisible();
    return platform::kMrCancel;  // not used: the notice closed itself
  });
  ShowNotify("\xB4\xEB\xB1\xB9 \xBD\xC5\xC3\xBB", 1500);  // 대국 신청
  EXPECT_TRUE(open_before);
  EXPECT_FALSE(open_after);
  ASSERT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->shown[0].text, QString::fromUtf8("대국 신청"));
  EXPECT_EQ(ui_->shown[0].result, platform::kMrOk);
  EXPECT_FALSE(NotifyForm->TimerRunning());
}

TEST_F(NoticeTest, ASecondNoticeWhileShowingOnlyChangesTheText) {
  struct Case {
    int second_interval;
    int closes_after;  // ms after the second call
  } cases[] = {{3000, 3000}, {1500, 500}};  // another interval restarts; the same one goes on
  for (const Case& c : cases) {
    int still_open_at = -1;
    bool closed = false;
    ui_->Push("NotifyForm", [&](QDialog& d) {
      clock_->Advance(1000);
      ShowNotify("second", c.second_interval);  // a handler in the nested loop
      EXPECT_EQ(NotifyForm->Text(), "second");
      clock_->Advance(c.closes_after - 1);
      if (d.isVisible()) still_open_at = c.closes_after - 1;
      clock_->Advance(1);
      closed = !d.isVisible();
      return platform::kMrCancel;
    });
    ShowNotify("first", 1500);
    EXPECT_EQ(still_open_at, c.closes_after - 1) << c.second_interval;
    EXPECT_TRUE(closed) << c.second_interval;
  }
  EXPECT_EQ(ui_->shown.size(), 2u);  // one showing per case
}

TEST_F(NoticeTest, AnIntervalOfZeroWaitsForTheUser) {
  bool open = false;
  ui_->Push("NotifyForm", [&](QDialog& d) {
    clock_->Advance(600'000);
    open = d.isVisible();
    d.reject();  // the close box
    return 0;
  });
  ShowNotify("wait", 0);
  EXPECT_TRUE(open);
  EXPECT_EQ(ui_->shown[0].result, platform::kMrCancel);
}

TEST_F(NoticeTest, TheOkNoticeClosesWithItsButtonAndTakesANewTextWhileShowing) {
  ui_->Push("CNotifyForm", [&](QDialog&) {
    ShowCNotify("\xC1\xA2\xBC\xD3 \xB2\xF7\xB1\xE8", platform::Keyboard::Take);  // 접속 끊김
    EXPECT_EQ(CNotifyForm->Text(), QString::fromUtf8("접속 끊김"));
    CNotifyForm->OkButton()->click();
    return platform::kMrCancel;
  });
  ShowCNotify("one", platform::Keyboard::Take);
  ASSERT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->shown[0].text, "one");
  EXPECT_EQ(ui_->shown[0].result, platform::kMrOk);
}

TEST_F(NoticeTest, TheQuestionIsTrueExactlyForItsFirstButton) {
  ui_->Push("ConfirmForm", [](QDialog&) {
    EXPECT_EQ(ConfirmForm->OkButton()->text(), QString::fromUtf8("예"));
    EXPECT_EQ(ConfirmForm->CancelBtn()->text(), QString::fromUtf8("아니오"));
    ConfirmForm->OkButton()->click();
    return 0;
  });
  ui_->Push("ConfirmForm", [](QDialog&) {
    ConfirmForm->CancelBtn()->click();
    return 0;
  });
  ui_->Push("ConfirmForm", [](QDialog& d) {
    d.close();  // the close box
    return 0;
  });
  const std::string yes = "\xBF\xB9", no = "\xBE\xC6\xB4\xCF\xBF\xC0";  // 예, 아니오
  EXPECT_TRUE(AskConfirm("q1", yes, no, platform::Keyboard::Take));
  EXPECT_FALSE(AskConfirm("q2", yes, no, platform::Keyboard::Take));
  EXPECT_FALSE(AskConfirm("q3", yes, no, platform::Keyboard::Take));
  EXPECT_EQ(ui_->shown[2].result, platform::kMrCancel);
}

TEST_F(NoticeTest, AQuestionAskedWhileOneIsShowingIsRefusedAndLeavesItAlone) {
  bool inner = true;
  ui_->Push("ConfirmForm", [&](QDialog&) {
    inner = AskConfirm("inner", "a", "b", platform::Keyboard::Take);
    EXPECT_EQ(ConfirmForm->Text(), "outer");
    ConfirmForm->OkButton()->click();
    return 0;
  });
  EXPECT_TRUE(AskConfirm("outer", "ok", "cancel", platform::Keyboard::Take));
  EXPECT_FALSE(inner);
  EXPECT_EQ(ui_->shown.size(), 1u);
}

// Placed once at its point; afterwards centred over the window it belongs to
// (on the screen when there is none).
TEST_F(NoticeTest, APlacedQuestionShowsAtItsPointOnceThenCentred) {
  QPoint first, second;
  ui_->Push("ConfirmForm", [&](QDialog& d) {
    first = d.pos();
    return platform::kMrOk;
  });
  ui_->Push("ConfirmForm", [&](QDialog& d) {
    second = d.frameGeometry().center();
    return platform::kMrOk;
  });
  ConfirmForm->PlaceAt(30, 40);
  AskConfirm("placed", "a", "b", platform::Keyboard::Take);
  AskConfirm("centred", "a", "b", platform::Keyboard::Take);
  EXPECT_EQ(first, QPoint(30, 40));
  const QWidget* owner = ui_->shown.back().owner;
  const QPoint over =
      owner ? owner->frameGeometry().center() : QGuiApplication::primaryScreen()->availableGeometry().center();
  EXPECT_LE((second - over).manhattanLength(), 2) << second.x() << "," << second.y();
}

TEST_F(NoticeTest, NoticesAreMadeOnFirstUseWhenTheMainWindowHasNotMadeThem) {
  FreeNoticeDialogs();
  ShowCNotify("early", platform::Keyboard::Take);
  ASSERT_NE(CNotifyForm, nullptr);
  EXPECT_EQ(ui_->shown[0].name, "CNotifyForm");
}

// The real notices run no event loop of their own: the call returns with the
// notice up, and the timers go on (the main timer's tick that showed it
// returns, so it keeps ticking) until the notice closes itself or is answered.
TEST(NoticeWithoutALoop, TheCallReturnsAndTimersGoOnWhileANoticeIsUp) {
  platform::ScopedFakeClock clock;
  platform::SetCurrentUi(nullptr);  // the real one
  CreateNoticeDialogs();
  auto main_timer = clock->CreateTimer();
  int main_ticks = 0;
  bool shown = false;
  main_timer->OnTimer = [&] {
    ++main_ticks;
    // The tick switches its timer off while it runs, as the main window's does.
    main_timer->SetEnabled(false);
    if (!shown) {
      shown = true;
      ShowNotify("timed", 1500);
      ShowCNotify("ok notice", platform::Keyboard::Take);
    }
    main_timer->SetEnabled(true);
  };
  main_timer->SetInterval(200);
  main_timer->SetEnabled(true);
  clock->Advance(200);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(NotifyForm->isVisible());
  EXPECT_TRUE(CNotifyForm->isVisible());
  clock->Advance(1300);
  EXPECT_EQ(main_ticks, 7);  // 200, 400, ... 1400 ms, the notices up all along
  EXPECT_TRUE(NotifyForm->isVisible());
  clock->Advance(200);
  EXPECT_FALSE(NotifyForm->isVisible());  // its 1.5 s are over
  EXPECT_TRUE(CNotifyForm->isVisible());  // it waits for its button
  CNotifyForm->OkButton()->click();
  EXPECT_FALSE(CNotifyForm->isVisible());
  EXPECT_EQ(CNotifyForm->result(), platform::kMrOk);
  EXPECT_EQ(main_ticks, 8);
  FreeNoticeDialogs();
}

// What closes a notice that a caller waits on runs once it closed; the OK
// notice asked again while it shows only changes its text, and the caller's
// rest runs at once.
TEST(NoticeWithoutALoop, WhatWaitsOnTheOkNoticeRunsWhenItCloses) {
  platform::ScopedFakeClock clock;
  platform::SetCurrentUi(nullptr);
  CreateNoticeDialogs();
  int after = 0, after_second = 0;
  ShowCNotify("game over", platform::Keyboard::Leave, [&] { ++after; });
  EXPECT_EQ(after, 0);
  ShowCNotify("again", platform::Keyboard::Leave, [&] { ++after_second; });
  EXPECT_EQ(after_second, 1);
  EXPECT_EQ(CNotifyForm->Text(), "again");
  CNotifyForm->OkButton()->click();
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(CNotifyForm->isVisible());
  FreeNoticeDialogs();
}

// The question asked from a timer's handler (as a packet's question is) comes
// up with the real interface and returns at once: the timer ticks on while it
// is up; its answer comes once; one taken away answers nothing; one that goes
// with its window answers 0; asked again while it shows, it refuses at once.
TEST(NoticeWithoutALoop, TheQuestionFromAHandlerAnswersLaterAndOnce) {
  platform::ScopedFakeClock clock;
  platform::SetCurrentUi(nullptr);
  CreateNoticeDialogs();
  auto timer = clock->CreateTimer();
  int ticks = 0;
  std::vector<int> answers;
  uint64_t asked = 0;
  timer->OnTimer = [&] {
    timer->SetEnabled(false);
    if (++ticks == 1)
      asked = AskConfirm("agree?", "ok", "no", platform::Keyboard::Leave, [&](int r) { answers.push_back(r); });
    timer->SetEnabled(true);
  };
  timer->SetInterval(200);
  timer->SetEnabled(true);
  clock->Advance(200);
  ASSERT_TRUE(ConfirmForm->isVisible());
  EXPECT_NE(asked, 0u);
  clock->Advance(1000);
  EXPECT_EQ(ticks, 6);
  std::vector<int> second;
  EXPECT_EQ(AskConfirm("again?", "ok", "no", platform::Keyboard::Leave, [&](int r) { second.push_back(r); }), 0u);
  EXPECT_EQ(second, std::vector<int>{platform::kMrCancel});
  EXPECT_EQ(ConfirmForm->Text(), "agree?");
  EXPECT_TRUE(answers.empty());
  ConfirmForm->OkButton()->click();
  EXPECT_EQ(answers, std::vector<int>{platform::kMrOk});
  WithdrawConfirm(asked);  // answered already: nothing
  EXPECT_EQ(answers, std::vector<int>{platform::kMrOk});

  answers.clear();
  asked = AskConfirm("taken away?", "ok", "no", platform::Keyboard::Leave, [&](int r) { answers.push_back(r); });
  WithdrawConfirm(asked);
  EXPECT_FALSE(ConfirmForm->isVisible());
  QCoreApplication::processEvents();
  EXPECT_TRUE(answers.empty());

  AskConfirm("gone?", "ok", "no", platform::Keyboard::Leave, [&](int r) { answers.push_back(r); });
  FreeNoticeDialogs();
  QCoreApplication::processEvents();
  EXPECT_EQ(answers, std::vector<int>{0});
}

// A dialog that a timer's handler must wait on runs after the handler.
TEST(NoticeWithoutALoop, ADialogPutOffByAHandlerRunsOnceItReturned) {
  platform::ScopedFakeClock clock;
  auto timer = clock->CreateTimer();
  std::vector<std::string> order;
  timer->OnTimer = [&] {
    timer->SetEnabled(false);
    order.push_back("tick");
    platform::AfterHandler([&] {
      order.push_back(platform::InHandler() ? "inside" : "after");
      platform::AfterHandler([&] { order.push_back("at once"); });
    });
    order.push_back("tick ends");
  };
  timer->SetInterval(100);
  timer->SetEnabled(true);
  clock->Advance(100);
  EXPECT_EQ(order, (std::vector<std::string>{"tick", "tick ends", "after", "at once"}));
}

}  // namespace
}  // namespace bax
