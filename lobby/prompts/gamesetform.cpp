/*
 * A modal dialog in which the requester sets handicap, komi, colour and time control. FormShow
 * loads the public fields into the controls once, on first show. OkButtonClick writes the controls
 * back into the same fields, swapping BlackId and WhiteId when the requester ends up White, and
 * closes with OK. The handicap list and the colour buttons keep each other consistent, and
 * releasing the mouse on a time tab moves focus to that page's first field.
 */
#include "lobby/prompts/gamesetform.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QVBoxLayout>
#include <random>

#include "platform/codec.h"
#include "platform/inputmethod.h"

namespace bax {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Pages of the time control in their order on the page control.
enum { kPageKorean = 0, kPageNone = 1, kPageIntl = 2 };

// Lays out spin-and-unit-label pairs in one row on the page, with a stretch at the end, and
// returns the page.
QWidget* TimeRow(QWidget* page, const std::vector<std::pair<QSpinBox*, const char*>>& fields) {
  auto* row = new QHBoxLayout(page);
  for (const auto& [spin, unit] : fields) {
    row->addWidget(spin);
    row->addWidget(new QLabel(Q(unit), page));
  }
  row->addStretch();
  return page;
}

}  // namespace

// The input method is kept off so composition never enters the numbers. With typing false the
// inner line edit is read-only, leaving only the buttons and arrow keys.
QSpinBox* MakeSpinEdit(QWidget* parent, int min, int max, int step, bool typing) {
  auto* s = new QSpinBox(parent);
  s->setRange(min, max);
  s->setSingleStep(step);
  platform::KeepInputMethodAway(s);  // numbers only
  if (!typing) {
    if (auto* edit = s->findChild<QLineEdit*>()) edit->setReadOnly(true);
  }
  return s;
}

TGameSetForm::TGameSetForm(QWidget* parent) : platform::ModalForm(parent) {
  setObjectName("GameSetForm");
  setWindowTitle(Q("대국 신청(설정)"));
  setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint);
  // The generator is seeded once and shared, so copies of the function draw from a single
  // sequence. Values run from 0 to 998 inclusive.
  DrawNumber = [gen = std::make_shared<std::mt19937>(std::random_device{}())] {
    return int(std::uniform_int_distribution<int>(0, 998)(*gen));
  };

  auto* method = new QGroupBox(Q("방법/공제"), this);
  cbHandi = new QComboBox(method);
  cbHandi->setObjectName("cbHandi");
  // List positions are the Handicap values: 0 even with komi, 1 no komi, 2 to 9 stones, 10
  // thirteen stones.
  for (const char* item : {"호선", "정선", "2 점", "3 점", "4 점", "5 점", "6 점", "7 점", "8 점", "9 점", "13점"})
    cbHandi->addItem(Q(item));
  cbDumP = new QComboBox(method);
  cbDumP->setObjectName("cbDumP");
  cbDumP->addItems({Q("흑"), Q("백")});
  cbDumV = MakeSpinEdit(method, 0, 99, 1, false);
  cbDumV->setObjectName("cbDumV");
  auto* mrow = new QHBoxLayout(method);
  mrow->addWidget(cbHandi);
  mrow->addWidget(cbDumP);
  mrow->addWidget(cbDumV);
  mrow->addWidget(new QLabel(Q("집 반 공제"), method));

  auto* colour = new QGroupBox(Q("내돌 선택"), this);
  rbAuto = new QRadioButton(Q("자동(호선)"), colour);
  rbAuto->setObjectName("rbAuto");
  rbBlack = new QRadioButton(Q("흑 돌"), colour);
  rbBlack->setObjectName("rbBlack");
  rbWhite = new QRadioButton(Q("백 돌"), colour);
  rbWhite->setObjectName("rbWhite");
  auto* crow = new QHBoxLayout(colour);
  crow->addWidget(rbAuto);
  crow->addWidget(rbBlack);
  crow->addWidget(rbWhite);

  auto* time = new QGroupBox(Q("제한 시간"), this);
  SheetTL = new QTabWidget(time);
  SheetTL->setObjectName("SheetTL");
  SheetTK = new QWidget;
  // Korean fields step by 5 minutes and 10 seconds and cannot be typed. International fields below
  // accept typing and zero.
  seKBase = MakeSpinEdit(SheetTK, 1, 500, 5, false);
  seKSec = MakeSpinEdit(SheetTK, 10, 60, 10, false);
  seKSecC = MakeSpinEdit(SheetTK, 1, 99, 1, false);
  TimeRow(SheetTK, {{seKBase, "분"}, {seKSec, "초 "}, {seKSecC, "개"}});
  SheetTN = new QWidget;
  auto* nrow = new QHBoxLayout(SheetTN);
  nrow->addWidget(new QLabel(Q("제한 시간 없음"), SheetTN));
  SheetTC = new QWidget;
  seCBase = MakeSpinEdit(SheetTC, 0, 500, 1, true);
  seCMin = MakeSpinEdit(SheetTC, 0, 90, 1, true);
  seCMove = MakeSpinEdit(SheetTC, 0, 99, 1, true);
  TimeRow(SheetTC, {{seCBase, "분"}, {seCMin, "분"}, {seCMove, "수"}});
  SheetTL->addTab(SheetTK, Q("한국식"));
  SheetTL->addTab(SheetTN, Q("무제한"));
  SheetTL->addTab(SheetTC, Q("국제식"));
  // The tab bar's mouse releases reach eventFilter, which moves focus to the chosen page.
  SheetTL->tabBar()->installEventFilter(this);
  auto* trow = new QVBoxLayout(time);
  trow->addWidget(SheetTL);

  OkButton = new QPushButton(Q("대국 신청"), this);
  OkButton->setObjectName("OkButton");
  CancelBtn = new QPushButton(Q("신청 취소"), this);
  CancelBtn->setObjectName("CancelBtn");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelBtn);

  auto* box = new QVBoxLayout(this);
  box->addWidget(method);
  box->addWidget(colour);
  box->addWidget(time);
  box->addLayout(buttons);

  connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  // Only the user's choice runs the handler, not the program's own selection.
  connect(cbHandi, &QComboBox::activated, this, [this] { cbHandiChange(); });
  for (QRadioButton* rb : {rbAuto, rbBlack, rbWhite})
    connect(rb, &QRadioButton::clicked, this, [this] { rbAutoClick(); });
}

