// The speed buttons' pictures: every button shows a glyph of its own with its
// hint, and the glyphs that follow the lobby's state change with it.
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <set>

#include "lobby/controls/glyphpaint.h"
#include "lobby/controls/lobbyglyphs.h"
#include "platform/glyphpicture.h"
#include "tests/lobby/lobbyfixture.h"

namespace bax {
namespace {

class GlyphsTest : public LobbyFixture {
 protected:
  QImage Shown(QToolButton* b) const { return b->icon().pixmap(b->iconSize()).toImage(); }
  QToolButton* Button(const char* name) const { return form->findChild<QToolButton*>(name); }
};

TEST_F(GlyphsTest, EveryButtonShowsAGlyphOfItsOwnWithItsHint) {
  struct Case {
    const char* name;
    const char* hint;
  };
  const std::vector<Case> cases = {
      {"sbConn", "접속"},      {"sbVGame", "바둑 보기"}, {"sbVGibo", "기보 보기"}, {"sbStudy", "기보 복기"},
      {"sbJoseki", "정석"},    {"sbEnvS", "환경 설정"},  {"sbHelp", "도움말"},     {"sbExit", "종료"},
      {"sbRoom", "방만들기"},  {"sbMyRI", "전체 대기자"}, {"sbFind", "찾기"},      {"sbInfo", "개인정보"},
  };
  std::set<qint64> pictures;
  for (const Case& c : cases) {
    QToolButton* b = Button(c.name);
    ASSERT_NE(b, nullptr) << c.name;
    EXPECT_EQ(b->toolTip(), QString::fromUtf8(c.hint)) << c.name;
    EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly) << c.name;
    QImage img = Shown(b);
    ASSERT_FALSE(img.isNull()) << c.name;
    // Something is drawn, and no two buttons look alike.
    int inked = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) inked += qAlpha(img.pixel(x, y)) > 128;
    EXPECT_GT(inked, img.width() * img.height() / 10) << c.name;
    EXPECT_TRUE(pictures.insert(b->icon().cacheKey()).second) << c.name;
  }
  // The top bar keeps the form's order.
  QStringList order;
  QToolBar* bar = form->findChild<QToolBar*>();
  for (QAction* a : bar->actions())
    if (QWidget* w = bar->widgetForAction(a); w && w->objectName().startsWith("sb")) order << w->objectName();
  EXPECT_EQ(order, (QStringList{"sbConn", "sbVGame", "sbVGibo", "sbStudy", "sbJoseki", "sbEnvS", "sbHelp", "sbExit"}));
}

TEST_F(GlyphsTest, TheRoomMemberAndConnectGlyphsFollowTheLobby) {
  const qint64 makeRoom = LobbyGlyph(TGlyph::MakeRoom).cacheKey(), leaveRoom = LobbyGlyph(TGlyph::LeaveRoom).cacheKey();
  const qint64 all = LobbyGlyph(TGlyph::AllUsers).cacheKey(), members = LobbyGlyph(TGlyph::RoomUsers).cacheKey();
  LogIn({U(2, "bob")}, {{R(4, 10, 5, 1), {U(5, "solo")}}});
  EXPECT_EQ(form->sbRoom->icon().cacheKey(), makeRoom);
  EXPECT_EQ(form->sbMyRI->icon().cacheKey(), all);
  Feed(testsrv::Pair(GS_USER_MOVE, 1, 4));
  EXPECT_EQ(form->sbRoom->icon().cacheKey(), leaveRoom);
  EXPECT_EQ(form->sbRoom->toolTip(), QString::fromUtf8("방나가기"));
  EXPECT_EQ(form->sbMyRI->icon().cacheKey(), members);
  EXPECT_EQ(form->sbMyRI->toolTip(), QString::fromUtf8("방 참여자"));
  form->CtrlAction(TCtrlCommand::RoomUsers);  // back to everyone free to play
  EXPECT_EQ(form->sbMyRI->icon().cacheKey(), all);
  Feed(testsrv::Pair(GS_USER_MOVE, 1, 0));
  EXPECT_EQ(form->sbRoom->icon().cacheKey(), makeRoom);
}

// The buttons show the pixels the build painted: they are what the drawing
// code paints now, pixel for pixel, at the size every button scales from.
TEST_F(GlyphsTest, TheBuiltPicturesAreTheGlyphsAsPainted) {
  for (int i = 0; i < int(TGlyph::Count); ++i) {
    const TGlyph g = TGlyph(i);
    const QImage painted = platform::GlyphPicture(kLobbyGlyphGrid, kLobbyGlyphGrid, [g](QPainter& p) {
                             PaintLobbyGlyph(p, g);
                           }).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage shown = LobbyGlyph(g).pixmap(kLobbyGlyphGrid, kLobbyGlyphGrid).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shown.size(), painted.size()) << i;
    EXPECT_TRUE(shown == painted) << "glyph " << i;
  }
}

// All glyphs side by side, three times their size, and the window's top bar.
TEST_F(GlyphsTest, ScreenshotOfTheGlyphs) {
  const int n = int(TGlyph::Count), cell = 32 * 3 + 8;
  QImage sheet(n * cell, cell * 2, QImage::Format_ARGB32);
  sheet.fill(QColor(0xEF, 0xEF, 0xEF));
  {
    QPainter p(&sheet);
    for (int i = 0; i < n; ++i) {
      QPixmap big = LobbyGlyph(TGlyph(i)).pixmap(32, 32).scaled(96, 96);
      p.drawPixmap(i * cell + 4, 4, big);
      p.drawPixmap(i * cell + 4, cell + 4, LobbyGlyph(TGlyph(i)).pixmap(24, 24).scaled(96, 96));
    }
  }
  sheet.save(QString::fromStdString(testing::TempDir() + "lobby_glyphs.png"));
  QImage top = form->findChild<QToolBar*>()->grab().toImage();
  top.save(QString::fromStdString(testing::TempDir() + "lobby_topbar.png"));
  EXPECT_FALSE(top.isNull());
}

}  // namespace
}  // namespace bax
