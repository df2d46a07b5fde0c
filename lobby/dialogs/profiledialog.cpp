/*
 * Edits the user's settings on three pages: connection and level, match records, and the friend
 * list. It reads from and writes back to the globals LoginInfo and FriendsInfo. The constructor
 * builds and wires the widgets, the first show runs FormShow to load every field, and the friend
 * page is refilled each time it becomes current. OK checks the ID and nickname, asks before a
 * changed ID or level clears existing records, then stores every field and saves the login
 * section. Removing a friend changes FriendsInfo and saves it at once, whatever button later
 * closes the dialog.
 */
#include "lobby/dialogs/profiledialog.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cstdio>

#include "engine/cp949.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/notify.h"
#include "lobby/controls/idfilter.h"
#include "waitroom/lobbytext.h"
#include "platform/codec.h"

namespace bax {

using platform::Cp949ToUnicode;
using platform::UnicodeToCp949;

static QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Each count is right-aligned in three columns before its label; for example 10, 4, 5, 1 gives "
// 10", "  4", "  5", "  1", each followed by its label. Larger counts widen their field, and
// snprintf cuts the line at 95 bytes.
std::string StatisticsLine(int t, int a, int b, int c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%3d%s%3d%s%3d%s%3d%s", t, Kr(" 전 ").c_str(), a, Kr(" 승 ").c_str(), b,
                Kr(" 패 ").c_str(), c, Kr(" 무").c_str());
  return buf;
}

