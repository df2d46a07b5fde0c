#include "foundation/baxstatus.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include "platform/modules.h"
#include "platform/secretstore.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace bax {
namespace {

using platform::SettingsStore;

const std::string kHello = "\xBE\xC8\xB3\xE7\xC7\xCF\xBC\xBC\xBF\xE4.";  // 안녕하세요.

class BaxStatusTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRecords(); }
  void TearDown() override { ResetRecords(); }

  static void ResetRecords() {
    CriticalInfo = {};
    LoginInfo = {};
    MainFormInfo = {};
    PrintOptionInfo = {};
    AdvnHostInfo = {};
    GoMainFormInfo = {};
    EnvSetInfo = {};
    ColorInfo = {};
    FriendsInfo = {};
    NoSavedUser = false;
  }

  QString File() const { return dir_.filePath("VeyBax.conf"); }
  std::unique_ptr<SettingsStore> Store() const { return std::make_unique<SettingsStore>(File()); }
  std::unique_ptr<TBaxStatus> Start() { return std::make_unique<TBaxStatus>(Store(), &secrets_); }
  // What another program would find in the file.
  SettingsStore Peek() const { return SettingsStore(File()); }
  QByteArray RawFile() const {
    QFile f(File());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  void Seed(const std::string& section, const std::string& key, const std::string& value) {
    SettingsStore s(File());
    s.WriteString(section, key, value);
    s.Flush(section);
  }

  QTemporaryDir dir_;
  platform::MemorySecretStore secrets_;
  platform::ScopedScriptedUi ui_;
};

TEST_F(BaxStatusTest, FirstRunWritesEverySectionsFirstRunValues) {
  auto status = Start();
  SettingsStore s = Peek();
  EXPECT_EQ(s.ReadString(kCompileInfo, "version", ""), "000308A");

  const std::string app = DefaultInstallFolder();
  EXPECT_EQ(app, QCoreApplication::applicationDirPath().toStdString());
  EXPECT_EQ(CriticalInfo.baxpath, app);
  EXPECT_EQ(CriticalInfo.gibodir, app + "/Gibo");
  EXPECT_EQ(CriticalInfo.advhdir, app + "/ADVH");
  EXPECT_EQ(s.ReadString(kCriticalInfo, "veybaxver", ""), "000308A");
  EXPECT_EQ(s.ReadString(kCriticalInfo, "convert", ""), app + "/Convert.Tbl");
  EXPECT_EQ(s.ReadString(kCriticalInfo, "sbsfont", ""), app + "/BaxSBS.FNT");
  // The installer's three folders are never written by the client.
  EXPECT_FALSE(s.ValueExists(kCriticalInfo, "baxpath"));
  EXPECT_FALSE(s.ValueExists(kCriticalInfo, "gibodir"));
  EXPECT_FALSE(s.ValueExists(kCriticalInfo, "advhdir"));

  EXPECT_EQ(s.ReadString(kMainFormInfo, "fpwidth", ""), "800");
  EXPECT_EQ(s.ReadString(kMainFormInfo, "lengtha", ""), "139");
  EXPECT_EQ(s.ReadString(kMainFormInfo, "tabdock", ""), "1");
  EXPECT_EQ(s.ReadString(kPrintOptionInfo, "gogrid", ""), "185");
  EXPECT_EQ(s.ReadString(kPrintOptionInfo, "color", ""), "0");
  EXPECT_EQ(s.ReadString(kAdvHostInfo, "advhost", ""), "127.0.0.1");
  EXPECT_EQ(s.ReadString(kAdvHostInfo, "advport", ""), "8080");
  EXPECT_EQ(s.ReadString(kAdvHostInfo, "ngohost", ""), "1");
  EXPECT_EQ(s.ReadString(kAdvHostInfo, "baxhost1", ""), "127.0.0.1");
  EXPECT_EQ(s.ReadString(kAdvHostInfo, "baxport1", ""), "5554");
  EXPECT_FALSE(s.ValueExists(kAdvHostInfo, "baxhost2"));
  EXPECT_EQ(s.ReadString(kAdvHostInfo, "nadfile", ""), "5");
  const char* sizes[] = {"358", "5678", "2998", "4923", "4923"};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(s.ReadString(kAdvHostInfo, IndexedKey("adfsize", i), ""), sizes[i - 1]);
    EXPECT_EQ(s.ReadString(kAdvHostInfo, IndexedKey("aduaddr", i), "x"), "");
  }
  EXPECT_EQ(s.ReadString(kColorInfo, "basecolor10", ""), std::to_string(0x400000));
  EXPECT_EQ(s.ReadString(kColorInfo, "basecolor17", ""), std::to_string(int32_t(platform::kClBtnFace)));
  EXPECT_EQ(s.ReadString(kColorInfo, "maincpbc", ""), "18");
  EXPECT_EQ(s.ReadString(kGoMainFormInfo, "lengtha", ""), "91");
  EXPECT_EQ(s.ReadString(kLoginInfo, "userid", "x"), "");
  EXPECT_EQ(s.ReadString(kLoginInfo, "savepass", ""), "1");
  EXPECT_EQ(s.ReadString(kLoginInfo, "belowc", ""), "0");
  EXPECT_FALSE(s.ValueExists(kLoginInfo, "password"));
  EXPECT_EQ(s.ReadString(kEnvironmentInfo, "macrotext1", ""), kHello);
  EXPECT_EQ(s.ReadString(kEnvironmentInfo, "macrotext4", ""), "\xC0\xDF \xB5\xCE\xBE\xFA\xBD\xC0\xB4\xCF\xB4\xD9.");
  EXPECT_EQ(s.ReadString(kEnvironmentInfo, "macrotext5", "x"), "");
  EXPECT_EQ(s.ReadString(kEnvironmentInfo, "basecolor", ""), "10");
  EXPECT_EQ(s.ReadString(kFriendsInfo, "nfriends", ""), "0");
  EXPECT_EQ(s.ReadString(kFriendsInfo, "findmode", ""), "1");

  EXPECT_TRUE(NoSavedUser);
  EXPECT_EQ(EnvSetInfo.macrotext[1], kHello);
  EXPECT_EQ(AdvnHostInfo.nadfile, 5);
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_TRUE(ui_->errors.empty());
}

