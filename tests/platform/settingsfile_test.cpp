// The store's own reading and writing of the settings file: every file without
// a data-stream value reads exactly as Qt's own INI reader reads it; what the
// store writes reads back the same through both; and data-stream values (which
// name pixmaps, icons, cursors and any other Qt type) read as absent while the
// values around them stay.
#include "platform/settingsfile.h"

#include <QBitmap>
#include <QColor>
#include <QCursor>
#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/settings.h"

using platform::SettingsStore;

namespace {

class SettingsFileTest : public ::testing::Test {
 protected:
  // A name of its own for each file made (QSettings keeps one parse per name).
  QString File() const { return dir_.filePath(QString("VeyBax%1.conf").arg(serial_)); }
  void Next() { ++serial_; }
  void Put(const QByteArray& text) const {
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  QByteArray Get() const {
    QFile f(File());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir_;
  int serial_ = 0;
};

std::string Show(const QByteArray& text) {
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f && c != '\\') {
      out += c;
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    }
  }
  return out;
}

// Both readers over the same text: the same keys, each with the same value of
// the same type. Qt's reader gets a file name of its own each time (QSettings
// keeps one parse per file name).
void ExpectSameAsQt(const QTemporaryDir& dir, const QByteArray& text) {
  static int serial = 0;
  SCOPED_TRACE(Show(text));
  const QString file = dir.filePath(QString("qt%1.conf").arg(++serial));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QSettings qt(file, QSettings::IniFormat);
  QSettings::SettingsMap ours;
  platform::ReadSettingsText(text, ours);
  QStringList keys = qt.allKeys(), ourKeys = ours.keys();
  keys.sort();
  ourKeys.sort();
  ASSERT_EQ(Show(ourKeys.join(" | ").toUtf8()), Show(keys.join(" | ").toUtf8()));
  for (const QString& k : keys) {
    // QSettings asks for a key with its slashes tidied: such keys cannot be asked for.
    if (k.isEmpty() || k.startsWith(u'/') || k.endsWith(u'/') || k.contains(QLatin1String("//"))) continue;
    const QVariant a = qt.value(k), b = ours.value(k);
    EXPECT_EQ(a.typeId(), b.typeId()) << k.toStdString();
    EXPECT_TRUE(a == b) << k.toStdString() << ": " << a.toString().toStdString() << " / " << b.toString().toStdString();
  }
}

// What the reader made of a file, written out and read again: the same values
// of the same types (a hand-edited file the store saves keeps what it said).
void ExpectSameAfterSaving(const QByteArray& text) {
  SCOPED_TRACE(Show(text));
  QSettings::SettingsMap first, second;
  platform::ReadSettingsText(text, first);
  const QByteArray written = platform::WriteSettingsText(first);
  SCOPED_TRACE(Show(written));
  EXPECT_TRUE(platform::ReadSettingsText(written, second));
  ASSERT_EQ(second.keys(), first.keys());
  for (auto it = first.constBegin(); it != first.constEnd(); ++it) {
    EXPECT_EQ(second[it.key()].typeId(), it.value().typeId()) << it.key().toStdString();
    EXPECT_TRUE(second[it.key()] == it.value()) << it.key().toStdString();
  }
}

// Hand-edited files: sections, escapes in names and values, quotes across line
// breaks, comments, lists, the '@' forms the store can meet.
TEST_F(SettingsFileTest, HandEditedFilesReadAsQtReadsThemAndSaveUnchanged) {
  const std::vector<QByteArray> files = {
      "",
      "\xef\xbb\xbf[Login%20Info]\nuserid=kim\n",
      "top=1\n[General]\nalso=2\n[%General]\nk=3\n[general]\nj=4\n",
      "[a\\b]\nc\\d=1\n[%41%U00e9%zz%]\n%=2\n%4=3\n%U12=4\n",
      "[s]\n  spaced key \t = \t spaced value \t \nq=\" quoted \"\n",
      "[s]\nlist=a, b ,c\nquoted=\"a,b\",c\nempty=,\none=\"x\"\n",
      "[s]\nesc=\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\\\q\nhex=\\x41\\x4g\\x\\x10000041\noct=\\101\\0\\7777\n",
      "[s]\ncont=one\\\ntwo\\\r\nthree\nq=\"line\none\"\nafter=1\n",
      "; comment\n[s]\n;k=1\nk=2;tail\nm=\"a;b\"\n#n=3\n",
      "[s]\nno equals here\nk=1\n[broken\nj=2\n",
      "[s]\nb=@ByteArray(\\xb0\\xa1x)\nat=@@x\nlone=@\nr=@Rect(1 2 3 4)\nbad=@Rect(1 2)\n"
      "sz=@Size(5 6)\npt=@Point(-1 7)\ninv=@Invalid()\nstr=@String(a\\0b)\nother=@Thing(1)\n",
      "[s]\nlist=@ByteArray(x), @@y, z\nlist2=@@a, b\n",
      "[s]\nutf=\xea\xb0\x80\ncp949=\xb0\xa1\nsplit=\xea\\n\xb0\x80\ndel=\x7f\n",
      "[s]\nk=1\nk=2\n[t]\nk=3\n[s]\nk=4\n",
      "[s]\n=nokey\nk==v\n\"q\"=v\n",
      "[s]\nopen=\"never closed\n[t]\nk=1\n",
      "[s]\nends\\=1\n\\=2\n[t]\nl=@st=a, b\nm=@x, \\0y, @ByteArray(z)\n",
  };
  for (const QByteArray& text : files) {
    ExpectSameAsQt(dir_, text);
    ExpectSameAfterSaving(text);
  }
}

// Seeded random files from the fragments the syntax is made of.
TEST_F(SettingsFileTest, RandomFilesReadAsQtReadsThemAndSaveUnchanged) {
  const std::vector<QByteArray> fragments = {
      "[",        "]",          "[s]",        "[Login%20Info]", "[General]", "[%General]", "k",      "key2",   "K",
      "%41",      "%U00e9",     "%zz",        "%",              "\\",        "=",          " ",      "\t",     "\n",
      "\r\n",     "\r",         ";",          "\"",             ",",         "\\n",        "\\x41",  "\\x4",   "\\x",
      "\\0",      "\\101",      "\\q",        "\\\n",           "@",         "@@",         "@ByteArray(", "@String(",
      "@Rect(",   "@Size(",     "@Point(",    "@Invalid()",     ")",         "(",          "1 2",    "3 4",    "x",
      "0",        "\xea\xb0\x80", "\xb0\xa1", "\xc3",           "\x7f",      "#",          "\f",     "\v"};
  std::mt19937 rng(949);
  for (int round = 0; round < 3000; ++round) {
    QByteArray text;
    const int n = static_cast<int>(rng() % 80);
    for (int i = 0; i < n; ++i) text += fragments[rng() % fragments.size()];
    ExpectSameAsQt(dir_, text);
    ExpectSameAfterSaving(text);
    if (HasFailure()) break;
  }
}

// What the store writes (texts as plain strings or raw bytes, and whatever it
// read from a hand-edited file) reads back the same through both readers.
TEST_F(SettingsFileTest, WrittenValuesReadBackThroughBothReaders) {
  const std::vector<QString> chars = {"a",  "f",  "0",  "9",  " ",  "\t", "\n", "\r", "\"", "\\",
                                      ",",  ";",  "=",  "@",  "(",  ")",  "\x01", "\x7f", "%", "/",
                                      QString::fromUtf8("\xc3\xa9"), QString::fromUtf8("\xea\xb0\x80"),
                                      QString::fromUtf8("\xf0\x9f\x98\x80"), QString(QChar(0xd800)), QString(QChar(0xfeff))};
  std::mt19937 rng(38);
  auto text = [&]() {
    QString s;
    for (int i = static_cast<int>(rng() % 8); i > 0; --i) s += chars[rng() % chars.size()];
    if (rng() % 4 == 0) s.insert(static_cast<qsizetype>(rng() % (s.size() + 1)), QChar(0));
    return s;
  };
  auto name = [&]() {
    QString s = "n";
    for (int i = static_cast<int>(rng() % 5); i > 0; --i) {
      QString c = chars[rng() % chars.size()];
      if (c != "/") s += c;
    }
    return s;
  };
  for (int round = 0; round < 150; ++round) {
    QSettings::SettingsMap map;
    for (int i = static_cast<int>(rng() % 6); i > 0; --i) {
      // Root keys, a root key starting with '/', sections named like the root.
      static const QString kSections[] = {"", "/", "general/", "GENERAL/", "%General/"};
      const QString section = rng() % 2 ? name() + "/" : kSections[rng() % 5];
      const QString key = section + name();
      switch (rng() % 4) {
        case 0:
        case 1:
          map.insert(key, text());
          break;
        case 2: {
          QByteArray bytes;
          for (int b = static_cast<int>(rng() % 8); b > 0; --b) bytes += static_cast<char>(rng() % 256);
          map.insert(key, bytes);
          break;
        }
        default: {
          QStringList list;
          for (int e = 2 + static_cast<int>(rng() % 3); e > 0; --e) list += text();
          map.insert(key, list);
        }
      }
    }
    const QByteArray written = platform::WriteSettingsText(map);
    SCOPED_TRACE(Show(written));
    QSettings::SettingsMap back;
    EXPECT_TRUE(platform::ReadSettingsText(written, back));
    EXPECT_EQ(back, map);
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
      EXPECT_EQ(back.value(it.key()).typeId(), it.value().typeId()) << it.key().toStdString();
    const QString file = dir_.filePath(QString("round%1.conf").arg(round));
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(written);
    }
    QSettings qt(file, QSettings::IniFormat);
    QStringList keys = qt.allKeys();
    keys.sort();
    EXPECT_EQ(keys, map.keys());
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
      if (it.key().startsWith(u'/')) continue;  // QSettings asks for it without its '/'
      EXPECT_EQ(qt.value(it.key()).typeId(), it.value().typeId());
      EXPECT_TRUE(qt.value(it.key()) == it.value()) << it.key().toStdString();
    }
    if (HasFailure()) break;
  }
}

