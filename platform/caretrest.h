// The text caret stops blinking once the user has left keyboard and mouse alone
// for a while, as the desktops do it (GNOME after ten seconds): a client that
// sits in the waiting room or in a long game then does not wake twice a second
// for a caret nobody watches. The next key, click or focus change brings the
// blinking back. It works through the application's cursor flash time, which
// every line and text editor follows.
#pragma once

#include <QObject>
#include <memory>

#include "platform/clock.h"

namespace platform {

class CaretRest : public QObject {
 public:
  static constexpr int kRestMs = 10'000;

  // Watches the application's input from now on (an application must exist);
  // its timer runs on the clock that is current now.
  explicit CaretRest(QObject* parent = nullptr);
  ~CaretRest() override;

  bool Resting() const { return resting_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Rest();
  void Wake();

  std::unique_ptr<Timer> timer_;
  int flash_ms_ = 0;  // the desktop's own flash time
  bool resting_ = false;
};

}  // namespace platform
