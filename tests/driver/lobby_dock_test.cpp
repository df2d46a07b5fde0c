// The two windows as tabs of one host: a game opens as a tab on the players'
// and the watcher's clients (the dock setting is on after every start), is
// played there, and the tab can be dragged out again.
#include <QDir>
#include <QJsonArray>
#include <gtest/gtest.h>

#include "tests/driver/watchfixture.h"

namespace {

using drv::Dump;
using drv::Game;
using drv::Stone;
using drv::Window;

QJsonObject DockOf(const QJsonObject& s) { return s.value("dock").toObject(); }

const QString kLobbyCaption = QString::fromUtf8("Vey Bax 베타 1.8 c");
const QString kGameCaption = QString::fromUtf8("Bax 바둑");

class DriverDock : public drv::DriverGameFixture {
 protected:
  void SetUp() override { StartGame("tabs", true); }
};

TEST_F(DriverDock, AGameOpensAsATabIsPlayedThereAndDragsOut) {
  for (drv::DriverProcess* d : {a, b, c}) {
    const QJsonObject s = set.State(*d);
    SCOPED_TRACE(d->name.toStdString());
    const QJsonObject k = DockOf(s);
    EXPECT_TRUE(k.value("docked").toBool()) << Dump(s);
    EXPECT_EQ(k.value("tabs").toArray(), (QJsonArray{kLobbyCaption, kGameCaption})) << Dump(k);
    EXPECT_EQ(k.value("current_window").toString(), "game");
    EXPECT_TRUE(Window(s).value("visible").toBool());
  }
  Move(*a, 4, 4);
  EXPECT_EQ(Stone(Window(set.State(*b)).value("board"), 4, 4), 'B');
  EXPECT_EQ(Stone(Window(set.State(*c)).value("board"), 4, 4), 'B');

  // The lobby's tab: the game goes on behind it.
  Do(*a, "tab main");
  QJsonObject sa = set.State(*a);
  EXPECT_EQ(DockOf(sa).value("current_window").toString(), "main");
  EXPECT_TRUE(Window(sa).value("open").toBool());
  EXPECT_FALSE(Window(sa).value("visible").toBool());
  Move(*b, 16, 16);
  EXPECT_EQ(Stone(Window(set.State(*a)).value("board"), 16, 16), 'W');
  Do(*a, "tab game");

  // Dragged out: both windows float, the game window still open and playable.
  Do(*a, "undock");
  sa = set.State(*a);
  EXPECT_FALSE(DockOf(sa).value("docked").toBool()) << Dump(sa);
  EXPECT_TRUE(Window(sa).value("open").toBool());
  EXPECT_TRUE(Window(sa).value("visible").toBool());
  Move(*a, 4, 16);
  EXPECT_EQ(Stone(Window(set.State(*b)).value("board"), 4, 16), 'B');
  // The others stay docked.
  EXPECT_TRUE(DockOf(set.State(*b)).value("docked").toBool());
}

// The game window closes at the game's end: its tab goes with it and the host
// keeps the lobby's. The next game brings the tab back.
TEST_F(DriverDock, TheGameTabGoesWithTheGameWindowAndComesBackWithTheNext) {
  Move(*a, 4, 4);
  Do(*b, "answer yes");
  Press(*b, "불계 선언");
  set.AdvanceAll(2000, 200);
  for (drv::DriverProcess* d : {a, b}) {
    const QJsonObject s = set.State(*d);
    SCOPED_TRACE(d->name.toStdString());
    ASSERT_FALSE(Window(s).value("open").toBool()) << Dump(s);
    EXPECT_TRUE(DockOf(s).value("docked").toBool());
    EXPECT_EQ(DockOf(s).value("tabs").toArray(), QJsonArray{kLobbyCaption}) << Dump(DockOf(s));
    EXPECT_EQ(DockOf(s).value("current_window").toString(), "main");
  }
  Do(*a, "answer with rbBlack=1");
  Do(*b, "answer yes");
  Do(*a, "menu user bobby 0");
  for (drv::DriverProcess* d : {a, b}) {
    ASSERT_TRUE(set.WaitFor(*d, [](const QJsonObject& s) { return Game(s).value("playing").toBool(); }, 20));
    const QJsonObject s = set.State(*d);
    EXPECT_EQ(DockOf(s).value("tabs").toArray(), (QJsonArray{kLobbyCaption, kGameCaption})) << Dump(DockOf(s));
    EXPECT_EQ(DockOf(s).value("current_window").toString(), "game");
  }
  Move(*a, 16, 4);
  EXPECT_EQ(Stone(Window(set.State(*b)).value("board"), 16, 4), 'B');
}

// A saved record opened in the record view comes up as the game tab under the
// view's own caption.
TEST_F(DriverDock, ARecordViewOpensAsATabUnderItsCaption) {
  Move(*a, 4, 4);
  const KeptRecord kept = ResignAndKeptRecord(*b, *a);
  ASSERT_FALSE(kept.name.isEmpty());
  const QString name = kept.name;
  Do(*a, "answer text " + kept.path);
  Do(*a, "click sbVGibo");
  const QJsonObject sa = set.State(*a);
  EXPECT_TRUE(Window(sa).value("open").toBool()) << Dump(sa);
  EXPECT_EQ(DockOf(sa).value("tabs").toArray(), (QJsonArray{kLobbyCaption, QString::fromUtf8("기보 보기")}))
      << Dump(DockOf(sa));
  EXPECT_EQ(DockOf(sa).value("current_window").toString(), "game");
}

}  // namespace
