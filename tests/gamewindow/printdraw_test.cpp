// The commentary text of a reference page and the page frame's file name.
#include <gtest/gtest.h>

#include "gamewindow/printdraw.h"
#include "platform/codec.h"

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

}  // namespace
}  // namespace bax
