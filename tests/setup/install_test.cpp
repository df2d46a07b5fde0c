// Installs from a package fixture into a temporary home, as a table of folders.
#include <QFileInfo>
#include <functional>

#include "foundation/baxstatus.h"
#include "platform/application.h"
#include "platform/codec.h"
#include "platform/secretstore.h"
#include "platform/ui.h"
#include "setup_fixture.h"

namespace setup_test {
namespace {

using bax::setup::TSetUpForm;

enum class Outcome { Installed, Notice, Error };

struct InstallCase {
  const char* name;
  std::function<QString(const SetupFixture&)> folder;  // the typed folder
  std::function<void(const QString&)> prepare;         // run on it before installing
  Outcome outcome;
  QStringList left;  // plain files left in the package afterwards
  QString problem;   // a name the closing notice must list, or empty for none
};

void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.name; }

class InstallTable : public SetupFixture, public ::testing::WithParamInterface<InstallCase> {
 public:
  static QString Home(const SetupFixture& f) { return f.home_ + "/VeyBax"; }
};

QStringList PackageFiles(const QString& pkg) {
  return QDir(pkg).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

const QStringList kAll = {".hidden", "BaxH00.Fnt", "BaxSetup", "Convert.tbl", "VeyBax", "setup.exe"};
const QStringList kInstallerOnly = {"BaxSetup", "setup.exe"};

TEST_P(InstallTable, Install) {
  const InstallCase& c = GetParam();
  const QString folder = c.folder(*this);
  if (c.prepare) c.prepare(folder);
  platform::ScopedScriptedUi ui;
  TSetUpForm form(Places());
  form.setResult(0);
  if (c.folder(*this) != Home(*this)) form.edDirPath->setText(folder);
  EXPECT_EQ(form.edDirPath->text(), folder);
  platform::DeliverGuarded([&] {
    form.OkBtn->click();
    return true;
  });

  EXPECT_EQ(PackageFiles(pkg_), c.left);
  EXPECT_TRUE(QFileInfo(pkg_ + "/sub/inner.txt").exists()) << "subfolders are not moved";
  if (c.outcome != Outcome::Installed) {
    EXPECT_EQ(form.result(), 0) << "the window stays open";
    EXPECT_FALSE(QFileInfo::exists(SettingsFile()));
    EXPECT_FALSE(QFileInfo::exists(data_ + "/mime"));
    EXPECT_FALSE(QFileInfo::exists(Desktop()));
    EXPECT_FALSE(QDir::current().exists("VeyBax")) << "nothing is made beside the working folder";
    if (c.outcome == Outcome::Error) {
      ASSERT_EQ(ui->errors.size(), 1u);
      EXPECT_EQ(ui->errors[0], "Unable to create directory");
    } else {
      EXPECT_EQ(ui->messages.size(), 1u);
      EXPECT_TRUE(ui->errors.empty());
    }
    return;
  }

  EXPECT_EQ(form.result(), platform::kMrOk);
  EXPECT_TRUE(ui->errors.empty());
  if (c.problem.isEmpty()) {
    EXPECT_TRUE(ui->messages.empty()) << (ui->messages.empty() ? "" : ui->messages[0].toStdString());
  } else {
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->messages[0].contains(c.problem)) << ui->messages[0].toStdString();
  }
  // Every file but "setup.exe" arrived whole, the client still executable.
  const QDir target(folder);
  for (const char* name : {".hidden", "BaxH00.Fnt", "BaxSetup", "Convert.tbl", "VeyBax"}) {
    if (c.problem == name) continue;
    EXPECT_TRUE(QFileInfo(target.filePath(name)).isFile()) << name;
  }
  if (folder != pkg_) {
    EXPECT_FALSE(QFileInfo::exists(target.filePath("setup.exe")));
    EXPECT_FALSE(QFileInfo::exists(target.filePath("sub")));
  }
  EXPECT_EQ(ReadFile(target.filePath("VeyBax")), kStandIn);
  EXPECT_TRUE(QFileInfo(target.filePath("VeyBax")).isExecutable());
  if (c.problem != "Convert.tbl") {
    EXPECT_EQ(ReadFile(target.filePath("Convert.tbl")), "table");
  }
  EXPECT_TRUE(target.entryList({".Convert*", ".VeyBax*"}, QDir::Hidden | QDir::Files).isEmpty())
      << "no temporary file is left";

  // The client's settings store reads the three folders as the installer left them.
  platform::MemorySecretStore secrets;
  {
    bax::TBaxStatus status(std::make_unique<platform::SettingsStore>(SettingsFile()), &secrets);
    const std::string path = platform::UnicodeToCp949(folder);
    EXPECT_EQ(bax::CriticalInfo.baxpath, path);
    EXPECT_EQ(bax::CriticalInfo.gibodir, path + "/Gibo");
    EXPECT_EQ(bax::CriticalInfo.advhdir, path + "/ADVH");
  }
  const QString shortcut = Desktop() + QString::fromUtf8("/Sorvi Bax바둑.desktop");
  EXPECT_TRUE(QFileInfo(shortcut).isExecutable());
  EXPECT_TRUE(ReadFile(shortcut).contains(bax::setup::ExecArgument(target.filePath("VeyBax")).toUtf8()));
  EXPECT_TRUE(QFileInfo::exists(data_ + "/mime/packages/veybax.xml"));
  EXPECT_TRUE(QFileInfo::exists(data_ + "/mime/globs2")) << "the mime database was brought up to date";
}

const InstallCase kCases[] = {
    {"DefaultFolder", InstallTable::Home, nullptr, Outcome::Installed, kInstallerOnly, ""},
    {"TwoMissingLevels", [](const SetupFixture& f) { return f.root_ + QString::fromUtf8("/새 폴더/a b/VeyBax"); },
     nullptr, Outcome::Installed, kInstallerOnly, ""},
    {"ExistingFileReplaced", InstallTable::Home,
     [](const QString& d) {
       WriteFile(d + "/Convert.tbl", "an older table that is longer");
       WriteFile(d + "/VeyBax", "old client", true);
     },
     Outcome::Installed, kInstallerOnly, ""},
    // Nothing moves; the file types' launcher is made beside the client.
    {"IntoThePackageFolder", [](const SetupFixture& f) { return f.pkg_; }, nullptr, Outcome::Installed,
     kAll + QStringList{"veybax-open"}, ""},
    // A file that cannot be written there stays in the package and is named.
    {"BlockedTargetKeepsSource", InstallTable::Home,
     [](const QString& d) { QDir().mkpath(d + "/Convert.tbl/x"); }, Outcome::Installed,
     {"BaxSetup", "Convert.tbl", "setup.exe"}, "Convert.tbl"},
    {"RelativeFolder", [](const SetupFixture&) { return QString("VeyBax"); }, nullptr, Outcome::Notice, kAll, ""},
    {"FolderCp949CannotHold", [](const SetupFixture& f) { return f.root_ + QString::fromUtf8("/VeyBax\u00e9\u4e00\U0001F600"); },
     nullptr, Outcome::Notice, kAll, ""},
    {"EmptyFolder", [](const SetupFixture&) { return QString(); }, nullptr, Outcome::Error, kAll, ""},
    {"FolderIsAFile", [](const SetupFixture& f) { return f.pkg_ + "/Convert.tbl"; }, nullptr, Outcome::Error, kAll, ""},
};

INSTANTIATE_TEST_SUITE_P(Setup, InstallTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The running installer may delete itself on Linux; it keeps its file all the same.
TEST_F(SetupFixture, CancelChangesNothing) {
  platform::ScopedScriptedUi ui;
  TSetUpForm form(Places());
  form.CCBtn->click();
  EXPECT_EQ(form.result(), platform::kMrCancel);
  EXPECT_EQ(PackageFiles(pkg_), kAll);
  EXPECT_FALSE(QFileInfo::exists(SettingsFile()));
  EXPECT_FALSE(QFileInfo::exists(home_ + "/VeyBax"));
}

}  // namespace
}  // namespace setup_test