// The value text Qt's own writer makes for `v`, from a file it wrote.
QByteArray QtText(const QTemporaryDir& dir, const QVariant& v) {
  static int serial = 0;
  const QString file = dir.filePath(QString("made%1.conf").arg(++serial));
  {
    QSettings qt(file, QSettings::IniFormat);
    qt.setValue("Option/v", v);
  }
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = f.readAll();
  const qsizetype at = all.indexOf("\nv=");
  return at < 0 ? QByteArray() : all.mid(at + 3).trimmed();
}

// A data-stream value reads as absent, whatever type it names and however it is
// written; the section's other values and the store's plain forms are as before,
// and saving goes on (the refused value is not written back).
TEST_F(SettingsFileTest, DataStreamValuesReadAsAbsent) {
  QPixmap pixmap(2, 2);
  pixmap.fill(Qt::red);
  QByteArray truncatedPixmap = QtText(dir_, pixmap);
  truncatedPixmap.chop(20);
  truncatedPixmap += ')';
  struct Case {
    const char* name;
    QByteArray text;
  };
  const std::vector<Case> refused = {
      {"pixmap", QtText(dir_, pixmap)},
      {"icon", QtText(dir_, QIcon(pixmap))},
      {"bitmap", QtText(dir_, QBitmap(2, 2))},
      {"cursor", QtText(dir_, QCursor(Qt::ArrowCursor))},
      {"bitmap cursor", QtText(dir_, QCursor(QBitmap(2, 2), QBitmap(2, 2)))},
      {"cut-off pixmap", truncatedPixmap},
      {"pixmap type, no data", "@Variant(\\0\\0\\0\\x41)"},
      {"colour", QtText(dir_, QColor(Qt::red))},
      {"integer", "@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)"},
      {"unknown type", "@Variant(\\0\\x12\\x34\\x56)"},
      {"empty", "@Variant()"},
      {"date and time", QtText(dir_, QDateTime(QDate(2024, 1, 2), QTime(3, 4)))},
      {"date-time form naming a pixmap", "@DateTime(\\0\\0\\0\\x41\\0\\0\\0\\0)"},
      {"quoted", "\"@Variant(\\0\\0\\0\\x41)\""},
      {"escaped at sign", "\\x40Variant(\\0\\0\\0\\x41)"},
      {"in a list", "a, @Variant(\\0\\0\\0\\x41), b"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.text.isEmpty());
    Next();
    Put("[Option]\nbefore=1\nbad=" + c.text + "\nafter=2\n[Login%20Info]\nuserid=kim\n");
    {
      SettingsStore s(File());
      EXPECT_FALSE(s.ValueExists("Option", "bad"));
      EXPECT_EQ(s.ReadString("Option", "bad", "def"), "def");
      EXPECT_EQ(s.ReadInteger("Option", "bad", 7), 7);
      EXPECT_TRUE(s.ReadBool("Option", "bad", true));
      EXPECT_EQ(s.ReadInteger("Option", "before", 0), 1);
      EXPECT_EQ(s.ReadInteger("Option", "after", 0), 2);
      EXPECT_EQ(s.ReadString("Login Info", "userid", ""), "kim");
      const std::vector<std::string> keys = s.Keys("Option");
      EXPECT_EQ(keys, (std::vector<std::string>{"after", "before"}));
      s.WriteInteger("Option", "fpwidth", 800);
      EXPECT_NO_THROW(s.Flush("Option"));
    }
    EXPECT_FALSE(Get().contains("Variant(")) << Get().constData();
    SettingsStore again(File());
    EXPECT_EQ(again.ReadInteger("Option", "fpwidth", 0), 800);
    EXPECT_EQ(again.ReadString("Login Info", "userid", ""), "kim");
  }

  // Beside them, the forms the store reads and writes are unchanged.
  Next();
  Put("[Option]\nbytes=@ByteArray(\\xb0\\xa1)\nat=@@x\nplain=hello\nnumber=-12\nflag=1\n"
      "list=a,b\nunknown=@Thing(1)\n");
  SettingsStore s(File());
  EXPECT_EQ(s.ReadString("Option", "bytes", ""), "\xb0\xa1");
  EXPECT_EQ(s.ReadString("Option", "at", ""), "@x");
  EXPECT_EQ(s.ReadString("Option", "plain", ""), "hello");
  EXPECT_EQ(s.ReadInteger("Option", "number", 0), -12);
  EXPECT_TRUE(s.ReadBool("Option", "flag", false));
  EXPECT_EQ(s.ReadString("Option", "list", ""), "a,b");
  EXPECT_EQ(s.ReadString("Option", "unknown", ""), "@Thing(1)");
}

}  // namespace
