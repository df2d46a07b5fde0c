// Windows bitmap files of the plain kind the game's pictures are.
#pragma once

#include <QImage>
#include <QString>

namespace platform {

// Reads an uncompressed bitmap of 24 or 32 bits a pixel into a Format_RGB32
// image, the very pixels Qt's reader gives, without that reader: its first use
// looks through every image plugin installed (most of a millisecond before a
// record's first frame). Any other file, or one cut short, gives a null image
// for the caller to read another way.
QImage ReadPlainBitmap(const QString& path);

}  // namespace platform
