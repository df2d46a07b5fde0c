// How the lobby's button glyphs are drawn. The build paints each once
// (tools/glyphgen.cpp) into the pixel table below, which the buttons show.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lobby/controls/lobbyglyphs.h"

class QPainter;

namespace bax {

// The glyphs' square, in pixels; the pictures are painted at this size.
constexpr int kLobbyGlyphGrid = 32;

// Paints the glyph on a kLobbyGlyphGrid square (scale the painter for another size).
void PaintLobbyGlyph(QPainter& p, TGlyph g);

// Every glyph as painted on a transparent square with antialiasing: premultiplied
// ARGB, rows from the top. Made at build time.
extern const uint32_t kLobbyGlyphPixels[size_t(TGlyph::Count)][kLobbyGlyphGrid * kLobbyGlyphGrid];

}  // namespace bax
