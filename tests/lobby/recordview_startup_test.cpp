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

}  // namespace
}  // namespace bax
