// The room list.
#include <QEvent>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <cstdio>

#include "engine/cp949.h"
#include "foundation/baxglobal.h"
#include "lobby/lists/exchangesort.h"
#include "waitroom/cmanager.h"
#include "lobby/lists/lobbylists.h"
#include "waitroom/lobbytext.h"
#include "lobby/lists/ownerlist.h"
#include "platform/codec.h"

namespace bax {

// The pixel width of one character, used to turn a column's width into a byte count; the
// constructor measures it as the width of "0" on the list's canvas.
int TSlotView::CharWidth = 6;

namespace {

constexpr platform::TColor kWhite = platform::RGBColor(255, 255, 255);
// The argument given to rows_.Trim when a room is removed; sorting trims with 0.
constexpr int kRoomSpare = 5;

// Calls a function whenever the watched widget is resized.
class ResizeWatch : public QObject {
 public:
  ResizeWatch(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize && f_) f_();
    // Returning false lets the resize reach the panel as usual.
    return false;
  }

 private:
  std::function<void()> f_;
};

std::string Num3(int v) {
  char b[16];
  // Right-aligns the number in three places, so 7 becomes two spaces then "7".
  std::snprintf(b, sizeof b, "%3d", v);
  return b;
}

}  // namespace

QStandardItemModel* MakeHeader(QHeaderView* header, const std::vector<std::pair<const char*, int>>& sections) {
  // The captions a former view left behind give way to the new ones.
  QAbstractItemModel* old = header->model();
  // The new model is parented to the header, so the header owns it.
  auto* m = new QStandardItemModel(0, int(sections.size()), header);
  for (int i = 0; i < int(sections.size()); ++i)
    m->setHorizontalHeaderItem(i, new QStandardItem(QString::fromUtf8(sections[i].first)));
  header->setModel(m);
  // Only a model the header itself owns is deleted; a model owned by anything else is left alone.
  if (old && old->parent() == header) delete old;
  header->setSectionsClickable(true);
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(1);
  // A computed width can be zero or negative, so each section gets at least 1 pixel.
  for (int i = 0; i < int(sections.size()); ++i) header->resizeSection(i, std::max(1, sections[i].second));
  return m;
}

TSlotView::TSlotView(QWidget* Panel, TCManager* Model, TOwnerListBox* ListBox, QHeaderView* Header)
    : panel_(Panel),
      model_(Model),
      list_(ListBox),
      header_(Header),
      rows_(ListBox, RowRooms, RowCount, [this](int row) { DrawRow(list_->ItemRect(row), row, 1); }) {
  rows_.Reset(Model ? Model->RoomCount : 0);
  // The four fixed columns take 36 + 48 + 210 + 36 = 330 pixels; the info column gets the panel's
  // width less 332, the same width PanelResize keeps it at.
  header_model_ = MakeHeader(header_, {{"번호", 36}, {"방상태", 48}, {"방제목", 210}, {"인원", 36},
                                       {"대국정보", (panel_ ? panel_->width() : 0) - 332}});
  QObject::connect(header_, &QHeaderView::sectionClicked, header_, [this](int s) { HeaderSectionClick(s); });
  QObject::connect(header_, &QHeaderView::sectionResized, header_, [this](int, int, int) { list_->Repaint(); });
  filter_ = nullptr;
  if (panel_) {
    filter_ = new ResizeWatch(panel_, [this] { PanelResize(); });
    panel_->installEventFilter(filter_);
  }
  list_->OnDrawItem = [this](platform::TCanvas&, const platform::TRect& r, int row) { DrawRow(r, row, 0); };
  list_->OnClick = [this] { ListClick(); };
  list_->OnDblClick = [this] { ListDblClick(); };
  list_->OnKeyPress = [this](int& key) { ListKeyPress(key); };
  list_->OnMouseUp = [this](Qt::MouseButton, int, int) { ListMouseUp(); };
  // When the scroll bar comes or goes, the info column is fitted to the new row width.
  list_->OnClientWidthChange = [this] { PanelResize(); };
  // Kept at least 1 because FitBytes divides by it.
  CharWidth = std::max(1, list_->Canvas().TextWidth("0"));
}

