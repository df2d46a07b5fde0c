/*
 * Checks conversion between CP949 byte strings and QString in both directions, including what each
 * direction puts in place of input it cannot map. It also checks two byte-level helpers from bax:
 * CutCp949, which shortens a byte string to a limit, and IsBareFileName, which accepts only a
 * plain file name.
 */
#include "platform/codec.h"

#include <gtest/gtest.h>

#include "engine/cp949.h"

using platform::Cp949ToUnicode;
using platform::UnicodeToCp949;

TEST(Codec, KnownCharacters) {
  struct Case {
    std::string bytes;
    QString text;
  } cases[] = {
      {"\xB0\xA1", QString::fromUtf8("가")},
      {"\xB9\xD9\xB5\xCF", QString::fromUtf8("바둑")},
      {"\x8C\x63", QString(QChar(0xB620))},  // a syllable only the extended (UHC) table has
      {"\\#", "\\#"},                       // 0x5C stays a backslash
      {"a\xB0\xA1" "b", QString::fromUtf8("a가b")},
      {std::string("x\0y", 3), QString::fromUtf8("x\0y", 3)},
  };
  // Each case must round-trip: the bytes decode to the text, and the text encodes back to
  // identical bytes. The embedded NUL survives because both sides are built with an explicit
  // length of 3.
  for (const auto& c : cases) {
    EXPECT_EQ(Cp949ToUnicode(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(UnicodeToCp949(c.text), c.bytes) << c.bytes;
  }
}

TEST(Codec, InvalidBytesBecomeReplacementCharacters) {
  EXPECT_EQ(Cp949ToUnicode("\xFF" "a"), QString::fromUtf8("\uFFFDa"));
  EXPECT_EQ(Cp949ToUnicode("a\xB0"), QString::fromUtf8("a\uFFFD"));
  EXPECT_EQ(UnicodeToCp949(QString::fromUtf8("a€b")), "a\xA2\xE6" "b");
  // An emoji is a UTF-16 surrogate pair, so it becomes two '?', and each lone surrogate becomes
  // one.
  EXPECT_EQ(UnicodeToCp949(QString::fromUtf8("😀")), "??");
  EXPECT_EQ(UnicodeToCp949(QString::fromUtf8("a😀b")), "a??b");
  EXPECT_EQ(UnicodeToCp949(QString::fromUtf8("aĀb")), "a?b");  // a letter the code page lacks
  const QChar lone[] = {QChar(0xD800), QChar('x'), QChar(0xDC00)};
  EXPECT_EQ(UnicodeToCp949(QString(lone, 3)), "?x?");
}

TEST(Cp949Bytes, CutNeverSplitsACharacter) {
  // A cut at 3 would fall between the two bytes of a pair, so the result backs off to 2 bytes. A
  // lone lead byte under the limit is kept as it is.
  EXPECT_EQ(bax::CutCp949("ab\xB0\xA1", 3), "ab");
  EXPECT_EQ(bax::CutCp949("ab\xB0\xA1", 4), "ab\xB0\xA1");
  EXPECT_EQ(bax::CutCp949("abcdef", 4), "abcd");
  EXPECT_EQ(bax::CutCp949("\xB0", 4), "\xB0");
}

TEST(Cp949Bytes, BareFileNames) {
  for (const char* ok : {"abc.bax", "\xB9\xD9\xB5\xCF.tmp", "a b.gif"}) EXPECT_TRUE(bax::IsBareFileName(ok)) << ok;
  // Rejected names: empty, either path separator, a leading dot, a newline and "..". A 65-byte
  // name is rejected as too long.
  for (const char* bad : {"", "../x", "a/b", "a\\b", ".hidden", "a\nb", "x..y"}) EXPECT_FALSE(bax::IsBareFileName(bad)) << bad;
  EXPECT_FALSE(bax::IsBareFileName(std::string(65, 'a')));
}