TMyInfoForm::TMyInfoForm(QWidget* parent) : platform::ModalForm(parent) {
  setObjectName("MyInfoForm");
  setWindowTitle(Q("개인정보"));
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);

  PageCtrl = new QTabWidget(this);
  PageCtrl->setObjectName("PageCtrl");
  tsConn = new QWidget;
  tsStats = new QWidget;
  tsFriends = new QWidget;
  PageCtrl->addTab(tsConn, Q("연결정보"));
  PageCtrl->addTab(tsStats, Q("대국성적"));
  PageCtrl->addTab(tsFriends, Q("친구정보"));

  eUser = new TFilteredEdit(TFilteredEdit::IdField, tsConn);
  eUser->setObjectName("eUser");
  eAlias = new TFilteredEdit(TFilteredEdit::NickField, tsConn);
  eAlias->setObjectName("eAlias");
  ePass = new TFilteredEdit(TFilteredEdit::IdField, tsConn);
  ePass->setObjectName("ePass");
  ePass->setEchoMode(QLineEdit::Password);
  cbGoLevel = new QComboBox(tsConn);
  cbGoLevel->setObjectName("cbGoLevel");
  // There are 27 items: indexes 0 to 17 are 18K down to 1K, and 18 to 26 are 1D to 9D. For
  // example, index 17 is "1K" and index 18 is "1D".
  for (int i = 0; i < 27; ++i) cbGoLevel->addItem(i < 18 ? QString::number(18 - i) + "K" : QString::number(i - 17) + "D");
  cbProfile = new QCheckBox(Q("전적공개"), tsConn);
  cbInvite = new QCheckBox(Q("초대허용"), tsConn);
  cbSavePass = new QCheckBox(Q("암호저장"), tsConn);
  cbProGo = new QCheckBox(Q("프로기사"), tsConn);
  auto* form = new QFormLayout;
  form->addRow(Q("아이디"), eUser);
  form->addRow(Q("이름(별명)"), eAlias);
  form->addRow(Q("비밀번호"), ePass);
  form->addRow(Q("기력"), cbGoLevel);
  auto* boxes = new QGridLayout;
  boxes->addWidget(cbProfile, 0, 0);
  boxes->addWidget(cbInvite, 0, 1);
  boxes->addWidget(cbSavePass, 1, 0);
  boxes->addWidget(cbProGo, 1, 1);
  auto* connBox = new QVBoxLayout(tsConn);
  connBox->addLayout(form);
  connBox->addLayout(boxes);

  LabelT = new QLabel(tsStats);
  LabelA = new QLabel(tsStats);
  LabelB = new QLabel(tsStats);
  LabelC = new QLabel(tsStats);
  // A fixed-width font keeps the padded numbers of StatisticsLine aligned from row to row.
  QFont mono("NanumGothicCoding");
  mono.setStyleHint(QFont::Monospace);
  auto* stats = new QFormLayout(tsStats);
  const char* names[] = {"총 전적", "대 상수", "대 호선", "대 하수"};
  QLabel* labels[] = {LabelT, LabelA, LabelB, LabelC};
  for (int i = 0; i < 4; ++i) {
    labels[i]->setFont(mono);
    stats->addRow(Q(names[i]), labels[i]);
  }

  WaitList = new QTreeWidget(tsFriends);
  WaitList->setObjectName("WaitList");
  WaitList->setRootIsDecorated(false);
  WaitList->setColumnCount(3);
  WaitList->setHeaderLabels({Q("별명(아이디)"), Q("기력"), Q("상대전적")});
  WaitList->setContextMenuPolicy(Qt::CustomContextMenu);
  WIHeader = WaitList->header();
  WIHeader->setStretchLastSection(false);
  PMenu = new QMenu(this);
  QAction* del = PMenu->addAction(Q("친구 해제"));
  auto* fbox = new QVBoxLayout(tsFriends);
  fbox->addWidget(WaitList);

  OkButton = new QPushButton(Q("확 인"), this);
  CancelBtn = new QPushButton(Q("취 소"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelBtn);
  auto* box = new QVBoxLayout(this);
  box->addWidget(PageCtrl);
  box->addLayout(buttons);
  resize(340, 300);

  // The header's sections: the name takes what the two fixed ones leave, once
  // the header has its width (the friend page is laid out only when shown).
  WIHeader->resizeSection(1, 36);
  WIHeader->resizeSection(2, 76);
  SizeNameSection();
  WIHeader->installEventFilter(this);
  // Return on the level and the boxes presses 확 인, as in the other dialogs
  // (the text fields' own Enter moves on).
  for (QWidget* w : std::initializer_list<QWidget*>{cbGoLevel, cbProfile, cbInvite, cbSavePass, cbProGo})
    w->installEventFilter(this);

  connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(cbProGo, &QCheckBox::clicked, this, [this] { cbProGoClick(); });
  connect(cbGoLevel, qOverload<int>(&QComboBox::activated), this, [this] { cbGoLevelChange(); });
  connect(PageCtrl, &QTabWidget::currentChanged, this, [this] { PageCtrlChange(); });
  connect(del, &QAction::triggered, this, [this] { pmideleteClick(); });
  connect(WaitList, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    // The menu opens only over a current item, which is the one pmideleteClick removes.
    if (WaitList->currentItem()) PMenu->popup(WaitList->viewport()->mapToGlobal(p));
  });
}

// 114 is the two fixed sections, 36 + 76. A 300-pixel header gives the name 186 pixels, and any
// header narrower than 154 still leaves it 40.
void TMyInfoForm::SizeNameSection() { WIHeader->resizeSection(0, std::max(40, WIHeader->width() - 114)); }

bool TMyInfoForm::eventFilter(QObject* watched, QEvent* event) {
  // A header resize re-fits the name section but falls through, so the header still handles the
  // event itself.
  if (watched == WIHeader && event->type() == QEvent::Resize) SizeNameSection();
  // Only key presses on widgets inside this dialog are considered. The text fields are not in the
  // list, so their Enter keys pass through.
  if (event->type() == QEvent::KeyPress && watched != WIHeader && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (watched == cbGoLevel || watched == cbProfile || watched == cbInvite || watched == cbSavePass ||
         watched == cbProGo)) {
      OkButtonClick();
      return true;
    }
  }
  return platform::ModalForm::eventFilter(watched, event);
}

