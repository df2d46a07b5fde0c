/*
 * Lists members picked from LobbyManager by PickerRows for the current ListMode, drawn by an
 * owner-drawn list, and lets one be chosen through a one-item popup menu. The first show sets the
 * captions for the mode, rebuilds RowUsers and adds one blank list item per row. Drawing and
 * choosing check each row again (RowHolds, PickerMayChoose) against the lobby's user table. A
 * successful choice stores the user index in ChosenUser and closes with kMrOk; the bottom button
 * and a refused choice close with kMrCancel.
 */
#include "lobby/dialogs/myriform.h"

#include <QVBoxLayout>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "waitroom/cmanager.h"
#include "lobby/lists/lobbylists.h"
#include "lobby/lists/ownerlist.h"
#include "platform/codec.h"

namespace bax {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
constexpr platform::TColor kWhite = platform::RGBColor(0xFF, 0xFF, 0xFF);
constexpr platform::TColor kGrey = platform::RGBColor(0xC0, 0xC0, 0xC0);
// The header and the list share this width: the name column gets it less 44, which is 176, and the
// level column gets 42.
constexpr int kListWidth = 220;

}  // namespace

TMyRIForm::TMyRIForm(QWidget* parent) : platform::ModalForm(parent) {
  setObjectName("MyRIForm");
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
  WIHeader = new QHeaderView(Qt::Horizontal, this);
  WIHeader->setObjectName("WIHeader");
  WIHeader->setFixedSize(kListWidth, 20);
  WaitList = new TOwnerListBox(this, 16);
  WaitList->setObjectName("WaitList");
  WaitList->setFixedSize(kListWidth, 240);
  Button = new QPushButton(this);
  Button->setObjectName("Button");
  PMenu = new QMenu(this);
  Pmi = PMenu->addAction(QString());
  auto* box = new QVBoxLayout(this);
  box->setSpacing(0);
  box->addWidget(WIHeader);
  box->addWidget(WaitList);
  box->addSpacing(6);
  box->addWidget(Button);

  WaitList->OnDrawItem = [this](platform::TCanvas& c, const platform::TRect& r, int i) { WaitListDrawItem(c, r, i); };
  WaitList->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { WaitListMouseDown(b, x, y); };
  // Item drawing reads the header's section positions, so any resize of a section repaints the
  // list.
  connect(WIHeader, &QHeaderView::sectionResized, this, [this] { WaitList->Repaint(); });
  connect(Button, &QPushButton::clicked, this, [this] { done(platform::kMrCancel); });
  connect(Pmi, &QAction::triggered, this, [this] { PmiClick(); });
  FormCreate();
}

// Any mode other than pmWatch becomes pmMemo, so ListMode always holds one of the two values.
void TMyRIForm::SetListMode(int mode) { ListMode = mode == pmWatch ? pmWatch : pmMemo; }

void TMyRIForm::FormCreate() { MakeHeader(WIHeader, {{"사용자", kListWidth - 44}, {"기력", 42}}); }

void TMyRIForm::showEvent(QShowEvent* e) {
  platform::ModalForm::showEvent(e);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TMyRIForm::FormShow() {
  // The list background follows the stored background scheme.
  WaitList->Color = Palette[EnvSetInfo.basecolor];
  const bool memo = ListMode == pmMemo;
  setWindowTitle(memo ? Q("내방 참여자") : Q("다면기 대국자"));
  Button->setText(memo ? Q("보기 마침") : Q("선택 취소"));
  Pmi->setText(memo ? Q("메모 설정") : Q("관전 하기"));
  RowUsers.clear();
  // Without LobbyManager the list stays empty.
  if (LobbyManager) RowUsers = PickerRows(*LobbyManager, ListMode, MultiHostId);
  WaitList->Clear();
  for (size_t i = 0; i < RowUsers.size(); ++i) WaitList->AddItem();
  WaitList->Repaint();
  Button->setFocus();
}

int TMyRIForm::RowUser(int row) const {
  // Gives -1 for a row out of range or one whose entry no longer holds its index, so callers never
  // index Users with a stale entry.
  if (row < 0 || row >= RowCount() || !RowHolds(LobbyManager, RowUsers[size_t(row)])) return -1;
  return RowUsers[size_t(row)].Index;
}

void TMyRIForm::WaitListDrawItem(platform::TCanvas& c, const platform::TRect& rect, int index) {
  const int user = RowUser(index);
  // An empty or stale row is only filled with the list colour and gets no text.
  if (user < 0) {
    c.Brush.Color = WaitList->Color;
    c.FillRect(rect);
    return;
  }
  c.FillRect(rect);
  const TUserNode& u = LobbyManager->Users[user];
  c.Brush.Style = platform::TBrushStyle::Clear;
  // Members who refused invitations are drawn grey and the rest white. Text x positions follow the
  // header sections; with the default widths the level starts at rect.Left + 3 + 176.
  c.Font.Color = u.InviteFlag == kInviteRefused ? kGrey : kWhite;
  c.TextRect(rect, rect.Left + 3 + WIHeader->sectionPosition(0), rect.Top + 3, PickerName(*LobbyManager, user));
  c.Font.Color = LevelColor(u.Level);
  c.TextRect(rect, rect.Left + 3 + WIHeader->sectionPosition(1), rect.Top + 3, u.LevelText);
  c.Brush.Style = platform::TBrushStyle::Solid;
}

void TMyRIForm::WaitListMouseDown(Qt::MouseButton, int x, int y) {
  const int row = WaitList->ItemIndex();
  const TFoundUser* r = row >= 0 && row < RowCount() ? &RowUsers[size_t(row)] : nullptr;
  // In watch mode the item is always enabled. In memo mode PickerMayChoose decides, with r null
  // when no row is selected. The menu opens either way, possibly with a disabled item.
  Pmi->setEnabled(ListMode == pmWatch || PickerMayChoose(LobbyManager, ListMode, r, MyId));
  if (PopupMenu)
    PopupMenu(PMenu, x, y);
  else
    PMenu->popup(WaitList->mapToGlobal(QPoint(x, y)));
}

void TMyRIForm::PmiClick() {
  const int row = WaitList->ItemIndex();
  const TFoundUser* r = row >= 0 && row < RowCount() ? &RowUsers[size_t(row)] : nullptr;
  // A member who left or whose index went to another user is chosen by nobody.
  if (!PickerMayChoose(LobbyManager, ListMode, r, MyId)) {
    done(platform::kMrCancel);
    return;
  }
  // The caller reads ChosenUser only after kMrOk.
  ChosenUser = r->Index;
  done(platform::kMrOk);
}

}  // namespace bax