TEST_F(BaxStatusTest, FirstRunTakesTheInstallersFolders) {
  Seed(kCriticalInfo, "baxpath", "/opt/VeyBax");
  Seed(kCriticalInfo, "advhdir", "/var/cache/advh");
  auto status = Start();
  EXPECT_EQ(CriticalInfo.baxpath, "/opt/VeyBax");
  EXPECT_EQ(CriticalInfo.gibodir, "/opt/VeyBax/Gibo");
  EXPECT_EQ(CriticalInfo.advhdir, "/var/cache/advh");
  EXPECT_EQ(Peek().ReadString(kCriticalInfo, "hanfont", ""), "/opt/VeyBax/BaxH00.FNT");
  EXPECT_FALSE(Peek().ValueExists(kCriticalInfo, "gibodir"));
}

TEST_F(BaxStatusTest, AChangedVersionRewritesOnlyTheServerSection) {
  Start().reset();  // a first run
  {
    SettingsStore s = Peek();
    s.WriteString(kCompileInfo, "version", "000307B");
    s.WriteString(kCriticalInfo, "veybaxver", "000307B");
    s.WriteString(kAdvHostInfo, "advhost", "10.0.0.5");
    s.WriteString(kAdvHostInfo, "nadfile", "2");
    s.WriteString(kMainFormInfo, "fpwidth", "1024");
    s.WriteString(kLoginInfo, "userid", "kim");
    s.WriteString(kEnvironmentInfo, "macrotext1", "mine");
    s.Flush(kLoginInfo);
  }
  ResetRecords();
  auto status = Start();
  SettingsStore s = Peek();
  EXPECT_EQ(s.ReadString(kCompileInfo, "version", ""), "000308A");
  EXPECT_EQ(s.ReadString(kCriticalInfo, "veybaxver", ""), "000308A");
  EXPECT_EQ(s.ReadString(kAdvHostInfo, "advhost", ""), "127.0.0.1");
  EXPECT_EQ(s.ReadString(kAdvHostInfo, "nadfile", ""), "5");
  EXPECT_EQ(s.ReadString(kMainFormInfo, "fpwidth", ""), "1024");
  EXPECT_EQ(s.ReadString(kEnvironmentInfo, "macrotext1", ""), "mine");
  // Then every section is read.
  EXPECT_EQ(AdvnHostInfo.advhost, "127.0.0.1");
  EXPECT_EQ(MainFormInfo.fpwidth, 1024);
  EXPECT_EQ(LoginInfo.userid, "kim");
  EXPECT_EQ(EnvSetInfo.macrotext[1], "mine");
  EXPECT_EQ(CriticalInfo.veybaxver, "000308A");
  EXPECT_FALSE(NoSavedUser);

  // The same version leaves the server section alone.
  Seed(kAdvHostInfo, "advhost", "10.0.0.6");
  ResetRecords();
  Start();
  EXPECT_EQ(AdvnHostInfo.advhost, "10.0.0.6");
}

