/*
 * Builds and drives the three run-wide notice dialogs: the timed notice, the notice with an OK
 * button and the two-button question, each held in a global pointer that CreateNoticeDialogs fills
 * and a destroyed connection clears. Each form sets its window style in its constructor and makes
 * its label, line and buttons in Build, on the first text or the first showing. SetText or
 * SetTexts then widens the form to its text through FitToText. The public routines make any
 * missing form, fill in its text, set its keyboard mode and hand it to the current UI to show or
 * exec. The question that does not wait numbers each asking, so that WithdrawConfirm can keep an
 * answer from reaching its callback.
 */
#include "foundation/notify.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/color.h"
#include "platform/dialogowner.h"
#include "platform/fonts.h"
#include "platform/unasked.h"

namespace bax {

// Set back to null by the destroyed connections, so a form deleted with its window is made again
// on its next use.
TNotifyForm* NotifyForm = nullptr;
TCNotifyForm* CNotifyForm = nullptr;
TConfirmForm* ConfirmForm = nullptr;

namespace {

const QString kFace = QString::fromUtf8("굴림체");

// The frame every notice shares: a title bar with system menu, minimize and close boxes, kept on
// top; `help` adds the context-help box. The size is fixed, and FitToText later changes only the
// width.
void SetUpForm(QDialog* form, const QString& caption, int width, int height, bool help) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;
  if (help) flags |= Qt::WindowContextHelpButtonHint;
  form->setWindowFlags(flags);
  form->setWindowTitle(caption);
  form->setFixedSize(width, height);
  form->setFont(platform::MakeFont(kFace, 12));
  QPalette pal = form->palette();
  pal.setColor(QPalette::Window, platform::ToQColor(platform::kClBtnFace));
  form->setPalette(pal);
}

// The centred blue text line at (5,5), 17 pixels high; `width` is the drawn width, which FitToText
// may widen.
QLabel* MakeTextPanel(QWidget* parent, int width) {
  auto* panel = new QLabel(parent);
  panel->setGeometry(5, 5, width, 17);
  panel->setAlignment(Qt::AlignCenter);
  panel->setFont(platform::MakeFont(kFace, 12));
  QPalette pal = panel->palette();
  pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
  panel->setPalette(pal);
  return panel;
}

// A raised horizontal line, 230 wide at x=6; FitToText resizes it to the form's width minus 12.
QFrame* MakeBevel(QWidget* parent, int top) {
  auto* bevel = new QFrame(parent);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Raised);
  bevel->setGeometry(6, top, 230, 2);
  return bevel;
}

// The panel as wide as its text: the desktop's face for "굴림체" is wider than
// the one the forms were drawn for, and a centred text wider than its panel
// loses both ends. The form grows around the panel, no narrower than drawn and
// no wider than its screen; the buttons keep their distance from the right
// edge and the line under the text runs across. A form on the screen keeps its
// centre where it was.
void FitToText(QDialog& form, QLabel& panel, int designWidth, QFrame* bevel, std::initializer_list<QWidget*> buttons) {
  constexpr int kMargins = 11;  // 5 left of the panel, 6 right of it
  // Two pixels of slack over the text's measured advance.
  const int text = panel.fontMetrics().horizontalAdvance(panel.text()) + 2;
  int most = designWidth;
  if (const QScreen* screen = form.screen())
    most = std::max(designWidth, screen->availableGeometry().width() - (form.frameGeometry().width() - form.width()));
  const int width = std::clamp(text + kMargins, designWidth, most);
  const int grown = width - form.width();
  // grown is negative when a shorter text follows a longer one, so the form shrinks back toward
  // its drawn width and the buttons move left.
  if (grown == 0) return;
  form.setFixedSize(width, form.height());
  panel.resize(width - kMargins, panel.height());
  if (bevel) bevel->resize(width - 12, bevel->height());
  for (QWidget* b : buttons) b->move(b->x() + grown, b->y());
  // Only a shown top-level form is moved; a hidden one is placed by its own showing.
  if (form.isVisible() && form.isWindow()) form.move(form.x() - grown / 2, form.y());
}

void EnsureDialogs() {
  // CreateNoticeDialogs makes only the missing forms, so the forms that still exist are kept.
  if (!NotifyForm || !CNotifyForm || !ConfirmForm) CreateNoticeDialogs();
}

}  // namespace

void TNoticeForm::setVisible(bool visible) {
  // Building before the base class shows the form means the widgets exist at the first showing
  // even when no text was set.
  if (visible) Build();
  platform::ModalForm::setVisible(visible);
}

void TNoticeForm::ShowInside(QWidget* window, QPoint at) { platform::ShowInsideNextTime(*this, window, at); }

