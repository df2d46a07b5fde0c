/*
 * Writes installer files so that a reader sees either the old content or the whole new one. Each
 * write goes to a hidden temporary file in the target's own folder, is flushed and synced to disk,
 * gets its permissions and is then renamed over the target. CopyFileWhole and WriteFileWhole share
 * this path through TempTemplate, WriteAll, SyncAndClose and ReplaceWith. The first reports
 * failure by returning a reason; the second throws InstallError. MoveFiles builds on CopyFileWhole
 * and deletes a source file only after its copy is in place.
 */
#include "setup/installfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/codec.h"

namespace bax::setup {

namespace {

// rename(2) replaces the target in one step, which QFile::rename does not.
bool ReplaceWith(const QString& from, const QString& to) {
  // Both names must lie in the same folder, which TempTemplate ensures, because rename fails
  // across file systems.
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Loops because a write may take fewer bytes than asked. A zero or negative count counts as
// failure, which also keeps the loop from spinning forever.
bool WriteAll(QFile& out, const char* data, qint64 size) {
  while (size > 0) {
    const qint64 n = out.write(data, size);
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

bool SyncAndClose(QTemporaryFile& tmp) {
  if (!tmp.flush()) return false;
  // The fsync comes before the rename; without it, a crash could leave the renamed target with
  // content that never reached the disk.
  const bool synced = ::fsync(tmp.handle()) == 0;
  tmp.close();
  // Closing can also fail while writing buffered data, so the device error is checked after close.
  return synced && tmp.error() == QFileDevice::NoError;
}

QString TempTemplate(const QString& dst) {
  const QFileInfo fi(dst);
  // For /a/b/veybax.xml the template is /a/b/.veybax.xml.XXXXXX; QTemporaryFile replaces the X's
  // with a unique part, in the target's folder.
  return QDir(fi.absolutePath()).filePath(QStringLiteral(".") + fi.fileName() + QStringLiteral(".XXXXXX"));
}

}  // namespace

bool CopyFileWhole(const QString& src, const QString& dst, QString* error) {
  QFile in(src);
  if (!in.open(QIODevice::ReadOnly)) {
    *error = in.errorString();
    return false;
  }
  QTemporaryFile tmp(TempTemplate(dst));
  if (!tmp.open()) {
    *error = tmp.errorString();
    return false;
  }
  char buf[1 << 16];
  for (;;) {
    const qint64 n = in.read(buf, sizeof buf);
    if (n < 0) {
      *error = in.errorString();
      return false;
    }
    if (n == 0) break;
    if (!WriteAll(tmp, buf, n)) {
      *error = tmp.errorString();
      return false;
    }
  }
  const QString tmp_name = tmp.fileName();
  // Permissions are set on the temporary file, so the target never appears with the wrong mode.
  if (!SyncAndClose(tmp) || !QFile::setPermissions(tmp_name, QFileInfo(src).permissions())) {
    *error = tmp.errorString();
    return false;
  }
  if (!ReplaceWith(tmp_name, dst)) {
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  // Auto-removal stays on for every earlier return, so a failed copy leaves no temporary file
  // behind; once renamed, the file must stay.
  tmp.setAutoRemove(false);
  return true;
}

MoveReport MoveFiles(const QString& source, const QString& target, const QString& self) {
  MoveReport r;
  const QString src_canon = QFileInfo(source).canonicalFilePath();
  // An empty canonical path means the source folder does not exist. Comparing canonical paths also
  // catches the same folder reached through a link.
  if (src_canon.isEmpty() || src_canon == QFileInfo(target).canonicalFilePath()) return r;
  const QString self_canon = QFileInfo(self).canonicalFilePath();
  const QDir from(source), to(target);
  const QFileInfoList entries = from.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QFileInfo& fi : entries) {
    const QString name = fi.fileName();
    if (name.toUpper() == QLatin1String("SETUP.EXE")) continue;
    QString error;
    // A failed copy leaves the source file where it was.
    if (!CopyFileWhole(fi.filePath(), to.filePath(name), &error)) {
      r.failed << name + QStringLiteral(": ") + error;
      continue;
    }
    // The running installer is copied but never deleted.
    if (!self_canon.isEmpty() && fi.canonicalFilePath() == self_canon) {
      r.kept << name;
      continue;
    }
    QFile f(fi.filePath());
    if (f.remove())
      r.moved << name;
    else
      r.failed << name + QStringLiteral(": ") + f.errorString();
  }
  return r;
}

void WriteFileWhole(const QString& path, const QByteArray& bytes, bool executable) {
  const auto fail = [&] {
    throw InstallError("Failed to set data for '" + platform::UnicodeToCp949(path) + "'");
  };
  // Missing parent folders are made first, so the temporary file can be created beside the target.
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) fail();
  QTemporaryFile tmp(TempTemplate(path));
  if (!tmp.open()) fail();
  if (!WriteAll(tmp, bytes.constData(), bytes.size())) fail();
  const QString tmp_name = tmp.fileName();
  if (!SyncAndClose(tmp)) fail();
  // This gives rw-r--r--, or rwxr-xr-x when executable is set.
  QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                   QFileDevice::ReadOther;
  if (executable) perms |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
  if (!QFile::setPermissions(tmp_name, perms) || !ReplaceWith(tmp_name, path)) fail();
  tmp.setAutoRemove(false);
}

QByteArray ReadFileOrEmpty(const QString& path) {
  QFile f(path);
  // Any open failure, not only a missing file, yields empty content.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

}  // namespace bax::setup
