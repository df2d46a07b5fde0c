// The board view's pictures from the install folder: the wood texture, the four
// textures of the environment dialog and the three stone sheets.
#pragma once

#include <QImage>
#include <string>

namespace bax {

class TGoPaintBox;

// The path of a picture file in the folder (CP949 text, as the folder settings).
std::string BoardPicturePath(const std::string& folder, const char* name);
// Reads one picture; throws EInOutError (the renderer's data-file error) when it
// is missing or not a picture.
QImage LoadBoardPicture(const std::string& folder, const char* name);
// Gives the view the three stone sheets.
void LoadStonePictures(TGoPaintBox& view, const std::string& folder);
// Board texture 1 to 4 of the environment dialog (other numbers: a null image).
QImage LoadBoardTexture(const std::string& folder, int n);

}  // namespace bax
