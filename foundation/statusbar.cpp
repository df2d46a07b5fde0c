/*
 * Draws a status bar of fixed height as a row of panels in a cached image, and reports mouse
 * events together with the panel under the pointer. A panel's width is set explicitly, measured
 * from its text when it is fitted, or, for the filler panel, taken as the bar's width minus all
 * the others. Measure settles these widths lazily, and each reader of widths calls it first. A
 * change only marks the image dirty and posts an update; View redraws it when it is painted or
 * looked at. least_width_, the sum of every panel but the filler, feeds minimumSizeHint.
 */
#include "foundation/statusbar.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "platform/codec.h"

namespace bax {

namespace {
constexpr platform::TColor kShadow = platform::RGBColor(128, 128, 128);
}

TBaxStatusBar::TBaxStatusBar(QWidget* parent, int lastWidth) : QWidget(parent), panels_(kPanelCount) {
  // The macro panels are 21 wide and labelled 1 to kMacroPanels. The filler starts at 30 until its
  // first fit, and panels 13 and 14 take lastWidth.
  for (int i = 0; i < kMacroPanels; ++i) {
    panels_[i].Width = 21;
    panels_[i].Text = std::to_string(i + 1);
  }
  panels_[kFillerPanel].Width = 30;
  panels_[13].Width = panels_[14].Width = lastWidth;
  Font.Size = 9;
  setFixedHeight(kBarHeight);
  // The picture covers the bar: nothing behind it is painted with it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Records the least width before the first layout asks for it.
  NoteLeastWidth();
  Redraw();
}

// The widths as they stand: a hint needs no measuring.
QSize TBaxStatusBar::sizeHint() const {
  int w = 0;
  for (const TStatusPanel& p : panels_) w += p.Width;
  return {w, kBarHeight};
}

QSize TBaxStatusBar::minimumSizeHint() const { return {least_width_, kBarHeight}; }

void TBaxStatusBar::NoteLeastWidth() const {
  int least = 0;
  for (int i = 0; i < PanelCount(); ++i)
    if (i != kFillerPanel) least += panels_[i].Width;
  // updateGeometry runs only when the sum changes, so repeated measuring does not keep asking for
  // a new layout.
  if (least == least_width_) return;
  least_width_ = least;
  // Only the layout's request is posted; the widths themselves stay as they are.
  const_cast<TBaxStatusBar*>(this)->updateGeometry();
}

void TBaxStatusBar::SetText(int panel, const std::string& text) {
  // An unchanged text returns early, with no remeasure and no repaint.
  if (panel < 0 || panel >= PanelCount() || panels_[panel].Text == text) return;
  TStatusPanel& p = panels_[panel];
  p.Text = text;
  // Only a fitted panel is remeasured; a fixed panel keeps its width, and TextRect clips the text
  // to it.
  if (p.Fit != TPanelFit::None) {
    p.Measured = false;
    measured_ = false;
  }
  Redraw();
}

std::string TBaxStatusBar::Text(int panel) const {
  if (panel < 0 || panel >= PanelCount()) return {};
  return panels_[panel].Text;
}

const TStatusPanel& TBaxStatusBar::Panel(int i) const {
  // Measures first so that Width is current.
  Measure();
  return panels_.at(i);
}

void TBaxStatusBar::SetPanelWidth(int panel, int width) {
  if (panel < 0 || panel >= PanelCount()) return;
  TStatusPanel& p = panels_[panel];
  // An explicit width ends any fit. For the filler, filler_fitted_ stops Measure from overriding
  // that width until FitFiller runs.
  p.Fit = TPanelFit::None;
  p.Measured = true;
  if (panel == kFillerPanel) filler_fitted_ = true;
  width = std::max(width, 0);
  if (p.Width == width) return;
  p.Width = width;
  if (panel != kFillerPanel) NoteLeastWidth();
  Redraw();
}

int TBaxStatusBar::PanelWidth(int panel) const {
  if (panel < 0 || panel >= PanelCount()) return 0;
  Measure();
  return panels_[panel].Width;
}

void TBaxStatusBar::SetFittedText(int panel, const std::string& text, TPanelFit fit, int spare) {
  if (panel < 0 || panel >= PanelCount()) return;
  TStatusPanel& p = panels_[panel];
  if (p.Fit != fit || p.Spare != spare) {
    p.Fit = fit;
    p.Spare = spare;
    p.Measured = fit == TPanelFit::None;
    // Any unmeasured panel clears the bar's flag. This Redraw covers a change of fit alone, since
    // SetText returns early for the same text.
    measured_ = measured_ && p.Measured;
    Redraw();
  }
  SetText(panel, text);
}

void TBaxStatusBar::Measure() const {
  // Work is skipped only when both the panels and the filler are settled.
  if (measured_ && filler_fitted_) return;
  measured_ = true;
  for (TStatusPanel& p : panels_) {
    if (p.Measured) continue;
    p.Measured = true;
    // Chars adds each character's width plus 1; otherwise the whole text's width is used. Spare is
    // then added, with a floor of 0.
    int w = (p.Fit == TPanelFit::Chars ? CharWidthSum(p.Text) : TextWidth(p.Text)) + p.Spare;
    p.Width = std::max(w, 0);
  }
  NoteLeastWidth();
  if (!filler_fitted_) {
    filler_fitted_ = true;
    int others = 0;
    for (int i = 0; i < PanelCount(); ++i)
      if (i != kFillerPanel) others += panels_[i].Width;
    // For example, a bar 600 wide with the other panels at 480 gives a filler of 120; when the
    // others are wider than the bar, the filler is 0.
    panels_[kFillerPanel].Width = std::max(width() - others, 0);
  }
}

void TBaxStatusBar::SetBevel(int panel, TStatusBevel bevel) {
  if (panel < 0 || panel >= PanelCount() || panels_[panel].Bevel == bevel) return;
  panels_[panel].Bevel = bevel;
  Redraw();
}

TStatusBevel TBaxStatusBar::Bevel(int panel) const {
  if (panel < 0 || panel >= PanelCount()) return TStatusBevel::Lowered;
  return panels_[panel].Bevel;
}

int TBaxStatusBar::PanelLeft(int panel) const {
  Measure();
  int left = 0;
  for (int i = 0; i < panel && i < PanelCount(); ++i) left += panels_[i].Width;
  return left;
}

int TBaxStatusBar::PanelAt(int x) const {
  Measure();
  int left = 0;
  for (int i = 0; i < PanelCount(); ++i) {
    int w = panels_[i].Width;
    // A hit starts 3 pixels in and ends at the last pixel before the right edge. For panel 0, 21
    // wide, x 3 to 20 hits, while x 0 to 2 and 21 to 23 give -1.
    if (x >= left + 3 && x <= left + w - 1) return i;
    left += w;
  }
  return -1;
}

int TBaxStatusBar::TextWidth(std::string_view text) const {
  // Measured on a 1x1 scratch image with the bar's font, so no view image is needed.
  QImage scratch(1, 1, QImage::Format_RGB32);
  platform::TCanvas c(&scratch);
  c.Font = Font;
  return c.TextWidth(text);
}

int TBaxStatusBar::CharWidthSum(std::string_view text) const {
  QImage scratch(1, 1, QImage::Format_RGB32);
  platform::TCanvas c(&scratch);
  c.Font = Font;
  int sum = 0;
  for (size_t i = 0; i < text.size();) {
    // A byte with its high bit set, followed by another byte, is taken as one two-byte character;
    // a lone high byte at the end counts alone.
    size_t n = (static_cast<unsigned char>(text[i]) & 0x80) && i + 1 < text.size() ? 2 : 1;
    sum += c.CharWidth(text.substr(i, n)) + 1;
    i += n;
  }
  return sum;
}

void TBaxStatusBar::FitFiller() {
  TStatusPanel& filler = panels_[kFillerPanel];
  filler.Fit = TPanelFit::None;
  filler.Measured = true;
  // The fit waits for the next measuring, so that it takes the widths as they
  // end up. Called on every clock tick: when the filler already fills the bar
  // as the widths stand, the bar is not painted again for nothing.
  filler_fitted_ = false;
  // While unmeasured, the filler is never taken as filling, so the bar is remeasured and redrawn.
  bool fills = measured_;
  if (fills) {
    int others = 0;
    for (int i = 0; i < PanelCount(); ++i)
      if (i != kFillerPanel) others += panels_[i].Width;
    fills = filler.Width == std::max(width() - others, 0);
  }
  if (fills) return;
  measured_ = false;
  Redraw();
}

void TBaxStatusBar::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  setToolTip(platform::Cp949ToUnicode(hint));
}

