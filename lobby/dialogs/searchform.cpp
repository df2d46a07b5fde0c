/*
 * Builds the search dialog and runs its searches. The radio buttons pick the mode, and the mode
 * decides whether the name box or the two level lists are enabled. The search button, or Return in
 * the name box, calls FindUsers on LobbyManager and keeps the hits in Results. The owner-drawn
 * list box gets one empty string per hit and draws each row from the model at paint time through
 * RowUser. Clicks on the first three header sections re-sort Results, a left click on the already
 * selected row opens the popup whose items go to OnMenuAction, and closing stores a changed search
 * mode.
 */
#include "lobby/dialogs/searchform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/editpanel.h"
#include "foundation/notify.h"
#include "waitroom/cmanager.h"
#include "lobby/lists/lobbylists.h"
#include "lobby/lists/ownerlist.h"
#include "platform/codec.h"
#include "platform/inputmethod.h"

namespace bax {

namespace {

// Q turns UTF-8 literals into QStrings for the widgets; B turns them into the CP949 byte strings
// that ShowNotify and the canvas are given here.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
std::string B(const char* utf8) { return platform::Utf8ToCp949(utf8); }

constexpr platform::TColor kWhite = platform::RGBColor(0xFF, 0xFF, 0xFF);
constexpr platform::TColor kGrey = platform::RGBColor(0xC0, 0xC0, 0xC0);
constexpr platform::TColor kPale = platform::RGBColor(0xD2, 0xFF, 0xD2);
constexpr int kWidth = 481, kHeight = 281, kListWidth = 330;

}  // namespace

// FriendsInfo.findmode is written back only by CloseBtnClick, when the mode has changed.
int StoredFindMode() { return FriendsInfo.findmode >= 0 && FriendsInfo.findmode <= 3 ? FriendsInfo.findmode : 1; }

// Thirty-six items, indexes 0 to 35. Both level lists are filled from this, FormShow clamps to
// these indexes, and the search passes list indexes rather than level codes, so the two lists must
// keep this order.
std::vector<std::string> LevelItems() {
  std::vector<std::string> items;
  for (int i = 0; i <= 35; ++i) items.push_back(GradeText(true, LevelItemCode(i)));
  return items;
}

// The header and list box sit at fixed places on the left, and the other controls sit in a grid on
// a side panel. FormCreate runs last because it needs SHeader and both level lists to exist
// already.
TSearchForm::TSearchForm(QWidget* parent) : platform::ModalForm(parent) {
  setObjectName("SearchForm");
  setWindowTitle(Q("찾아보기"));
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
  setFixedSize(kWidth, kHeight);

  SHeader = new QHeaderView(Qt::Horizontal, this);
  SHeader->setObjectName("SHeader");
  SListBox = new TOwnerListBox(this, 16);
  SListBox->setObjectName("SListBox");
  SHeader->setGeometry(4, 4, kListWidth, 20);
  SListBox->setGeometry(4, 24, kListWidth, kHeight - 28);

  rgSCond = new QGroupBox(Q(" 검색 조건 "), this);
  rgSCond->setObjectName("rgSCond");
  auto* modes = new QVBoxLayout(rgSCond);
  const char* captions[] = {" 아이디", " 대화명", " 기  력", " 친  구"};
  for (int i = 0; i < 4; ++i) {
    rbMode[i] = new QRadioButton(Q(captions[i]), rgSCond);
    modes->addWidget(rbMode[i]);
    // Each mode button runs rgSCondClick, so the enabled controls always follow the checked mode.
    connect(rbMode[i], &QRadioButton::clicked, this, [this] { rgSCondClick(); });
  }
  NameLabel = new QLabel(Q("아이디"), this);
  NameLabel->setObjectName("NameLabel");
  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName("NameEdit");
  // The filter lets Return in the name box start a search (see eventFilter).
  NameEdit->installEventFilter(this);
  KeepControlCharactersOut(*NameEdit);
  cbBegin = new QComboBox(this);
  cbBegin->setObjectName("cbBegin");
  cbEnd = new QComboBox(this);
  cbEnd->setObjectName("cbEnd");
  for (const std::string& item : LevelItems()) {
    cbBegin->addItem(platform::Cp949ToUnicode(item));
    cbEnd->addItem(platform::Cp949ToUnicode(item));
  }
  SearchBtn = new QPushButton(Q("검색 시작"), this);
  SearchBtn->setObjectName("SearchBtn");
  CloseBtn = new QPushButton(Q("검색 마침"), this);
  CloseBtn->setObjectName("CloseBtn");

  auto* side = new QWidget(this);
  side->setGeometry(kListWidth + 10, 0, kWidth - kListWidth - 14, kHeight);
  auto* grid = new QGridLayout(side);
  grid->addWidget(rgSCond, 0, 0, 1, 2);
  grid->addWidget(NameLabel, 1, 0, 1, 2);
  grid->addWidget(NameEdit, 2, 0, 1, 2);
  grid->addWidget(new QLabel(Q("기력범위"), side), 3, 0, 1, 2);
  grid->addWidget(cbBegin, 4, 0);
  grid->addWidget(cbEnd, 4, 1);
  grid->addWidget(SearchBtn, 5, 0, 1, 2);
  grid->addWidget(CloseBtn, 6, 0, 1, 2);

  PMenu = new QMenu(this);
  PMiGSet = PMenu->addAction(Q("대국 신청"));
  PMenu->addSeparator();
  PMiInvite = PMenu->addAction(Q("초대 하기"));
  PMiProfile = PMenu->addAction(Q("전적 요청"));
  PmiMemo = PMenu->addAction(Q("메모 설정"));
  PMenu->addSeparator();
  N6 = PMenu->addAction(Q("선택 취소"));
  // Tags 0 to 3 match TSearchAction. N6 is connected to nothing.
  const std::pair<QAction*, int> tags[] = {{PMiGSet, 0}, {PMiInvite, 1}, {PMiProfile, 2}, {PmiMemo, 3}};
  for (const auto& [action, tag] : tags) connect(action, &QAction::triggered, this, [this, t = tag] { PMenuClick(t); });

  SListBox->OnDrawItem = [this](platform::TCanvas& c, const platform::TRect& r, int i) { SListBoxDrawItem(c, r, i); };
  SListBox->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { SListBoxMouseDown(b, x, y); };
  connect(SHeader, &QHeaderView::sectionClicked, this, [this](int s) { SHeaderSectionClick(s); });
  // Row text is placed at each section's position, so a resized column needs a repaint.
  connect(SHeader, &QHeaderView::sectionResized, this, [this] { SListBox->Repaint(); });
  connect(SearchBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
  // activated fires only on a user's choice, not on setCurrentIndex in FormShow, so these two
  // fields hold what the user picked.
  connect(cbBegin, &QComboBox::activated, this, [this](int i) { SearchLevelLow = i; });
  connect(cbEnd, &QComboBox::activated, this, [this](int i) { SearchLevelHigh = i; });
  FormCreate();
}

void TSearchForm::FormCreate() {
  Results.clear();
  // The five fixed sections take 48 + 4 * 36 = 192 pixels, so the name section gets the rest: 330
  // - 192 = 138.
  MakeHeader(SHeader, {{"방번호", 48},
                       {"대화명(아이디)", kListWidth - 192},
                       {"기력", 36},
                       {"상태", 36},
                       {"초대", 36},
                       {"전적", 36}});
  cbBegin->setEnabled(false);
  cbEnd->setEnabled(false);
}

void TSearchForm::showEvent(QShowEvent* e) {
  platform::ModalForm::showEvent(e);
  // FormShow runs on the first show only, so showing the dialog again keeps its state.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TSearchForm::FormShow() {
  // The owner may set the range before showing; the clamp keeps the index within the 36 items.
  cbBegin->setCurrentIndex(std::clamp(SearchLevelLow, 0, 35));
  cbEnd->setCurrentIndex(std::clamp(SearchLevelHigh, 0, 35));
  SListBox->Color = Palette[EnvSetInfo.basecolor];
  SetMode(StoredFindMode());
  NameEdit->setEnabled(true);
  NameEdit->setFocus();
}

int TSearchForm::Mode() const {
  for (int i = 0; i < 4; ++i)
    if (rbMode[i]->isChecked()) return i;
  // Reached only while no button is checked, before SetMode has run.
  return smNick;
}

void TSearchForm::SetMode(int mode) {
  // The clamp keeps any mode from indexing past the four buttons.
  rbMode[std::clamp(mode, 0, 3)]->setChecked(true);
  rgSCondClick();
}

void TSearchForm::rgSCondClick() {
  const int mode = Mode();
  const bool byName = mode == smId || mode == smNick;
  cbBegin->setEnabled(mode == smLevel);
  cbEnd->setEnabled(mode == smLevel);
  NameEdit->setEnabled(byName);
  if (byName) {
    NameLabel->setText(mode == smId ? Q("아이디") : Q("대화명"));
    NameEdit->setFocus();
  }
}

void TSearchForm::FillList() {
  SListBox->Clear();
  // The strings carry no text: each row is drawn from Results by its index.
  for (size_t i = 0; i < Results.size(); ++i) SListBox->AddItem();
  FitColumns();
  SListBox->Repaint();
}

void TSearchForm::FitColumns() {
  // The name takes what the others leave of the rows' width: with the scroll
  // bar shown, the last column stays clear of it.
  SHeader->resizeSection(1, std::max(1, SListBox->ClientWidth() - 192));
}

void TSearchForm::SearchBtnClick() {
  // Old results are cleared first, so a refused search leaves an empty list.
  Results.clear();
  SListBox->Clear();
  FitColumns();
  const int mode = Mode();
  const std::string text = platform::UnicodeToCp949(NameEdit->text());
  if ((mode == smId || mode == smNick) && text.empty()) {
    ShowNotify(B(mode == smId ? "아이디가 입력되지 않았습니다." : "대화명이 입력되지 않았습니다."), 1500);
    NameEdit->setFocus();
    return;
  }
  if (mode == smFriend && FriendsInfo.nfriends <= 0) {
    ShowNotify(B("접속자 중에서 일치되는 사람이 없습니다."), 1000);
    return;
  }
  // Without LobbyManager, Results stays empty and the no-match notice shows.
  if (LobbyManager)
    Results = FindUsers(*LobbyManager, mode, text, cbBegin->currentIndex(), cbEnd->currentIndex(), IsFriend);
  // After a level search the hits are sorted once by level with false, and SortLevel is set so the
  // next click on that column passes true.
  SortRoom = SortNick = SortLevel = false;
  if (Results.empty()) {
    ShowNotify(B("접속자 중에서 일치되는 사람이 없습니다."), 1000);
  } else if (mode == smLevel && LobbyManager) {
    SortResults(*LobbyManager, Results, scLevel, false);
    SortLevel = true;
  }
  FillList();
}

void TSearchForm::SHeaderSectionClick(int section) {
  // Only sections 0 to 2 sort. Each column keeps its own flag: the sort gets the current flag,
  // which then flips, so repeated clicks alternate. After a search all three flags are false.
  if (!LobbyManager || section < 0 || section > 2) return;
  bool& flag = section == scRoom ? SortRoom : section == scNick ? SortNick : SortLevel;
  SortResults(*LobbyManager, Results, section, flag);
  flag = !flag;
  // The row count is unchanged, so a repaint is enough.
  SListBox->Repaint();
}

int TSearchForm::RowUser(int row) const {
  if (row < 0 || row >= int(Results.size()) || !RowHolds(LobbyManager, Results[size_t(row)])) return -1;
  return Results[size_t(row)].Index;
}

void TSearchForm::UserChanged(int user) {
  for (const TFoundUser& r : Results)
    if (user < 0 || r.Index == user) {
      SListBox->Repaint();
      return;
    }
}

void TSearchForm::SListBoxDrawItem(platform::TCanvas& c, const platform::TRect& rect, int index) {
  const int user = RowUser(index);
  if (user < 0) {  // gone since the search: the row stays blank
    // A row whose user has gone is filled with the list colour.
    c.Brush.Color = SListBox->Color;
    c.FillRect(rect);
    return;
  }
  // The other rows keep the brush the list box set, and text is drawn over it with a clear brush.
  c.FillRect(rect);
  const TSearchCells cells = SearchCells(*LobbyManager, user);
  c.Brush.Style = platform::TBrushStyle::Clear;
  auto put = [&](int col, const std::string& text, platform::TColor color) {
    c.Font.Color = color;
    c.TextRect(rect, rect.Left + 3 + SHeader->sectionPosition(col), rect.Top + 3, text);
  };
  put(0, cells.Room, kWhite);
  put(1, cells.Name, kWhite);
  put(2, cells.Level, LevelColor(cells.LevelCode));
  put(3, cells.Status, kPale);
  put(4, B(cells.InviteRefused ? "불가" : "허용"), cells.InviteRefused ? kGrey : kWhite);
  put(5, B(cells.RecordClosed ? "불가" : "허용"), cells.RecordClosed ? kGrey : kWhite);
  // The brush is made solid again for the next row drawn on the same canvas.
  c.Brush.Style = platform::TBrushStyle::Solid;
}

void TSearchForm::SListBoxMouseDown(Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton || !LobbyManager) return;
  const int row = SListBox->ItemAtPos(x, y);
  // The popup opens only for a press on the row that is already selected, so the first click just
  // selects the row.
  if (row < 0 || row != SListBox->ItemIndex()) return;
  const int user = RowUser(row);
  if (user < 0) return;
  const TUserNode& u = LobbyManager->Users[user];
  PMiGSet->setText(QString::number(u.Room) + Q(" 번방 입실"));
  // Inviting is disabled for a user in this user's own room or one refusing invitations; asking
  // for statistics is disabled when the record is closed.
  PMiInvite->setEnabled(u.Room != LobbyManager->OwnRoom && u.InviteFlag != kInviteRefused);
  PMiProfile->setEnabled(u.RecordFlag != kRecordClosed);
  if (PopupMenu)
    PopupMenu(PMenu, x, y);
  else
    PMenu->popup(SListBox->mapToGlobal(QPoint(x, y)));
}

void TSearchForm::PMenuClick(int tag) {
  // LastMenuTag is set even when the choice then does nothing.
  LastMenuTag = tag;
  if (Results.empty() || !LobbyManager) return;
  const int user = RowUser(SListBox->ItemIndex());
  if (user < 0) return;
  if (OnMenuAction) OnMenuAction(TSearchAction(tag), user);
  // Joining a room (tag 0) also closes the dialog with OK, after the owner has acted.
  if (tag == 0) done(platform::kMrOk);
}

void TSearchForm::CloseBtnClick() {
  // The mode is read before done closes the dialog, and FriendsInfo is written only when the mode
  // differs from the stored one.
  const int mode = Mode();
  done(platform::kMrOk);
  if (mode != FriendsInfo.findmode) {
    FriendsInfo.findmode = mode;
    if (BaxStatus) BaxStatus->ReadWriteSection(kFriendsInfo, kWriteSection, false);
  }
}

bool TSearchForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == NameEdit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Both Return and keypad Enter start a search, and the key is consumed so it goes no further.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      SearchBtnClick();
      return true;
    }
  }
  return platform::ModalForm::eventFilter(watched, event);
}

void TSearchForm::changeEvent(QEvent* e) {
  platform::ModalForm::changeEvent(e);
  // Losing activation cancels any pending input-method composition in the name box.
  if (e->type() == QEvent::ActivationChange && !isActiveWindow()) platform::CancelComposition(NameEdit);
}

}  // namespace bax
