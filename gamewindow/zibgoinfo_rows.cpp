// The panel's rows: captions, value texts and their layout.
#include <QPainter>
#include <QResizeEvent>

#include "engine/cp949.h"
#include "foundation/baxglobal.h"
#include "gamewindow/gwtext.h"
#include "gamewindow/zibgoinfo.h"
#include "platform/fonts.h"

namespace bax {

using platform::kClBtnFace;
using platform::TBrushStyle;

namespace {

// A two-byte character that the bold coding face has no crisp picture of: the
// syllables outside the KS X 1001 set (UHC's extension) and the Hanja. Emboldened
// at the panel's size they smear into blots, so they are drawn in plain weight.
bool DrawnPlain(unsigned char lead, unsigned char trail) {
  // A lead or trail byte below 0xA1 falls outside KS X 1001 and is drawn plain, e.g. lead 0x81;
  // among the other pairs only leads 0xCA to 0xFD are drawn plain.
  if (lead < 0xA1 || trail < 0xA1) return true;  // the extension
  return lead >= 0xCA && lead <= 0xFD;          // Hanja
}

}  // namespace

// With a plain font the text goes out in one call. With a bold font it is cut into runs of equal
// weight, and each run is drawn at the x where the one before it ended, so the runs read as one
// line.
void DrawPanelText(platform::TCanvas& c, int x, int y, std::string_view text) {
  if (!c.Font.Bold) {
    c.TextOut(x, y, text);
    return;
  }
  size_t i = 0;
  while (i < text.size()) {
    // One run of characters that share their weight.
    const auto plainAt = [&](size_t at) {
      const auto lead = static_cast<unsigned char>(text[at]);
      // A lead byte at the very end has no trail, so it counts as bold, like any single-byte
      // character.
      return IsLeadByte(lead) && at + 1 < text.size() && DrawnPlain(lead, static_cast<unsigned char>(text[at + 1]));
    };
    const bool plain = plainAt(i);
    size_t end = i;
    while (end < text.size() && plainAt(end) == plain)
      end += IsLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2 : 1;
    const std::string_view run = text.substr(i, end - i);
    c.Font.Bold = !plain;
    c.TextOut(x, y, run);
    x += c.TextWidth(run);
    i = end;
  }
  // The canvas is left bold, as it came in, whatever weight the last run set.
  c.Font.Bold = true;
}

int DigitsOf(const std::string& Text) {
  long long n = 0;
  for (char c : Text)
    if (c >= '0' && c <= '9') n = std::min<long long>(n * 10 + (c - '0'), 0x7FFFFFFF);
  return static_cast<int>(n);
}

// Creates the three image boxes as children and wires their resize and paint hooks and the clock
// callbacks. It then sets captions, colours and fonts while ready_ is still false.
TZibGoInfo::TZibGoInfo(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, platform::ToQColor(kClBtnFace));
  setPalette(pal);
  labels_ = new TImageBox(this);
  values_box_ = new TImageBox(this);
  clock_area_ = new TImageBox(this);  // above the columns
  // A resized clock area is cleared to the button face and refilled from the last off-screen
  // pictures.
  clock_area_->OnResize = [this] {
    clock_area_->Canvas().Brush.Color = kClBtnFace;
    clock_area_->Canvas().FillRect({0, 0, clock_area_->width(), clock_area_->height()});
    CopyToClockArea();
  };
  clock_area_->resize(2 * kFace + kTextWidth + 10, kClockHeight);
  clock_area_->hide();
  labels_->OnResize = [this] { PaintLabels(); };
  values_box_->OnResize = [this] { PaintValues(); };
  // The first paint of either column runs the drawing held since construction before that column
  // shows its picture.
  labels_->BeforePaint = values_box_->BeforePaint = [this] { DrawNow(); };
  clocks_.OnTicked = [this](TStone s) { ClockTicked(s); };
  clocks_.OnEnabled = [this] { ClocksOn(); };
  clocks_.OnInfoMode = [this] {
    PaintLabels();
    PaintValues();
  };
  const char* captions[kRows] = {"  흑  ", "  백  ", "방  법", "현재수", "잡은돌", "결  과", "일  시", "명  칭", "시  간"};
  for (int i = 0; i < kRows; ++i) captions_[i + 1] = GwText(captions[i]);
  SetTextColors(0, 0x800000);
  SetFonts(GwText("굴림체"), GwText("굴림체"), 9, true);
  ResetRows(5);
  SetNowStone(TStone::Black);
  // Before this point LayoutRows keeps the step at 17 and ShowRow only pads texts; from here the
  // font size sets the step and rows are drawn.
  ready_ = true;
  SetClockColors(0, 0x00FFFF, 0xFFFFFF, 0xFF0000);
}