// The timer starts disabled: showEvent enables it, and hideEvent or its own tick disables it.
TNotifyForm::TNotifyForm() : timer_(platform::CurrentClock().CreateTimer()) {
  SetUpForm(this, QString::fromUtf8("Bax 알림 창"), 272, 28, true);
  // It closes by itself and has nothing to answer: it never takes the keyboard.
  platform::SetKeyboard(*this, platform::Keyboard::Leave);
  timer_->SetName("NotifyTimer");
  timer_->SetEnabled(false);
  timer_->OnTimer = [this] { TimerTimer(); };
}

TNotifyForm::~TNotifyForm() = default;

void TNotifyForm::Build() {
  if (!text_panel_) text_panel_ = MakeTextPanel(this, 261);
}

void TNotifyForm::SetText(const std::string& text, int milliseconds) {
  Build();
  text_panel_->setText(platform::Cp949ToUnicode(text));
  // A drawn width of 272 and no line or buttons, so only the form and the panel widen.
  FitToText(*this, *text_panel_, 272, nullptr, {});
  // The same interval lets a running countdown go on.
  if (milliseconds != timer_->Interval()) timer_->SetInterval(milliseconds);
}

QString TNotifyForm::Text() const { return text_panel_ ? text_panel_->text() : QString(); }
int TNotifyForm::Interval() const { return timer_->Interval(); }
// An enabled timer with interval 0 counts as not running.
bool TNotifyForm::TimerRunning() const { return timer_->Enabled() && timer_->Interval() > 0; }

void TNotifyForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, such as a restore, so only a showing the
  // program asks for centres the form and starts the countdown.
  if (e->spontaneous()) return;
  if (isWindow()) platform::CentreOverOwner(*this);
  timer_->SetEnabled(true);
}

void TNotifyForm::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  // Likewise, only a hide the program asks for stops the countdown.
  if (!e->spontaneous()) timer_->SetEnabled(false);
}

void TNotifyForm::TimerTimer() {
  // The countdown is stopped before done() closes the notice with kMrOk.
  timer_->SetEnabled(false);
  done(platform::kMrOk);
}

TCNotifyForm::TCNotifyForm() { SetUpForm(this, QString::fromUtf8("Bax 알림 창"), 242, 66, true); }

void TCNotifyForm::Build() {
  // text_panel_ guards the whole build, so a second call makes nothing twice.
  if (text_panel_) return;
  text_panel_ = MakeTextPanel(this, 231);
  bevel_ = MakeBevel(this, 27);
  ok_button_ = new QPushButton(QString::fromUtf8("확 인"), this);
  ok_button_->setGeometry(161, 35, 75, 25);
  // The default button, so Enter closes the notice with kMrOk.
  ok_button_->setDefault(true);
  connect(ok_button_, &QPushButton::clicked, this, [this] { done(platform::kMrOk); });
}

void TCNotifyForm::SetText(const std::string& text) {
  Build();
  text_panel_->setText(platform::Cp949ToUnicode(text));
  FitToText(*this, *text_panel_, 242, bevel_, {ok_button_});
}

QPushButton* TCNotifyForm::OkButton() {
  Build();
  return ok_button_;
}

void TCNotifyForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous() && isWindow()) platform::CentreOverOwner(*this);
}

QString TCNotifyForm::Text() const { return text_panel_ ? text_panel_->text() : QString(); }

TConfirmForm::TConfirmForm() { SetUpForm(this, QString::fromUtf8("확인해 주세요"), 242, 66, false); }

void TConfirmForm::Build() {
  if (text_panel_) return;
  text_panel_ = MakeTextPanel(this, 231);
  bevel_ = MakeBevel(this, 26);
  ok_button_ = new QPushButton(QString::fromUtf8("확 인"), this);
  ok_button_->setGeometry(79, 35, 75, 25);
  // Both buttons are flat and neither is the default, so Enter does not answer.
  ok_button_->setFlat(true);
  cancel_btn_ = new QPushButton(QString::fromUtf8("취 소"), this);
  cancel_btn_->setGeometry(161, 35, 75, 25);
  cancel_btn_->setFlat(true);
  connect(ok_button_, &QPushButton::clicked, this, [this] { done(platform::kMrOk); });
  connect(cancel_btn_, &QPushButton::clicked, this, [this] { done(platform::kMrCancel); });
}

void TConfirmForm::SetTexts(const std::string& question, const std::string& ok_caption,
                            const std::string& cancel_caption) {
  Build();
  text_panel_->setText(platform::Cp949ToUnicode(question));
  ok_button_->setText(platform::Cp949ToUnicode(ok_caption));
  cancel_btn_->setText(platform::Cp949ToUnicode(cancel_caption));
  FitToText(*this, *text_panel_, 242, bevel_, {ok_button_, cancel_btn_});
}

QString TConfirmForm::Text() const { return text_panel_ ? text_panel_->text() : QString(); }

QPushButton* TConfirmForm::OkButton() {
  Build();
  return ok_button_;
}

QPushButton* TConfirmForm::CancelBtn() {
  Build();
  return cancel_btn_;
}

