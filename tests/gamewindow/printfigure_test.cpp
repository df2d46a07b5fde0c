// Figures built from move lists: numbers, labels, notes groups and their layout.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/codes.h"
#include "engine/gibo.h"
#include "gamewindow/printfigure.h"
#include "platform/codec.h"

namespace bax {
namespace {

struct P {
  int c, r;
};

TPrintMoves MovesOf(const std::vector<P>& list, int first = 1) {
  TPrintMoves m;
  int i = first;
  for (const P& p : list) m.Moves[i++] = {static_cast<uint8_t>(p.c), static_cast<uint8_t>(p.r)};
  m.Count = i - 1;
  return m;
}

// A notes row as text: "B7", "W12", "-", "Wa", "_" for an empty cell.
std::string NotesRow(const LDispGGrid& g, int row) {
  std::string out;
  for (int c = 0; c < 28; ++c) {
    const int colour = g.GetColor(row, c);
    const char letter = g.GetLetter(row, c);
    std::string cell;
    if (letter == '-')
      cell = "-";
    else if (colour == 2)
      cell = "_";
    else
      cell = std::string(colour == 0 ? "B" : "W") + (letter ? std::string(1, letter) : std::to_string(g.GetNumber(row, c)));
    if (cell == "_" && g.GetColor(row, c + 1) == 2 && g.GetLetter(row, c + 1) == 0) {
      out += "_";
      break;
    }
    out += cell + " ";
  }
  return out;
}

// A ko: Black takes at (10,11), White at (10,10), each retaking after a threat.
const std::vector<P> kKo = {{10, 9},  {9, 11}, {9, 10}, {11, 11}, {11, 10}, {10, 12}, {10, 11}, {10, 10}, {1, 1},
                            {19, 19}, {10, 11}, {1, 19}, {19, 1},  {10, 10}, {2, 2},  {3, 3},   {10, 11}};

TEST(GridTest, NewCellsAndLetterKeeping) {
  LDispGGrid g;
  EXPECT_EQ(g.GetColor(0, 0), 2);
  EXPECT_EQ(g.GetNumber(18, 28), -1);
  EXPECT_EQ(g.GetLetter(5, 5), 0);
  g.SetCell(3, 4, 1, 321, 'b');
  g.SetCell(3, 4, 0, 675);  // no letter given: the letter stays
  EXPECT_EQ(g.GetColor(3, 4), 0);
  EXPECT_EQ(g.GetNumber(3, 4), 675);
  EXPECT_EQ(g.GetLetter(3, 4), 'b');
  g.SetLetter(3, 4, 'Z');
  EXPECT_EQ(g.GetNumber(3, 4), 675);
  EXPECT_EQ(g.GetLetter(3, 4), 'Z');
  g.SetCell(-1, 40, 0, 1);  // outside: nothing
  EXPECT_EQ(g.GetColor(-1, 40), 2);
}

TEST(BuildFigureTest, KoRetakesGoToTheNotes) {
  const TPrintMoves m = MovesOf(kKo);
  LDispGGrid board, notes;
  BuildFigure(28, 1, 17, 0, 0, m, board, notes);
  // The first stone on a point keeps its number for the whole figure.
  EXPECT_EQ(board.GetNumber(10, 9), 7);
  EXPECT_EQ(board.GetColor(10, 9), 0);
  EXPECT_EQ(board.GetNumber(9, 9), 8);
  EXPECT_EQ(board.GetColor(9, 9), 1);
  EXPECT_EQ(board.GetNumber(18, 18), 10);
  EXPECT_EQ(board.GetColor(0, 1), 2);
  EXPECT_EQ(NotesRow(notes, 0), "B7 - B11 B17 _ W8 - W14 _");
  EXPECT_EQ(notes.GetColor(1, 0), 2);
}

TEST(BuildFigureTest, StonesBeforeTheRangeGetLabels) {
  const TPrintMoves m = MovesOf(kKo);
  struct {
    int from, offset;
    std::string row0;
    int n1011;  // number and letter on (10,11), then on (10,10)
    char l1011;
    int n1010;
    char l1010;
  } cases[] = {
      {9, 0, "Wa - W14 _ B11 - B17 _", 11, 0, -1, 'a'},
      {9, -8, "Wa - W6 _ B3 - B9 _", 3, 0, -1, 'a'},  // numbered from 1
      {12, 0, "Ba - B17 _", -1, 'a', 14, 0},
  };
  for (const auto& t : cases) {
    LDispGGrid board, notes;
    BuildFigure(28, t.from, 17, t.offset, 0, m, board, notes);
    EXPECT_EQ(board.GetNumber(10, 9), t.n1011) << t.from;
    EXPECT_EQ(board.GetLetter(10, 9), t.l1011) << t.from;
    EXPECT_EQ(board.GetNumber(9, 9), t.n1010) << t.from;
    EXPECT_EQ(board.GetLetter(9, 9), t.l1010) << t.from;
    EXPECT_EQ(NotesRow(notes, 0), t.row0) << t.from;
  }
}

TEST(BuildFigureTest, HandicapPassesAndOffBoardEntriesSwitchTheColour) {
  // Handicap 2: White moves first. A pass and an entry off the board leave no
  // trace but still switch the colour.
  const TPrintMoves m = MovesOf({{5, 5}, {0, 0}, {200, 3}, {6, 6}});
  LDispGGrid board, notes;
  BuildFigure(28, 1, 4, 0, 2, m, board, notes);
  EXPECT_EQ(board.GetColor(4, 4), 1);
  EXPECT_EQ(board.GetNumber(4, 4), 1);
  EXPECT_EQ(board.GetColor(5, 5), 0);
  EXPECT_EQ(board.GetNumber(5, 5), 4);
  // The handicap stones stand unnumbered.
  int unnumbered = 0;
  for (int r = 0; r < 19; ++r)
    for (int c = 0; c < 19; ++c) unnumbered += board.GetColor(r, c) == 0 && board.GetNumber(r, c) == -1;
  EXPECT_EQ(unnumbered, 2);
}

TEST(BuildFigureTest, RangesOutsideTheList) {
  const TPrintMoves m = MovesOf({{1, 1}, {2, 2}, {3, 3}});
  struct {
    int from, to;
    std::vector<int> numbers;  // at (1,1), (2,2), (3,3)
  } cases[] = {
      {0, 3, {1, 2, 3}},      // a start below 1 starts at 1
      {-5, 99, {1, 2, 3}},    // the end is cut at the list's count
      {3, 2, {-1, -1, -1}},   // end before start: the start position, nothing laid
  };
  for (const auto& t : cases) {
    LDispGGrid board, notes;
    BuildFigure(28, t.from, t.to, 0, 0, m, board, notes);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(board.GetNumber(k, k), t.numbers[k]) << t.from << " " << t.to;
  }
  LDispGGrid board, notes;
  BuildFigure(28, 3, 2, 0, 0, m, board, notes);
  EXPECT_EQ(board.GetColor(0, 0), 0);  // moves 1 and 2 stand unnumbered
  EXPECT_EQ(board.GetColor(1, 1), 1);
}

// Groups of a given number of later moves on points 1, 2, 3 ... of the first row.
TPrintMoves Groups(const std::vector<int>& later) {
  std::vector<P> list;
  for (size_t g = 0; g < later.size(); ++g) list.push_back({static_cast<int>(g) + 1, 1});
  for (size_t g = 0; g < later.size(); ++g)
    for (int k = 0; k < later[g]; ++k) list.push_back({static_cast<int>(g) + 1, 1});
  return MovesOf(list);
}

int RowLength(const LDispGGrid& g, int row) {
  int n = 0;
  while (n < 28 && !(g.GetColor(row, n) == 2 && g.GetLetter(row, n) == 0 && g.GetColor(row, n + 1) == 2)) ++n;
  return n;
}

TEST(BuildFigureTest, NotesRowsHoldWholeGroups) {
  // Groups of 12, 12 and 4 entries: the third does not join a row of 25.
  const TPrintMoves m = Groups({9, 9, 1});
  LDispGGrid board, notes;
  BuildFigure(25, 1, m.Count, 0, 0, m, board, notes);
  EXPECT_EQ(RowLength(notes, 0), 23);  // two groups, the last end cell not counted
  EXPECT_EQ(NotesRow(notes, 1).substr(0, 3), "B3 ");
  EXPECT_EQ(notes.GetColor(2, 0), 2);
}

TEST(BuildFigureTest, ThreeHundredRetakesWrapOverRows) {
  const TPrintMoves m = Groups({300});
  LDispGGrid board, notes;
  BuildFigure(28, 1, m.Count, 0, 0, m, board, notes);
  std::map<int, int> seen;
  int rows = 0;
  for (int r = 0; r < 19 && notes.GetColor(r, 0) != 2; ++r, ++rows)
    for (int c = 0; c < 28; ++c)
      if (notes.GetColor(r, c) != 2) ++seen[notes.GetNumber(r, c)];
  EXPECT_EQ(rows, 11);  // 303 cells by 28
  EXPECT_EQ(seen.size(), 301u);
  for (int n = 1; n <= 301; ++n) EXPECT_EQ(seen[n], 1) << n;
  EXPECT_EQ(notes.GetLetter(0, 1), '-');
}

// A group that fills a row to the last cell: its end would open the next row
// empty, and the notes after it would be lost to the drawing.
TEST(BuildFigureTest, AGroupFillingItsRowsLeavesNoRowEmpty) {
  for (int perRow : {25, 28}) {
    SCOPED_TRACE(perRow);
    const TPrintMoves m = Groups({perRow - 2, 1});  // base, dash, perRow - 2 stones, end; then 4 more
    LDispGGrid board, notes;
    BuildFigure(perRow, 1, m.Count, 0, 0, m, board, notes);
    ASSERT_EQ(NotesRowCount(notes), 2);
    std::map<int, int> seen;
    for (int r = 0; r < NotesRowCount(notes); ++r)
      for (int c = 0; c < perRow; ++c)
        if (notes.GetColor(r, c) != 2) ++seen[notes.GetNumber(r, c)];
    EXPECT_EQ(static_cast<int>(seen.size()), m.Count);
    for (int n = 1; n <= m.Count; ++n) EXPECT_EQ(seen[n], 1) << n;
    EXPECT_EQ(notes.GetLetter(1, 1), '-');  // the second group starts its row
  }
}

TEST(BuildFigureTest, GroupsBeyondTheRowsAreLeftOutWhole) {
  // 600 retakes need 22 rows of 28: that group is left out, the next still fits.
  const TPrintMoves m = Groups({600, 2});
  ASSERT_LE(m.Count, kMaxPrintMoves);
  LDispGGrid board, notes;
  BuildFigure(28, 1, m.Count, 0, 0, m, board, notes);
  EXPECT_EQ(NotesRow(notes, 0), "W2 - B603 W604 _");
  EXPECT_EQ(notes.GetColor(1, 0), 2);
  // Many small groups: never more than 19 rows, and each row starts a group.
  const TPrintMoves many = Groups(std::vector<int>(19, 25));
  LDispGGrid b2, n2;
  BuildFigure(28, 1, many.Count, 0, 0, many, b2, n2);
  for (int r = 0; r < 19; ++r) EXPECT_EQ(n2.GetLetter(r, 1), '-') << r;
}

TEST(BuildFigureTest, LateMoveNumbersUpToTheListsEnd) {
  // Moves 451 to 675 on distinct points after 450 passes.
  std::vector<P> list(450, P{0, 0});
  for (int i = 0; i < 225; ++i) list.push_back({i % 19 + 1, i / 19 + 1});
  const TPrintMoves m = MovesOf(list);
  ASSERT_EQ(m.Count, 675);
  LDispGGrid board, notes;
  BuildFigure(28, 451, 675, 0, 0, m, board, notes);
  EXPECT_EQ(board.GetNumber(0, 0), 451);
  EXPECT_EQ(board.GetNumber(224 / 19, 224 % 19), 675);
  EXPECT_EQ(board.GetColor(0, 0), 0);
}

TEST(BuildFigureTest, AFigureStartingAfterMoveFiveHundredHasTheRightColours) {
  // 500 passes, then Black's 501 before the figure and White's 502 opening it.
  std::vector<P> list(500, P{0, 0});
  list.push_back({4, 4});
  list.push_back({16, 16});
  list.push_back({3, 3});
  const TPrintMoves m = MovesOf(list);
  LDispGGrid board, notes;
  BuildFigure(28, 502, 503, 0, 0, m, board, notes);
  EXPECT_EQ(board.GetColor(3, 3), 0);  // move 501 stands on the board, Black
  EXPECT_EQ(board.GetNumber(3, 3), -1);
  EXPECT_EQ(board.GetColor(15, 15), 1);  // 502, White
  EXPECT_EQ(board.GetNumber(15, 15), 502);
  EXPECT_EQ(board.GetColor(2, 2), 0);  // 503, Black
}

std::string Line(const char* kind, int seq, const std::string& data) { return kind + IntToCode2(seq) + data; }

TEST(PrintMovesTest, ReadsMovesByNumberAndSkipsDamagedNumbers) {
  TGiboList list;
  list.AddLine(Line("OO", 0, "a\\#b\\#AAAF\\#d\\#t\\#r\\#"));
  list.AddLine(Line("PM", 1, "BDDDD"));
  list.AddLine(Line("PM", 2, "WAAAA"));  // a pass
  list.AddLine(Line("PM", 3, "B{{{{"));  // letters off the board
  list.AddLine(Line("PM", 451, "WSSSS"));
  list.AddLine(Line("VH", 451, "AA\\#AA\\#x"));
  list.AddLine("PMz{BCCCC");  // a damaged number beyond any record
  list.AddLine("PM!!BCCCC");  // and one below
  const TPrintMoves m = GetPrintMoves(&list);
  EXPECT_EQ(m.Count, 451);
  EXPECT_EQ(m.Moves[1].Col, 3);
  EXPECT_EQ(m.Moves[1].Row, 3);
  EXPECT_EQ(m.Moves[2].Col, 0);
  EXPECT_EQ(m.Moves[3].Col, 255);
  EXPECT_EQ(m.Moves[451].Col, 18);
  EXPECT_EQ(GetPrintMoves(nullptr).Count, 0);
}

TEST(PrintMovesTest, RecordFile) {
  TGiboList list;
  list.ReadFile(BAX_TEST_DATA "/gibo/record.bax");
  const TPrintMoves m = GetPrintMoves(&list);
  EXPECT_EQ(m.Count, 7);  // the trailing commentary's number
  EXPECT_EQ(m.Moves[3].Col, 16);
  EXPECT_EQ(m.Moves[3].Row, 3);
  EXPECT_EQ(m.Moves[4].Col, 0);
  EXPECT_EQ(m.Moves[4].Row, 0);
}

TEST(PrintHeaderTest, FieldsAndTheFixedHeader) {
  EXPECT_EQ(GetPrintHeader(nullptr, "x"), "\\#\\#\\#AAAG\\#\\#Vey Bax\xB4\xEB\xB1\xB9\\#\\#");
  TGiboList list;
  list.AddLine(Line("OO", 0, "b\\#w\\#AAAF\\#d\\#t\\#r\\#"));
  EXPECT_EQ(GetPrintHeader(&list, "game.bax"), "game.bax\\#b\\#w\\#AAAF\\#d\\#t\\#r\\#");
  // A name cannot shift the fields after it.
  EXPECT_EQ(GetPrintHeader(&list, "a\\#b.bax").substr(0, 9), "a #b.bax\\");
}

TEST(MethodTest, Texts) {
  struct {
    std::string code, text;
  } cases[] = {
      {"AAAG", "호선(흑 6집 반 공제)"}, {"BAAA", "정선(공제 없음)"},     {"CBAF", "2점 접바둑(백 5집 반 공제)"},
      {"JAAA", "9점 접바둑(공제 없음)"}, {"KAAA", "13 점 접바둑(공제 없음)"}, {"호선", "호선(흑 5집 반 공제)"},
      {"", ""},
  };
  for (const auto& t : cases)
    EXPECT_EQ(MethodDescription(platform::Utf8ToCp949(t.code)), platform::Utf8ToCp949(t.text)) << t.text;
}

}  // namespace
}  // namespace bax
