// The build's install package holds the client, the installer and every data
// file the client reads from its folder, as the build made them.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(InstallPackage, HoldsTheClientItsDataFilesAndTheInstaller) {
  const QDir bin(QStringLiteral(BAX_BIN_DIR));
  const QDir package(bin.filePath("../package"));
  ASSERT_TRUE(package.exists());
  QStringList wanted = bin.entryList({"*.Fnt", "*.tbl", "*.bmp", "*.wav"}, QDir::Files);
  EXPECT_FALSE(wanted.isEmpty());
  wanted << "VeyBax" << "libbaxsound.so" << "libbaxnet.so" << "libbaxsecret.so" << "libbaxprint.so";
  for (const QString& name : wanted) {
    EXPECT_TRUE(QFileInfo(package.filePath(name)).isFile()) << name.toStdString();
    EXPECT_EQ(Bytes(package.filePath(name)), Bytes(bin.filePath(name))) << name.toStdString();
  }
  EXPECT_TRUE(QFileInfo(package.filePath("VeyBax")).isExecutable());
  // The installer is made there (from bin/ it would move the build tree away).
  EXPECT_TRUE(QFileInfo(package.filePath("BaxSetup")).isExecutable());
}

}  // namespace