// Clearing the callbacks before the clocks are switched off keeps TGameClocks from calling back
// into a panel being torn down.
TZibGoInfo::~TZibGoInfo() {
  clocks_.OnTicked = nullptr;
  clocks_.OnEnabled = nullptr;
  clocks_.OnInfoMode = nullptr;
  SetTmEnabled(false);
}

void TZibGoInfo::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  PlaceColumns();
  // The clock area is recentred only while the clocks are on (d_ > 0).
  if (d_ > 0) clock_area_->move((width() - clock_area_->width()) / 2, clock_area_->y());
  if (OnResize) OnResize();
}

void TZibGoInfo::PlaceColumns() {
  // The label column's width follows the row step: with the default step of 17 it is 49 pixels.
  // The values take the rest, never less than zero.
  const int lw = 2 * h_ + 15;
  labels_->setGeometry(0, 0, lw, height());
  values_box_->setGeometry(lw, 0, std::max(0, width() - lw), height());
}

int TZibGoInfo::RowYFor(int Row) const {
  // Rows 1 and 2 sit half a step down, and row 3 onward sits at Row * h_. Turning the clocks on
  // adds d_ plus one step. With h_ = 17: d_ = 0 gives 8, 25, 51; d_ = 34 gives 59, 76, 102.
  int y = Row <= 2 ? (Row - 1) * h_ + d_ + h_ / 2 : Row * h_ + d_;
  return d_ > 0 ? y + h_ : y;
}

void TZibGoInfo::LayoutRows() {
  // Once ready, the step is one and a half times the value font's pixel height, e.g. 12 pixels
  // give 18.
  h_ = ready_ ? platform::PointsToPixels(value_font_.Size) * 3 / 2 : 17;
  if (d_ > 0) {
    // The clock area sits half a step from the top, centred; raise keeps it above the two columns.
    clock_area_->move((width() - clock_area_->width()) / 2, h_ / 2);
    clock_area_->show();
    clock_area_->raise();
  } else {
    clock_area_->hide();
  }
  for (int r = 1; r <= kRows; ++r) ys_[r] = RowYFor(r);
  PlaceColumns();
  PaintLabels();
  PaintValues();
}

void TZibGoInfo::PaintLabels() {
  // The height is the y of the row after the last one shown, plus 3. E.g. five rows, h_ = 17, no
  // clocks: 102 + 3 = 105.
  const int height = RowYFor(row_count_ + 1) + 3;
  if (this->height() != height) {
    // A hidden panel gets its resize event only when shown; the columns and the
    // owner follow now.
    resize(width(), height);
    PlaceColumns();
    if (OnResize) OnResize();
  }
  // The lambda copies captions, positions, count, font and colour, so a held drawing shows the
  // state as it was when it was queued.
  Draw(true, true, [this, captions = captions_, ys = ys_, count = row_count_, font = label_font_, color = label_color_] {
    platform::TCanvas& c = labels_->Canvas();
    c.Brush.Style = TBrushStyle::Solid;
    c.Brush.Color = kClBtnFace;
    c.FillRect({0, 0, labels_->Bitmap().Width(), labels_->Bitmap().Height()});
    c.Font = font;
    c.Font.Color = color;
    for (int r = 1; r <= count; ++r) c.TextOut(8, ys[r], captions[r]);
    Flush(*labels_);
  });
}

void TZibGoInfo::PaintValues() {
  // Inside a BeginUpdate/EndUpdate bracket the column is only marked, and EndUpdate repaints it
  // whole.
  if (updating_ > 0) {
    values_dirty_ = true;
    return;
  }
  Draw(false, true, [this, values = values_, ys = ys_, count = row_count_, font = value_font_, color = value_color_] {
    platform::TCanvas& c = values_box_->Canvas();
    c.Brush.Style = TBrushStyle::Solid;
    c.Brush.Color = kClBtnFace;
    c.FillRect({0, 0, values_box_->Bitmap().Width(), values_box_->Bitmap().Height()});
    c.Font = font;
    c.Font.Color = color;
    for (int r = 1; r <= count; ++r) DrawPanelText(c, 8, ys[r], values[r]);
    Flush(*values_box_);
  });
}

