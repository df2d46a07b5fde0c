/*
 * Tests the per-character verdicts for id and nickname fields: accept, refuse, or move on to the
 * next control. An accepted id key may be rewritten, upper case to lower. The whole-text filters
 * drop refused characters and report the first one refused. Line ends are dropped without being
 * reported. The notice texts are checked as well.
 */
#include "lobby/controls/idfilter.h"

#include <gtest/gtest.h>

#include "waitroom/lobbytext.h"

namespace bax {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(IdFilterTest, IdKeys) {
  // Each case gives the input key, the expected verdict and the character left behind, since IdKey
  // takes it by reference.
  struct {
    QChar in;
    KeyVerdict v;
    QChar out;
  } cases[] = {
      {'k', KeyVerdict::Accept, 'k'},       {'K', KeyVerdict::Accept, 'k'},     {'7', KeyVerdict::Accept, '7'},
      {'-', KeyVerdict::Refuse, '-'},       {' ', KeyVerdict::Refuse, ' '},     {U("가")[0], KeyVerdict::Refuse, U("가")[0]},
      {'\b', KeyVerdict::Accept, '\b'},     {'\r', KeyVerdict::NextControl, '\r'}, {QChar(0xE9), KeyVerdict::Refuse, QChar(0xE9)},
  };
  for (auto& c : cases) {
    QChar ch = c.in;
    // 'K' comes back as 'k', so ids are folded to lower case.
    EXPECT_EQ(IdKey(ch), c.v) << int(c.in.unicode());
    EXPECT_EQ(ch, c.out) << int(c.in.unicode());
  }
}

TEST(IdFilterTest, NickKeys) {
  EXPECT_EQ(NickKey(U("가")[0]), KeyVerdict::Accept);
  EXPECT_EQ(NickKey('Z'), KeyVerdict::Accept);
  EXPECT_EQ(NickKey('!'), KeyVerdict::Refuse);
  EXPECT_EQ(NickKey('\r'), KeyVerdict::NextControl);
  EXPECT_EQ(NickKey('\b'), KeyVerdict::Accept);
  // A character CP949 cannot write has no bytes from 128 up to stand for it.
  EXPECT_EQ(NickKey(QChar(0x0E01)), KeyVerdict::Refuse);
}

// Pasted and input-method text obeys the same rules as typed keys.
TEST(IdFilterTest, WholeTexts) {
  QChar refused;
  // Both '-' and '가' are dropped, but only the first refused, '-', is reported.
  EXPECT_EQ(FilterIdText(U("Ab-c가1"), &refused), "abc1");
  EXPECT_EQ(refused, QChar('-'));
  // Line ends are removed with nothing reported, leaving refused null.
  EXPECT_EQ(FilterIdText("abc\r\n", &refused), "abc");
  EXPECT_TRUE(refused.isNull());
  // The space is dropped too, while '!' stays the one reported.
  EXPECT_EQ(FilterNickText(U("닉ab!c d"), &refused), U("닉abcd"));
  EXPECT_EQ(refused, QChar('!'));
  EXPECT_EQ(FilterNickText(U("바둑왕"), &refused), U("바둑왕"));
  EXPECT_TRUE(refused.isNull());
}

TEST(IdFilterTest, Notices) {
  EXPECT_EQ(NickRefusedNotice('!'), "'!" + Kr("' 는 대화명에 사용할 수 없습니다."));
  EXPECT_EQ(IdRefusedNotice(), Kr("아이디는 영문자와 숫자만 가능합니다"));
}

}  // namespace
}  // namespace bax
