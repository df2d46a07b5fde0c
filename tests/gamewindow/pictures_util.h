// The board view's pictures read from the install folder at once, where the
// window reads them when the board is first drawn.
#pragma once

#include <string>

#include "gamewindow/boardpictures.h"
#include "gamewindow/gopaintbox.h"

namespace bax {

inline void LoadBoardPictures(TGoPaintBox& view, const std::string& folder) {
  view.SetBoardImage(LoadBoardPicture(folder, "GoBoard.bmp"));
  LoadStonePictures(view, folder);
}

}  // namespace bax