// Kept in place_ until the next showing the program asks for applies it; the following hide clears
// it.
void TConfirmForm::PlaceAt(int left, int top) { place_.Set(QPoint(left, top)); }

void TConfirmForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) place_.Apply(*this);
}

void TConfirmForm::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  if (!e->spontaneous()) place_.Clear();
}

void CreateNoticeDialogs() {
  // A window that goes while its notice shows takes the notice with it.
  if (!NotifyForm) {
    NotifyForm = new TNotifyForm();
    QObject::connect(NotifyForm, &QObject::destroyed, [] { NotifyForm = nullptr; });
  }
  if (!CNotifyForm) {
    CNotifyForm = new TCNotifyForm();
    QObject::connect(CNotifyForm, &QObject::destroyed, [] { CNotifyForm = nullptr; });
  }
  if (!ConfirmForm) {
    ConfirmForm = new TConfirmForm();
    QObject::connect(ConfirmForm, &QObject::destroyed, [] { ConfirmForm = nullptr; });
  }
}

void FreeNoticeDialogs() {
  // Each delete also runs that form's destroyed lambda, which already sets its pointer to null.
  delete NotifyForm;
  delete CNotifyForm;
  delete ConfirmForm;
  NotifyForm = nullptr;
  CNotifyForm = nullptr;
  ConfirmForm = nullptr;
}

void ShowNotify(const std::string& text, int milliseconds) {
  EnsureDialogs();
  NotifyForm->SetText(text, milliseconds);
  // When the notice is already up, only its text and interval change and it is not shown twice.
  if (!NotifyForm->isVisible()) platform::CurrentUi().Show(*NotifyForm, "NotifyForm");
}

void ShowCNotify(const std::string& text, platform::Keyboard keyboard) { ShowCNotify(text, keyboard, nullptr); }

void ShowCNotify(const std::string& text, platform::Keyboard keyboard, std::function<void()> closed) {
  EnsureDialogs();
  CNotifyForm->SetText(text);
  // Already up, for example asked again by a handler inside its loop: only the text changes, and
  // `closed` runs at once instead of waiting for the notice that is showing.
  if (CNotifyForm->isVisible()) {
    if (closed) closed();
    return;
  }
  platform::SetKeyboard(*CNotifyForm, keyboard);
  std::function<void(int)> done;
  // The wrapper drops the result code; with no `closed`, done stays empty.
  if (closed) done = [closed = std::move(closed)](int) { closed(); };
  platform::CurrentUi().Show(*CNotifyForm, "CNotifyForm", std::move(done));
}

bool AskConfirm(const std::string& question, const std::string& ok_caption, const std::string& cancel_caption,
                platform::Keyboard keyboard) {
  EnsureDialogs();
  // The question already on screen keeps its own text and answer.
  if (ConfirmForm->isVisible()) return false;
  ConfirmForm->SetTexts(question, ok_caption, cancel_caption);
  platform::SetKeyboard(*ConfirmForm, keyboard);
  return platform::CurrentUi().Exec(*ConfirmForm, "ConfirmForm") == platform::kMrOk;
}

namespace {
// The asking whose answer is still awaited, 0 when none.
uint64_t g_awaited = 0;
// Counts askings from 1, so 0 never names an asking and can stand for a busy answer.
uint64_t g_askings = 0;
}  // namespace

uint64_t AskConfirm(const std::string& question, const std::string& ok_caption, const std::string& cancel_caption,
                    platform::Keyboard keyboard, std::function<void(int result)> answered) {
  EnsureDialogs();
  if (ConfirmForm->isVisible()) {
    if (answered) answered(platform::kMrCancel);
    return 0;
  }
  ConfirmForm->SetTexts(question, ok_caption, cancel_caption);
  platform::SetKeyboard(*ConfirmForm, keyboard);
  // For example, the first asking returns 1 and awaits 1; WithdrawConfirm(1) sets g_awaited to 0
  // and closes the form, so the callback finds 0 != 1 and never calls `answered`.
  const uint64_t asked = ++g_askings;
  g_awaited = asked;
  platform::CurrentUi().Show(*ConfirmForm, "ConfirmForm", [asked, answered = std::move(answered)](int result) {
    if (g_awaited != asked) return;  // taken away
    g_awaited = 0;
    // Any other close, such as a hide, is reported as 0.
    if (result != platform::kMrOk && result != platform::kMrCancel) result = 0;
    if (answered) answered(result);
  });
  return asked;
}

void WithdrawConfirm(uint64_t asked) {
  // 0 (the busy answer) or a number that is no longer awaited does nothing. g_awaited is cleared
  // before done(), which is what silences the callback.
  if (asked == 0 || g_awaited != asked) return;
  g_awaited = 0;
  if (ConfirmForm && ConfirmForm->isVisible()) ConfirmForm->done(platform::kMrCancel);
}

}  // namespace bax
