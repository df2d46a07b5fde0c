// The real main window without servers: the fake clock, scripted dialogs and
// the globals of a fresh install with the stored user "alice".
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/notify.h"
#include "waitroom/cmanager.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace bax {

class OfflineWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBaxGlobal();
    LoginInfo = TLoginInfo{};
    LoginInfo.userid = "alice";
    CriticalInfo = TCriticalInfo{};
    CriticalInfo.baxpath = BAX_BIN_DIR;  // the fonts and table
    AdvnHostInfo = TAdvnHostInfo{};
    MainFormInfo = TMainFormInfo{};
    GoMainFormInfo = FirstRunGoMainFormInfo();
    NoSavedUser = false;
    FirstRun = false;  // an earlier test's first run is not this one's
  }
  // What a window that never closed leaves behind goes with this test's clock.
  void TearDown() override {
    delete LobbyManager;
    LobbyManager = nullptr;
    FreeNoticeDialogs();
    delete SharedBackDraw;
    SharedBackDraw = nullptr;
  }
  // The test record copied as `name` into `folder` (made below the test's
  // folder); its whole path, or empty with a failure.
  QString CopyRecord(const QString& folder, const QString& name) {
    const QString to = QDir(dir.filePath(folder)).filePath(name);
    QDir().mkpath(dir.filePath(folder));
    if (!QFile::copy(QDir(BAX_TEST_DATA).filePath("gibo/record.bax"), to)) {
      ADD_FAILURE() << "no copy at " << to.toStdString();
      return {};
    }
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return to;
  }

  platform::ScopedFakeClock clock{8 * 3600 * 1000};
  platform::ScopedScriptedUi ui;
  QTemporaryDir dir;
};

}  // namespace bax
