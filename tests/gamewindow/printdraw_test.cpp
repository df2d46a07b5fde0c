// The commentary text of a reference page, the page frame's file name and the
// labels of stones that stood before a figure.
#include <gtest/gtest.h>

#include "gamewindow/printdraw.h"
#include "platform/codec.h"
#include "printtest_util.h"

#include <QRegularExpression>
#include <set>

namespace bax {
namespace {

std::string C(const char* utf8) { return platform::Utf8ToCp949(utf8); }

TEST(WrapCommentaryTest, Table) {
  const std::string head = "\r\n" + C("<< 해설 >>") + "\r\n\r\n";
  struct {
    std::string text;
    int columns;
    std::string want;  // after the page's heading
  } cases[] = {
      // The editor's heading goes; the author line gets an empty line before it.
      {C("<< 해 설 >>  ") + "\r\nfirst\r\n:: me", 32, "first\r\n\r\n:: me\r\n"},
      // Without the heading nothing of the text is lost.
      {"short", 32, "short\r\n"},
      {"", 32, ""},
      {C("<< 해 설"), 32, C("<< 해 설") + "\r\n"},
      // Lines break at the column count; a two-byte character is never split,
      // and blanks at a line's start go.
      {"abcdefgh", 4, "abcd\r\nefgh\r\n"},
      {"abc" + C("가") + "de", 4, "abc" + C("가") + "\r\nde\r\n"},
      {"ab  cd", 3, "ab \r\ncd\r\n"},
      // Only the first author line gets the empty line.
      {"x\r\n:: a\r\n:: b", 32, "x\r\n\r\n:: a\r\n:: b\r\n"},
      // A trail byte missing at the end is kept as it is.
      {"ab\xB0", 32, "ab\xB0\r\n"},
  };
  for (const auto& t : cases) EXPECT_EQ(WrapCommentary(t.text, t.columns), head + t.want) << t.text;
}

TEST(BareFileNameTest, EitherSeparator) {
  EXPECT_EQ(BareFileName("/home/a/gibo/x.bax"), "x.bax");
  EXPECT_EQ(BareFileName("C:\\VeyBax\\gibo\\y.bax"), "y.bax");
  EXPECT_EQ(BareFileName("z.bax"), "z.bax");
}

TEST(LetterTextTest, Table) {
  struct {
    char letter;
    int number;
    const char* want;
  } cases[] = {
      {'a', -1, "가"}, {'n', -1, "하"}, {'o', -1, "o"}, {'z', -1, "z"},  // labels 1 to 26
      {kLabelLetter, 27, "aa"}, {kLabelLetter, 52, "az"}, {kLabelLetter, 53, "ba"}, {kLabelLetter, kMaxLabels, "zz"},
      {'A', -1, "A"}, {'Z', -1, "Z"}, {'-', -1, "-"},  // marks and the notes dash
      {'\x7f', -1, ""}, {'\x01', -1, ""}, {'\x90', -1, ""},  // nothing a cell may show
  };
  for (const auto& t : cases) EXPECT_EQ(LetterText(t.letter, t.number), QString::fromUtf8(t.want)) << int(t.letter);
}

// Every label of every figure, on the board and in the notes, as printed.
TEST(LetterTextTest, LabelsOfA675MoveFigureSetArePrintable) {
  auto list = printtest::RecordOf(printtest::RandomGame(675, 21));
  const TPrintMoves moves = GetPrintMoves(list.get());
  ASSERT_EQ(moves.Count, 675);
  const QRegularExpression printable(QStringLiteral("^([가나다라마바사아자차카타파하]|[o-z]|[a-z][a-z])$"));
  auto check = [&](int from, int to, int perRow, int& most) {
    LDispGGrid board, notes;
    BuildFigure(perRow, from, to, 0, 0, moves, board, notes);
    std::set<QString> onBoard;
    for (int r = 0; r < 19; ++r)
      for (int c = 0; c < 19; ++c) {
        const char l = board.GetLetter(r, c);
        if (l == 0) continue;
        const QString text = LetterText(l, board.GetNumber(r, c));
        EXPECT_TRUE(printable.match(text).hasMatch()) << from << ": " << int(l) << " " << text.toStdString();
        EXPECT_TRUE(onBoard.insert(text).second) << from << ": two stones labelled " << text.toStdString();
      }
    for (int r = 0; r < 19; ++r)
      for (int c = 0; c < 28; ++c) {
        const char l = notes.GetLetter(r, c);
        if (l == 0 || l == '-') continue;
        const QString text = LetterText(l, notes.GetNumber(r, c));
        EXPECT_TRUE(onBoard.count(text)) << from << ": a note for no stone on the board: " << text.toStdString();
      }
    most = std::max(most, static_cast<int>(onBoard.size()));
  };
  int most = 0;
  for (int from = 1; from <= 675; from += 50) check(from, from + 49, 25, most);
  EXPECT_GT(most, 0);
  // One figure of the game's second half runs well past "z".
  int range = 0;
  check(301, 675, 28, range);
  EXPECT_GT(range, kSingleLabels);
}

}  // namespace
}  // namespace bax
