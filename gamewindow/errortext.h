// The text an error box shows for a failure caught in the game window.
#pragma once

#include <QString>
#include <exception>

#include "engine/gibo.h"
#include "platform/codec.h"

namespace bax {

// A record file's error names its path in the file system's own form; every
// other message of ours is CP949.
inline QString ErrorText(const std::exception& e) {
  if (dynamic_cast<const TRecordFileError*>(&e)) return QString::fromLocal8Bit(e.what());
  return platform::Cp949ToUnicode(e.what());
}

}  // namespace bax