TSlotView::~TSlotView() {
  // The callbacks capture this view, and the list may outlive it, so each one is cleared.
  list_->OnDrawItem = nullptr;
  list_->OnClick = nullptr;
  list_->OnDblClick = nullptr;
  list_->OnKeyPress = nullptr;
  list_->OnMouseUp = nullptr;
  list_->OnClientWidthChange = nullptr;
  QObject::disconnect(header_, nullptr, header_, nullptr);
  if (filter_) {
    panel_->removeEventFilter(filter_);
    delete filter_;
  }
  // The header keeps its captions (its model is its child) while logged out.
}

int TSlotView::RowOf(int Room) const { return rows_.RowOf(Room); }

void TSlotView::HoldPainting(bool hold) {
  // Hold reports whether drawing done while held left a repaint owed; a rebuild requested during
  // the hold takes the place of that repaint.
  const bool repaint = rows_.Hold(hold);
  if (!hold && rebuild_due_) {
    rebuild_due_ = false;
    RebuildRooms();  // repaints as well
    return;
  }
  if (repaint) list_->Repaint();
}

// Example: a column 210 wide with CharWidth 6 holds (210 - 6) / 6 = 34 bytes.
int TSlotView::FitBytes(int Column) const { return (header_->sectionSize(Column) - 6) / std::max(1, CharWidth); }

std::string TSlotView::FitText(int Column, const std::string& Text) const {
  int n = FitBytes(Column);
  if (n < 1) return {};  // nothing fits
  if (Text.size() <= size_t(n)) return Text;
  // Longer text is cut to n bytes on a CP949 character boundary and then gets ".  " appended.
  return std::string(CutCp949(Text, size_t(n))) + ".  ";
}

// Kind 1 redraws a row in place: it fills the row with the list's colour and flushes. Kind 0 fills
// with the brush its caller prepared (DrawItem's, or a highlight) and leaves the flush to the
// caller.
void TSlotView::DrawRow(const platform::TRect& Rect, int Row, int Kind) {
  if (rows_.Held()) {
    // While painting is held the row is not drawn; rows_ records that a repaint is owed.
    rows_.RepaintLater();
    return;
  }
  if (!LoggedIn || !model_ || Row < 0 || Row >= RowCount) return;
  // A row out of sight draws nothing (its text would cost all the same).
  if (Rect.Bottom <= 0 || Rect.Top >= list_->View().height()) return;
  int room = RowRooms[Row];
  if (!model_->IsRoom(room)) return;
  platform::TCanvas& c = list_->Canvas();
  c.Brush.Style = platform::TBrushStyle::Solid;
  if (Kind == 1) c.Brush.Color = list_->Color;
  c.FillRect(Rect);
  const TSlotNode& s = model_->Rooms[room];
  c.Brush.Style = platform::TBrushStyle::Clear;
  auto put = [&](int col, const std::string& text, platform::TColor color) {
    if (text.empty()) return;
    c.Font.Color = color;
    c.TextRect(Rect, Rect.Left + 2 + header_->sectionPosition(col), Rect.Top + 3, FitText(col, text));
  };
  // Room 0 shows no number.
  if (room != 0) put(0, Num3(room), kWhite);
  const char* state = nullptr;
  platform::TColor stateColor = kWhite;
  // Each known state gives a caption and colour; any other state leaves the state column empty.
  switch (s.State) {
    case kRoomPlain: state = "대기중"; break;
    case kRoomLobby: state = "대기실"; break;
    case kRoomReview: state = "복기중"; stateColor = platform::RGBColor(0xFF, 0xFF, 0); break;
    case kRoomWaiting: state = "대기중"; break;
    case kRoomGame: state = "대국중"; stateColor = platform::RGBColor(0, 0xFF, 0); break;
    case kRoomMulti: state = "다면기"; stateColor = platform::RGBColor(0xFF, 0x80, 0xFF); break;
    default: break;
  }
  if (state) put(1, Kr(state), stateColor);
  put(2, s.Title, kWhite);
  put(3, Num3(s.Members), kWhite);
  put(4, s.InfoText, kWhite);
  c.Brush.Style = platform::TBrushStyle::Solid;
  if (Kind == 1) list_->Flush();
}

