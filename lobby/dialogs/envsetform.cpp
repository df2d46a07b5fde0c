/*
 * A modal settings dialog with four tabs: colour schemes, nine Alt-key macro texts, other options,
 * and four board pictures. The constructor builds the widgets, and on the first show FormShow
 * loads them from EnvSetInfo. OK reads them back, calls the Recolor and BoardTexture hooks only
 * for a scheme or board that changed, then writes the environment section. The colour and board
 * panels act as radio buttons: the chosen colour is the panel carrying the caption, and the chosen
 * board is the lowered panel.
 */
#include "lobby/dialogs/envsetform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/editpanel.h"
#include "gamewindow/boardpictures.h"
#include "platform/codec.h"

namespace bax {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
// This caption marks the chosen colour panel, and ChosenScheme looks for it.
const char kSchemeCaption[] = "바 탕 색";

}  // namespace

TBevelPanel::TBevelPanel(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setLineWidth(2);
  SetLowered(false);
}

void TBevelPanel::SetLowered(bool on) {
  lowered_ = on;
  setFrameStyle(QFrame::Panel | (on ? QFrame::Sunken : QFrame::Raised));
}

void TBevelPanel::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && OnMouseDown) OnMouseDown();
  QLabel::mousePressEvent(e);
}

void TBevelPanel::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    if (OnMouseUp) OnMouseUp();
    // A click counts only when the button is released over the panel, so dragging off the panel
    // cancels it.
    if (OnClick && rect().contains(e->position().toPoint())) OnClick();
  }
  QLabel::mouseReleaseEvent(e);
}

// A stored board outside 1 to 4, zero included, is read as 1.
int StoredBaseBoard() { return EnvSetInfo.baseboard >= 1 && EnvSetInfo.baseboard <= 4 ? EnvSetInfo.baseboard : 1; }

