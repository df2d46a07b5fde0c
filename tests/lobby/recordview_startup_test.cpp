// The client started with a record file: the main window makes the game window
// at its first show and opens the record there; nothing connects.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/notify.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/boardpictures.h"
#include "gamewindow/gopaintbox.h"
#include "gamewindow/zibgoinfo.h"
#include "lobby/mainwindow/bax4veyform.h"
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
    EXPECT_EQ(go.Mode, 3);
    EXPECT_EQ(GameMode, 3);
    EXPECT_TRUE(go.isVisible());
    EXPECT_EQ(go.ButtonLayout, 5);
    ASSERT_TRUE(go.RecordList);
    go.Navigate(15);
    EXPECT_GT(go.Board.GetMoveCount(), 0);
    clock->Advance(2000);
    EXPECT_EQ(form->ConnState, stIdle);  // no connection on its own
    QDir().mkpath(QDir(BAX_BIN_DIR).filePath("screenshots"));
    go.resize(653, 519);
    EXPECT_TRUE(go.grab().save(QDir(BAX_BIN_DIR).filePath("screenshots/recordview.png")));
    // Closing the window ends the view; the file stays as it was.
    go.close();
    EXPECT_FALSE(GameWindowOpen);
    EXPECT_EQ(GameMode, 6);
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

}  // namespace
}  // namespace bax
