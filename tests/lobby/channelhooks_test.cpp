// The main window's bindings of the game channel: the record named at start
// goes through the channel, and a record view still open when the program
// ends writes what changed back to its file; the stone sound comes from the
// install folder, whatever letters its name holds.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/gibo.h"
#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/notify.h"
#include "gamechannel/bbs2bax.h"
#include "gamewindow/baxgomainform.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/sound.h"
#include "platform/ui.h"
#include "tests/lobby/offlinefixture.h"

namespace bax {
namespace {

using ChannelHooks = OfflineWindowTest;

TEST_F(ChannelHooks, ARecordViewOpenAtTheProgramsEndWritesItsChangesBack) {
  const QString path = CopyRecord(QString::fromUtf8("기보"), "game.bax");
  ASSERT_FALSE(path.isEmpty());
  const std::string local = path.toLocal8Bit().toStdString();
  const std::vector<std::string> lines = ReadRecordLines(local);
  {
    auto form = std::make_unique<TBax4VeyForm>();
    form->FormCreate();
    form->Params = {local};
    form->show();
    ASSERT_TRUE(form->GameChannel && form->GameWindow());
    TBaxGoMainForm& go = *form->GameWindow();
    EXPECT_EQ(GameMode, 3);
    EXPECT_EQ(go.Mode, TWindowMode::RecordView);
    ASSERT_TRUE(go.RecordList);
    // The channel's record name: the path as given, in CP949.
    EXPECT_EQ(RecordFileName, platform::UnicodeToCp949(path));

    // The file changes under the view, and the view has a change of its own.
    WriteRecordText(local, "not a record\r\n");
    go.RecordChanged = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
    EXPECT_EQ(GameMode, 6);
    EXPECT_FALSE(GameWindowOpen);
    EXPECT_EQ(ReadRecordLines(local), lines);
    // Outside a record view the end changes nothing.
    WriteRecordText(local, "not a record\r\n");
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
    EXPECT_EQ(ReadRecordLines(local), std::vector<std::string>{"not a record"});
    form.reset();
  }
}

TEST_F(ChannelHooks, TheStoneSoundComesFromAnInstallFolderWithKoreanLetters) {
  const QString install = dir.filePath(QString::fromUtf8("바둑 VeyBax"));
  QDir().mkpath(install);
  ASSERT_TRUE(QFile::copy(QDir(BAX_BIN_DIR).filePath("stone.wav"), QDir(install).filePath("stone.wav")));
  std::vector<std::string> played;
  platform::SetSoundSink([&](const std::string& p) { played.push_back(p); });
  {
    auto form = std::make_unique<TBax4VeyForm>();
    form->FormCreate();
    form->show();
    ASSERT_TRUE(form->GameChannel && form->GameChannel->PlayStoneSound);
    CriticalInfo.baxpath = platform::UnicodeToCp949(install);  // as the settings hold it
    form->GameChannel->PlayStoneSound();
    form.reset();
  }
  platform::SetSoundSink(nullptr);
  ASSERT_EQ(played.size(), 1u);
  EXPECT_TRUE(QFile::exists(QString::fromLocal8Bit(played[0].c_str()))) << played[0];
}

}  // namespace
}  // namespace bax
