#include "lobby/prompts/promptcountdown.h"

#include <QMetaObject>
#include <QShowEvent>

#include "platform/dialogowner.h"
#include "platform/unasked.h"

namespace bax {

TPromptCountdown::TPromptCountdown(QProgressBar* gauge, std::function<void()> refuse)
    : gauge_(gauge), refuse_(std::move(refuse)), timer_(platform::CurrentClock().CreateTimer()) {
  timer_->SetName("PromptCountdown");
  timer_->SetInterval(1000);
  timer_->OnTimer = [this] { Tick(); };
}

void TPromptCountdown::Start(int limit) {
  count_ = 0;
  limit_ = limit < 1 ? 1 : limit;
  gauge_->setValue(0);
  timer_->SetEnabled(true);
}

void TPromptCountdown::Stop() { timer_->SetEnabled(false); }

void TPromptCountdown::Tick() {
  ++count_;
  if (count_ < limit_) {
    gauge_->setValue(count_ * 100 / limit_);
    return;
  }
  Stop();
  refuse_();
}

QProgressBar* MakePromptGauge(QWidget* parent) {
  auto* g = new QProgressBar(parent);
  g->setRange(0, 100);
  g->setValue(0);
  g->setTextVisible(false);
  QPalette p = g->palette();
  p.setColor(QPalette::Highlight, Qt::blue);
  g->setPalette(p);
  return g;
}

TTimedPrompt::TTimedPrompt(QWidget* parent, const QString& acceptCaption, const QString& refuseCaption)
    : platform::ModalForm(parent),
      Gauge(MakePromptGauge(this)),
      AcceptBtn(new QPushButton(acceptCaption, this)),
      RefuseBtn(new QPushButton(refuseCaption, this)),
      Countdown(Gauge, [this] { LimitReached(); }) {
  setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint);
  // Another user's request arrives while the user may be typing: it opens
  // without the focus, and no button waits for Return or Space.
  platform::SetKeyboard(*this, platform::Keyboard::Leave);
  AcceptBtn->setObjectName("AcceptBtn");
  RefuseBtn->setObjectName("RefuseBtn");
  for (QPushButton* b : {AcceptBtn, RefuseBtn}) {
    b->setFlat(true);
    b->setAutoDefault(false);
  }
  connect(AcceptBtn, &QPushButton::clicked, this, [this] { done(platform::kMrOk); });
  connect(RefuseBtn, &QPushButton::clicked, this, [this] { done(platform::kMrCancel); });
}

void TTimedPrompt::LimitReached() {
  // The user is pressing accept right now: the release decides.
  if (AcceptBtn->isDown()) {
    refuse_on_release_ = true;
    AcceptBtn->installEventFilter(this);
    return;
  }
  done(platform::kMrCancel);
}

bool TTimedPrompt::eventFilter(QObject* watched, QEvent* e) {
  // Let go: a click (which comes with it) accepts; without one the refusal holds.
  if (watched == AcceptBtn && refuse_on_release_ &&
      (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::KeyRelease))
    QMetaObject::invokeMethod(
        this, [this] {
          if (isVisible() && !AcceptBtn->isDown()) done(platform::kMrCancel);
        },
        Qt::QueuedConnection);
  return platform::ModalForm::eventFilter(watched, e);
}

void TTimedPrompt::showEvent(QShowEvent* e) {
  platform::ModalForm::showEvent(e);
  if (e->spontaneous()) return;
  if (isWindow()) platform::CentreOverOwner(*this);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TTimedPrompt::hideEvent(QHideEvent* e) {
  // Minimised, it still refuses in its time: the request behind it must not
  // wait for ever, nor be accepted once its requester has given up on it.
  if (!e->spontaneous()) Countdown.Stop();
  platform::ModalForm::hideEvent(e);
}

}  // namespace bax
