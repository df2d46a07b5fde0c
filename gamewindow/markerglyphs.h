// The pictures of the letter palette's two direction buttons: small glyphs of
// our own, in the style of the lobby's speed buttons.
#pragma once

#include <QIcon>

namespace bax {

enum class TMarkerGlyph {
  Ascending,   // the letters go on: A, B, C ...
  Descending,  // the letters go back: C, B, A ...
};

// The glyph, painted the first time it is asked for.
const QIcon& MarkerGlyph(TMarkerGlyph g);
// The glyph's picture at a size (a square of `size` pixels).
QPixmap MarkerGlyphPicture(TMarkerGlyph g, int size);

}  // namespace bax
