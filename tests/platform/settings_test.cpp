/*
 * Tests SettingsStore, a store of named sections that hold string, integer and bool values in one
 * file. Most tests write through one store, call Flush for the section and then read through a
 * fresh store on the same path, so a value only counts once it has reached the file. The tests
 * cover strings kept byte for byte, strict integer parsing that falls back to the caller's
 * default, key escaping, deletion and the SettingsError raised when a save fails. Each test gets
 * its own temporary folder, which is removed with the fixture.
 */
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

using platform::SettingsStore;

namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  QString File() const { return dir_.filePath("VeyBax.conf"); }
  QTemporaryDir dir_;
};

TEST_F(SettingsStoreTest, TextsRoundTripByteForByte) {
  // The NUL case is built with an explicit length of 10 so that the bytes after the NUL are kept.
  // The "?" default on reading shows that the empty text comes back as itself, not as the default.
  const std::vector<std::string> texts = {
      "",
      "plain",
      "\xBE\xC8\xB3\xE7\xC7\xCF\xBC\xBC\xBF\xE4.",  // 안녕하세요.
      "\x8C\x63 field\\#next\\!line",               // extended syllable, field marks
      std::string("nul\0inside", 10),
      "  leading and trailing  ",
      "@ByteArray(x)",
      "a,b;c=d\"e'f",
      "\xFF\xFE\x80\x5C",  // bytes that are no valid character
      "line\r\nbreak",
  };
  {
    SettingsStore s(File());
    for (size_t i = 0; i < texts.size(); ++i) s.WriteString("Environment Info", "v" + std::to_string(i), texts[i]);
    s.Flush("Environment Info");
  }
  SettingsStore s(File());
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(s.ReadString("Environment Info", "v" + std::to_string(i), "?"), texts[i]) << i;
  // A missing key and a missing section both give the caller's default.
  EXPECT_EQ(s.ReadString("Environment Info", "missing", "def"), "def");
  EXPECT_EQ(s.ReadString("No Such Section", "v1", "def"), "def");
}

TEST_F(SettingsStoreTest, IntegersParseStrictlyWithTheDefaultOnFailure) {
  const std::vector<std::pair<QString, int>> cases = {
      {"800", 800},       {"-5", -5},      {"+7", 7},          {"0", 0},   {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},          {"12a", -1},        {"", -1},   {" 12", -1},
      {"12 ", -1},        {"0x10", -1},    {"$10", -1},        {"1.5", -1}, {"99999999999", -1},
      {"+-1", -1},        {"wide", -1},
  };
  {
    // Values are written as raw strings, so the store's integer parser sees exactly this text. The
    // scope closes the QSettings, which writes it out before the store reads the file.
    QSettings raw(File(), QSettings::IniFormat);
    for (size_t i = 0; i < cases.size(); ++i) raw.setValue("MainForm Info/k" + QString::number(i), cases[i].first);
  }
  SettingsStore s(File());
  // Only whole, unpadded decimal text that fits in an int is accepted. " 12", "0x10", "1.5" and
  // "99999999999" each return the default -1, while "+7" reads as 7.
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(s.ReadInteger("MainForm Info", "k" + std::to_string(i), -1), cases[i].second) << cases[i].first.toStdString();
  EXPECT_EQ(s.ReadInteger("MainForm Info", "absent", 600), 600);
}

TEST_F(SettingsStoreTest, BooleansAreZeroOrOneReadAsIntegers) {
  SettingsStore s(File());
  s.WriteBool("Login Info", "on", true);
  s.WriteBool("Login Info", "off", false);
  s.WriteString("Login Info", "two", "2");
  s.WriteString("Login Info", "junk", "yes");
  EXPECT_EQ(s.ReadString("Login Info", "on", ""), "1");
  EXPECT_EQ(s.ReadString("Login Info", "off", ""), "0");
  EXPECT_TRUE(s.ReadBool("Login Info", "on", false));
  EXPECT_FALSE(s.ReadBool("Login Info", "off", true));
  // ReadBool goes through the integer reading: "2" is a nonzero integer and reads true, while
  // "yes" is not an integer and returns whichever default is passed.
  EXPECT_TRUE(s.ReadBool("Login Info", "two", false));
  EXPECT_TRUE(s.ReadBool("Login Info", "junk", true));
  EXPECT_FALSE(s.ReadBool("Login Info", "junk", false));
}

