// The scroll-back both text views keep: how many lines it holds, which rows it
// shows at a scroll position, and that only the user's moves of its bar reach
// the view.
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

#include "foundation/textcells.h"

namespace bax {
namespace {

TTermRow RowOf(uint8_t c) {
  TTermRow row{};
  row[0].Char = c;
  return row;
}

struct ScrollBackFixture {
  QWidget owner;
  std::vector<int> heard;
  TScrollBack<4> back{&owner, [this](int pos) { heard.push_back(pos); }};
};

// Firsts of rows 1..rows as shown.
std::string Shown(const TScrollBack<4>& back, const std::array<TTermRow, 4>& screen, int rows) {
  std::array<TTermRow, 4> display{};
  back.Show(display, screen, rows);
  std::string s;
  for (int r = 1; r <= rows; ++r) s += static_cast<char>(display[r][0].Char ? display[r][0].Char : '.');
  return s;
}

TEST(ScrollBack, KeepsOneLineFewerThanItsSlotsAndShowsThemAboveTheScreen) {
  ScrollBackFixture f;
  const std::array<TTermRow, 4> screen{TTermRow{}, RowOf('x'), RowOf('y'), RowOf('z')};
  struct Case {
    int pushed;
    int max;
    int pos;
    const char* shown;
  } cases[] = {
      {0, 0, 0, "xyz"},
      {1, 1, 0, "axy"},  // one line kept, scrolled back by one
      {3, 3, 0, "abc"},
      {3, 3, 2, "cxy"},
      {5, 3, 0, "cde"},  // the oldest lines gave way
      {5, 3, 3, "xyz"},
  };
  for (const Case& c : cases) {
    ScrollBackFixture g;
    g.back.Push(c.pushed, [](int i) { return RowOf(uint8_t('a' + i)); });
    EXPECT_EQ(g.back.Max(), c.max) << c.pushed;
    EXPECT_EQ(g.back.Pos(), c.max) << "a push shows the live screen";
    g.back.SetBar(g.back.Max(), c.pos);
    EXPECT_EQ(Shown(g.back, screen, 3), c.shown) << c.pushed << " at " << c.pos;
    EXPECT_TRUE(g.heard.empty());
  }
  f.back.Push(RowOf('a'));
  EXPECT_EQ(f.back.Max(), 1);
}

TEST(ScrollBack, OnlyTheUsersMovesOfTheBarReachTheView) {
  ScrollBackFixture f;
  f.back.Push(3, [](int) { return RowOf('a'); });
  f.back.SetBar(3, 1);
  EXPECT_TRUE(f.heard.empty());
  f.back.Bar()->setValue(2);  // as a drag or the wheel sets it
  EXPECT_EQ(f.heard, std::vector<int>{2});
}

}  // namespace
}  // namespace bax
