// The pictures of our own tool-button glyphs: drawn antialiased on a square grid
// of their own and scaled to the size asked for.
#pragma once

#include <QPixmap>
#include <functional>

class QPainter;

namespace platform {

QPixmap GlyphPicture(int size, int grid, const std::function<void(QPainter&)>& paint);

}  // namespace platform
