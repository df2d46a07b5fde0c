// A record longer than 500 moves in the record view: every move is stepped
// onto the window's board and back.
#include "engine/gibo.h"
#include "tests/engine/longgame.h"
#include "tests/gamewindow/gamewindow_fixture.h"

namespace bax {
namespace gwtest {
namespace {

TEST_F(GameWindow, ARecordOfSixHundredAndFiftyMovesIsViewedWhole) {
  TGoBoard played;
  testutil::LongGame(650, 3, &played);
  TRecordHeader h;
  h.Black = "black";
  h.White = "white";
  h.Method = "AAAG";
  h.Date = "2026-12-16";
  h.Title = "long";
  h.Result = "W+R";
  std::string moves;
  played.MovesText(moves);
  const QString path = dir.filePath("long.bax");
  WriteRecordText(platform::UnicodeToCp949(path), HeaderLine(h) + "\r\n" + moves);

  OpenRecordView(*form, platform::UnicodeToCp949(path));
  form->Navigate(TNavigation::Last);  // to the last move
  EXPECT_EQ(form->CursorNumber(), 650);
  EXPECT_EQ(form->Board.GetMoveCount(), 650);
  EXPECT_EQ(form->Board.Points, played.Points);
  for (int y = 1; y <= kBoardSize; ++y)
    for (int x = 1; x <= kBoardSize; ++x) ASSERT_EQ(form->GoPaintBox->StoneAt(x, y), played.Stone(x, y)) << x << "," << y;
  form->Navigate(TNavigation::First);  // back to the first
  EXPECT_EQ(form->Board.GetMoveCount(), 1);
}

}  // namespace
}  // namespace gwtest
}  // namespace bax