void TBaxStatusBar::DrawPanel(platform::TCanvas& c, int panel, int left) const {
  const TStatusPanel& p = panels_[panel];
  // Two pixels apart, as the panels of the desktop's bar.
  int right = left + p.Width - 2;
  int bottom = view_.height();
  // A panel 3 wide or less draws nothing. Raised puts white on the top and left and shadow on the
  // bottom and right; Lowered reverses them.
  if (right <= left + 1) return;
  bool raised = p.Bevel == TStatusBevel::Raised;
  c.Brush.Color = raised ? platform::kClWhite : kShadow;
  c.FillRect({left, 2, right, 3});
  c.FillRect({left, 2, left + 1, bottom});
  c.Brush.Color = raised ? kShadow : platform::kClWhite;
  c.FillRect({left, bottom - 1, right, bottom});
  c.FillRect({right - 1, 2, right, bottom});
  if (p.Text.empty()) return;
  // The clear brush keeps the text from painting a background over the face.
  c.Brush.Style = platform::TBrushStyle::Clear;
  int tw = c.TextWidth(p.Text);
  int th = c.TextHeight(p.Text);
  // Centred within the Width-2 face and clipped to the inside of the bevel.
  int x = left + (p.Width - 2 - tw) / 2;
  int y = 2 + (bottom - 2 - th) / 2;
  c.TextRect({left + 1, 3, right - 1, bottom - 1}, x, y, p.Text);
  c.Brush.Style = platform::TBrushStyle::Solid;
}