// Drawing waits until the panel is first painted or its pictures are read. A
// column's full paint covers all of it, so only the last one and the row
// updates after it are kept; they run in their order then.
void TZibGoInfo::Draw(bool labels, bool full, std::function<void()> draw) {
  if (drawn_) {
    draw();
    return;
  }
  if (labels) {
    // Only the latest label paint is kept, because each one covers the whole column.
    labels_draw_ = std::move(draw);
    return;
  }
  // A full paint makes every earlier queued value drawing useless, so they are dropped, and later
  // row drawings queue after it.
  if (full) values_draw_.clear();
  values_draw_.push_back(std::move(draw));
  // More than 64 queued drawings run the held drawing at once, which bounds the queue when many
  // rows change before the first paint.
  if (values_draw_.size() > 64) DrawNow();
}

void TZibGoInfo::DrawNow() {
  if (drawn_) return;
  // drawn_ is set first, so every later Draw draws at once; held_ makes Flush skip each column's
  // repaint while the queue runs.
  drawn_ = true;
  held_ = true;
  if (labels_draw_) labels_draw_();
  for (const auto& draw : values_draw_) draw();
  held_ = false;
  labels_draw_ = nullptr;
  values_draw_.clear();
}

void TZibGoInfo::Flush(TImageBox& box) {
  // The drawing held until now runs before either column has painted (the
  // first paint of one of them brings it here), and each shows the finished
  // picture as it paints: a repaint asked for now would only be a second
  // frame, right after the first.
  if (!held_) box.Flush();
}

void TZibGoInfo::ShowRow(int Row) {
  if (Row > row_count_) return;
  std::string& v = values_[Row];
  // The padding is stored in values_, so RowText returns it and a later full paint draws it too;
  // e.g. a 5-byte text gains 26 blanks. A row beyond row_count_ is left unpadded.
  if (v.size() < 31) v.append(31 - v.size(), ' ');  // the blanks wipe out a longer old text
  if (!ready_) return;
  // Inside an update only the row is marked, and EndUpdate draws it unless a full paint is
  // pending.
  if (updating_ > 0) {
    dirty_[Row] = true;
    return;
  }
  // A cut never splits a two-byte character.
  Draw(false, false, [this, y = ys_[Row], text = std::string(CutCp949(v, 30)), font = value_font_, color = value_color_] {
    platform::TCanvas& c = values_box_->Canvas();
    c.Brush.Style = TBrushStyle::Solid;
    c.Brush.Color = kClBtnFace;
    c.Font = font;
    c.Font.Color = color;
    DrawPanelText(c, 8, y, text);
    Flush(*values_box_);
  });
}

void TZibGoInfo::EndUpdate() {
  // Brackets nest, and only the outermost EndUpdate draws; an EndUpdate without a matching
  // BeginUpdate does nothing.
  if (updating_ == 0 || --updating_ > 0) return;
  if (values_dirty_) {
    // The whole column, with every row as it is now.
    values_dirty_ = false;
    dirty_.fill(false);
    PaintValues();
    return;
  }
  // Marked rows are redrawn in ascending order, each through ShowRow with its current text.
  for (int r = 1; r <= kRows; ++r)
    if (dirty_[r]) {
      dirty_[r] = false;
      ShowRow(r);
    }
}

void TZibGoInfo::SetRowText(int Row, const std::string& Text) {
  values_[Row] = Text;
  ShowRow(Row);
}

// Each generated setter ignores a value equal to the stored one, so reloading the same text draws
// nothing.
#define BAX_ROW_SETTER(Name, field, row)          \
  void TZibGoInfo::Set##Name(const std::string& v) { \
    if (v == field) return;                       \
    field = v;                                    \
    SetRowText(row, v);                           \
  }
BAX_ROW_SETTER(BPlayer, bplayer_, 1)
BAX_ROW_SETTER(WPlayer, wplayer_, 2)
BAX_ROW_SETTER(Method, method_, 3)
BAX_ROW_SETTER(PResult, presult_, 6)
BAX_ROW_SETTER(PlayDate, playdate_, 7)
BAX_ROW_SETTER(PlayName, playname_, 8)
#undef BAX_ROW_SETTER

void TZibGoInfo::BuildRow4() { SetRowText(4, nowseq_ + GwText("수 ") + nowput_ + " " + nowturn_); }

void TZibGoInfo::BuildRow5() { SetRowText(5, GwText("흑(") + nwsdied_ + GwText(") / 백(") + nbsdied_ + ")"); }

void TZibGoInfo::SetNowSeq(const std::string& v) {
  if (v == nowseq_) return;
  nowseq_ = v;
  current_move_ = DigitsOf(v);
  // A fresh reset sets save_number_ to -1, which DigitsOf never returns, so OnSave stays silent
  // until save_number_ is set otherwise.
  if (current_move_ == save_number_ && OnSave) OnSave(this);
  BuildRow4();
}

