#include "gamewindow/boardpictures.h"

#include <QDir>
#include <QImageReader>

#include "foundation/backdraw.h"
#include "gamewindow/gopaintbox.h"
#include "platform/bitmapfile.h"
#include "platform/codec.h"

namespace bax {

std::string BoardPicturePath(const std::string& folder, const char* name) {
  return platform::UnicodeToCp949(QDir(platform::Cp949ToUnicode(folder)).filePath(name));
}

QImage LoadBoardPicture(const std::string& folder, const char* name) {
  const std::string path = BoardPicturePath(folder, name);
  const QString file = platform::Cp949ToUnicode(path);
  QImage img = platform::ReadPlainBitmap(file);
  // Otherwise as the bitmap its name says: left to guess, the reader asks every
  // image plugin on the system before its own bitmap reader. Anything else in
  // the file is still read by its content.
  if (img.isNull()) {
    QImageReader reader(file, "bmp");
    reader.setAutoDetectImageFormat(false);
    img = reader.read();
  }
  if (img.isNull()) img.load(file);
  if (img.isNull()) throw EInOutError("File not found: " + path);
  return img.convertToFormat(QImage::Format_RGB32);
}

void LoadStonePictures(TGoPaintBox& view, const std::string& folder) {
  view.SetStoneMask(LoadBoardPicture(folder, "StoneMask.bmp"));
  view.SetBlackStone(LoadBoardPicture(folder, "BlackStone.bmp"));
  view.SetWhiteStone(LoadBoardPicture(folder, "WhiteStone.bmp"));
}

QImage LoadBoardTexture(const std::string& folder, int n) {
  if (n < 1 || n > 4) return {};
  const std::string name = "Board" + std::to_string(n) + ".bmp";
  return LoadBoardPicture(folder, name.c_str());
}

}  // namespace bax