void TBaxStatusBar::Redraw() {
  dirty_ = true;
  update();
}

const QImage& TBaxStatusBar::View() const {
  if (dirty_) Draw();
  return view_;
}

void TBaxStatusBar::Draw() const {
  // Measured first so that the widths are current. The image is made again only when the size
  // changes, and never smaller than 1x1; drawing stops once a panel would start past the right
  // edge.
  Measure();
  dirty_ = false;
  int w = std::max(width(), 1), h = std::max(height(), 1);
  if (view_.width() != w || view_.height() != h) view_ = platform::MakeImage(w, h, platform::kClBtnFace);
  platform::TCanvas c(&view_);
  c.Font = Font;
  c.Font.Color = platform::kClBlack;
  c.Brush.Color = platform::kClBtnFace;
  c.FillRect({0, 0, w, h});
  int left = 0;
  for (int i = 0; i < PanelCount() && left < w; ++i) {
    DrawPanel(c, i, left);
    left += panels_[i].Width;
  }
}

void TBaxStatusBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, View());
}

void TBaxStatusBar::resizeEvent(QResizeEvent*) {
  // OnResize runs before the redraw is marked, so widths it changes are in the same paint.
  if (OnResize) OnResize();
  Redraw();
}

void TBaxStatusBar::mousePressEvent(QMouseEvent* e) {
  int x = e->position().toPoint().x(), y = e->position().toPoint().y();
  // PanelAt gives -1 outside every panel's hit range.
  if (OnMouseDown) OnMouseDown(PanelAt(x), x, y);
}

void TBaxStatusBar::mouseReleaseEvent(QMouseEvent* e) {
  int x = e->position().toPoint().x(), y = e->position().toPoint().y();
  if (OnMouseUp) OnMouseUp(PanelAt(x), x, y);
}

void TBaxStatusBar::mouseMoveEvent(QMouseEvent* e) {
  int x = e->position().toPoint().x(), y = e->position().toPoint().y();
  if (OnMouseMove) OnMouseMove(PanelAt(x), x, y);
}

}  // namespace bax
