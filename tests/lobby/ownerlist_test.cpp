#include "lobby/lists/ownerlist.h"

#include <QApplication>
#include <QColor>
#include <QKeyEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace bax {
namespace {

// A list of 16-pixel rows whose owner paints row i in a colour of its own and
// keeps a log of the rows it was asked for.
struct PaintedList {
  TOwnerListBox list{nullptr, 16};
  std::vector<int> drawn;
  PaintedList() {
    list.Color = platform::RGBColor(0, 0, 0x40);
    list.OnDrawItem = [this](platform::TCanvas& c, const platform::TRect& r, int index) {
      drawn.push_back(index);
      c.Brush.Color = platform::RGBColor(10 * index, 200, 0);
      c.FillRect({r.Left, r.Top, r.Left + 5, r.Bottom});
    };
    for (int i = 0; i < 30; ++i) list.AddItem();
    list.show();  // a hidden widget hears of its resizes only when shown
  }
};

TEST(OwnerListBox, AResizeDrawsWhenTheListIsNextLookedAt) {
  PaintedList p;
  (void)p.list.View();
  p.drawn.clear();
  p.list.resize(116, 100);
  p.list.resize(216, 200);
  EXPECT_TRUE(p.drawn.empty()) << "a resize draws nothing by itself";

  const QImage& view = p.list.View();
  EXPECT_EQ(view.size(), QSize(200, 200));  // the scroll bar takes 16
  EXPECT_EQ(p.drawn, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(QColor(view.pixel(2, 16 * 3 + 4)), QColor(30, 200, 0));
  EXPECT_EQ(QColor(view.pixel(100, 16 * 3 + 4)), QColor(0, 0, 0x40));
  p.drawn.clear();
  (void)p.list.View();
  EXPECT_TRUE(p.drawn.empty()) << "drawn once";
}

// A repaint of a list whose image is still to be made (resized, not looked at
// since: the lobby behind an opened record) draws nothing then; the rows are
// drawn, in the colour and content of the moment, once it is looked at.
TEST(OwnerListBox, ARepaintBeforeTheImageIsMadeDrawsWhenItIsLookedAt) {
  PaintedList p;
  p.list.resize(216, 100);
  p.drawn.clear();
  p.list.Color = platform::RGBColor(0x30, 0, 0);
  p.list.Repaint();
  EXPECT_TRUE(p.drawn.empty());
  p.list.SetTopIndex(2);
  EXPECT_TRUE(p.drawn.empty());
  const QImage& view = p.list.View();
  EXPECT_EQ(p.drawn, (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(QColor(view.pixel(2, 4)), QColor(20, 200, 0));
  EXPECT_EQ(QColor(view.pixel(100, 4)), QColor(0x30, 0, 0));
  // Once made, a repaint draws at once.
  p.drawn.clear();
  p.list.Repaint();
  EXPECT_EQ(p.drawn.size(), 7u);
}

TEST(OwnerListBox, RowsDrawnByTheOwnerAfterAResizeLandOnTheNewImage) {
  PaintedList p;
  p.list.resize(116, 100);
  (void)p.list.View();
  p.list.resize(216, 300);
  // The owner draws a row itself, as the lists do when one member changes.
  platform::TCanvas& c = p.list.Canvas();
  c.Brush.Color = platform::kClWhite;
  c.FillRect({0, 16 * 15, 200, 16 * 16});
  p.list.Flush();
  const QImage& view = p.list.View();
  ASSERT_EQ(view.size(), QSize(200, 300));
  EXPECT_EQ(QColor(view.pixel(150, 16 * 15 + 3)), QColor(Qt::white));
  EXPECT_EQ(QColor(view.pixel(2, 16 * 14 + 3)), QColor(140, 200, 0));

  // Selecting after a resize draws the old and the new row on the new image.
  p.list.resize(216, 340);
  p.list.SetItemIndex(20);
  EXPECT_EQ(p.list.View().size(), QSize(200, 340));
  EXPECT_EQ(QColor(p.list.View().pixel(100, 16 * 20 + 3)), QColor(0, 0, 0x80));
}

// Once the window holds its rows the list lets its image go; a row drawn later
// makes it again with every row, so the window shows the whole list.
TEST(OwnerListBox, AShownListKeepsNoImageAndDrawsWholeAgain) {
  PaintedList p;
  p.list.resize(216, 200);
  (void)p.list.grab();  // a paint, as the window gets
  EXPECT_FALSE(p.list.HoldsImage());
  p.drawn.clear();
  p.list.SetItemIndex(4);
  EXPECT_TRUE(p.list.HoldsImage());
  EXPECT_EQ(p.drawn.size(), 13u + 1u);  // the visible rows, then the selected one again
  const QImage shown = p.list.grab().toImage();
  EXPECT_FALSE(p.list.HoldsImage());
  EXPECT_EQ(QColor(shown.pixel(2, 16 * 3 + 4)), QColor(30, 200, 0));
  EXPECT_EQ(QColor(shown.pixel(2, 16 * 12 + 4)), QColor(120, 200, 0));
  EXPECT_EQ(QColor(shown.pixel(100, 16 * 4 + 4)), QColor(0, 0, 0x80));  // the selection
  EXPECT_EQ(QColor(shown.pixel(100, 16 * 5 + 4)), QColor(0, 0, 0x40));
  // What it shows is what a list that was never shown draws.
  PaintedList fresh;
  fresh.list.resize(216, 200);
  fresh.list.SetItemIndex(4);
  EXPECT_EQ(shown.copy(0, 0, 200, 200).convertToFormat(QImage::Format_RGB32), fresh.list.View());
}


// Scrolled as far as it goes (by the wheel, or by the program), the list's last
// row fills the bottom: the top row goes no further. Shown on overflow only, the
// scroll bar leaves its width to the rows otherwise.
TEST(OwnerListBox, TheTopRowStopsWhereTheLastRowFillsTheBottom) {
  struct Case {
    int count, height;
    int lastTop;  // scrolled to the end
    bool bar;
  } cases[] = {
      {30, 100, 24, true},   // 6 whole rows and a part
      {30, 96, 24, true},    // 6 exactly
      {30, 470, 1, true},    // 29 whole, the 30th in part
      {30, 480, 0, false},   // all 30 fit
      {5, 100, 0, false},
      {1, 16, 0, false},
      {2, 16, 1, true},
      {0, 100, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " rows in " << c.height << " px");
    TOwnerListBox list(nullptr, 16);
    for (int i = 0; i < c.count; ++i) list.AddItem();
    list.resize(216, c.height);
    list.show();
    EXPECT_EQ(list.ScrollBarShown(), c.bar);
    EXPECT_EQ(list.ClientWidth(), c.bar ? 200 : 216);
    EXPECT_EQ(list.View().width(), list.ClientWidth());
    // The wheel, a notch at a time, past the end.
    for (int i = 0; i < c.count + 5; ++i) {
      QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(&list, &wheel);
    }
    EXPECT_EQ(list.TopIndex(), c.lastTop);
    if (c.count > 0) {
      EXPECT_LE(list.ItemRect(c.count - 1).Bottom, c.height) << "the last row shows whole";
    }
    list.SetTopIndex(c.count + 10);
    EXPECT_EQ(list.TopIndex(), c.lastTop);
    list.SetTopIndex(-3);
    EXPECT_EQ(list.TopIndex(), 0);
  }
}

// Up and Down move the selection and the list follows it, a row at a time,
// so the selected row always shows whole.
TEST(OwnerListBox, TheArrowKeysKeepTheSelectionInSight) {
  TOwnerListBox list(nullptr, 16);
  for (int i = 0; i < 30; ++i) list.AddItem();
  list.resize(216, 100);  // 6 whole rows and a part
  list.show();
  list.SetItemIndex(0);
  auto press = [&](Qt::Key key, int times) {
    for (int i = 0; i < times; ++i) {
      QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(&list, &e);
    }
  };
  struct Step {
    Qt::Key key;
    int times, selected, top;
  } steps[] = {
      {Qt::Key_Down, 5, 5, 0},   // still in sight
      {Qt::Key_Down, 1, 6, 1},   // the part row: one down
      {Qt::Key_Down, 30, 29, 24},
      {Qt::Key_Up, 5, 24, 24},
      {Qt::Key_Up, 1, 23, 23},
      {Qt::Key_Up, 30, 0, 0},
  };
  for (const Step& s : steps) {
    press(s.key, s.times);
    EXPECT_EQ(list.ItemIndex(), s.selected);
    EXPECT_EQ(list.TopIndex(), s.top) << "selected " << s.selected;
    const platform::TRect r = list.ItemRect(list.ItemIndex());
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Bottom, 100);
  }
  // Scrolled away with the wheel, the next key brings the selection back.
  list.SetTopIndex(10);
  press(Qt::Key_Down, 1);
  EXPECT_EQ(list.ItemIndex(), 1);
  EXPECT_EQ(list.TopIndex(), 1);
}

// The place scrolled to is not kept when the list grows: it shows rows above
// instead of space below the last; shrunk again, the bar comes back.
TEST(OwnerListBox, AListThatGrowsBringsRowsDownFromAbove) {
  PaintedList p;  // 30 rows
  p.list.resize(216, 100);
  p.list.SetTopIndex(30);
  ASSERT_EQ(p.list.TopIndex(), 24);
  struct Step {
    int height, top;
    bool bar;
  } steps[] = {{100, 24, true}, {300, 12, true}, {464, 1, true}, {600, 0, false}, {160, 0, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.height);
    p.list.resize(216, s.height);
    EXPECT_EQ(p.list.TopIndex(), s.top);
    EXPECT_EQ(p.list.ScrollBarShown(), s.bar);
    p.drawn.clear();
    const QImage& view = p.list.View();
    EXPECT_EQ(view.width(), s.bar ? 200 : 216);
    // From the top row to the last one in sight, only the list's colour under the last.
    ASSERT_FALSE(p.drawn.empty());
    EXPECT_EQ(p.drawn.front(), s.top);
    EXPECT_EQ(p.drawn.back(), std::min(29, s.top + (s.height + 15) / 16 - 1));
    const int below = (30 - s.top) * 16;
    if (below < s.height) {
      EXPECT_EQ(QColor(view.pixel(2, below)), QColor(0, 0, 0x40));
    }
  }
  // Rows deleted at the end pull the top up as well.
  p.list.resize(216, 100);
  p.list.SetTopIndex(30);
  for (int i = 0; i < 3; ++i) p.list.DeleteItem(p.list.Count() - 1);
  EXPECT_EQ(p.list.TopIndex(), 21);
}

}  // namespace
}  // namespace bax
