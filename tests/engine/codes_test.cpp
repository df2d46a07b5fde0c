/*
 * Pins down the engine's letter codes for numbers, where 'A' is zero and each letter is one
 * base-26 digit, and the helpers that cut marked fields and prefixes from strings and turn break
 * marks into line breaks.
 */
#include "engine/codes.h"

#include <gtest/gtest.h>

using namespace bax;

// Digits are not clamped: 676 is 26 × 26, so its high digit is the character after 'Z'; -1 gives a
// high digit of 0 and a low digit one below 'A'.
TEST(LetterCodes, Code2Table) {
  struct {
    int n;
    std::string code;
  } cases[] = {{0, "AA"}, {1, "AB"}, {26, "BA"}, {100, "DW"}, {598, "XA"}, {675, "ZZ"},
               {676, "[A"}, {-1, std::string("A") + char(64)}};
  for (const auto& c : cases) {
    EXPECT_EQ(IntToCode2(c.n), c.code) << c.n;
    EXPECT_EQ(Code2ToInt(c.code), c.n) << c.code;
  }
  // Only the first two characters are read, so trailing text does not change the value.
  EXPECT_EQ(Code2ToInt("DWxyz"), 100);
}

TEST(LetterCodes, Code2RoundTripsOverItsWholeRange) {
  for (int n = -1715; n <= 4965; ++n) ASSERT_EQ(Code2ToInt(IntToCode2(n)), n) << n;
}

TEST(LetterCodes, SingleLettersAndCode3) {
  EXPECT_EQ(IntToLetter(0), "A");
  EXPECT_EQ(IntToLetter(19), "T");
  EXPECT_EQ(LetterToInt("Txx"), 19);
  EXPECT_EQ(IntToCode3(0), "AAA");
  EXPECT_EQ(IntToCode3(26), "ABA");
  EXPECT_EQ(IntToCode3(17575), "ZZZ");
  // Damaged input never reads past the text.
  EXPECT_EQ(Code2ToInt("B"), 26);
  EXPECT_EQ(LetterToInt(""), 0);
}

TEST(TextFields, SplitField) {
  struct {
    std::string in, field, rest;
  } cases[] = {
      {"abc\\#def\\#", "abc", "def\\#"},
      {"\\#abc", "", "abc"},
      {"abc", "", "abc"},
      {"", "", ""},
  };
  // The field is the text before the first "\#" mark, and the rest follows it; with no mark, the
  // field is empty and the text is left whole.
  for (const auto& c : cases) {
    std::string s = c.in, f = "junk";
    SplitField(s, f);
    EXPECT_EQ(f, c.field) << c.in;
    EXPECT_EQ(s, c.rest) << c.in;
  }
}

TEST(TextFields, TakePrefix) {
  struct {
    int n;
    std::string in, prefix, rest;
  } cases[] = {{2, "AB", "AB", ""}, {5, "AB", "AB", ""}, {0, "AB", "", "AB"}, {-3, "AB", "", "AB"}, {1, "ABC", "A", "BC"}};
  // A count past the end takes the whole text, and zero or a negative count takes nothing.
  for (const auto& c : cases) {
    std::string s = c.in, p = "junk";
    TakePrefix(c.n, s, p);
    EXPECT_EQ(p, c.prefix) << c.n;
    EXPECT_EQ(s, c.rest) << c.n;
  }
}

TEST(TextFields, LineBreakMarks) {
  std::string marked = "one\\!two";
  std::string back = MarksToLineBreaks(marked);
  EXPECT_EQ(back, "one\r\ntwo");
  // Each two-character mark becomes CR LF, so the length is unchanged.
  EXPECT_EQ(back.size(), marked.size());
}
