/*
 * Checks platform::ReadPlainBitmap against Qt's own BMP reader. The game's pictures and small
 * files built byte by byte must decode to the same RGB32 image Qt gives. Other depths,
 * compressions, larger headers, cut or non-bitmap files, a missing path and a folder must all give
 * a null image.
 */
#include "platform/bitmapfile.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

// Converting to RGB32 lets the comparison with ReadPlainBitmap's result, which must be RGB32, be
// by pixel values.
QImage QtReads(const QString& path) {
  QImageReader reader(path, "bmp");
  return reader.read().convertToFormat(QImage::Format_RGB32);
}

// Appends the low `bytes` bytes of v, least significant first; v=0x1234, bytes=2 gives 0x34 then
// 0x12.
void Put(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(char(v >> (8 * i)));
}

// A bitmap file: `info` bytes of info header, pixels of the given depth (as
// many bytes as `bits` says, from a pattern), rows stored bottom up unless
// `topDown`, `cut` bytes missing at the end.
std::string Bitmap(int w, int h, int bits, bool topDown, uint32_t info = 40, uint32_t compression = 0,
                   size_t cut = 0) {
  // Rows round up to whole 32-bit words: w=65, bits=24 is 1560 bits, 49 words, 196 bytes, one more
  // byte than the pixels need.
  const size_t stride = (size_t(w) * bits + 31) / 32 * 4;
  std::string s = "BM";
  Put(s, uint32_t(14 + info + stride * h), 4);
  Put(s, 0, 4);
  Put(s, 14 + info, 4);
  Put(s, info, 4);
  Put(s, uint32_t(w), 4);
  // A negative height marks top-down rows; the cast keeps its two's complement bits.
  Put(s, uint32_t(topDown ? -h : h), 4);
  Put(s, 1, 2);
  Put(s, uint32_t(bits), 2);
  Put(s, compression, 4);
  Put(s, uint32_t(stride * h), 4);
  while (s.size() < 14 + info) s.push_back('\0');
  for (int y = 0; y < h; ++y)
    for (size_t i = 0; i < stride; ++i) s.push_back(char((y * 31 + i * 7 + (i % 3) * 50) & 0xFF));
  s.resize(s.size() - cut);
  return s;
}

QString Write(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
  const QString path = QDir(dir.path()).filePath(name);
  QFile f(path);
  // EXPECT, not ASSERT, because ASSERT cannot return from a function that returns a value.
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes.data(), qint64(bytes.size()));
  return path;
}

TEST(PlainBitmap, TheGamesPicturesAreReadAsQtReadsThem) {
  const QDir bin(BAX_BIN_DIR);
  const QStringList pictures = bin.entryList({"*.bmp"}, QDir::Files);
  // Requiring at least six pictures keeps an empty or wrong folder from passing with no checks
  // run.
  ASSERT_GE(pictures.size(), 6);
  for (const QString& name : pictures) {
    SCOPED_TRACE(name.toStdString());
    const QImage ours = platform::ReadPlainBitmap(bin.filePath(name));
    ASSERT_FALSE(ours.isNull());
    EXPECT_EQ(ours.format(), QImage::Format_RGB32);
    EXPECT_EQ(ours, QtReads(bin.filePath(name)));
  }
}

TEST(PlainBitmap, RowsPaddingAndOrderAsQtReadsThem) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    int w, h, bits;
    bool topDown;
  } cases[] = {
      {"one.bmp", 1, 1, 24, false},   {"odd.bmp", 3, 5, 24, false}, {"pad.bmp", 65, 4, 24, false},
      {"down.bmp", 7, 3, 24, true},   {"wide.bmp", 5, 2, 32, false}, {"wdown.bmp", 2, 6, 32, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Write(dir, c.name, Bitmap(c.w, c.h, c.bits, c.topDown));
    const QImage ours = platform::ReadPlainBitmap(path);
    ASSERT_EQ(ours.size(), QSize(c.w, c.h));
    EXPECT_EQ(ours, QtReads(path));
  }
}

TEST(PlainBitmap, OtherKindsAndCutFilesAreLeftToTheCaller) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"eight.bmp", Bitmap(4, 4, 8, false)},
      {"rle.bmp", Bitmap(4, 4, 24, false, 40, 1)},
      {"fields.bmp", Bitmap(4, 4, 32, false, 40, 3)},
      {"alpha.bmp", Bitmap(4, 4, 32, false, 108)},  // a header that may name an alpha mask
      {"cut.bmp", Bitmap(4, 4, 24, false, 40, 0, 1)},
      {"header.bmp", Bitmap(4, 4, 24, false).substr(0, 30)},
      {"text.bmp", "no picture here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(platform::ReadPlainBitmap(Write(dir, c.name, c.bytes)).isNull());
  }
  // A missing file and a folder must fail as quietly as bad contents.
  EXPECT_TRUE(platform::ReadPlainBitmap(QDir(dir.path()).filePath("missing.bmp")).isNull());
  EXPECT_TRUE(platform::ReadPlainBitmap(dir.path()).isNull());  // a folder
}

}  // namespace
