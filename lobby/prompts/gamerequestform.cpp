#include "lobby/prompts/gamerequestform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/codec.h"

namespace bax {

namespace {
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

// A sunken panel at least 180 pixels wide whose text can be neither selected nor clicked.
QLabel* MakeTextPanel(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  l->setMinimumWidth(180);
  l->setTextInteractionFlags(Qt::NoTextInteraction);
  return l;
}

// The panels are built in the initializer list, so they exist before the layout below uses them.
// The base gets the accept and refuse captions.
TGameRequestForm::TGameRequestForm(QWidget* parent)
    : TTimedPrompt(parent, Q("수 락"), Q("거 부")),
      PanelBlack(MakeTextPanel(this)),
      PanelWhite(MakeTextPanel(this)),
      PanelMethod(MakeTextPanel(this)),
      PanelTLimit(MakeTextPanel(this)) {
  setObjectName("GameRequestForm");
  setWindowTitle(Q("대국 신청입니다"));
  PanelBlack->setObjectName("PanelBlack");
  PanelWhite->setObjectName("PanelWhite");
  PanelMethod->setObjectName("PanelMethod");
  PanelTLimit->setObjectName("PanelTLimit");

  auto* grid = new QGridLayout;
  const std::pair<const char*, QLabel*> rows[] = {
      {"흑 대국자", PanelBlack}, {"백 대국자", PanelWhite}, {"대국 방식", PanelMethod}, {"제한 시간", PanelTLimit}};
  int r = 0;
  // The four rows fill grid rows 0 to 3, leaving row 4 for the auto-refusal gauge.
  for (const auto& [caption, panel] : rows) {
    grid->addWidget(new QLabel(Q(caption), this), r, 0);
    grid->addWidget(panel, r++, 1);
  }
  grid->addWidget(new QLabel(Q("자동 거부"), this), r, 0);
  // Gauge, AcceptBtn and RefuseBtn belong to the timed-prompt base, which wires them to the
  // countdown.
  grid->addWidget(Gauge, r, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AcceptBtn);
  buttons->addWidget(RefuseBtn);
  auto* box = new QVBoxLayout(this);
  box->addLayout(grid);
  box->addLayout(buttons);
}

// Each setter converts the caller's CP949 text to Unicode for its panel.
void TGameRequestForm::SetBlackText(const std::string& text) { PanelBlack->setText(platform::Cp949ToUnicode(text)); }
void TGameRequestForm::SetWhiteText(const std::string& text) { PanelWhite->setText(platform::Cp949ToUnicode(text)); }
void TGameRequestForm::SetMethodText(const std::string& text) { PanelMethod->setText(platform::Cp949ToUnicode(text)); }
void TGameRequestForm::SetTimeText(const std::string& text) { PanelTLimit->setText(platform::Cp949ToUnicode(text)); }

// Every show restarts the countdown with a ten-second limit.
void TGameRequestForm::FormShow() { Countdown.Start(10); }

}  // namespace bax
