// Colours as 32-bit values $00BBGGRR; a high byte of $80 marks a system colour index.
#pragma once

#include <QColor>
#include <cstdint>

namespace platform {

using TColor = uint32_t;

constexpr TColor kClBtnFace = 0x8000000F;
constexpr TColor kClWhite = 0x00FFFFFF;
constexpr TColor kClBlack = 0x00000000;

constexpr TColor RGBColor(int r, int g, int b) {
  return static_cast<TColor>((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF));
}

// System colours resolve through the desktop's palette.
QColor ToQColor(TColor c);
// The 0xAARRGGBB value a 32-bit image holds for the colour (opaque).
uint32_t ToArgb(TColor c);

}  // namespace platform
