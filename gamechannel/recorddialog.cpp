/*
 * Works out where the record file dialog opens and runs that dialog, converting between CP949
 * strings and Qt Unicode at each edge.
 */
#include "gamechannel/recorddialog.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "waitroom/lobbytext.h"
#include "platform/codec.h"
#include "platform/ui.h"

namespace bax {

QString RecordDialogStart() {
  const QString folder = platform::Cp949ToUnicode(CriticalInfo.gibodir);
  const QString last = platform::Cp949ToUnicode(RecordFileName);
  if (last.isEmpty()) return folder;
  // A bare name is a record of the record folder (a saved game, a review's file).
  const QFileInfo file(QDir::isAbsolutePath(last) ? last : QDir(folder).filePath(last));
  if (file.isFile()) return file.absoluteFilePath();
  // file.dir() is the folder the name points into, so a record that has since been moved or
  // deleted still opens in its old folder.
  if (file.dir().exists()) return file.absolutePath();
  return folder;
}

std::string ChooseRecordFile(const std::string& caption) {
  const QString chosen = platform::CurrentUi().OpenFileName(platform::Cp949ToUnicode(caption), RecordDialogStart(),
                                                            platform::Cp949ToUnicode(Kr("Bax 기보 파일 (*.bax)")));
  // A cancelled dialog gives an empty string; otherwise the chosen path is made absolute before it
  // goes back to CP949.
  if (chosen.isEmpty()) return {};
  return platform::UnicodeToCp949(QFileInfo(chosen).absoluteFilePath());
}

}  // namespace bax
