/*
 * A modal print-options dialog for a record. FormShow loads the printer's resolution and page size
 * and the stored PrintOptionInfo into the edits, and SetUnit converts margins and grid between
 * millimetres and printer pixels. The exit handlers keep each edit within its bounds, and the
 * radio handlers enable only the edits the chosen method uses. OkBtnClick checks every edit again
 * and switches to pixels, so the stored integers are always pixels. It then writes
 * PrintOptionInfo, saves it through BaxStatus and closes with OK.
 */
#include "gamewindow/kervform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/baxstatus.h"
#include "platform/fonts.h"
#include "platform/inputmethod.h"
#include "platform/printer.h"

namespace bax {
namespace {

// Rounds to the nearest integer, a half to the even neighbour.
long long RoundEven(double v) { return std::llround(std::nearbyint(v)); }

// A text that parses to an infinity or NaN counts as no number.
bool ReadNumber(const QLineEdit* e, double& v) {
  bool ok = false;
  v = e->text().trimmed().toDouble(&ok);
  return ok && std::isfinite(v);
}

// Fails on a decimal text such as "12.5" or on a value beyond int; v is then 0.
bool ReadInt(const QLineEdit* e, int& v) {
  bool ok = false;
  v = e->text().trimmed().toInt(&ok);
  return ok;
}

// Two decimals: 8.4 becomes "8.40".
QString Mm(double v) { return QString::asprintf("%.2f", v); }

// A value kept within its bounds in the shown unit; a text that is no number
// first becomes `fallback`.
void Bound(QLineEdit* e, bool mm, double low, double high, const QString& fallback) {
  // In pixels the text must be an integer, so "12.5" takes the fallback there. After that the
  // value is clamped, and a high of 0 means no upper bound. For example, a top margin typed as "5"
  // in mm becomes "8.40".
  double v = 0;
  if (mm) {
    if (!ReadNumber(e, v)) {
      e->setText(fallback);
      ReadNumber(e, v);
    }
  } else {
    int i = 0;
    if (!ReadInt(e, i)) {
      e->setText(fallback);
      ReadInt(e, i);
    }
    v = i;
  }
  if (v < low)
    e->setText(mm ? Mm(low) : QString::number(static_cast<int>(low)));
  else if (high > 0 && v > high)
    e->setText(mm ? Mm(high) : QString::number(static_cast<int>(high)));
}

// Every numeric edit of the dialog is made here at the same fixed width of 70.
QLineEdit* Edit(QWidget* parent, bool enabled = true) {
  auto* e = new QLineEdit(parent);
  platform::KeepInputMethodAway(e);  // sizes in millimetres: numbers only
  e->setEnabled(enabled);
  e->setFixedWidth(70);
  return e;
}

}  // namespace

TKervForm::TKervForm(platform::Printer& Printer, QWidget* Owner) : platform::ModalForm(Owner), printer_(Printer) {
  setWindowTitle(QStringLiteral("기보 인쇄"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setFont(platform::MakeFont(QStringLiteral("굴림체"), 12));

  gbPrint = new QGroupBox(QStringLiteral("프린터"), this);
  auto* gp = new QGridLayout(gbPrint);
  Label3 = new QLabel(QStringLiteral("전체 높이"), gbPrint);
  edHeight = Edit(gbPrint, false);
  Label4 = new QLabel(QStringLiteral("전체 너비"), gbPrint);
  edWidth = Edit(gbPrint, false);
  Label1 = new QLabel(QStringLiteral("위쪽 여백"), gbPrint);
  edTMar = Edit(gbPrint);
  Label2 = new QLabel(QStringLiteral("왼쪽 여백"), gbPrint);
  edLMar = Edit(gbPrint);
  Label6 = new QLabel(QStringLiteral("바둑 단위"), gbPrint);
  edGrid = Edit(gbPrint);
  Label5 = new QLabel(QStringLiteral("표시 단위"), gbPrint);
  cbUnit = new QComboBox(gbPrint);
  cbUnit->addItems({QStringLiteral("mm"), QStringLiteral("pixels")});
  cbColor = new QCheckBox(QStringLiteral("칼라 인쇄"), gbPrint);
  cbColor->setEnabled(false);
  gp->addWidget(Label3, 0, 0);
  gp->addWidget(edHeight, 0, 1);
  gp->addWidget(Label4, 0, 2);
  gp->addWidget(edWidth, 0, 3);
  gp->addWidget(Label1, 1, 0);
  gp->addWidget(edTMar, 1, 1);
  gp->addWidget(Label2, 1, 2);
  gp->addWidget(edLMar, 1, 3);
  gp->addWidget(Label6, 2, 0);
  gp->addWidget(edGrid, 2, 1);
  gp->addWidget(Label5, 2, 2);
  gp->addWidget(cbUnit, 2, 3);
  gp->addWidget(cbColor, 3, 0, 1, 2);

  gbState = new QGroupBox(QStringLiteral("장면 인쇄"), this);
  auto* gs = new QGridLayout(gbState);
  rbTotal = new QRadioButton(QStringLiteral("총보 상태로 인쇄"), gbState);
  rbRange = new QRadioButton(QStringLiteral("부분 상태로 인쇄"), gbState);
  edSPos = Edit(gbState);
  Bevel1 = new QLabel(QStringLiteral("-"), gbState);
  edEPos = Edit(gbState);
  Range = new QLabel(gbState);
  Range->setStyleSheet(QStringLiteral("color: blue"));
  rbVHelp = new QRadioButton(QStringLiteral("현재 참고도 인쇄"), gbState);
  rbVHelp->setEnabled(false);
  gs->addWidget(rbTotal, 0, 0, 1, 4);
  gs->addWidget(rbRange, 1, 0);
  gs->addWidget(edSPos, 1, 1);
  gs->addWidget(Bevel1, 1, 2);
  gs->addWidget(edEPos, 1, 3);
  gs->addWidget(Range, 2, 1, 1, 3);
  gs->addWidget(rbVHelp, 3, 0, 1, 4);

  gbDevide = new QGroupBox(QStringLiteral("연속 인쇄"), this);
  auto* gd = new QGridLayout(gbDevide);
  rbSplit = new QRadioButton(QStringLiteral("기보를"), gbDevide);
  edDNum = Edit(gbDevide);
  Label9 = new QLabel(QStringLiteral("수 씩 나누어 인쇄"), gbDevide);
  rbAHelp = new QRadioButton(QStringLiteral("모든 참고도 인쇄"), gbDevide);
  Label7 = new QLabel(QStringLiteral("각 페이지 마다"), gbDevide);
  cbNDiv = new QComboBox(gbDevide);
  cbNDiv->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")});
  Label8 = new QLabel(QStringLiteral("보 씩 인쇄"), gbDevide);
  gd->addWidget(rbSplit, 0, 0);
  gd->addWidget(edDNum, 0, 1);
  gd->addWidget(Label9, 0, 2);
  gd->addWidget(rbAHelp, 1, 0);
  gd->addWidget(Label7, 2, 0);
  gd->addWidget(cbNDiv, 2, 1);
  gd->addWidget(Label8, 2, 2);

  OkBtn = new QPushButton(QStringLiteral("확 인"), this);
  CCBtn = new QPushButton(QStringLiteral("취 소"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkBtn);
  buttons->addWidget(CCBtn);
  auto* top = new QVBoxLayout(this);
  top->addWidget(gbPrint);
  top->addWidget(gbState);
  top->addWidget(gbDevide);
  top->addLayout(buttons);

  // The five buttons sit in two boxes and act as one group.
  auto* group = new QButtonGroup(this);
  for (QRadioButton* b : {rbTotal, rbRange, rbVHelp, rbSplit, rbAHelp}) group->addButton(b);
  // rbTotal and rbRange share one handler, and rbSplit and rbAHelp share the other; rbVHelp has
  // none.
  connect(rbTotal, &QRadioButton::clicked, this, &TKervForm::rbRangeClick);
  connect(rbRange, &QRadioButton::clicked, this, &TKervForm::rbRangeClick);
  connect(rbSplit, &QRadioButton::clicked, this, &TKervForm::rbSplitClick);
  connect(rbAHelp, &QRadioButton::clicked, this, &TKervForm::rbSplitClick);
  // Margins and grid share one check, which bounds all three and the grid against the page width
  // together.
  for (QLineEdit* e : {edTMar, edLMar, edGrid}) connect(e, &QLineEdit::editingFinished, this, &TKervForm::EditExit);
  connect(edSPos, &QLineEdit::editingFinished, this, &TKervForm::edSPosExit);
  connect(edEPos, &QLineEdit::editingFinished, this, &TKervForm::edEPosExit);
  connect(edDNum, &QLineEdit::editingFinished, this, &TKervForm::edDNumExit);
  // activated fires only on a user's choice, not on setCurrentIndex, so FormShow calls
  // cbUnitChange itself.
  connect(cbUnit, &QComboBox::activated, this, &TKervForm::cbUnitChange);
  connect(OkBtn, &QPushButton::clicked, this, &TKervForm::OkBtnClick);
  connect(CCBtn, &QPushButton::clicked, this, &TKervForm::CCBtnClick);
}

TKervForm::~TKervForm() = default;

int TKervForm::IntOf(const QLineEdit* e, int fallback) {
  int v = 0;
  return ReadInt(e, v) ? v : fallback;
}

// With no moves, the range shows 0 to 0; otherwise it shows 1 to Count.
void TKervForm::SetRecordInfo(int ACount, const std::string& AHeader) {
  Count = ACount;
  Header = AHeader;
  edSPos->setText(Count > 0 ? QStringLiteral("1") : QStringLiteral("0"));
  edEPos->setText(QString::number(Count > 0 ? Count : 0));
  Range->setText(QStringLiteral("총 %1 수").arg(Count));
}

void TKervForm::showEvent(QShowEvent* e) {
  platform::ModalForm::showEvent(e);
  FormShow();
}

// Runs on each show and reads the printer metrics fresh. The stored values are pixels, so the
// edits start in pixel unit (ShownUnit 1); the combo is then set to the stored unit and
// cbUnitChange converts them if that unit is mm.
void TKervForm::FormShow() {
  PixelsPerInchX = printer_.DpiX();
  PixelsPerInchY = printer_.DpiY();
  PageWidth = printer_.PageWidth();
  PageHeight = printer_.PageHeight();
  const TPrintOptionInfo& o = PrintOptionInfo;
  ShownUnit = 1;
  cbUnit->setCurrentIndex(1);
  edTMar->setText(QString::number(o.tmargin));
  edLMar->setText(QString::number(o.lmargin));
  edGrid->setText(QString::number(o.gogrid));
  edDNum->setText(QString::number(o.splitno));
  // ChosenSplit starts from the stored value, and an earlier show's clamp is forgotten.
  ChosenSplit = o.splitno;
  clamped_split_.clear();
  cbColor->setChecked(o.color);
  // Stored values outside their choices take the defaults.
  cbUnit->setCurrentIndex(o.dspunit == 0 || o.dspunit == 1 ? o.dspunit : 0);
  cbNDiv->setCurrentIndex(o.perpage >= 0 && o.perpage <= 2 ? o.perpage : 2);
  const int method = o.method >= kPrintWhole && o.method <= kPrintAllHelp ? o.method : kPrintWhole;
  QRadioButton* const kinds[] = {rbTotal, rbRange, rbVHelp, rbSplit, rbAHelp};
  // kinds is indexed by method − 1 in the order rbTotal to rbAHelp, the same order OkBtnClick maps
  // back from.
  kinds[method - 1]->setChecked(true);
  if (method <= kPrintCurrentHelp)
    rbRangeClick();
  else
    rbSplitClick();
  cbUnitChange();
  OkBtn->setFocus();
}

void TKervForm::cbUnitChange() { SetUnit(cbUnit->currentIndex()); }

// The page size always comes from pixels: mm = pixels / dpi × 25.4, so 4960 pixels at 600 dpi
// gives 209.97 and shows 210. Margins and grid are converted only when the unit really changes.
void TKervForm::SetUnit(int NewUnit) {
  if (NewUnit == 0) {
    edWidth->setText(QString::number(RoundEven(PageWidth / static_cast<double>(PixelsPerInchX) * 25.4)));
    edHeight->setText(QString::number(RoundEven(PageHeight / static_cast<double>(PixelsPerInchY) * 25.4)));
  } else {
    edWidth->setText(QString::number(PageWidth));
    edHeight->setText(QString::number(PageHeight));
  }
  if (NewUnit == ShownUnit) return;
  // The printer's pixel size in micrometres.
  const long long p = RoundEven(25400.0 / PixelsPerInchY);
  for (QLineEdit* e : {edTMar, edLMar, edGrid}) {
    double t = 0;
    // A text that is no number is taken as 0.
    const long long v = ReadNumber(e, t) ? RoundEven(t * 100) : 0;
    if (NewUnit == 0)
      e->setText(Mm(static_cast<double>(v * p) / 100000.0));
    else
      e->setText(QString::number(p > 0 ? RoundEven(v * 1000.0 / (p * 100.0)) : 0));
  }
  ShownUnit = NewUnit;
}

void TKervForm::EditExit() { ValidateMargins(); }

void TKervForm::ValidateMargins() {
  const bool mm = ShownUnit == 0;
  if (mm) {
    Bound(edTMar, true, 8.40, 21.00, QStringLiteral("21.00"));
    Bound(edLMar, true, 8.40, 16.80, QStringLiteral("16.80"));
    Bound(edGrid, true, 3.78, 0, QStringLiteral("7.77"));
    double w = 0, l = 0, g = 0;
    ReadNumber(edWidth, w);
    ReadNumber(edLMar, l);
    ReadNumber(edGrid, g);
    // The grid shrinks until two left margins and 19 cells fit the page width. With width 210,
    // margin 16.80 and grid 10, the total is 223.6, so the grid becomes 176.4 / 19 = 9.28.
    if (w < 2 * l + 19 * g) edGrid->setText(Mm((w - 2 * l) / 19));
  } else {
    Bound(edTMar, false, 200, 500, QStringLiteral("500"));
    Bound(edLMar, false, 200, 400, QStringLiteral("400"));
    Bound(edGrid, false, 90, 0, QStringLiteral("185"));
    const int w = IntOf(edWidth), l = IntOf(edLMar), g = IntOf(edGrid);
    // In pixels the division truncates: width 4960, margin 400 and grid 250 give (4960 − 800) / 19
    // = 218.
    if (w < 2 * l + 19 * g) edGrid->setText(QString::number((w - 2 * l) / 19));
  }
}

void TKervForm::edSPosExit() {
  int s = 0;
  if (!ReadInt(edSPos, s)) {
    edSPos->setText(QStringLiteral("0"));
    s = 0;
  }
  // Once there are moves, the start is at least 1; a start beyond the end takes the end's text.
  if (s <= 0 && Count > 0) {
    edSPos->setText(QStringLiteral("1"));
    s = 1;
  }
  if (IntOf(edEPos) < s) edSPos->setText(edEPos->text());
}

void TKervForm::edEPosExit() {
  int typed = 0;
  if (!ReadInt(edEPos, typed)) {
    typed = Count;
    edEPos->setText(QString::number(Count));
  }
  // Both checks test the typed value, so a typed 0 with start 5 first becomes Count and then the
  // start's text; the later setText wins.
  if (typed <= 0 || typed > Count) edEPos->setText(QString::number(Count));
  if (typed < IntOf(edSPos)) edEPos->setText(edSPos->text());
}

void TKervForm::edDNumExit() {
  // Still the clamp of an earlier exit: the choice behind it stands.
  if (!clamped_split_.isEmpty() && edDNum->text() == clamped_split_) return;
  clamped_split_.clear();
  int n = 0;
  if (!ReadInt(edDNum, n)) {
    edDNum->setText(QStringLiteral("50"));
    n = 50;
  }
  if (n <= 0 && Count > 0) {
    edDNum->setText(QStringLiteral("1"));
    n = 1;
  }
  // A short record clamps the print in hand only; the next record gets what
  // the user chose.
  if (n > 0) ChosenSplit = n;
  if (n > Count) {
    edDNum->setText(QString::number(Count));
    clamped_split_ = edDNum->text();
  }
}

void TKervForm::rbRangeClick() {
  edDNum->setEnabled(false);
  cbNDiv->setEnabled(false);
  rbSplit->setChecked(false);
  rbAHelp->setChecked(false);
  // Only the range method uses the start and end edits.
  edSPos->setEnabled(rbRange->isChecked());
  edEPos->setEnabled(rbRange->isChecked());
}

void TKervForm::rbSplitClick() {
  rbTotal->setChecked(false);
  rbRange->setChecked(false);
  edSPos->setEnabled(false);
  edEPos->setEnabled(false);
  // Both continuous methods use the per-page choice, but only splitting uses the move count.
  cbNDiv->setEnabled(true);
  edDNum->setEnabled(rbSplit->isChecked());
}

void TKervForm::OkBtnClick() {
  // An edit still being typed in was never left: check all of them again.
  ValidateMargins();
  edSPosExit();
  edEPosExit();
  edDNumExit();
  // Millimetre text such as "21.00" fails ReadInt, so the edits go back to pixels before IntOf
  // reads them. The combo is not changed, so dspunit keeps the unit the user shows.
  if (ShownUnit == 0) SetUnit(1);
  TPrintOptionInfo& o = PrintOptionInfo;
  o.color = cbColor->isChecked();
  o.dspunit = cbUnit->currentIndex();
  o.perpage = cbNDiv->currentIndex();
  o.tmargin = IntOf(edTMar, o.tmargin);
  o.lmargin = IntOf(edLMar, o.lmargin);
  o.gogrid = IntOf(edGrid, o.gogrid);
  o.splitno = ChosenSplit;
  o.method = rbTotal->isChecked()   ? kPrintWhole
             : rbRange->isChecked() ? kPrintRange
             : rbVHelp->isChecked() ? kPrintCurrentHelp
             : rbSplit->isChecked() ? kPrintSplit
                                    : kPrintAllHelp;
  // The options section is saved only when BaxStatus is set; PrintOptionInfo has already taken the
  // values either way.
  if (BaxStatus) BaxStatus->ReadWriteSection(kPrintOptionInfo, kWriteSection, false);
  done(platform::kMrOk);
}

// Cancel leaves PrintOptionInfo as it was, since only OkBtnClick writes to it.
void TKervForm::CCBtnClick() { done(platform::kMrCancel); }

}  // namespace bax
