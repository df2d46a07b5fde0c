// A temporary home with its XDG folders, and an install package: a stand-in
// client that records its arguments, data files, "setup.exe", a subfolder, a
// hidden file and the installer itself.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "setup/setupform.h"

namespace setup_test {

// Creates the parent folders first, so a nested path such as pkg_ + "/sub/inner.txt" works in a
// fresh tree, and truncates any older content. A failed open ends the calling test's current
// function through ASSERT. With exe set, the owner's execute bits are added only after closing, so
// the copied client and the installer can be run.
inline void WriteFile(const QString& path, const QByteArray& bytes, bool exe = false) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
  f.close();
  if (exe) f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// Gives an empty array when the file cannot be opened, so a missing file never matches non-empty
// expected content such as "table".
inline QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The stand-in client: writes its argument count and arguments to the fifo
// named by BAX_STANDIN_FIFO, then "end".
inline const QByteArray kStandIn =
    "#!/bin/sh\n"
    "{ echo \"argc=$#\"; for a in \"$@\"; do echo \"arg=$a\"; done; echo \"cwd=$(pwd)\"; echo end; }"
    " > \"$BAX_STANDIN_FIFO\"\n";

class SetupFixture : public ::testing::Test {
 public:
  // Stops at once if the temporary folder could not be made. The variables are saved before any is
  // overwritten, so TearDown can put back exactly what the caller had.
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    root_ = tmp_.path();
    home_ = root_ + "/home";
    data_ = home_ + "/.local/share";
    config_ = home_ + "/.config";
    QDir().mkpath(data_);
    QDir().mkpath(config_);
    // qgetenv yields a null array for an unset variable; TearDown reads that as "unset it again"
    // rather than setting it empty.
    for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP", "DISPLAY"})
      saved_.emplace_back(v, qgetenv(v));
    qputenv("HOME", home_.toLocal8Bit());
    qputenv("XDG_DATA_HOME", data_.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config_.toLocal8Bit());
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("DISPLAY");

    // The package holds an executable client, data files, a hidden file, "setup.exe", a subfolder
    // and the installer. The install table's kAll is these plain files in name order.
    pkg_ = root_ + "/package";
    WriteFile(pkg_ + "/VeyBax", kStandIn, true);
    WriteFile(pkg_ + "/Convert.tbl", "table");
    WriteFile(pkg_ + "/BaxH00.Fnt", "font");
    WriteFile(pkg_ + "/.hidden", "hidden");
    WriteFile(pkg_ + "/setup.exe", "old installer");
    WriteFile(pkg_ + "/sub/inner.txt", "inner");
    WriteFile(pkg_ + "/BaxSetup", "installer", true);
  }

  // Restores each saved variable; the temporary tree itself goes when tmp_ is destroyed.
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value.isNull())
        qunsetenv(name);
      else
        qputenv(name, value);
    }
  }

  QString SettingsFile() const { return config_ + "/Bax/VeyBax.conf"; }
  QString Desktop() const { return home_ + "/Desktop"; }

  // Each call builds fresh places. The settings factory captures the file path by value and makes
  // a new store on every call.
  bax::setup::InstallPlaces Places() const {
    bax::setup::InstallPlaces p;
    p.source = pkg_;
    p.self = pkg_ + "/BaxSetup";
    p.types = {data_, config_};
    p.desktop = Desktop();
    const QString file = SettingsFile();
    p.settings = [file] { return std::make_unique<platform::SettingsStore>(file); };
    return p;
  }

  // Runs a tool with the temporary home; gives its standard output.
  QByteArray Run(const QString& program, const QStringList& args, int* code = nullptr) {
    // Waits with no time limit. Any standard-error output counts as a test failure, and the exit
    // code is given only when asked for.
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    EXPECT_TRUE(p.waitForStarted(-1)) << program.toStdString();
    p.waitForFinished(-1);
    if (code) *code = p.exitCode();
    const QByteArray err = p.readAllStandardError();
    if (!err.isEmpty()) ADD_FAILURE() << program.toStdString() << ": " << err.toStdString();
    return p.readAllStandardOutput();
  }

  QTemporaryDir tmp_;
  QString root_, home_, data_, config_, pkg_;
  std::vector<std::pair<const char*, QByteArray>> saved_;
};

}  // namespace setup_test