void TZibGoInfo::SetNowPut(const std::string& v) {
  const std::string wrapped = v.empty() ? v : "(" + v + ")";
  if (v == nowput_) return;
  nowput_ = wrapped;
  BuildRow4();
}

void TZibGoInfo::SetNowTurn(const std::string& v) {
  const std::string wrapped = v.empty() ? v : v + GwText("차례");
  if (v == nowturn_) return;
  nowturn_ = wrapped;
  BuildRow4();
}

void TZibGoInfo::SetnBSDied(const std::string& v) {
  // The count is refreshed even when the text is unchanged.
  BSDiedCount = DigitsOf(v);
  if (v == nbsdied_) return;
  nbsdied_ = v;
  BuildRow5();
}

void TZibGoInfo::SetnWSDied(const std::string& v) {
  WSDiedCount = DigitsOf(v);
  if (v == nwsdied_) return;
  nwsdied_ = v;
  BuildRow5();
}

void TZibGoInfo::SetGoInfo(const TGoInfo& Info) {
  // ResetRows runs first, so every row starts from its default, and the setters below redraw only
  // the rows that differ.
  ResetRows(Info.RowCount);
  SetBPlayer(Info.BPlayer);
  SetWPlayer(Info.WPlayer);
  SetMethod(Info.Method);
  SetNowPut(Info.NowPut);
  SetNowSeq(Info.NowSeq);
  SetNowTurn(Info.NowTurn);
  SetnBSDied(Info.nBSDied);
  SetnWSDied(Info.nWSDied);
  SetPResult(Info.PResult);
  SetPlayDate(Info.PlayDate);
  SetPlayName(Info.PlayName);
}

void TZibGoInfo::ResetRows(int Count) {
  // Setting d_ to 0 turns the clock face off, so LayoutRows hides the clock area.
  d_ = 0;
  save_number_ = -1;
  const char* late[4] = {"결  과", "일  시", "명  칭", "시  간"};
  // Rows beyond Count get six blanks as their caption; e.g. Count 7 keeps captions 6 and 7 and
  // blanks 8 and 9.
  for (int r = 6; r <= 9; ++r) captions_[r] = Count >= r ? GwText(late[r - 6]) : std::string(6, ' ');
  // The count is clamped to 0..9, so ResetRows(12) shows nine rows.
  row_count_ = std::clamp(Count, 0, kRows);
  LayoutRows();
  SetBPlayer("");
  SetWPlayer("");
  SetMethod(GwText("호선(흑 5호반 공제)"));
  SetNowTurn("");
  SetNowSeq("0");
  SetNowPut("0, 0");
  SetnBSDied(" 0");
  SetnWSDied(" 0");
  SetPResult("");
  SetPlayDate("");
  SetPlayName("");
  SetTmEnabled(false);
}

void TZibGoInfo::SetFonts(const std::string& LabelFace, const std::string& ValueFace, int Size, bool Bold) {
  value_font_.Name = ValueFace;
  label_font_.Name = LabelFace;
  // Both columns share one size and one weight, and LayoutRows recomputes the step from the new
  // size.
  value_font_.Size = label_font_.Size = Size;
  value_font_.Bold = label_font_.Bold = Bold;
  LayoutRows();
}

void TZibGoInfo::SetTextColors(platform::TColor LabelColor, platform::TColor ValueColor) {
  label_color_ = LabelColor;
  // New colours take effect at the next paint; nothing is redrawn here.
  value_color_ = ValueColor;
}

const QImage& TZibGoInfo::LabelImage() const {
  // Reading a picture first runs any held drawing, so the image shows the current rows even before
  // the panel has been painted.
  const_cast<TZibGoInfo*>(this)->DrawNow();
  return labels_->Image();
}

const QImage& TZibGoInfo::ValueImage() const {
  const_cast<TZibGoInfo*>(this)->DrawNow();
  return values_box_->Image();
}

QImage TZibGoInfo::Snapshot() const {
  const_cast<TZibGoInfo*>(this)->DrawNow();
  QImage img(size(), QImage::Format_RGB32);
  img.fill(platform::ToQColor(kClBtnFace));
  QPainter p(&img);
  p.drawImage(labels_->pos(), labels_->Image());
  p.drawImage(values_box_->pos(), values_box_->Image());
  // The clock area is added only while it is visible within the panel, which is while the clocks
  // are on.
  if (clock_area_->isVisibleTo(const_cast<TZibGoInfo*>(this))) p.drawImage(clock_area_->pos(), clock_area_->Image());
  return img;
}

}  // namespace bax
