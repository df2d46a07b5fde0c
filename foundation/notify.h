// The three notices that exist once for the whole run: a timed notice that
// closes itself, a notice with an OK button and a two-button question. All are
// modal (through the UI interface), stay on top and open centred over the
// window they belong to (its transient child for that showing). The caller
// says whether a notice or question takes the keyboard: one that follows the
// user's own key or click does, one the network brings does not (it opens
// without the focus and typing goes on where it was); the timed notice never
// does. The two notices run no event loop of their own: they show, and the
// caller goes on (a timer, a socket or a window's deletion is never held up by
// one); the question either waits for its answer (from a click) or hands it to
// a callback (from a handler).
// Each is as wide as its one line of text needs with the desktop's fonts, no
// narrower than drawn and no wider than the screen.
// A notice about a spot of a window (the chat view's corner) is drawn inside
// that window instead, so it never covers what lies beside the spot.
// Each makes its panel and buttons when first given a text or shown: a notice
// the run never needs costs only its window.
// A handler running inside a showing notice's nested loop may ask for the same
// notice again: then only its text changes and the call returns at once.
#pragma once

#include <QPoint>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/dialogowner.h"
#include "platform/ui.h"
#include "platform/unasked.h"

class QFrame;
class QLabel;
class QPushButton;

namespace platform {
class Timer;
}

namespace bax {

// A notice window that makes its widgets (Build) when first given a text or shown.
class TNoticeForm : public platform::ModalForm {
 public:
  void setVisible(bool visible) override;
  // The next showing (only that one) is drawn inside `window` with its corner
  // at `at` (window coordinates), moved in as far as it must to fit.
  void ShowInside(QWidget* window, QPoint at);

 protected:
  virtual void Build() = 0;
};

class TNotifyForm : public TNoticeForm {
  Q_OBJECT
  Q_PROPERTY(QString text READ Text)

 public:
  TNotifyForm();
  ~TNotifyForm() override;
  // Text (CP949) into the panel; a different interval restarts the countdown.
  void SetText(const std::string& text, int milliseconds);
  QString Text() const;
  int Interval() const;
  bool TimerRunning() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void TimerTimer();
  void Build() override;
  QLabel* text_panel_ = nullptr;
  std::unique_ptr<platform::Timer> timer_;
};

class TCNotifyForm : public TNoticeForm {
  Q_OBJECT
  Q_PROPERTY(QString text READ Text)

 public:
  TCNotifyForm();
  void SetText(const std::string& text);
  QString Text() const;
  QPushButton* OkButton();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Build() override;
  QLabel* text_panel_ = nullptr;
  QFrame* bevel_ = nullptr;
  QPushButton* ok_button_ = nullptr;
};

class TConfirmForm : public TNoticeForm {
  Q_OBJECT
  Q_PROPERTY(QString text READ Text)

 public:
  TConfirmForm();
  void SetTexts(const std::string& question, const std::string& ok_caption, const std::string& cancel_caption);
  QString Text() const;
  // The next showing (only that one) puts the form at this screen point.
  void PlaceAt(int left, int top);
  QPushButton* OkButton();
  QPushButton* CancelBtn();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void Build() override;
  QLabel* text_panel_ = nullptr;
  QFrame* bevel_ = nullptr;
  QPushButton* ok_button_ = nullptr;
  QPushButton* cancel_btn_ = nullptr;
  platform::NextPlace place_;
};

extern TNotifyForm* NotifyForm;
extern TCNotifyForm* CNotifyForm;
extern TConfirmForm* ConfirmForm;

// Made by the main window's creation, freed when it closes. The routines below
// make them on first use when they do not exist yet.
void CreateNoticeDialogs();
void FreeNoticeDialogs();

// A notice that closes itself after the given milliseconds (0: stays until the
// user closes it). It returns at once; it never takes the keyboard.
void ShowNotify(const std::string& text, int milliseconds);
// A notice with an OK button. It returns at once; `keyboard` for this showing.
void ShowCNotify(const std::string& text, platform::Keyboard keyboard);
// The same; `closed` runs once the notice closed (at once when it was up already).
void ShowCNotify(const std::string& text, platform::Keyboard keyboard, std::function<void()> closed);
// A question with two buttons: true exactly when the first was pressed. Asked
// again while the question is showing, it gives false at once. It waits for
// the answer: a timer's, a socket's or a packet's handler asks with the
// overload below instead.
bool AskConfirm(const std::string& question, const std::string& ok_caption, const std::string& cancel_caption,
                platform::Keyboard keyboard);
// The same question without waiting, for a timer's, a socket's or a packet's
// handler: it returns at once, and `answered` runs once the question closed:
// with platform::kMrOk for the first button, kMrCancel for the second or the
// close box, 0 when it went unanswered (hidden, or gone with its window).
// Asked while the question is showing, `answered(kMrCancel)` runs at once and
// 0 is given; else a number that names this asking for WithdrawConfirm.
uint64_t AskConfirm(const std::string& question, const std::string& ok_caption, const std::string& cancel_caption,
                    platform::Keyboard keyboard, std::function<void(int result)> answered);
// Takes the question of that asking away unanswered (its `answered` never
// runs); nothing when it is answered or gone already.
void WithdrawConfirm(uint64_t asked);

}  // namespace bax
