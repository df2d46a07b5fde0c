/*
 * Exercises the record header text helpers: HeaderLine and HeaderData write six fields, each ended
 * by a "\#" separator, and ParseHeader splits such data back into a TRecordHeader. FieldText
 * cleans free text so that it holds no line break and no live separator. CommentaryText joins
 * commentary lines with "\!" marks, which MarksToLineBreaks later turns into CRLF.
 * NormalizeMethodCode turns older method fields into codes that ParseMethodCode and MethodText
 * read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/codes.h"
#include "engine/gibo.h"
#include "engine/goboard.h"

using namespace bax;

TEST(GiboHeader, FieldsRoundTrip) {
  // The fields go in the order Black, White, Method, Date, Title, Result, as the checks below read
  // them back.
  TRecordHeader h{"\xC8\xE6\xB5\xB9\xC0\xCC", "white", "CAAA", "12-15 end", "Vey Bax\xB4\xEB\xB1\xB9", "W+R"};
  const std::string line = HeaderLine(h);
  EXPECT_EQ(line,
            "OOAA\xC8\xE6\xB5\xB9\xC0\xCC\\#white\\#CAAA\\#12-15 end\\#Vey Bax\xB4\xEB\xB1\xB9\\#W+R\\#");
  // substr(4) drops the four-letter "OOAA" prefix that HeaderLine adds, because ParseHeader takes
  // only the data after it.
  TRecordHeader back = ParseHeader(line.substr(4));
  EXPECT_EQ(back.Black, h.Black);
  EXPECT_EQ(back.White, h.White);
  EXPECT_EQ(back.Method, h.Method);
  EXPECT_EQ(back.Date, h.Date);
  EXPECT_EQ(back.Title, h.Title);
  EXPECT_EQ(back.Result, h.Result);

  // A short header leaves the missing fields empty.
  TRecordHeader part = ParseHeader("a\\#b\\#");
  EXPECT_EQ(part.White, "b");
  EXPECT_EQ(part.Method, "");
  EXPECT_EQ(part.Result, "");
}

TEST(GiboHeader, FreeTextCannotBreakLineOrFields) {
  struct {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"a\r\nb", "a b"},
      {"a\rb\nc", "a b c"},
      {"x\\#y", "x #y"},
      {"x\\!y", "x !y"},
      {"x\\\\#y", "x\\ #y"},  // no separator is left after the change
      {"back\\", "back\\"},
      {"\xC8\xE6\\#", "\xC8\xE6 #"},
  };
  for (const auto& c : cases) {
    // A backslash becomes a space only when '#' or '!' follows it, so the trailing backslash in
    // "back\\" stays as it is.
    EXPECT_EQ(FieldText(c.in), c.out) << c.in;
    EXPECT_EQ(FieldText(c.in).find("\\#"), std::string::npos);
  }

  TRecordHeader h{"a\\#b", "line\r\nbreak", "AAAF", "d\\#", "t", "r\r\n"};
  std::string data = HeaderData(h);
  // HeaderData must stay on one line, so every field goes through the same cleaning; "r\r\n" ends
  // as "r " because a CRLF pair becomes one space.
  EXPECT_EQ(data.find_first_of("\r\n"), std::string::npos);
  TRecordHeader back = ParseHeader(data);
  EXPECT_EQ(back.Black, "a #b");
  EXPECT_EQ(back.White, "line break");
  EXPECT_EQ(back.Method, "AAAF");
  EXPECT_EQ(back.Date, "d #");
  EXPECT_EQ(back.Result, "r ");
}

TEST(GiboHeader, NicknamesAreCutWithoutSplittingACharacter) {
  std::string hangul;
  for (int i = 0; i < 20; ++i) hangul += "\xB0\xA1";  // 가 x 20 = 40 bytes
  TRecordHeader h{std::string(40, 'b'), "x" + hangul, "AAAF", "", "", ""};
  // Both nicknames are longer than the 30-byte cut: the plain one keeps exactly 30 bytes, while
  // "x" plus 40 bytes of two-byte pairs keeps 1 + 28 bytes so that no pair is split.
  TRecordHeader back = ParseHeader(HeaderData(h));
  EXPECT_EQ(back.Black, std::string(30, 'b'));
  EXPECT_EQ(back.White, "x" + hangul.substr(0, 28));  // 29 bytes: the 15th syllable would not fit
}

TEST(GiboHeader, CommentaryText) {
  const std::string nick = "\xC8\xE6\xB5\xB9\xC0\xCC";
  // Each line ends with "\!", and then ":: " and the nickname follow; with no lines only ":: n"
  // remains.
  EXPECT_EQ(CommentaryText({"first", "second"}, nick), "first\\!second\\!:: " + nick);
  EXPECT_EQ(CommentaryText({}, "n"), ":: n");
  // A typed mark or separator stays text; line breaks travel only as "\!".
  const std::string t = CommentaryText({"a\\!b", "c\\#d\r\ne"}, "n\\#");
  EXPECT_EQ(t, "a !b\\!c #d e\\!:: n #");
  EXPECT_EQ(MarksToLineBreaks(t), "a !b\r\nc #d e\r\n:: n #");
}

TEST(GiboHeader, OlderMethodCodes) {
  struct {
    std::string field, code;
    int handicap;
    bool fromBlack;
    int komi;
  } cases[] = {
      {"\xC8\xA3\xBC\xB1", "AAAF", 0, true, 5},   // 호선
      {"\xC1\xA4\xBC\xB1", "BAAA", 1, true, 0},   // 정선
      {"4", "EAAA", 4, true, 0},
      {"9 stones", "JAAA", 9, true, 0},
      {"AAAG", "AAAG", 0, true, 6},
      {"ABAF", "ABAF", 0, false, 5},
      {"A", "A", 0, true, 0},
      {"", "", 0, true, 0},
  };
  for (const auto& c : cases) {
    // The cases show the code layout: first letter 'A' plus the handicap, second 'A' when komi
    // comes from Black and 'B' from White, fourth 'A' plus the komi. A bare number, also "9
    // stones", becomes that letter followed by "AAA", while "A" and "" pass through and read as no
    // handicap and no komi.
    std::string code = NormalizeMethodCode(c.field);
    EXPECT_EQ(code, c.code) << c.field;
    TRecordMethod m = ParseMethodCode(code);
    EXPECT_EQ(m.Handicap, c.handicap) << c.field;
    EXPECT_EQ(m.KomiFromBlack, c.fromBlack) << c.field;
    EXPECT_EQ(m.Komi, c.komi) << c.field;
  }
}

TEST(GiboHeader, MethodText) {
  // 호선(흑 5집 반 공제), 정선(공제 없음), 호선(백 6집 반 공제)
  EXPECT_EQ(MethodText(ParseMethodCode(NormalizeMethodCode("\xC8\xA3\xBC\xB1"))),
            "\xC8\xA3\xBC\xB1(\xC8\xE6 5\xC1\xFD \xB9\xDD \xB0\xF8\xC1\xA6)");
  // The komi digit inside the parentheses comes from the code's fourth letter, 5 for the
  // normalized field and 6 for "ABAG"; "BAAA" and the bare handicap digit end with the same
  // no-komi suffix.
  EXPECT_EQ(MethodText(ParseMethodCode("BAAA")), "\xC1\xA4\xBC\xB1(\xB0\xF8\xC1\xA6 \xBE\xF8\xC0\xBD)");
  EXPECT_EQ(MethodText(ParseMethodCode("ABAG")),
            "\xC8\xA3\xBC\xB1(\xB9\xE9 6\xC1\xFD \xB9\xDD \xB0\xF8\xC1\xA6)");
  // An older handicap digit: that many stones, no komi.
  EXPECT_EQ(MethodText(ParseMethodCode(NormalizeMethodCode("4"))),
            HandicapName(4) + "(\xB0\xF8\xC1\xA6 \xBE\xF8\xC0\xBD)");
}
