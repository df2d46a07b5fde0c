#include "foundation/statusbar.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/codec.h"
#include "tests/platform/paints.h"

namespace bax {
namespace {

std::string Kr(const char* utf8) { return platform::Utf8ToCp949(utf8); }

void Mouse(QWidget& w, QEvent::Type type, int x, int y) {
  QPointF p(x, y);
  QMouseEvent e(type, p, w.mapToGlobal(p), Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

TEST(StatusBar, StartsWithFifteenPanelsInTheirWidths) {
  TBaxStatusBar main;
  TBaxStatusBar game(nullptr, 64);
  ASSERT_EQ(main.PanelCount(), 15);
  std::vector<int> widths;
  for (int i = 0; i < 15; ++i) widths.push_back(main.PanelWidth(i));
  EXPECT_EQ(widths, (std::vector<int>{21, 21, 21, 21, 21, 21, 21, 21, 21, 30, 50, 50, 50, 76, 76}));
  EXPECT_EQ(game.PanelWidth(13), 64);
  EXPECT_EQ(game.PanelWidth(14), 64);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(main.Text(i), std::to_string(i + 1));
  EXPECT_EQ(main.Text(9), "");
  EXPECT_EQ(main.height(), 23);
  // Panels outside the bar are ignored.
  main.SetText(15, "x");
  main.SetPanelWidth(-1, 9);
  EXPECT_EQ(main.Text(15), "");
  EXPECT_EQ(main.PanelWidth(-1), 0);
}

TEST(StatusBar, HitRuleLeavesThreePixelsOnTheLeftAndOneOnTheRight) {
  TBaxStatusBar bar;
  // Panel 0 spans 0..20, panel 1 21..41; panel 9 starts at 189, panel 10 at 219.
  const std::vector<std::pair<int, int>> cases = {
      {-1, -1}, {0, -1}, {2, -1}, {3, 0}, {20, 0}, {21, -1}, {23, -1}, {24, 1}, {41, 1},
      {42, -1}, {192, 9}, {218, 9}, {219, -1}, {222, 10}, {268, 10}, {2000, -1}};
  for (auto [x, panel] : cases) EXPECT_EQ(bar.PanelAt(x), panel) << "x=" << x;
  bar.SetPanelWidth(0, 2);  // too narrow to be hit at all
  EXPECT_EQ(bar.PanelAt(1), -1);
  EXPECT_EQ(bar.PanelAt(3), -1);
  EXPECT_EQ(bar.PanelLeft(1), 2);
  EXPECT_EQ(bar.PanelAt(5), 1);
}

TEST(StatusBar, CharacterWalkTakesHighBytesInPairs) {
  TBaxStatusBar bar;
  std::string room = Kr("대기실");
  ASSERT_EQ(room.size(), 6u);
  int glyph = bar.TextWidth(Kr("대"));
  ASSERT_GT(glyph, 0);
  EXPECT_EQ(bar.CharWidthSum(room), bar.TextWidth(Kr("대")) + bar.TextWidth(Kr("기")) + bar.TextWidth(Kr("실")) + 3);
  EXPECT_EQ(bar.CharWidthSum("ab"), bar.TextWidth("a") + bar.TextWidth("b") + 2);
  EXPECT_EQ(bar.CharWidthSum(""), 0);
  // A lone lead byte at the end counts as one character, not a read past the end.
  std::string cut = Kr("방") + "\xB9";
  EXPECT_EQ(bar.CharWidthSum(cut), bar.TextWidth(Kr("방")) + 1 + bar.TextWidth("\xB9") + 1);
}

TEST(StatusBar, FittedWidthsFollowTheirTextUntilSetByHand) {
  TBaxStatusBar bar;
  bar.resize(680, 23);
  const std::string room = Kr("대기실");
  bar.SetFittedText(11, room, TPanelFit::Chars, 20);
  bar.SetFittedText(14, "08:00:15", TPanelFit::Text, 0);
  bar.FitFiller();
  EXPECT_EQ(bar.PanelWidth(11), bar.CharWidthSum(room) + 20);
  EXPECT_EQ(bar.PanelWidth(14), bar.TextWidth("08:00:15"));
  int others = 0;
  for (int i = 0; i < 15; ++i)
    if (i != 9) others += bar.PanelWidth(i);
  EXPECT_EQ(bar.PanelWidth(9), 680 - others);

  // A new text is measured again, also one set without the fit; the filler,
  // fitted before the change, is worked out from the widths as they end up.
  bar.FitFiller();
  bar.SetText(11, "ab");
  EXPECT_EQ(bar.PanelWidth(11), bar.CharWidthSum("ab") + 20);
  EXPECT_EQ(bar.PanelWidth(9), 680 - (others - bar.CharWidthSum(room) + bar.CharWidthSum("ab")));
  // A width set by hand stays whatever the text.
  bar.SetPanelWidth(11, 40);
  bar.SetText(11, room + room);
  EXPECT_EQ(bar.PanelWidth(11), 40);
  // The picture shows the measured widths: the lowered bevel of panel 14
  // starts where the widths put it.
  bar.SetFittedText(14, "12:34:56", TPanelFit::Text, 0);
  bar.FitFiller();
  const int left14 = bar.PanelLeft(14);
  EXPECT_EQ(left14 + bar.PanelWidth(14), 680);
  EXPECT_EQ(QColor(bar.View().pixel(left14, 10)), QColor(128, 128, 128));
  EXPECT_NE(QColor(bar.View().pixel(left14 - 1, 10)), QColor(128, 128, 128));
}

TEST(StatusBar, FillerTakesWhatTheOthersLeave) {
  TBaxStatusBar bar;
  bar.resize(680, 23);
  bar.FitFiller();
  EXPECT_EQ(bar.PanelWidth(9), 680 - 9 * 21 - 3 * 50 - 2 * 76);
  bar.SetPanelWidth(10, 400);
  bar.FitFiller();
  EXPECT_EQ(bar.PanelWidth(9), 0);  // never negative
}

TEST(StatusBar, MouseHooksReportThePanelUnderThePointer) {
  TBaxStatusBar bar;
  bar.resize(680, 23);
  std::vector<std::tuple<char, int, int>> seen;
  bar.OnMouseDown = [&](int p, int x, int) { seen.emplace_back('d', p, x); };
  bar.OnMouseUp = [&](int p, int x, int) { seen.emplace_back('u', p, x); };
  bar.OnMouseMove = [&](int p, int x, int) { seen.emplace_back('m', p, x); };
  Mouse(bar, QEvent::MouseButtonPress, 45, 10);
  Mouse(bar, QEvent::MouseMove, 1, 10);
  Mouse(bar, QEvent::MouseButtonRelease, 250, 10);
  EXPECT_EQ(seen, (std::vector<std::tuple<char, int, int>>{{'d', 2, 45}, {'m', -1, 1}, {'u', 10, 250}}));
}

// The main timer sets the clock and fits the filler on every tick: a bar
// whose picture stays the same is not painted again, and a bar that changes
// is painted alone, not the window behind it.
TEST(StatusBar, OnlyAChangeIsPaintedAndNothingBehindIt) {
  platform::PaintCount paints;
  QWidget window;
  window.resize(700, 60);
  auto* bar = new TBaxStatusBar(&window);
  bar->setGeometry(0, 30, 680, 23);
  bar->installEventFilter(&paints);
  window.installEventFilter(&paints);
  auto settle = [] {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  };
  bar->SetFittedText(14, "08:00:15", TPanelFit::Text, TBaxStatusBar::kTextFrame);
  bar->FitFiller();
  window.show();
  settle();
  ASSERT_GT(paints.n[bar], 0);
  paints.n.clear();
  for (int tick = 0; tick < 3; ++tick) {
    bar->SetFittedText(14, "08:00:15", TPanelFit::Text, TBaxStatusBar::kTextFrame);
    bar->FitFiller();
    settle();
  }
  EXPECT_EQ(paints.n[bar], 0);
  bar->SetFittedText(14, "08:00:16", TPanelFit::Text, TBaxStatusBar::kTextFrame);
  bar->FitFiller();
  settle();
  EXPECT_EQ(paints.n[bar], 1);
  EXPECT_EQ(paints.n[&window], 0);
}

TEST(StatusBar, BevelAndTextAreDrawn) {
  TBaxStatusBar bar;
  bar.resize(680, 23);
  bar.Redraw();
  ASSERT_EQ(bar.View().width(), 680);
  // Read anew each time: a change is drawn when the bar is next looked at.
  auto rgb = [&](int x, int y) { return bar.View().pixel(x, y) & 0xFFFFFF; };
  // Lowered: dark top-left, light bottom-right.
  EXPECT_EQ(rgb(0, 2), 0x808080u);
  EXPECT_EQ(rgb(18, 22), 0xFFFFFFu);
  bar.SetBevel(0, TStatusBevel::Raised);
  EXPECT_EQ(rgb(0, 2), 0xFFFFFFu);
  EXPECT_EQ(rgb(18, 22), 0x808080u);
  EXPECT_EQ(bar.Bevel(0), TStatusBevel::Raised);
  // The digit of panel 0 leaves dark pixels inside the panel; an empty panel none.
  auto dark = [&](int left, int right) {
    int n = 0;
    for (int x = left + 1; x < right - 3; ++x)
      for (int y = 4; y < 21; ++y) n += (rgb(x, y) & 0xFF) < 0x40;
    return n;
  };
  EXPECT_GT(dark(0, 21), 0);
  EXPECT_EQ(dark(219, 269), 0);
  bar.SetText(10, Kr("대기실"));
  EXPECT_GT(dark(219, 269), 0);
}

TEST(StatusBar, HintBecomesTheTooltipThroughTheCodec) {
  TBaxStatusBar bar;
  bar.SetHint(Kr("안녕하세요"));
  EXPECT_EQ(bar.Hint(), Kr("안녕하세요"));
  EXPECT_EQ(bar.toolTip(), QString::fromUtf8("안녕하세요"));
  bar.SetHint("");
  EXPECT_TRUE(bar.toolTip().isEmpty());
}

}  // namespace
}  // namespace bax