TEnvSetForm::TEnvSetForm(QWidget* parent) : platform::ModalForm(parent) {
  setObjectName("EnvSetForm");
  setWindowTitle(Q("환경 설정"));
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);

  pcEnvSet = new QTabWidget(this);
  pcEnvSet->setObjectName("pcEnvSet");
  tsColor = new QWidget(pcEnvSet);  // owned at once: a missing board picture throws below
  auto* colors = new QHBoxLayout(tsColor);
  for (int n = 1; n <= 5; ++n) {
    Color[n] = new TBevelPanel(tsColor);
    Color[n]->setObjectName(QStringLiteral("Color%1").arg(n));
    Color[n]->setMinimumSize(64, 96);
    Color[n]->setAutoFillBackground(true);
    Color[n]->OnMouseDown = [this, n] { ColorMouseDown(n); };
    Color[n]->OnMouseUp = [this, n] { ColorMouseUp(n); };
    colors->addWidget(Color[n]);
  }

  tsMacro = new QWidget(pcEnvSet);
  auto* macros = new QGridLayout(tsMacro);
  // Each heading stands over its column: the keys, and the texts that take the width.
  lbMacroKey = new QLabel(Q("단축키"), tsMacro);
  lbMacroText = new QLabel(Q("내 용"), tsMacro);
  macros->addWidget(lbMacroKey, 0, 0, Qt::AlignHCenter);
  macros->addWidget(lbMacroText, 0, 1, Qt::AlignHCenter);
  macros->setColumnStretch(1, 1);
  for (int n = 1; n <= 9; ++n) {
    edMacro[n] = new TByteLimitEdit(kMacroBytes, tsMacro);
    edMacro[n]->setObjectName(QStringLiteral("edMacro%1").arg(n));
    edMacro[n]->installEventFilter(this);
    KeepControlCharactersOut(*edMacro[n]);
    macros->addWidget(new QLabel(QStringLiteral("Alt+%1").arg(n), tsMacro), n, 0, Qt::AlignHCenter);
    macros->addWidget(edMacro[n], n, 1);
  }

  tsEtc = new QWidget(pcEnvSet);
  auto* etc = new QGridLayout(tsEtc);
  seTime = new QSpinBox(tsEtc);
  seTime->setObjectName("seTime");
  seTime->setRange(1, 100);
  // The spin box's text cannot be typed into, so its value changes only through the arrows and
  // stays within 1 to 100.
  if (auto* e = seTime->findChild<QLineEdit*>()) e->setReadOnly(true);
  cbSVar = new QCheckBox(Q("참고도를 다른 사람에게 보낼때 확인창 표시"), tsEtc);
  cbSVar->setObjectName("cbSVar");
  cbRVar = new QCheckBox(Q("다른 사람이 만든 참고도가 왔을때 알림창 표시"), tsEtc);
  cbRVar->setObjectName("cbRVar");
  edTitle = new QLineEdit(tsEtc);
  edTitle->setObjectName("edTitle");
  edTitle->installEventFilter(this);
  KeepControlCharactersOut(*edTitle);
  edInRej = new QLineEdit(tsEtc);
  edInRej->setObjectName("edInRej");
  KeepControlCharactersOut(*edInRej);
  etc->addWidget(seTime, 0, 0);
  etc->addWidget(new QLabel(Q("초 (기보 자동 재생 간격)"), tsEtc), 0, 1);
  etc->addWidget(cbSVar, 1, 0, 1, 2);
  etc->addWidget(cbRVar, 2, 0, 1, 2);
  etc->addWidget(new QLabel(Q("방 제목(방 만들기)"), tsEtc), 3, 0, 1, 2);
  etc->addWidget(edTitle, 4, 0, 1, 2);
  etc->addWidget(new QLabel(Q("초대 거부시 자동 응답 메시지"), tsEtc), 5, 0, 1, 2);
  etc->addWidget(edInRej, 6, 0, 1, 2);

  tsBoard = new QWidget(pcEnvSet);
  auto* boards = new QHBoxLayout(tsBoard);
  for (int n = 1; n <= 4; ++n) {
    // Each texture is scaled to 76 pixels inside an 84-pixel panel, which leaves room for the
    // bevel. The full image is kept for ApplyBoardImage.
    Image[n] = LoadBoardTexture(CriticalInfo.baxpath, n);
    Panel[n] = new TBevelPanel(tsBoard);
    Panel[n]->setObjectName(QStringLiteral("Panel%1").arg(n));
    Panel[n]->setFixedSize(84, 84);
    Panel[n]->setPixmap(QPixmap::fromImage(Image[n].scaled(76, 76)));
    Panel[n]->OnClick = [this, n] { ImageClick(n); };
    boards->addWidget(Panel[n]);
  }

  pcEnvSet->addTab(tsColor, Q("색상 변경"));
  pcEnvSet->addTab(tsMacro, Q("글쇠 정의"));
  pcEnvSet->addTab(tsEtc, Q("기타 설정"));
  pcEnvSet->addTab(tsBoard, Q("바둑판 무늬"));

  OkBtn = new QPushButton(Q("확 인"), this);
  OkBtn->setObjectName("OkBtn");
  CancelBtn = new QPushButton(Q("취 소"), this);
  CancelBtn->setObjectName("CancelBtn");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  auto* box = new QVBoxLayout(this);
  box->addWidget(pcEnvSet);
  box->addLayout(buttons);

  connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(pcEnvSet, &QTabWidget::currentChanged, this, [this] { pcEnvSetChange(); });
}

void TEnvSetForm::showEvent(QShowEvent* e) {
  platform::ModalForm::showEvent(e);
  // The fields load on the first show only, so hiding and showing the same dialog again keeps what
  // the user had changed.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TEnvSetForm::FormShow() {
  for (int n = 1; n <= 5; ++n) {
    QPalette p = Color[n]->palette();
    // Panel n shows scheme 9 + n, so the five panels cover schemes 10 to 14.
    p.setColor(QPalette::Window, platform::ToQColor(Palette[9 + n]));
    p.setColor(QPalette::WindowText, Qt::white);
    Color[n]->setPalette(p);
    Color[n]->setText(EnvSetInfo.basecolor == 9 + n ? Q(kSchemeCaption) : QString());
  }
  const int board = StoredBaseBoard();
  for (int n = 1; n <= 4; ++n) Panel[n]->SetLowered(n == board);
  for (int n = 1; n <= 9; ++n) edMacro[n]->SetBytes(EnvSetInfo.macrotext[n]);
  seTime->setValue(EnvSetInfo.autotimei);
  cbSVar->setChecked(EnvSetInfo.sendvhelp);
  cbRVar->setChecked(EnvSetInfo.recvvhelp);
  edTitle->setText(platform::Cp949ToUnicode(EnvSetInfo.roomtitle));
  edInRej->setText(platform::Cp949ToUnicode(EnvSetInfo.rejectmsg));
}