TEST_F(BaxStatusTest, EverySectionRoundTripsIncludingCp949Texts) {
  auto status = Start();
  CriticalInfo.veybaxver = "000308A";
  CriticalInfo.convert = "/x/\xC7\xD1\xB1\xDB/Convert.Tbl";  // 한글 in a path
  LoginInfo = {"kim", "\xB1\xE8\xC3\xB6\xBC\xF6", "", 21, false, false, true,
               1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  MainFormInfo = {11, 12, 1000, 700, 150, 60, true, 12};
  PrintOptionInfo = {510, 410, 190, 1, 40, 4, 2, true};
  AdvnHostInfo.advhost = "adv.example";
  AdvnHostInfo.advport = 9090;
  AdvnHostInfo.ngohost = 3;
  for (int i = 1; i <= 3; ++i) {
    AdvnHostInfo.baxhost[i] = "10.0.0." + std::to_string(i);
    AdvnHostInfo.baxport[i] = 6000 + i;
  }
  AdvnHostInfo.nadfile = 2;
  AdvnHostInfo.aduaddr[1] = "https://example.org/a";
  AdvnHostInfo.adfsize[1] = 123;
  AdvnHostInfo.aduaddr[2] = "";
  AdvnHostInfo.adfsize[2] = 0;
  // Entries beyond the counts are neither written nor read.
  for (int i = 4; i <= kMaxGoHosts; ++i) AdvnHostInfo.baxhost[i].clear(), AdvnHostInfo.baxport[i] = 0;
  for (int i = 3; i <= kMaxAdFiles; ++i) AdvnHostInfo.aduaddr[i].clear(), AdvnHostInfo.adfsize[i] = 0;
  AdvnHostInfo.notetype = 3;
  AdvnHostInfo.notemsg1 = "\xB0\xF8\xC1\xF6 \\# \\! ;=,";
  GoMainFormInfo = {5, 6, 900, 650, 99};
  EnvSetInfo.baseboard = 3;
  EnvSetInfo.sendvhelp = false;
  EnvSetInfo.basecolor = 13;
  EnvSetInfo.autotimei = 4;
  EnvSetInfo.roomtitle = "\xB9\xE6 \xC1\xA6\xB8\xF1";
  EnvSetInfo.rejectmsg = "\x8C\x63\x5C";
  for (int i = 1; i <= 9; ++i) EnvSetInfo.macrotext[i] = kHello + " " + std::to_string(i) + " \x81\x41\xFE\xFE";
  ColorInfo.basecolor[3] = 0x123456;
  ColorInfo.basecolor[17] = platform::kClBtnFace;
  ColorInfo.terminalfc = 7;
  FriendsInfo.lpartner = "lee";
  FriendsInfo.findmode = 2;
  FriendsInfo.nfriends = 1;
  FriendsInfo.friends[1] = {"park", "\xB9\xDA", "3D", 4, 5};
  for (const char* name : {kCriticalInfo, kLoginInfo, kMainFormInfo, kPrintOptionInfo, kAdvHostInfo, kColorInfo,
                           kGoMainFormInfo, kEnvironmentInfo, kFriendsInfo})
    status->ReadWriteSection(name, kWriteSection, false);
  const auto critical = CriticalInfo;
  const auto login = LoginInfo;
  const auto main_form = MainFormInfo;
  const auto print = PrintOptionInfo;
  const auto adv = AdvnHostInfo;
  const auto go = GoMainFormInfo;
  const auto env = EnvSetInfo;
  const auto colors = ColorInfo;
  const auto friends = FriendsInfo;

  status.reset();
  ResetRecords();
  Start();
  EXPECT_EQ(CriticalInfo, critical);
  EXPECT_EQ(LoginInfo, login);
  EXPECT_EQ(MainFormInfo, main_form);
  EXPECT_EQ(PrintOptionInfo, print);
  EXPECT_EQ(AdvnHostInfo, adv);
  EXPECT_EQ(GoMainFormInfo, go);
  EXPECT_EQ(EnvSetInfo, env);
  EXPECT_EQ(ColorInfo, colors);
  EXPECT_EQ(FriendsInfo, friends);
}

TEST_F(BaxStatusTest, BadValuesReadAsDefaults) {
  Seed(kCompileInfo, "version", "000308A");
  Seed(kMainFormInfo, "fpwidth", "wide");
  Seed(kMainFormInfo, "fpheight", "");
  Seed(kMainFormInfo, "tabdock", "0");
  Seed(kLoginInfo, "golevel", "3x");
  Seed(kLoginInfo, "savepass", "abc");
  Seed(kLoginInfo, "inviteon", "0");
  Seed(kColorInfo, "basecolor2", "red");
  Start();
  EXPECT_EQ(MainFormInfo.fpwidth, 800);
  EXPECT_EQ(MainFormInfo.fpheight, 600);
  EXPECT_TRUE(MainFormInfo.tabdock);  // never read: true after every load
  EXPECT_EQ(LoginInfo.golevel, 0);
  EXPECT_TRUE(LoginInfo.savepass);
  EXPECT_FALSE(LoginInfo.inviteon);
  EXPECT_EQ(ColorInfo.basecolor[2], platform::kClBtnFace);
  EXPECT_EQ(AdvnHostInfo.advhost, "127.0.0.1");
  EXPECT_EQ(AdvnHostInfo.nadfile, 0);  // the read default, not the first-run 5
  EXPECT_EQ(CriticalInfo.baxpath, DefaultInstallFolder());
}

TEST_F(BaxStatusTest, CountsAndColourIndicesStayWithinTheRecords) {
  Seed(kCompileInfo, "version", "000308A");
  struct {
    const char* section;
    const char* key;
    const char* stored;
  } cases[] = {
      {kAdvHostInfo, "ngohost", "99"},   {kAdvHostInfo, "nadfile", "-3"},    {kFriendsInfo, "nfriends", "500"},
      {kEnvironmentInfo, "basecolor", "99"}, {kColorInfo, "terminalfc", "-1"}, {kColorInfo, "maincpbc", "40"},
      {kLoginInfo, "golevel", "-2147483648"},
  };
  for (auto& c : cases) Seed(c.section, c.key, c.stored);
  for (int i = 1; i <= 60; ++i) Seed(kFriendsInfo, IndexedKey("friendid", i), "f" + std::to_string(i));
  Start();
  EXPECT_EQ(AdvnHostInfo.ngohost, kMaxGoHosts);
  EXPECT_EQ(AdvnHostInfo.baxhost[10], "127.0.0.1");
  EXPECT_EQ(AdvnHostInfo.nadfile, 0);
  EXPECT_EQ(FriendsInfo.nfriends, kMaxFriends);
  EXPECT_EQ(FriendsInfo.friends[50].id, "f50");
  EXPECT_EQ(EnvSetInfo.basecolor, 14);
  EXPECT_EQ(ColorInfo.terminalfc, 0);
  EXPECT_EQ(ColorInfo.maincpbc, 18);
  EXPECT_EQ(LoginInfo.golevel, 0);
  Seed(kLoginInfo, "golevel", "2147483647");
  Start();
  EXPECT_EQ(LoginInfo.golevel, 38);

  // A record given too large a count writes what it holds.
  FriendsInfo.nfriends = 70;
  TBaxStatus status(Store(), &secrets_);
  FriendsInfo.nfriends = 70;
  status.ReadWriteSection(kFriendsInfo, kWriteSection, false);
  EXPECT_EQ(Peek().ReadString(kFriendsInfo, "nfriends", ""), "50");
}

TEST_F(BaxStatusTest, FiftyFriendsStayDistinct) {
  auto status = Start();
  FriendsInfo.nfriends = 50;
  for (int i = 1; i <= 50; ++i) {
    // Friends 17 and 49 have keys that differ only in case ("friendidA", "friendida").
    FriendsInfo.friends[i] = {"user" + std::to_string(i), "nick" + std::to_string(i), std::to_string(i % 9 + 1) + "K",
                              i, 100 + i};
  }
  status->ReadWriteSection(kFriendsInfo, kWriteSection, false);
  const TFriendsInfo saved = FriendsInfo;
  SettingsStore s = Peek();
  EXPECT_EQ(s.ReadString(kFriendsInfo, "friendid:", ""), "user10");
  EXPECT_EQ(s.ReadString(kFriendsInfo, "friendnn:", ""), "nick10");
  EXPECT_EQ(s.ReadString(kFriendsInfo, "friendks:", ""), "2K");
  EXPECT_EQ(s.ReadString(kFriendsInfo, "friendsn:", ""), "10");
  EXPECT_EQ(s.ReadString(kFriendsInfo, "friendln:", ""), "110");
  EXPECT_EQ(s.ReadString(kFriendsInfo, "friendidA", ""), "user17");
  EXPECT_EQ(s.ReadString(kFriendsInfo, "friendida", ""), "user49");
  EXPECT_EQ(s.ReadString(kFriendsInfo, "friendid\\", ""), "user44");
  status.reset();
  FriendsInfo = {};
  Start();
  EXPECT_EQ(FriendsInfo, saved);
}

TEST_F(BaxStatusTest, AWrongSectionNameChangesNothing) {
  auto status = Start();
  const QByteArray before = RawFile();
  LoginInfo.userid = "changed";
  status->ReadWriteSection("Login info", kWriteSection, false);
  status->ReadWriteSection("Login Info ", kReadSection, true);
  ASSERT_EQ(ui_->messages.size(), 2u);
  EXPECT_EQ(ui_->messages[0], "Wrong Sectiontion name");
  EXPECT_EQ(LoginInfo.userid, "changed");
  EXPECT_EQ(RawFile(), before);
}

// An older client left the password in the clear. It leaves the file at the
// first start, without a call to the protected store (a desktop service that
// may take the whole D-Bus timeout to fail), and is offered for the whole run;
// it moves into the protected store when first needed, or at the latest when
// the run ends, and outlives the run only where a secure store took it.
struct ClearPasswordCase {
  const char* name;
  bool needed;  // the login dialog asked for it during the run
  bool kept;    // a secure store took it
};

void RunClearPasswordCase(const ClearPasswordCase& c, const std::function<std::unique_ptr<TBaxStatus>()>& start,
                          const std::function<void()>& seed, const std::function<QByteArray()>& raw,
                          const std::function<int()>& store_calls) {
  SCOPED_TRACE(c.name);
  seed();
  auto status = start();
  EXPECT_EQ(store_calls(), 0);
  EXPECT_EQ(LoginInfo.userid, "kim");
  EXPECT_EQ(LoginInfo.password, "s3cret");
  EXPECT_FALSE(raw().contains("s3cret"));
  EXPECT_FALSE(raw().contains("password"));
  if (c.needed) {
    status->LoadPassword();
    EXPECT_EQ(LoginInfo.password, "s3cret");
    // Read again during the run, the section still offers it.
    LoginInfo.password.clear();
    status->ReadWriteSection(kLoginInfo, kReadSection, false);
    status->LoadPassword();
    EXPECT_EQ(LoginInfo.password, "s3cret");
  }
  status.reset();
  EXPECT_FALSE(raw().contains("s3cret"));
  LoginInfo = {};
  status = start();
  status->LoadPassword();
  EXPECT_EQ(LoginInfo.password, c.kept ? "s3cret" : "");
  EXPECT_FALSE(raw().contains("s3cret"));
}

TEST_F(BaxStatusTest, AClearPasswordLeavesTheFileAtOnceAndIsKeptForTheRun) {
  enum Kind { Answers, Fails, NoModule };
  const struct {
    Kind kind;
    ClearPasswordCase c;
  } cases[] = {
      {Answers, {"a secret service", true, true}},
      {Answers, {"a secret service, not needed in the run", false, true}},
      {Fails, {"a secret service that fails", true, false}},
      {Fails, {"a secret service that fails, not needed in the run", false, false}},
      {NoModule, {"no secret service at all", true, false}},
      {NoModule, {"no secret service at all, not needed in the run", false, false}},
  };
  QTemporaryDir no_modules;
  ASSERT_TRUE(no_modules.isValid());
  for (const auto& k : cases) {
    QFile::remove(File());
    secrets_ = platform::MemorySecretStore{};
    secrets_.fail = k.kind == Fails;
    if (k.kind == NoModule) platform::SetModuleFolders({no_modules.path().toStdString()});
    platform::KeychainStore keychain("VeyBax-test");
    platform::SecretStore* store = k.kind == NoModule ? static_cast<platform::SecretStore*>(&keychain) : &secrets_;
    RunClearPasswordCase(
        k.c, [&] { return std::make_unique<TBaxStatus>(Store(), store); },
        [&] {
          Start().reset();
          Seed(kLoginInfo, "userid", "kim");
          Seed(kLoginInfo, "password", "s3cret");
          ResetRecords();
          secrets_.calls = 0;
        },
        [&] { return RawFile(); }, [&] { return secrets_.calls; });
    platform::SetModuleFolders({});
  }
}

// The protected store is a desktop service: start-up does not wait for it.
TEST_F(BaxStatusTest, StartUpLeavesTheProtectedStoreAlone) {
  Start().reset();
  Seed(kLoginInfo, "userid", "kim");
  secrets_.items["password"] = "s3cret";
  ResetRecords();
  secrets_.calls = 0;
  auto status = Start();
  EXPECT_EQ(secrets_.calls, 0);
  EXPECT_EQ(LoginInfo.userid, "kim");
  // Saving the section before anyone asked for the password keeps it stored.
  LoginInfo.totalt = 3;
  status->ReadWriteSection(kLoginInfo, kWriteSection, false);
  EXPECT_EQ(secrets_.calls, 0);
  EXPECT_EQ(secrets_.items["password"], "s3cret");
  status->LoadPassword();
  status->LoadPassword();
  EXPECT_EQ(LoginInfo.password, "s3cret");
  EXPECT_EQ(secrets_.calls, 1);
  // Once fetched, an emptied password is removed as before.
  LoginInfo.password.clear();
  status->ReadWriteSection(kLoginInfo, kWriteSection, false);
  EXPECT_EQ(secrets_.items.count("password"), 0u);
}

// A password set before it was ever fetched wins over the stored one.
TEST_F(BaxStatusTest, APasswordSetBeforeItIsFetchedIsKept) {
  Start().reset();
  secrets_.items["password"] = "old";
  ResetRecords();
  auto status = Start();
  LoginInfo.password = "new";
  status->LoadPassword();
  EXPECT_EQ(LoginInfo.password, "new");
  status->ReadWriteSection(kLoginInfo, kWriteSection, false);
  EXPECT_EQ(secrets_.items["password"], "new");
}

// The first run writes an empty password; an old one left in the protected store
// goes when the password is first needed, not during start-up.
TEST_F(BaxStatusTest, TheFirstRunRemovesAnOldPasswordAtFirstNeed) {
  secrets_.items["password"] = "stale";
  auto status = Start();
  EXPECT_EQ(secrets_.calls, 0);
  EXPECT_TRUE(NoSavedUser);
  status->LoadPassword();
  EXPECT_EQ(LoginInfo.password, "");
  EXPECT_EQ(secrets_.items.count("password"), 0u);
}

TEST_F(BaxStatusTest, ANewPasswordWithoutASecureStoreIsKeptForTheRunOnly) {
  Start().reset();
  secrets_.fail = true;
  ResetRecords();
  auto status = Start();
  LoginInfo.password = "n3wpass";
  status->ReadWriteSection(kLoginInfo, kWriteSection, false);
  EXPECT_FALSE(RawFile().contains("n3wpass"));
  LoginInfo.password.clear();
  status->ReadWriteSection(kLoginInfo, kReadSection, false);
  EXPECT_EQ(LoginInfo.password, "n3wpass");

  // The store that refused is not asked again in this run (each question may
  // bring up the desktop's own prompt); the next run asks it again.
  secrets_.fail = false;
  status->ReadWriteSection(kLoginInfo, kWriteSection, false);
  EXPECT_EQ(secrets_.items.count("password"), 0u);
  EXPECT_TRUE(secrets_.GaveUp());
  status.reset();
  secrets_ = platform::MemorySecretStore{};  // the next run's
  status = Start();
  LoginInfo.password = "n3wpass";
  status->ReadWriteSection(kLoginInfo, kWriteSection, false);
  EXPECT_EQ(secrets_.items["password"], "n3wpass");
  EXPECT_FALSE(Peek().ValueExists(kLoginInfo, "password"));
}

// A store that refuses (the desktop's "new keyring" prompt cancelled) or never
// answers is asked once in a run: the profile dialog's load, its save and the
// login dialog's save after it keep the password for the run without asking
// again. Start-up asks nothing, and the end of the run waits on a silent store
// only for a moment.
TEST_F(BaxStatusTest, AStoreThatRefusesOrIsSilentIsAskedOnceInARun) {
  const struct {
    const char* name;
    bool silent;
  } cases[] = {{"refusing", false}, {"silent", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(File());
    Start().reset();
    Seed(kLoginInfo, "userid", "kim");
    Seed(kLoginInfo, "password", "old-clear");  // an older client's, to be moved
    ResetRecords();
    secrets_ = platform::MemorySecretStore{};
    secrets_.fail = !c.silent;
    secrets_.silent = c.silent;
    auto status = Start();
    EXPECT_EQ(secrets_.calls, 0) << "start-up";
    status->LoadPassword();  // the profile dialog opens
    EXPECT_EQ(LoginInfo.password, "old-clear");
    LoginInfo.password = "typed";
    status->ReadWriteSection(kLoginInfo, kWriteSection, false);  // its 확 인
    status->ReadWriteSection(kLoginInfo, kWriteSection, false);  // the login dialog's
    status->LoadPassword();
    EXPECT_EQ(secrets_.calls, 1);
    LoginInfo.password.clear();
    status->ReadWriteSection(kLoginInfo, kReadSection, false);
    EXPECT_EQ(LoginInfo.password, "typed") << "kept for the run";
    EXPECT_FALSE(RawFile().contains("typed"));
    status.reset();
    EXPECT_EQ(secrets_.calls, 1) << "the end of the run asks no more";
    if (c.silent) {
      EXPECT_EQ(secrets_.waited_ms, platform::MemorySecretStore::kNoAnswerMs);
    }
  }

  // A silent store first asked when the run ends (the old password never
  // needed) holds the end up for a moment only.
  QFile::remove(File());
  Start().reset();
  Seed(kLoginInfo, "password", "old-clear");
  ResetRecords();
  secrets_ = platform::MemorySecretStore{};
  secrets_.silent = true;
  Start().reset();
  EXPECT_EQ(secrets_.calls, 1);
  EXPECT_LE(secrets_.waited_ms, 1000);
  EXPECT_FALSE(RawFile().contains("old-clear"));
}

// The same move against the desktop's real secret service. These run only
// from tests/platform/keychain_session.sh: under a private session bus with an
// unlocked GNOME keyring (BAX_KEYCHAIN_IT=session), and with no bus at all
// (=nobus); the plain test run does not register them.
class KeychainIntegration : public BaxStatusTest {};

TEST_F(KeychainIntegration, AClearPasswordMovesIntoTheKeyring) {
  const QByteArray mode = qgetenv("BAX_KEYCHAIN_IT");
  if (mode != "session" && mode != "nobus") GTEST_SKIP() << "runs under keychain_session.sh";
  platform::KeychainStore keychain("VeyBax-test");
  keychain.Remove("password");
  for (bool needed : {true, false}) {
    QFile::remove(File());
    RunClearPasswordCase(
        {needed ? "needed in the run" : "not needed in the run", needed, mode == "session"},
        [&] { return std::make_unique<TBaxStatus>(Store(), &keychain); },
        [&] {
          Start().reset();
          Seed(kLoginInfo, "userid", "kim");
          Seed(kLoginInfo, "password", "s3cret");
          ResetRecords();
        },
        [&] { return RawFile(); }, [] { return 0; });
    keychain.Remove("password");
  }
}

// The desktop's store with its module missing is a store that never answers.
TEST_F(BaxStatusTest, WithoutTheSecretModuleThePasswordIsKeptForTheRunOnly) {
  QTemporaryDir no_modules;
  ASSERT_TRUE(no_modules.isValid());
  platform::SetModuleFolders({no_modules.path().toStdString()});
  platform::KeychainStore keychain("VeyBax-test");
  auto status = std::make_unique<TBaxStatus>(Store(), &keychain);
  status->LoadPassword();
  EXPECT_EQ(LoginInfo.password, "");
  LoginInfo.userid = "kim";
  LoginInfo.password = "n3wpass";
  LoginInfo.savepass = true;
  status->ReadWriteSection(kLoginInfo, kWriteSection, false);
  EXPECT_FALSE(RawFile().contains("n3wpass"));
  LoginInfo.password.clear();
  status->ReadWriteSection(kLoginInfo, kReadSection, false);
  EXPECT_EQ(LoginInfo.password, "n3wpass");
  platform::SetModuleFolders({});
}

TEST_F(BaxStatusTest, ThePasswordIsNeverWrittenInTheSettings) {
  auto status = Start();
  LoginInfo.userid = "kim";
  LoginInfo.password = "pa55word";
  LoginInfo.savepass = false;  // the box only decides whether the dialog shows it again
  status->ReadWriteSection(kLoginInfo, kWriteSection, false);
  EXPECT_FALSE(RawFile().contains("pa55word"));
  EXPECT_EQ(secrets_.items["password"], "pa55word");
  // An emptied password leaves nothing behind.
  LoginInfo.password.clear();
  status->ReadWriteSection(kLoginInfo, kWriteSection, false);
  EXPECT_EQ(secrets_.items.count("password"), 0u);
}

TEST_F(BaxStatusTest, AStoreThatCannotBeWrittenIsReportedAndTheRecordsStillHoldValues) {
  QFile blocker(dir_.filePath("blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TBaxStatus status(std::make_unique<SettingsStore>(dir_.filePath("blocked/VeyBax.conf")), &secrets_);
  ASSERT_FALSE(ui_->errors.empty());
  EXPECT_TRUE(ui_->errors[0].startsWith("Failed to create key"));
  EXPECT_EQ(MainFormInfo.fpwidth, 800);
  EXPECT_EQ(EnvSetInfo.macrotext[1], kHello);
  EXPECT_TRUE(NoSavedUser);
}

}  // namespace
}  // namespace bax
