/*
 * A floating letter palette for marking commentary points, and two modal confirmations around
 * commentaries. TMarkerForm keeps the current letter in the shared global MarkerLetter and its
 * stepping rule in mode_: showing it resets to "A" and ascending, an arrow click sets the mode and
 * moves the letter at once, and Advance moves it by the mode after each placed mark.
 * AskSendCommentary and NoticeCommentaryShown build a form on the stack, run it modally, then
 * store the check box into the environment settings.
 */
#include "gamewindow/commentaryforms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/baxstatus.h"
#include "gamewindow/markerglyphs.h"
#include "platform/fonts.h"

namespace bax {

// Cleared by the destructor only while it still points at that palette.
TMarkerForm* MarkerForm = nullptr;
int MarkerLetter = 0;

TMarkerForm::TMarkerForm(QWidget* Owner)
    : QWidget(Owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setFixedSize(105, 24);
  auto* group = new QButtonGroup(this);
  // Pointers to the member pointers let one loop create and store all three buttons; index i
  // matches the TStep value i, which SetMode relies on.
  QToolButton** buttons[] = {&ForeBtn, &StopBtn, &BackBtn};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QToolButton(this);
    b->setGeometry(35 * i, 0, 35, 24);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setProperty("Tag", i + 1);
    // The group is exclusive, so checking one button unchecks the other two; ids run 1 to 3.
    group->addButton(b, i + 1);
    *buttons[i] = b;
  }
  ForeBtn->setIcon(MarkerGlyph(TMarkerGlyph::Ascending));
  BackBtn->setIcon(MarkerGlyph(TMarkerGlyph::Descending));
  for (QToolButton* b : {ForeBtn, BackBtn}) {
    b->setIconSize(QSize(16, 16));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
  }
  StopBtn->setText(QStringLiteral("A"));
  QFont f = platform::MakeFont(QStringLiteral("Arial"), 14);
  f.setBold(true);
  StopBtn->setFont(f);
  StopBtn->setStyleSheet(QStringLiteral("color: navy"));
  ForeBtn->setChecked(true);
  connect(ForeBtn, &QToolButton::clicked, this, &TMarkerForm::ForeBtnClick);
  connect(StopBtn, &QToolButton::clicked, this, &TMarkerForm::StopBtnClick);
  connect(BackBtn, &QToolButton::clicked, this, &TMarkerForm::BackBtnClick);
}

TMarkerForm::~TMarkerForm() {
  // A newer palette that has replaced this one stays registered.
  if (MarkerForm == this) MarkerForm = nullptr;
}

void TMarkerForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FormShow();
}

void TMarkerForm::FormShow() {
  mode_ = TStep::Ascending;
  MarkerLetter = 0;
}

// MarkerLetter must stay within 0 to 25 here, or the button shows a character past "Z".
void TMarkerForm::ShowLetter() { StopBtn->setText(QString(QChar('A' + MarkerLetter))); }

void TMarkerForm::Advance() {
  if (mode_ == TStep::Ascending)
    MarkerLetter = (MarkerLetter + 1) % 26;
  else if (mode_ == TStep::Descending)
    MarkerLetter = (MarkerLetter + 25) % 26;
  ShowLetter();
}

void TMarkerForm::SetMode(TStep M) {
  mode_ = M;
  QToolButton* const b[] = {ForeBtn, StopBtn, BackBtn};
  // Ascending (0) checks ForeBtn, Fixed (1) StopBtn, Descending (2) BackBtn.
  b[static_cast<int>(M)]->setChecked(true);
}

void TMarkerForm::ForeBtnClick() {
  SetMode(TStep::Ascending);
  MarkerLetter = (MarkerLetter + 1) % 26;
  ShowLetter();
}

void TMarkerForm::BackBtnClick() {
  SetMode(TStep::Descending);
  MarkerLetter = (MarkerLetter + 25) % 26;
  ShowLetter();
}

// In Fixed mode Advance leaves the letter where it is.
void TMarkerForm::StopBtnClick() { SetMode(TStep::Fixed); }

namespace {

QLabel* BlueLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setStyleSheet(QStringLiteral("color: blue"));
  return l;
}

void StoreNoMoreAsking(bool checked, bool& flag) {
  // flag holds "ask again", the inverse of the box. Example: box checked and flag true gives flag
  // false and one settings write; an unchanged value returns without writing.
  if (!checked == flag) return;
  flag = !checked;
  // Without a status object the new value is kept in memory only.
  if (BaxStatus) BaxStatus->ReadWriteSection(kEnvironmentInfo, kWriteSection, false);
}

}  // namespace

TSConfirmForm::TSConfirmForm(QWidget* Owner) : platform::ModalForm(Owner) {
  setWindowTitle(QStringLiteral("확인해 주세요"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  Question = BlueLabel(QStringLiteral("다른 사람들에게 참고도를 보낼까요?"), this);
  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::HLine);
  CheckBox = new QCheckBox(QStringLiteral("다음부터 확인 안함"), this);
  OkButton = new QPushButton(QStringLiteral("보 냄"), this);
  CancelBtn = new QPushButton(QStringLiteral("취 소"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CheckBox);
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelBtn);
  auto* top = new QVBoxLayout(this);
  top->addWidget(Question);
  top->addWidget(bevel);
  top->addLayout(buttons);
  connect(OkButton, &QPushButton::clicked, this, &TSConfirmForm::OkButtonClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TSConfirmForm::CancelBtnClick);
}

void TSConfirmForm::OkButtonClick() { done(platform::kMrOk); }
void TSConfirmForm::CancelBtnClick() { done(platform::kMrCancel); }

TNConfirmForm::TNConfirmForm(QWidget* Owner) : platform::ModalForm(Owner) {
  setWindowTitle(QStringLiteral("확인해 주세요"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  Lines = BlueLabel(QStringLiteral("참고도(해설)보기 상태입니다.\n|보기마침| 버튼을 누르면 진행됩니다."), this);
  CheckBox = new QCheckBox(QStringLiteral("다음부터 확인 안함"), this);
  OkButton = new QPushButton(QStringLiteral("확 인"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CheckBox);
  buttons->addStretch();
  buttons->addWidget(OkButton);
  auto* top = new QVBoxLayout(this);
  top->addWidget(Lines);
  top->addLayout(buttons);
  connect(OkButton, &QPushButton::clicked, this, &TNConfirmForm::OkButtonClick);
}

void TNConfirmForm::showEvent(QShowEvent* e) {
  platform::ModalForm::showEvent(e);
  FormShow();
}

// The OK button gets the focus each time the notice appears.
void TNConfirmForm::FormShow() { OkButton->setFocus(); }
void TNConfirmForm::OkButtonClick() { done(platform::kMrOk); }
void TNConfirmForm::CancelBtnClick() { done(platform::kMrCancel); }

bool AskSendCommentary(QWidget* Owner) {
  TSConfirmForm form(Owner);
  // Any result other than kMrOk, including closing the window, counts as not sending.
  const bool send = platform::CurrentUi().Exec(form, "SConfirmForm") == platform::kMrOk;
  // The box is read after the form has closed; the form lives until the end of this function.
  StoreNoMoreAsking(form.CheckBox->isChecked(), EnvSetInfo.sendvhelp);
  return send;
}

void NoticeCommentaryShown(QWidget* Owner) {
  TNConfirmForm form(Owner);
  platform::CurrentUi().Exec(form, "NConfirmForm");
  StoreNoMoreAsking(form.CheckBox->isChecked(), EnvSetInfo.recvvhelp);
}

}  // namespace bax