void TEnvSetForm::ColorMouseDown(int n) {
  // Pressing a panel clears the caption from every panel and puts it on this one, which makes it
  // the chosen scheme. The bevel springs back on release.
  for (int i = 1; i <= 5; ++i) Color[i]->setText(QString());
  Color[n]->SetLowered(true);
  Color[n]->setText(Q(kSchemeCaption));
}

void TEnvSetForm::ColorMouseUp(int n) { Color[n]->SetLowered(false); }

void TEnvSetForm::ImageClick(int n) {
  // Clicking a board lowers only that panel and raises the other three.
  for (int i = 1; i <= 4; ++i) Panel[i]->SetLowered(i == n);
}

void TEnvSetForm::pcEnvSetChange() {
  QWidget* page = pcEnvSet->currentWidget();
  // Opening a tab puts the cursor in its first empty field. On the macro tab that is the first
  // empty macro, or OK when all nine are filled.
  if (page == tsMacro) {
    for (int n = 1; n <= 9; ++n) {
      if (edMacro[n]->text().isEmpty()) {
        edMacro[n]->setFocus();
        return;
      }
    }
    OkBtn->setFocus();
  } else if (page == tsEtc) {
    if (edTitle->text().isEmpty())
      edTitle->setFocus();
    else if (edInRej->text().isEmpty())
      edInRej->setFocus();
  }
}

bool TEnvSetForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      for (int n = 1; n <= 9; ++n) {
        if (watched == edMacro[n]) {
          // The last one has no next field: it presses 확 인, as the other
          // dialogs' Return does.
          if (n < 9)
            edMacro[n + 1]->setFocus();
          else
            OkBtnClick();
          return true;
        }
      }
      // Return in the room title is swallowed and does nothing else.
      if (watched == edTitle) return true;
    }
  }
  return platform::ModalForm::eventFilter(watched, event);
}

int TEnvSetForm::ChosenScheme() const {
  // The captioned panel gives 9 + n, so a caption on panel 2 gives 11. With no caption among the
  // first four, the fifth panel is taken and the result is 14.
  for (int n = 1; n <= 4; ++n)
    if (!Color[n]->text().isEmpty()) return 9 + n;
  return 14;
}

int TEnvSetForm::ChosenBoard() const {
  // The first lowered panel among 1 to 3 wins; if none is lowered, the board is 4.
  for (int n = 1; n <= 3; ++n)
    if (Panel[n]->Lowered()) return n;
  return 4;
}

void TEnvSetForm::ApplyBoardImage(int n) {
  // Numbers outside 1 to 4 are ignored, since Image holds only those entries.
  if (n < 1 || n > 4) return;
  if (BoardTexture) BoardTexture(Image[n]);
}

void TEnvSetForm::OkBtnClick() {
  setResult(platform::kMrOk);
  const int scheme = ChosenScheme();
  const int board = ChosenBoard();
  // Both changes are found by comparing with EnvSetInfo before it is overwritten below, so the
  // hooks must run first. An unchanged scheme or board calls neither hook.
  if (scheme != EnvSetInfo.basecolor && Recolor) Recolor(scheme);
  if (board != StoredBaseBoard()) ApplyBoardImage(board);
  EnvSetInfo.basecolor = scheme;
  EnvSetInfo.baseboard = board;
  EnvSetInfo.roomtitle = platform::UnicodeToCp949(edTitle->text());
  EnvSetInfo.rejectmsg = platform::UnicodeToCp949(edInRej->text());
  EnvSetInfo.autotimei = seTime->value();
  EnvSetInfo.sendvhelp = cbSVar->isChecked();
  EnvSetInfo.recvvhelp = cbRVar->isChecked();
  // Macros are stored as CP949 bytes, the same form in which the edits cap them.
  for (int n = 1; n <= 9; ++n) EnvSetInfo.macrotext[n] = edMacro[n]->Bytes();
  if (BaxStatus) BaxStatus->ReadWriteSection(kEnvironmentInfo, kWriteSection, false);
  done(platform::kMrOk);
}

}  // namespace bax