void TMyInfoForm::showEvent(QShowEvent* e) {
  platform::ModalForm::showEvent(e);
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TMyInfoForm::ShowLevel(int level) {
  // Levels below 30 are combo indexes as they stand; 30 and above are pro levels, shown 12 lower
  // with the pro box checked. For example, 30 shows index 18 ("1D") with pro, 20 shows "3D"
  // without pro, and values outside 0 to 26 after the shift are clamped.
  bool pro = level >= 30;
  int item = pro ? level - 12 : level;
  cbGoLevel->setCurrentIndex(std::clamp(item, 0, 26));
  cbProGo->setChecked(pro);
}

int TMyInfoForm::SelectedLevel() const {
  // This is the reverse of ShowLevel: with pro checked it adds 12, so index 18 gives 30. No
  // selection counts as index 0.
  int item = std::max(0, cbGoLevel->currentIndex());
  return cbProGo->isChecked() ? item + 12 : item;
}

void TMyInfoForm::ShowStatistics() {
  const TLoginInfo& l = LoginInfo;
  LabelT->setText(Cp949ToUnicode(StatisticsLine(l.totalt, l.totala, l.totalb, l.totalc)));
  LabelA->setText(Cp949ToUnicode(StatisticsLine(l.abovet, l.abovea, l.aboveb, l.abovec)));
  LabelB->setText(Cp949ToUnicode(StatisticsLine(l.equalt, l.equala, l.equalb, l.equalc)));
  LabelC->setText(Cp949ToUnicode(StatisticsLine(l.belowt, l.belowa, l.belowb, l.belowc)));
}

void TMyInfoForm::FormShow() {
  // White on the background colour, the selection as the lobby's lists draw it.
  QPalette pal = WaitList->palette();
  // basecolor is clamped to 0 to 18 before it indexes Palette.
  pal.setColor(QPalette::Base, platform::ToQColor(Palette[std::clamp(EnvSetInfo.basecolor, 0, 18)]));
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(g, QPalette::Text, Qt::white);
    pal.setColor(g, QPalette::Highlight, QColor(0, 0, 0x80));
    pal.setColor(g, QPalette::HighlightedText, Qt::white);
  }
  WaitList->setPalette(pal);
  eUser->setText(Cp949ToUnicode(LoginInfo.userid));
  eAlias->SetStoredText(Cp949ToUnicode(LoginInfo.nickname));
  if (BaxStatus) BaxStatus->LoadPassword();
  // The password field is filled only when savepass is set; otherwise it starts empty.
  ePass->setText(LoginInfo.savepass ? Cp949ToUnicode(LoginInfo.password) : QString());
  cbSavePass->setChecked(LoginInfo.savepass);
  cbProfile->setChecked(LoginInfo.profile);
  cbInvite->setChecked(LoginInfo.inviteon);
  ShowLevel(LoginInfo.golevel);
  ShowStatistics();
  if (eUser->text().isEmpty())
    eUser->setFocus();
  else if (eAlias->text().isEmpty())
    eAlias->setFocus();
  else
    OkButton->setFocus();
  // While connected, the ID, nickname, password and pro box are locked; the level and the other
  // boxes stay editable.
  for (QWidget* w : std::initializer_list<QWidget*>{eUser, eAlias, ePass, cbProGo}) w->setEnabled(!Connected);
  // Fills the friend page now in case it is already the current tab when the dialog first shows.
  PageCtrlChange();
}

// Zeroes all sixteen counters in LoginInfo and refreshes the labels. They are written out only
// when OK saves the login section.
void TMyInfoForm::ClearStatistics() {
  TLoginInfo& l = LoginInfo;
  l.totalt = l.totala = l.totalb = l.totalc = 0;
  l.abovet = l.abovea = l.aboveb = l.abovec = 0;
  l.equalt = l.equala = l.equalb = l.equalc = 0;
  l.belowt = l.belowa = l.belowb = l.belowc = 0;
  ShowStatistics();
}

void TMyInfoForm::cbProGoClick() {
  // Pro levels map onto dan indexes, so checking pro lifts any kyu choice to 1D. Unchecking leaves
  // the index unchanged.
  if (cbProGo->isChecked() && cbGoLevel->currentIndex() < 18) cbGoLevel->setCurrentIndex(18);
}

