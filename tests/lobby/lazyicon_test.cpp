// Icons made on first use: nothing is made while buttons take them and lay
// out, and what is drawn is the real icon's picture.
#include <QApplication>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "lobby/controls/lazyicon.h"
#include "lobby/controls/lobbyglyphs.h"
#include "platform/paintstyle.h"

namespace bax {
namespace {

// A solid 16x16 square gives the image comparisons a known picture.
QPixmap Square(QColor c) {
  QPixmap pm(16, 16);
  pm.fill(c);
  return pm;
}

// The counter shows when the factory runs. Setting the icon on a button, laying the button out,
// copying the icon and calling isNull make nothing. Drawing at two sizes and modes, asking for the
// size and drawing the copy run it exactly once, so every copy shares the one made icon.
TEST(LazyIcon, MadeOnceOnFirstDrawAndDrawnAsTheRealOne) {
  int made = 0;
  const QIcon real(Square(Qt::red));
  QIcon lazy = LazyIcon([&] {
    ++made;
    return real;
  });
  QToolButton b;
  b.setIcon(lazy);
  b.setIconSize(QSize(16, 16));
  b.adjustSize();
  const QIcon copy = lazy;
  EXPECT_FALSE(lazy.isNull());
  EXPECT_EQ(made, 0);

  for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
    EXPECT_EQ(b.icon().pixmap(QSize(16, 16), mode).toImage(), real.pixmap(QSize(16, 16), mode).toImage()) << mode;
    EXPECT_EQ(lazy.pixmap(QSize(8, 8), 2.0, mode).toImage(), real.pixmap(QSize(8, 8), 2.0, mode).toImage()) << mode;
  }
  EXPECT_EQ(lazy.actualSize(QSize(32, 32)), real.actualSize(QSize(32, 32)));
  EXPECT_EQ(copy.pixmap(16, 16).toImage(), real.pixmap(16, 16).toImage());
  EXPECT_EQ(made, 1);
}

// The style in force (the application's own) stays beneath the lazy icons.
TEST(LazyIcon, TheStyleInForceStaysBeneath) {
  // The application style is set first, and wrapping must keep it as the proxy's base style.
  QApplication::setStyle(new platform::TiledScrollBarStyle);
  UseLazyToolBarIcons();
  auto* proxy = dynamic_cast<QProxyStyle*>(QApplication::style());
  ASSERT_NE(proxy, nullptr);
  EXPECT_NE(dynamic_cast<platform::TiledScrollBarStyle*>(proxy->baseStyle()), nullptr);
}

TEST(LazyIcon, ToolBarArrowsLookAsTheStyleDrawsThem) {
  const QIcon plain = QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
  UseLazyToolBarIcons();
  // A second call must change nothing: the arrows still match the base style's and the icon taken
  // before either call.
  UseLazyToolBarIcons();
  QToolBar bar;
  for (QStyle::StandardPixmap sp : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
    QStyleOption opt;
    opt.initFrom(&bar);
    const QIcon lazy = QApplication::style()->standardIcon(sp, &opt);
    // The base style drawn directly gives the reference picture.
    const QIcon real = static_cast<QProxyStyle*>(QApplication::style())->baseStyle()->standardIcon(sp, &opt);
    EXPECT_EQ(lazy.pixmap(32, 32).toImage(), real.pixmap(32, 32).toImage()) << sp;
  }
  EXPECT_EQ(QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(32, 32).toImage(),
            plain.pixmap(32, 32).toImage());
}

TEST(LazyIcon, GlyphsStayOneIconEachAcrossCalls) {
  // Equal cache keys mean repeated calls return the same icon data rather than a new icon;
  // different glyphs keep distinct keys.
  EXPECT_EQ(LobbyGlyph(TGlyph::Exit).cacheKey(), LobbyGlyph(TGlyph::Exit).cacheKey());
  EXPECT_NE(LobbyGlyph(TGlyph::Exit).cacheKey(), LobbyGlyph(TGlyph::Help).cacheKey());
}

}  // namespace
}  // namespace bax