namespace setup_test {
namespace {

// A type or settings write that fails shows the error box and stops there, the
// window left open; the shortcut is not made.
TEST_F(SetupFixture, FailedWritesStopWithTheWindowOpen) {
  const struct {
    const char* name;
    QString blocker;  // a file where a folder must go, or a folder where a file must go
    const char* error;
  } cases[] = {
      {"file type", data_ + "/mime", "Failed to set data for '"},
      {"defaults", config_ + "/mimeapps.list/", "Failed to set data for '"},
      {"settings", SettingsFile() + "/", "Failed to create key Critical Info"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.blocker.endsWith('/'))
      QDir().mkpath(c.blocker);
    else
      WriteFile(c.blocker, "in the way");
    platform::ScopedScriptedUi ui;
    TSetUpForm form(Places());
    form.setResult(0);
    platform::DeliverGuarded([&] {
      form.OkBtn->click();
      return true;
    });
    ASSERT_EQ(ui->errors.size(), 1u);
    EXPECT_TRUE(ui->errors[0].startsWith(c.error)) << ui->errors[0].toStdString();
    EXPECT_EQ(form.result(), 0);
    EXPECT_FALSE(QFileInfo::exists(Desktop()));
    QDir(c.blocker).removeRecursively();
    QFile::remove(c.blocker);
  }
}

}  // namespace
}  // namespace setup_test