void TMyInfoForm::cbGoLevelChange() {
  // Picking a kyu level clears pro; a dan level leaves it unchanged.
  if (cbGoLevel->currentIndex() < 18) cbProGo->setChecked(false);
}

void TMyInfoForm::PageCtrlChange() {
  if (PageCtrl->currentWidget() != tsFriends) return;
  WaitList->clear();
  // FriendsInfo.friends is used from 1, so row r shows entry r + 1. The count is clamped to 0 to
  // kMaxFriends.
  int n = std::clamp(FriendsInfo.nfriends, 0, kMaxFriends);
  for (int i = 1; i <= n; ++i) {
    const TFriendRec& f = FriendsInfo.friends[i];
    auto* item = new QTreeWidgetItem(WaitList);
    item->setText(0, Cp949ToUnicode(f.nickname + "(" + f.id + ")"));
    item->setText(1, Cp949ToUnicode(f.level));
    item->setText(2, Cp949ToUnicode(std::to_string(f.sn) + Kr("승 ") + std::to_string(f.ln) + Kr("패")));
  }
}

void TMyInfoForm::pmideleteClick() {
  QTreeWidgetItem* item = WaitList->currentItem();
  if (!item) return;
  int r = WaitList->indexOfTopLevelItem(item);
  int n = std::clamp(FriendsInfo.nfriends, 0, kMaxFriends);
  if (r < 0 || r >= n) return;
  // List row r is entry r + 1. Later entries shift down one place, and slot n is cleared. For
  // example, with n = 3 and r = 0, entries 2 and 3 move to 1 and 2, slot 3 is emptied, and the
  // count becomes 2.
  for (int k = r + 1; k < n; ++k) FriendsInfo.friends[k] = FriendsInfo.friends[k + 1];
  FriendsInfo.friends[n] = TFriendRec{};
  FriendsInfo.nfriends = n - 1;
  // Saved at once, so Cancel on the dialog does not restore the friend.
  if (BaxStatus) BaxStatus->ReadWriteSection(kFriendsInfo, kWriteSection, false);
  PageCtrlChange();
}

void TMyInfoForm::OkButtonClick() {
  std::string id, nick;
  if (!TakeIdAndNick(eUser->text(), eAlias->text(), id, nick)) return;
  // Asks only when an ID was stored before, it changed and records exist. Declining restores the
  // stored ID and keeps the dialog open with nothing saved.
  if (!LoginInfo.userid.empty() && id != LoginInfo.userid && LoginInfo.totalt > 0) {
    if (!AskConfirm(Kr("아이디가 변경되면 성적이 지워집니다."), Kr("확 인"), Kr("취 소"), platform::Keyboard::Take)) {
      eUser->setText(Cp949ToUnicode(LoginInfo.userid));
      return;
    }
    ClearStatistics();
  }
  int level = SelectedLevel();
  // Same rule for the level. Declining puts the stored level and pro box back on screen.
  if (level != LoginInfo.golevel && LoginInfo.totalt > 0) {
    if (!AskConfirm(Kr("기력이 변경되면 성적이 지워집니다."), Kr("확 인"), Kr("취 소"), platform::Keyboard::Take)) {
      ShowLevel(LoginInfo.golevel);
      return;
    }
    ClearStatistics();
  }
  LoginInfo.nickname = nick;
  LoginInfo.userid = id;
  // The password goes into LoginInfo whether or not savepass is checked. Next time, FormShow fills
  // the field only if savepass is set.
  LoginInfo.password = UnicodeToCp949(ePass->text());
  LoginInfo.savepass = cbSavePass->isChecked();
  LoginInfo.profile = cbProfile->isChecked();
  LoginInfo.golevel = level;
  LoginInfo.inviteon = cbInvite->isChecked();
  if (BaxStatus) BaxStatus->ReadWriteSection(kLoginInfo, kWriteSection, false);
  done(platform::kMrOk);
}

}  // namespace bax
