// The installer's file work, free of widgets: moving the package's files into
// the install folder, and writing a file whole.
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace bax::setup {

// A write the installation cannot go on without; the error box shows its text.
class InstallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What happened to the package's files. A file is deleted from the package
// folder only after its copy is complete.
struct MoveReport {
  QStringList moved;     // names copied and deleted from the source
  QStringList kept;      // names copied on purpose and left (the installer itself)
  QStringList failed;    // "name: reason" for copies and deletions that failed
};

// Copies `src` to `dst` through a temporary file in the target folder and a
// rename, so `dst` is either the old file or the whole new one. The copy keeps
// the source's permissions. On failure returns false with a reason in `error`.
bool CopyFileWhole(const QString& src, const QString& dst, QString* error);

// Moves every plain file of `source` (hidden ones too, no subfolders) into
// `target`, but a file named "SETUP.EXE" in any letter case. `self` (the
// running installer's own file) is copied and kept. Nothing is moved when both
// folders are the same.
MoveReport MoveFiles(const QString& source, const QString& target, const QString& self);

// Writes `bytes` as the whole new content of `path` (temporary file and
// rename). Throws InstallError ("Failed to set data for '<path>'").
void WriteFileWhole(const QString& path, const QByteArray& bytes, bool executable = false);

// Reads a file; empty when it does not exist.
QByteArray ReadFileOrEmpty(const QString& path);

}  // namespace bax::setup