void TSlotView::WaitingRoomFirst() {
  const int row = RowOf(0);
  // -1 means room 0 has no row, and 0 means it is already first.
  if (row <= 0) return;
  // It changes places with the first row, so the other rows keep their order.
  rows_.Swap(0, row);
  const int selected = list_->ItemIndex();
  // The selection follows the swapped rows, so the same room stays selected.
  if (selected == 0 || selected == row) list_->SetItemIndex(selected == 0 ? row : 0);
  if (rows_.Held()) {
    rows_.RepaintLater();
    return;
  }
  list_->Repaint();
}

void TSlotView::RebuildRooms() {
  if (!model_) return;
  RowCount = 0;
  std::fill(RowRooms.begin(), RowRooms.end(), -1);
  // Only rooms with at least one member are listed, in room order, up to the capacity of RowRooms.
  for (int r = 0; r < model_->RoomCount && RowCount < int(RowRooms.size()); ++r)
    if (std::as_const(*model_).Rooms[r].Members >= 1) RowRooms[RowCount++] = r;
  rows_.Reindex();
  rebuild_due_ = false;
  while (list_->Count() > RowCount) list_->DeleteItem(list_->Count() - 1);
  while (list_->Count() < RowCount) list_->AddItem();
  // The info texts' change events would redraw row by row what is repainted whole below.
  rebuilding_ = true;
  for (int i = 0; i < RowCount; ++i) model_->UpdateRoomInfo(RowRooms[i]);
  rebuilding_ = false;
  list_->Repaint();
}

void TSlotView::CheckDuplicates() {
  // Rows are indexed as they are added, so a room listed twice is known then.
  if (!rows_.Duplicate()) return;
  if (rows_.Held()) {
    rebuild_due_ = true;  // once, when the slice is through
    return;
  }
  RebuildRooms();
}

void TSlotView::RoomChanged(TChange Kind, int Room) {
  if (!model_ || !LoggedIn || rebuilding_) return;
  // The top row is taken before the change and handed to rows_.RestoreTop after it.
  const int top = rows_.TopRow();
  switch (Kind) {
    case TChange::Added:
      rows_.Append(Room);
      if (Room == 0) WaitingRoomFirst();
      CheckDuplicates();
      break;
    case TChange::Removed:
      rows_.Remove(RowOf(Room));
      rows_.Trim(kRoomSpare);
      // When the selected room goes, the selection moves to the user's own room and the owner is
      // told to show its members.
      if (Room == SelectedRoom) SelectRoom(model_->OwnRoom, true);
      CheckDuplicates();
      break;
    case TChange::Changed: {
      int row = RowOf(Room);
      if (row >= 0) {
        // The selected row is drawn highlighted: Kind 0 uses the highlight brush set here, and the
        // flush is done here because Kind 0 does not flush.
        if (Room == SelectedRoom && list_->ItemIndex() == row) {
          list_->Canvas().Brush.Color = list_->HighlightColor;
          DrawRow(list_->ItemRect(row), row, 0);
          list_->Flush();
        } else {
          DrawRow(list_->ItemRect(row), row, 1);
        }
      }
      break;
    }
  }
  rows_.RestoreTop(top);
}

