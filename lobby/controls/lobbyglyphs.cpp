#include "lobby/controls/lobbyglyphs.h"

#include "lobby/controls/glyphpaint.h"
#include "lobby/controls/lazyicon.h"

#include <QImage>
#include <QPixmap>
#include <QToolButton>
#include <array>

namespace bax {

namespace {

// The pixels the build painted: painting them here would bring the curve and
// stroke code, and the maths tables behind it, into the waiting room for a
// row of small pictures.
QPixmap Picture(TGlyph g) {
  const QImage painted(reinterpret_cast<const uchar*>(kLobbyGlyphPixels[size_t(g)]), kLobbyGlyphGrid, kLobbyGlyphGrid,
                       kLobbyGlyphGrid * 4, QImage::Format_ARGB32_Premultiplied);
  return QPixmap::fromImage(painted);
}

}  // namespace

const QIcon& LobbyGlyph(TGlyph g) {
  // Kept for the run (never freed after the application has gone).
  static auto* icons = new std::array<QIcon, size_t(TGlyph::Count)>;
  static std::array<bool, size_t(TGlyph::Count)> made{};
  const size_t i = size_t(g) < icons->size() ? size_t(g) : 0;
  QIcon& icon = (*icons)[i];
  // Made into a picture when a button first draws it; smaller sizes are scaled from it.
  if (!made[i]) {
    made[i] = true;
    icon = LazyIcon([i] { return QIcon(Picture(TGlyph(i))); });
  }
  return icon;
}

void SetGlyph(QToolButton* b, TGlyph g, const QString& hint) {
  if (!b) return;
  b->setIcon(LobbyGlyph(g));
  b->setText(hint);
  b->setToolTip(hint);
  b->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

}  // namespace bax