// Indexed keys run from "1" up to "b"; among them ':' , ';', '\\' and keys that
// differ only in case ('A' for 17, 'a' for 49).
TEST_F(SettingsStoreTest, EveryIndexedKeyStaysDistinctAndRoundTrips) {
  std::set<std::string> written;
  {
    SettingsStore s(File());
    for (int i = 1; i <= 50; ++i) {
      // char(48 + i) for i = 1 to 50 runs from '1' (49) to 'b' (98); for example i = 10 gives ':'
      // (58).
      std::string key = std::string("friendid") + char(48 + i);
      written.insert(key);
      s.WriteInteger("Friends Info", key, i);
    }
    s.WriteInteger("Friends Info", "Mixed/Slash", 99);
    s.Flush("Friends Info");
  }
  SettingsStore s(File());
  for (int i = 1; i <= 50; ++i) EXPECT_EQ(s.ReadInteger("Friends Info", std::string("friendid") + char(48 + i), 0), i);
  EXPECT_EQ(s.ReadInteger("Friends Info", "Mixed/Slash", 0), 99);
  // Lookup is case-sensitive, and the slash is kept as part of a single key.
  EXPECT_EQ(s.ReadInteger("Friends Info", "mixed/slash", 0), 0);
  // Keys returns the keys as they were written, unescaped. A key that had merged with another, or
  // been lost, would make the sets differ.
  std::vector<std::string> keys = s.Keys("Friends Info");
  std::set<std::string> read(keys.begin(), keys.end());
  written.insert("Mixed/Slash");
  EXPECT_EQ(read, written);
  EXPECT_TRUE(read.count("friendid:"));
  // Plain keys stay readable in the file (the installer and people read it).
  EXPECT_EQ(platform::EscapeKey("baxpath"), "baxpath");
  EXPECT_EQ(platform::UnescapeKey(platform::EscapeKey("friendid:")), "friendid:");
}

TEST_F(SettingsStoreTest, DeleteKeyRemovesOnlyThatValue) {
  SettingsStore s(File());
  s.WriteString("Login Info", "password", "x");
  s.WriteString("Login Info", "userid", "kim");
  // The same store sees its own write before any Flush.
  EXPECT_TRUE(s.ValueExists("Login Info", "password"));
  s.DeleteKey("Login Info", "password");
  s.Flush("Login Info");
  EXPECT_FALSE(s.ValueExists("Login Info", "password"));
  // A fresh store reads the file, so the delete reached disk and the other value survived it.
  EXPECT_EQ(SettingsStore(File()).ReadString("Login Info", "userid", ""), "kim");
  EXPECT_FALSE(SettingsStore(File()).ValueExists("Login Info", "password"));
}

TEST_F(SettingsStoreTest, AFailedWriteRaisesTheStoreError) {
  // A regular file where the store's folder should be.
  QFile blocker(dir_.filePath("blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  SettingsStore s(dir_.filePath("blocked/VeyBax.conf"));
  // The write itself does not throw; the failure surfaces only at Flush, with the section's name
  // in the message.
  s.WriteInteger("MainForm Info", "fpwidth", 800);
  try {
    s.Flush("MainForm Info");
    FAIL() << "no error";
  } catch (const platform::SettingsError& e) {
    EXPECT_STREQ(e.what(), "Failed to create key MainForm Info");
  }
}

// A hand-edited line the store cannot read costs only that line: the values
// around it are read, and every save after it goes through.
TEST_F(SettingsStoreTest, AnUnreadableLineIsPassedOverAndSavingGoesOn) {
  {
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // "%20" in the section header stands for the space in "Login Info".
    f.write("[Login%20Info]\nuserid=bob\nthis line has no equals sign\nnickname=bobby\n");
  }
  SettingsStore s(File());
  EXPECT_EQ(s.ReadString("Login Info", "userid", ""), "bob");
  EXPECT_EQ(s.ReadString("Login Info", "nickname", ""), "bobby");
  for (int i = 0; i < 3; ++i) {
    s.WriteInteger("Login Info", "golevel", 20 + i);
    EXPECT_NO_THROW(s.Flush("Login Info")) << i;
  }
  SettingsStore again(File());
  // Three saves in a row, and the last one (20 + 2) is what is on disk.
  EXPECT_EQ(again.ReadInteger("Login Info", "golevel", 0), 22);
  EXPECT_EQ(again.ReadString("Login Info", "userid", ""), "bob");

  // With such a line read, a write that fails is still reported: here the
  // store's folder is replaced by a file once the store has read it.
  QDir(dir_.path()).mkdir("conf");
  const QString folder = dir_.filePath("conf");
  {
    QFile f(folder + "/VeyBax.conf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Login%20Info]\nuserid=bob\nno equals here\n");
  }
  SettingsStore gone(folder + "/VeyBax.conf");
  EXPECT_EQ(gone.ReadString("Login Info", "userid", ""), "bob");
  // The folder is removed after the store has read it, so only the later save can notice that it
  // is gone.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  {
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  gone.WriteInteger("Login Info", "golevel", 5);
  EXPECT_THROW(gone.Flush("Login Info"), platform::SettingsError);
}

TEST_F(SettingsStoreTest, TheUsersStoreIsBaxVeyBaxUnderTheConfigFolder) {
  // With this path redirected, a default-constructed store puts its file at Bax/VeyBax.conf under
  // the temporary folder.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
  {
    SettingsStore s;
    s.WriteString("VeyBax Complie Info", "version", "000308A");
    s.Flush("VeyBax Complie Info");
    EXPECT_EQ(s.FileName(), dir_.filePath("Bax/VeyBax.conf"));
  }
  EXPECT_TRUE(QFile::exists(dir_.filePath("Bax/VeyBax.conf")));
  // A second default store finds the same file and reads the saved version back.
  EXPECT_EQ(SettingsStore().ReadString("VeyBax Complie Info", "version", ""), "000308A");
}

}  // namespace