void TSlotView::SelectRoom(int Room, bool Notify) {
  int row = RowOf(Room);
  // SelectedRoom is set, and the owner notified, even when the room has no row.
  SelectedRoom = Room;
  if (row >= 0) {
    list_->SetItemIndex(row);
    list_->Canvas().Brush.Color = list_->HighlightColor;
    DrawRow(list_->ItemRect(row), row, 0);
    list_->Flush();
  }
  if (Notify && OnRoomAction) OnRoomAction(this, TRoomAction::ShowMembers, Room);
}

void TSlotView::HeaderSectionClick(int Section) {
  if (!LoggedIn || !model_) return;
  rows_.Trim(0);
  // Keys copied once, swapped along with the rows.
  struct Key {
    // Copied once, so the sort compares plain values instead of reading the model on every
    // comparison.
    int room, members, state, maxLevel;
  };
  std::vector<Key> k(static_cast<size_t>(RowCount));
  for (int i = 0; i < RowCount; ++i) {
    int r = RowRooms[i];
    // max(0, r) keeps an empty row (-1) from indexing before the first room.
    const TSlotNode& s = model_->Rooms[std::max(0, r)];
    k[i] = {r, s.Members, s.State, s.MaxLevel};
  }
  // Section 0 sorts by number and section 3 by members; every other section (1, 2 and 4) sorts by
  // state, then by highest level.
  bool& flag = Section == 0 ? SortNumber : Section == 3 ? SortMembers : SortState;
  bool set = flag;
  auto swap = [&](const Key& a, const Key& b) {
    // Room 0 is decided before any key, so the waiting room compares as the same extreme against
    // every room, whatever the column or direction.
    if (a.room == 0) return false;
    if (b.room == 0) return true;
    if (Section == 0) return set ? b.room > a.room : b.room < a.room;
    if (Section == 3) return set ? a.members > b.members : a.members < b.members;
    if (set) return a.state > b.state || (a.state == b.state && a.maxLevel > b.maxLevel);
    return a.state < b.state || (a.state == b.state && a.maxLevel < b.maxLevel);
  };
  ExchangeSort(k, [&](const Key& a, const Key& b) { return swap(b, a); });
  for (int i = 0; i < RowCount; ++i) RowRooms[i] = k[i].room;
  rows_.Reindex();
  // Flipping after the sort makes the next click on the same kind of column reverse the order.
  flag = !flag;
  // The selection is looked up again at its room's new row, with no notification.
  SelectRoom(SelectedRoom, false);
  list_->Repaint();
}

void TSlotView::PanelResize() {
  if (ExitRequested || !panel_) return;
  // The last column ends where the rows do, clear of the scroll bar when it shows.
  const int bar = list_->ScrollBarShown() ? list_->width() - list_->ClientWidth() : 0;
  // Example: a panel 600 wide with a 16-pixel bar gives the info column 600 - 16 - 332 = 252.
  header_->resizeSection(4, std::max(1, panel_->width() - bar - 332));
  list_->Repaint();
}

void TSlotView::ListClick() {
  int row = list_->ItemIndex();
  if (row >= 0 && row < RowCount) SelectRoom(RowRooms[row], true);
}

void TSlotView::ListDblClick() {
  int row = list_->ItemIndex();
  if (row >= 0 && row < RowCount && OnRoomAction) OnRoomAction(this, TRoomAction::Join, RowRooms[row]);
}

void TSlotView::ListKeyPress(int& Key) {
  // Only Enter, which the list reports as 13, or a line feed acts.
  if (Key != 13 && Key != 10) return;
  int row = list_->ItemIndex();
  if (row < 0 || row >= RowCount) return;
  // Setting the key to 0 tells the list the key is consumed.
  Key = 0;
  if (OnRoomAction) OnRoomAction(this, TRoomAction::Join, RowRooms[row]);
}

void TSlotView::ListMouseUp() {
  // Every mouse release in the list sends NoRoom with room 0.
  if (OnRoomAction) OnRoomAction(this, TRoomAction::NoRoom, 0);
}

}  // namespace bax
