// The panel's clock area: two faces and the two text lines between them, drawn
// off screen and copied in one step per tick.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gamewindow/gwtext.h"
#include "gamewindow/zibgoinfo.h"

namespace bax {

using platform::kClBtnFace;
using platform::TBrushStyle;

namespace {

constexpr double kPi = 3.14159265358979323846;

platform::TPoint HandPoint(int v, double length, int r) {
  const double a = (v + 45) * 2 * kPi / 60;
  return {static_cast<int>(std::nearbyint(std::cos(a) * length)) + r,
          static_cast<int>(std::nearbyint(std::sin(a) * length)) + r};
}

std::string Printf(const std::string& pattern, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern.c_str(), a, b);
  return buf;
}

}  // namespace

void TZibGoInfo::SetClockColors(platform::TColor BlackFace, platform::TColor BlackHand, platform::TColor WhiteFace,
                                platform::TColor WhiteHand) {
  black_face_ = BlackFace;
  black_hand_ = BlackHand;
  white_face_ = WhiteFace;
  white_hand_ = WhiteHand;
}

void TZibGoInfo::ClocksOn() {
  d_ = kFace;
  LayoutRows();
  DrawClockTexts();
  DrawFace(TStone::Black);
  DrawFace(TStone::White);
  CopyToClockArea();
}

void TZibGoInfo::ClockTicked(TStone Side) {
  DrawClockTexts();
  DrawFace(Side);
  CopyToClockArea();
}

void TZibGoInfo::DrawClockTexts() {
  const int W = kTextWidth, D = std::max(d_, 1);
  if (text_image_.Width() != W + 10 || text_image_.Height() != D) text_image_.SetSize(W + 10, D);
  platform::TCanvas& c = text_image_.Canvas();
  c.Brush.Style = TBrushStyle::Solid;
  c.Brush.Color = kClBtnFace;
  c.FillRect({0, 0, W + 10, D});
  c.Font = platform::TFont{};
  c.Font.Name = GwText("굴림체");
  c.Font.Size = 9;
  const std::string& timeFmt = GwText("%d분%2d초");
  const std::string& periodFmt = GwText("%d초%2d회");
  auto remaining = [](const TSideClock& s) { return std::abs(static_cast<int>(s.Limit) - static_cast<int>(s.Used)); };
  const TSideClock& b = clocks_.Side(TStone::Black);
  const TSideClock& w = clocks_.Side(TStone::White);
  // The area shows rows 2 to D - 1 of the picture. The lines sit at 7 and at
  // D / 2 + 7 as long as a line of the font fits there; a taller one (the
  // desktop's fonts are taller than the bitmap faces the layout was made for)
  // moves the period line up onto the bottom, and the time line above it.
  const int lineH = c.TextHeight("0");
  const int periodY = std::min(D / 2 + 7, D - lineH);
  const int timeY = std::max(2, std::min(7, periodY - lineH));
  c.Font.Color = 0x400000;
  c.TextOut(0, timeY, Printf(timeFmt, remaining(b) / 60, remaining(b) % 60));
  c.TextOut(W / 2 - 10, timeY, Printf(timeFmt, remaining(w) / 60, remaining(w) % 60));
  c.Font.Color = 0xFF0000;
  c.TextOut(0, periodY, Printf(periodFmt, b.Period, b.Periods));
  c.TextOut(W / 2 - 10, periodY, Printf(periodFmt, w.Period, w.Periods));
  const int areaWidth = 2 * d_ + W + 10;
  clock_area_->setGeometry((width() - areaWidth) / 2, clock_area_->y(), areaWidth, kClockHeight);
}

void TZibGoInfo::DrawFace(TStone Side) {
  const int D = d_;
  if (D <= 0) return;
  platform::TBitmap& img = Side == TStone::Black ? black_image_ : white_image_;
  if (img.Width() != D || img.Height() != D) img.SetSize(D, D);
  const platform::TColor face = Side == TStone::Black ? black_face_ : white_face_;
  const platform::TColor hand = Side == TStone::Black ? black_hand_ : white_hand_;
  const TSideClock& s = clocks_.Side(Side);
  const int seconds = s.Used;
  const int r = D / 2;
  platform::TCanvas& c = img.Canvas();
  c.Brush.Style = TBrushStyle::Solid;
  c.Brush.Color = kClBtnFace;
  c.FillRect({0, 0, D, D});
  c.Pen = platform::TPen{};
  c.Pen.Color = face;
  c.Brush.Color = face;
  c.Ellipse(0, 0, D, D);
  c.Brush.Color = hand;
  c.Ellipse(r - 1, r - 1, r + 2, r + 2);
  c.Pen.Width = 1;
  c.Pen.Color = hand;
  if (s.InByoYomi && clocks_.NowStone() == Side) {
    // A wedge from twelve o'clock round to the seconds of the period.
    const platform::TPoint p = HandPoint(seconds % 60, r, r);
    c.Pie(0, 0, D, D, p.X, p.Y, r, 0);
  } else {
    const platform::TPoint sec = HandPoint(seconds % 60, 0.9 * r, r);
    const platform::TPoint min = HandPoint(seconds / 60, 0.7 * r, r);
    c.MoveTo(r, r);
    c.LineTo(sec.X, sec.Y);
    c.MoveTo(r, r);
    c.LineTo(min.X, min.Y);
  }
}

void TZibGoInfo::CopyToClockArea() {
  if (!clocks_.TmEnabled()) return;
  const int D = d_, W = kTextWidth;
  platform::TCanvas& area = clock_area_->Canvas();
  platform::TCanvas& text = text_image_.Canvas();
  if (width() >= 2 * D + W + 10) {
    platform::BitBlt(area, 0, 0, D, D, &black_image_.Canvas(), 0, 0, platform::kSrcCopy);
    platform::BitBlt(area, D + W + 10, 0, D, D, &white_image_.Canvas(), 0, 0, platform::kSrcCopy);
    platform::BitBlt(area, D + 20, 0, W - 5, D - 2, &text, 0, 2, platform::kSrcCopy);
  } else {
    platform::BitBlt(area, D + 20, 0, W, D - 2, &text, 0, 2, platform::kSrcCopy);
  }
  // Two ticks fall in each second and the faces and texts show whole seconds:
  // a tick that drew what is already on the screen paints nothing.
  if (clock_area_->Image() == clock_shown_) return;
  clock_shown_ = clock_area_->Image();
  clock_area_->Flush();
}

}  // namespace bax
