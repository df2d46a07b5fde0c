// The game window on the fake clock with scripted dialogs, and the record view
// on small record files copied into a temporary record folder.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include "engine/codes.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/editpanel.h"
#include "foundation/gifimage.h"
#include "foundation/notify.h"
#include "foundation/statusbar.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/gopaintbox.h"
#include "gamewindow/recordviewer.h"
#include "gamewindow/zibgoinfo.h"
#include "platform/codec.h"
#include "platform/ui.h"
#include "platform/weblink.h"

namespace bax {
namespace gwtest {

// Converts a UTF-8 literal to CP949 bytes with platform::Utf8ToCp949, so tests can compare it with
// text held as std::string.
inline std::string K(const char* utf8) { return platform::Utf8ToCp949(utf8); }
// The result of open is not checked, so a missing or unreadable file reads as an empty array
// rather than failing the test here.
inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

class GameWindow : public ::testing::Test {
 protected:
  // Members are built before SetUp and destroyed after TearDown, so the fake clock and the
  // scripted dialogs last longer than the form.
  platform::ScopedFakeClock clock{40'000'000};
  platform::ScopedScriptedUi ui;
  QTemporaryDir dir;
  std::unique_ptr<TBaxGoMainForm> form;
  // Each OnSendText call is recorded in order, with its kind and text.
  std::vector<std::pair<TSendKind, std::string>> sent;
  std::vector<TNavigation> navigated;

  // Globals are reset to first-run values before the form is built, and gibodir points at the
  // temporary folder, so every test starts from the same state.
  void SetUp() override {
    InitBaxGlobal();
    GoMainFormInfo = FirstRunGoMainFormInfo();
    EnvSetInfo = FirstRunEnvSetInfo();
    CriticalInfo.baxpath = BAX_BIN_DIR;
    CriticalInfo.gibodir = platform::UnicodeToCp949(dir.path());
    form = std::make_unique<TBaxGoMainForm>();
    form->resize(653, 519);
    form->OnSendText = [this](QObject*, TSendKind kind, const std::string& text) { sent.emplace_back(kind, text); };
  }
  // The form is destroyed here, before the scripted UI and the clock members go.
  void TearDown() override { form.reset(); }

  // The old copy is removed first because QFile::copy does not overwrite. Owner read and write are
  // set because the copy keeps the source file's permissions.
  QString Copy(const char* name) {
    const QString to = dir.filePath(name);
    QFile::remove(to);
    QFile::copy(QDir(BAX_TEST_DATA).filePath(QString("gamewindow/") + name), to);
    QFile(to).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return to;
  }
  // A record view as the command line opens it; the end of the view closes it.
  void View(const char* name) {
    const QString path = Copy(name);
    // The path is converted to CP949 before it reaches OpenRecordView.
    OpenRecordView(*form, platform::UnicodeToCp949(path));
    // The handler is installed after the view opens, so navigation that happens while the view is
    // opening is not recorded in navigated.
    form->OnNavigate = [this](TBaxGoMainForm* f, TNavigation code) {
      navigated.push_back(code);
      if (code == TNavigation::ViewEnded) CloseRecordView(*f);
    };
  }
  // The slot index goes straight into SlotCommands without a range check.
  std::string Caption(int slot) const { return form->CommandCaption(form->SlotCommands[slot].Command); }
  // Board points are 1-based, 1..19 on each axis. Every point that is not Empty counts once.
  int Stones() const {
    int n = 0;
    for (int y = 1; y <= 19; ++y)
      for (int x = 1; x <= 19; ++x) n += form->GoPaintBox->StoneAt(x, y) != TStone::Empty;
    return n;
  }
};

}  // namespace gwtest
}  // namespace bax
