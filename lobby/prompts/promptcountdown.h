// The countdown of the two timed prompts: a tick a second; the gauge shows how
// much of the limit has passed; at the limit the prompt refuses by itself.
#pragma once

#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/ui.h"

namespace bax {

class TPromptCountdown {
 public:
  // `refuse` ends the prompt as a refusal.
  TPromptCountdown(QProgressBar* gauge, std::function<void()> refuse);
  // Count 0, gauge 0, timer on. A limit below 1 counts as 1.
  void Start(int limit);
  void Stop();
  void Tick();
  int Count() const { return count_; }
  int Limit() const { return limit_; }
  bool Running() const { return timer_->Enabled(); }

 private:
  QProgressBar* gauge_;
  std::function<void()> refuse_;
  std::unique_ptr<platform::Timer> timer_;
  int count_ = 0;
  int limit_ = 10;
};

// A blue gauge from 0 to 100 percent, as the prompts show it.
QProgressBar* MakePromptGauge(QWidget* parent);

// A timed prompt's gauge and buttons (accept: result 1, refuse: 2); its
// countdown starts on the first show and stops when it closes (not when it is
// minimised). The limit reached while the user holds the accept button down
// refuses only if the button is let go without a click.
class TTimedPrompt : public platform::ModalForm {
 public:
  TTimedPrompt(QWidget* parent, const QString& acceptCaption, const QString& refuseCaption);

  QProgressBar* Gauge;
  QPushButton* AcceptBtn;
  QPushButton* RefuseBtn;
  TPromptCountdown Countdown;

  virtual void FormShow() = 0;
  void TimerTimer() { Countdown.Tick(); }

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void LimitReached();
  bool shown_ = false;
  bool refuse_on_release_ = false;
};

}  // namespace bax
