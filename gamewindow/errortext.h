// The text an error box shows for a failure caught in the game window.
#pragma once

#include <QFileInfo>
#include <QString>
#include <exception>
#include <string>

#include "engine/gibo.h"
#include "platform/codec.h"

namespace bax {

// A record file's error tells in Korean what failed, with the file's bare name
// (its path is in the file system's own form); every other message of ours is CP949.
inline QString ErrorText(const std::exception& e) {
  const auto* file = dynamic_cast<const TRecordFileError*>(&e);
  if (!file) return platform::Cp949ToUnicode(e.what());
  std::string reason = e.what();
  const std::string tail = ": " + file->Path;
  if (reason.size() >= tail.size() && reason.compare(reason.size() - tail.size(), tail.size(), tail) == 0)
    reason.resize(reason.size() - tail.size());
  static const struct {
    const char* reason;
    const char* korean;
  } kTexts[] = {
      {"not a record file", "기보 파일이 아닙니다"},
      {"cannot open the record file", "기보 파일을 열 수 없습니다"},
      {"cannot read the record file", "기보 파일을 읽을 수 없습니다"},
      {"cannot create the record file", "기보 파일을 만들 수 없습니다"},
      {"cannot write the record file", "기보 파일을 저장할 수 없습니다"},
  };
  QString text = QString::fromUtf8("기보 파일에 문제가 있습니다");
  for (const auto& t : kTexts)
    if (reason == t.reason) text = QString::fromUtf8(t.korean);
  return text + QStringLiteral(": ") + QFileInfo(QString::fromLocal8Bit(file->Path.c_str())).fileName();
}

}  // namespace bax