void TGameSetForm::SetPlayers(const std::string& blackId, const std::string& whiteId, const std::string& hostId) {
  BlackId = blackId;
  WhiteId = whiteId;
  HostId = hostId;
}

void TGameSetForm::showEvent(QShowEvent* e) {
  platform::ModalForm::showEvent(e);
  // Only the first show loads the fields, so a restore after minimizing keeps the user's edits.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TGameSetForm::FormShow() {
  cbHandi->setFocus();
  seKBase->setValue(KoreanMinutes);
  seKSec->setValue(KoreanSeconds);
  seKSecC->setValue(KoreanPeriods);
  seCBase->setValue(IntlMinutes);
  seCMin->setValue(IntlPeriodMinutes);
  seCMove->setValue(IntlPeriodMoves);
  setWindowTitle(platform::Cp949ToUnicode(WhiteId) + Q(" 님에게 대국신청 설정"));
  // Page indices differ from TimeKind values: 0 goes to the none page, 2 to international,
  // anything else to Korean (TimeKind 1 gives page 0).
  SheetTL->setCurrentIndex(TimeKind == 0 ? kPageNone : TimeKind == 2 ? kPageIntl : kPageKorean);
  // An out-of-range Handicap leaves the list where it is. KomiSide other than 1 selects Black.
  if (Handicap >= 0 && Handicap < cbHandi->count()) cbHandi->setCurrentIndex(Handicap);
  cbDumP->setCurrentIndex(KomiSide == 1 ? 1 : 0);
  cbDumV->setValue(Komi);
  rbAuto->setChecked(true);
  // Auto is checked first, so a loaded Handicap of 3 ends at index 0. Komi keeps its loaded value
  // because setCurrentIndex does not emit activated.
  rbAutoClick();
}

void TGameSetForm::cbHandiChange() {
  // Choosing a handicap while Auto is on switches to Black. Komi becomes 6 for an even game and 0
  // for any other choice.
  if (cbHandi->currentIndex() != 0 && rbAuto->isChecked()) rbBlack->setChecked(true);
  cbDumV->setValue(cbHandi->currentIndex() == 0 ? 6 : 0);
}

void TGameSetForm::rbAutoClick() {
  // Auto colour means an even game, so any handicap goes back to index 0; komi is left alone.
  if (rbAuto->isChecked() && cbHandi->currentIndex() > 0) cbHandi->setCurrentIndex(0);
}

void TGameSetForm::OkButtonClick() {
  if (seKBase->value() == 0) seKBase->setValue(1);
  // Swaps when White is chosen, or with Auto and no host when the draw is odd (499 of the 999
  // values). A draw of 7 puts the opponent as Black.
  const bool swap = rbWhite->isChecked() || (rbAuto->isChecked() && HostId.empty() && DrawNumber() % 2 == 1);
  if (swap) std::swap(BlackId, WhiteId);
  // Only the visible page's values are stored; the other page keeps its earlier numbers.
  switch (SheetTL->currentIndex()) {
    case kPageNone:
      TimeKind = 0;
      break;
    case kPageKorean:
      TimeKind = 1;
      KoreanMinutes = seKBase->value();
      KoreanSeconds = seKSec->value();
      KoreanPeriods = seKSecC->value();
      break;
    case kPageIntl:
      TimeKind = 2;
      IntlMinutes = seCBase->value();
      IntlPeriodMinutes = seCMin->value();
      IntlPeriodMoves = seCMove->value();
      break;
  }
  Handicap = cbHandi->currentIndex();
  KomiSide = cbDumP->currentIndex();
  Komi = cbDumV->value();
  done(platform::kMrOk);
}

void TGameSetForm::STLMU() {
  switch (SheetTL->currentIndex()) {
    case kPageNone: OkButton->setFocus(); break;
    case kPageKorean: seKBase->setFocus(); break;
    case kPageIntl: seCBase->setFocus(); break;
  }
}

bool TGameSetForm::eventFilter(QObject* watched, QEvent* event) {
  // The base filter runs first and its result is returned, so the release still reaches the tab
  // bar before focus moves.
  const bool r = platform::ModalForm::eventFilter(watched, event);
  if (watched == SheetTL->tabBar() && event->type() == QEvent::MouseButtonRelease) STLMU();
  return r;
}

}  // namespace bax
