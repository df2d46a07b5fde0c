// The countdown of the two timed prompts: a tick a second; the gauge shows how
// much of the limit has passed; at the limit the prompt refuses by itself.
#pragma once

#include <QProgressBar>
#include <functional>
#include <memory>

#include "platform/clock.h"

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

}  // namespace bax
