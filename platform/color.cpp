/*
 * Turns TColor values into Qt colours, resolving system colour indexes through the desktop
 * palette.
 */
#include "platform/color.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform {

QColor ToQColor(TColor c) {
  if ((c >> 24) == 0x80) {
    QPalette pal = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
    // Every index, known or not, gives the palette's button colour.
    switch (c & 0xFF) {
      case 0x0F:  // button face
      default:
        return pal.color(QPalette::Button);
    }
  }
  // The low byte is red: 0x00332211 gives red 0x11, green 0x22 and blue 0x33.
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

uint32_t ToArgb(TColor c) { return ToQColor(c).rgba(); }

}  // namespace platform
