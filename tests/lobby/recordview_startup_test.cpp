// The client started with a record file: the main window makes the game window
// at its first show and opens the record there; nothing connects.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/notify.h"
#include "gamechannel/bbs2bax.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/boardpictures.h"
#include "gamewindow/gopaintbox.h"
#include "gamewindow/zibgoinfo.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "lobby/windows/tabdockhost.h"
#include "waitroom/cmanager.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/ui.h"
#include "tests/lobby/offlinefixture.h"

namespace bax {
namespace {

using RecordViewStartup = OfflineWindowTest;

TEST_F(RecordViewStartup, APathInThreeParametersOpensTheRecordView) {
  const QString path = CopyRecord("my records", "first game.bax");
  ASSERT_FALSE(path.isEmpty());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  {
    auto form = std::make_unique<TBax4VeyForm>();
    form->FormCreate();
    // "VeyBax <dir>/my records/first game.bax" as the shell splits it.
    form->Params = {dir.filePath("my").toLocal8Bit().toStdString(), "records/first", "game.bax"};
    form->show();
    ASSERT_TRUE(form->GameWindow());
    TBaxGoMainForm& go = *form->GameWindow();
    EXPECT_TRUE(GameWindowOpen);
    EXPECT_EQ(go.Mode, bax::TWindowMode::RecordView);
    EXPECT_EQ(GameMode, TGameMode::RecordView);
    EXPECT_TRUE(go.isVisible());
    EXPECT_EQ(go.ButtonLayout, TButtonLayout::RecordView);
    ASSERT_TRUE(go.RecordList);
    go.Navigate(bax::TNavigation::Last);
    EXPECT_GT(go.Board.GetMoveCount(), 0);
    clock->Advance(2000);
    EXPECT_EQ(form->ConnState(), stIdle);  // no connection on its own
    QDir().mkpath(QDir(BAX_BIN_DIR).filePath("screenshots"));
    go.resize(653, 519);
    EXPECT_TRUE(go.grab().save(QDir(BAX_BIN_DIR).filePath("screenshots/recordview.png")));
    // Closing the window ends the view; the file stays as it was.
    go.close();
    EXPECT_FALSE(GameWindowOpen);
    EXPECT_EQ(GameMode, TGameMode::NoGame);
    EXPECT_FALSE(go.isVisible());
    form.reset();
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
}

// The stored board texture is on the record's board, whether the game window
// is made by the opening or was there before the first show; the stone
// sheets, read later than the texture, are the installed ones.
TEST_F(RecordViewStartup, TheRecordsBoardHasTheStoredTexture) {
  const QString path = CopyRecord("records", "game.bax");
  ASSERT_FALSE(path.isEmpty());
  const QImage texture = LoadBoardTexture(BAX_BIN_DIR, 3).convertToFormat(QImage::Format_RGB32);
  for (bool madeBefore : {false, true}) {
    EnvSetInfo.baseboard = 3;
    auto form = std::make_unique<TBax4VeyForm>();
    form->FormCreate();
    form->Params = {path.toLocal8Bit().toStdString()};
    if (madeBefore) {
      ASSERT_TRUE(form->GameWindow());
    }
    form->show();
    ASSERT_TRUE(form->GameWindow());
    TGoPaintBox& board = *form->GameWindow()->GoPaintBox;
    (void)form->GameWindow()->grab();
    EXPECT_EQ(board.BoardImage(), texture) << madeBefore;
    EXPECT_EQ(board.StoneMask(), LoadBoardPicture(BAX_BIN_DIR, "StoneMask.bmp")) << madeBefore;
    EXPECT_EQ(board.BlackStone(), LoadBoardPicture(BAX_BIN_DIR, "BlackStone.bmp")) << madeBefore;
    form->GameWindow()->close();
    form.reset();
  }
}

// Where the lobby's widgets lie in the main window and whether they show, by name.
std::map<std::string, std::pair<QRect, bool>> LobbyPlaces(TBax4VeyForm& form) {
  std::map<std::string, std::pair<QRect, bool>> out;
  for (const char* name : {"SIHPanel", "SlotLBox", "ChatPanel", "Terminal", "ChatBox", "UIHPanel", "UserLBox",
                           "BaxLogoPanel", "BaxLogo", "sbRoom", "sbMyRI", "sbFind", "sbInfo", "MainSB"}) {
    QWidget* w = form.findChild<QWidget*>(name);
    out[name] = w ? std::pair(QRect(w->mapTo(&form, QPoint()), w->size()), w->isVisible())
                  : std::pair(QRect(), false);
  }
  return out;
}

// A record named at start-up opens in the host with its tab in front; the
// lobby's widgets behind it are made only after the host's first frame, or at
// once when the lobby is shown first, and are then as if made with the window:
// the same places, the terminal the game channel reads and writes.
TEST_F(RecordViewStartup, TheLobbyBehindTheRecordIsMadeAfterTheFirstFrame) {
  const std::string path = CopyRecord("records", "game.bax").toLocal8Bit().toStdString();
  MainFormInfo.tabdock = true;
  auto open = [&](bool atStart) {
    auto form = std::make_unique<TBax4VeyForm>();
    // Named before the window is made, as the command line does.
    if (atStart) form->Params = {path};
    form->FormCreate();
    form->Params = {path};
    form->show();
    return form;
  };
  auto made = open(false);
  ASSERT_TRUE(made->DockHost);
  made->DockHost->ActivateTab(0);
  const auto places = LobbyPlaces(*made);
  EXPECT_TRUE(places.at("Terminal").second);
  EXPECT_TRUE(places.at("BaxLogo").second);
  made->GameWindow()->close();
  made.reset();

  for (bool lobbyFirst : {false, true}) {
    SCOPED_TRACE(lobbyFirst);
    auto form = open(true);
    ASSERT_TRUE(form->DockHost);
    EXPECT_EQ(form->DockHost->CurrentWindow(), form->GameWindow());
    EXPECT_EQ(form->Terminal, nullptr);
    if (lobbyFirst) {
      form->DockHost->ActivateTab(0);
      EXPECT_NE(form->Terminal, nullptr);
    } else {
      // The game window's least size waits for the frame too; then the host
      // keeps the window at least that big.
      TBaxGoMainForm* game = form->GameWindow();
      EXPECT_TRUE(game->minimumSize().isNull());
      // The frame, then what was queued after it.
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      ASSERT_NE(form->Terminal, nullptr);
      EXPECT_EQ(game->minimumSize(), game->LeastSize());
      const QSize was = form->DockHost->size();
      form->DockHost->resize(1, 1);
      EXPECT_GE(game->width(), game->LeastSize().width());
      EXPECT_GE(game->height(), game->LeastSize().height());
      form->DockHost->resize(was);
      EXPECT_FALSE(form->isVisible());
      form->DockHost->ActivateTab(0);
    }
    EXPECT_EQ(form->GameChannel->Terminal, form->Terminal);
    EXPECT_EQ(LobbyPlaces(*form), places);
    form->GameWindow()->close();
    form.reset();
  }
}

// A record that cannot be read leaves the lobby's tab in front: made at once.
TEST_F(RecordViewStartup, AMissingRecordLeavesTheLobbyMadeAtOnce) {
  MainFormInfo.tabdock = true;
  auto form = std::make_unique<TBax4VeyForm>();
  form->Params = {dir.filePath("none.bax").toLocal8Bit().toStdString()};
  form->FormCreate();
  form->show();
  ASSERT_TRUE(form->DockHost);
  EXPECT_EQ(form->DockHost->CurrentWindow(), form.get());
  EXPECT_NE(form->Terminal, nullptr);
  EXPECT_TRUE(LobbyPlaces(*form).at("UserLBox").second);
  form.reset();
}

}  // namespace
}  // namespace bax
