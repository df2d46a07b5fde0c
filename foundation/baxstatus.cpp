#include "foundation/baxstatus.h"

#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <optional>

#include "platform/application.h"
#include "platform/codec.h"
#include "platform/secretstore.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace bax {

TCriticalInfo CriticalInfo;
TLoginInfo LoginInfo;
TMainFormInfo MainFormInfo;
TPrintOptionInfo PrintOptionInfo;
TAdvnHostInfo AdvnHostInfo;
TGoMainFormInfo GoMainFormInfo;
TEnvSetInfo EnvSetInfo;
TColorInfo ColorInfo;
TFriendsInfo FriendsInfo;
bool NoSavedUser = false;
bool FirstRun = false;
TBaxStatus* BaxStatus = nullptr;

namespace {

// There is no public service for this build: both servers default to this machine.
constexpr char kDefaultHost[] = "127.0.0.1";
constexpr int kDefaultAdvPort = 8080;
constexpr int kDefaultGamePort = 5554;
// Name of the password in the protected store.
constexpr char kPasswordKey[] = "password";
// The longest the run's end waits for the protected store.
constexpr int kExitWaitMs = 1000;

constexpr int kLastPaletteIndex = 18;
constexpr int kFirstBackground = 10, kLastBackground = 14;

// Reads or writes one value; the same code serves both directions, so the two
// can never disagree on a key or a default.
class Section {
 public:
  Section(platform::SettingsStore& store, const char* name, bool read) : store_(store), name_(name), read_(read) {}
  bool reading() const { return read_; }

  void Str(const std::string& key, std::string& v, const std::string& def) {
    if (read_)
      v = store_.ReadString(name_, key, def);
    else
      store_.WriteString(name_, key, v);
  }
  void Int(const std::string& key, int& v, int def) {
    if (read_)
      v = store_.ReadInteger(name_, key, def);
    else
      store_.WriteInteger(name_, key, v);
  }
  // An integer that must stay within [lo, hi] (counts, palette indices).
  void Clamped(const std::string& key, int& v, int def, int lo, int hi) {
    if (read_) {
      v = std::clamp(store_.ReadInteger(name_, key, def), lo, hi);
    } else {
      v = std::clamp(v, lo, hi);
      store_.WriteInteger(name_, key, v);
    }
  }
  void Bool(const std::string& key, bool& v, bool def) {
    if (read_)
      v = store_.ReadBool(name_, key, def);
    else
      store_.WriteBool(name_, key, v);
  }
  void Color(const std::string& key, platform::TColor& v, platform::TColor def) {
    int i = static_cast<int>(v);
    Int(key, i, static_cast<int>(def));
    v = static_cast<platform::TColor>(i);
  }
  void Done() {
    if (!read_) store_.Flush(name_);
  }

 private:
  platform::SettingsStore& store_;
  std::string name_;
  bool read_;
};

std::string Sub(const std::string& folder, const char* name) { return folder + "/" + name; }

}  // namespace

std::string IndexedKey(const std::string& word, int index) { return word + char(48 + index); }

std::string DefaultInstallFolder() { return platform::UnicodeToCp949(QCoreApplication::applicationDirPath()); }

TCriticalInfo FirstRunCriticalInfo(const std::string& baxpath) {
  TCriticalInfo c;
  c.veybaxver = kVeyBaxVersion;
  c.baxpath = baxpath;
  c.gibodir = Sub(baxpath, "Gibo");
  c.advhdir = Sub(baxpath, "ADVH");
  c.convert = Sub(baxpath, "Convert.Tbl");
  c.hanfont = Sub(baxpath, "BaxH00.FNT");
  c.engfont = Sub(baxpath, "BaxE00.FNT");
  c.kssfont = Sub(baxpath, "BaxKSS.FNT");
  c.sbsfont = Sub(baxpath, "BaxSBS.FNT");
  return c;
}

TLoginInfo FirstRunLoginInfo() { return TLoginInfo{}; }
TMainFormInfo FirstRunMainFormInfo() { return TMainFormInfo{}; }
TPrintOptionInfo FirstRunPrintOptionInfo() { return TPrintOptionInfo{}; }
TGoMainFormInfo FirstRunGoMainFormInfo() { return TGoMainFormInfo{}; }

TAdvnHostInfo FirstRunAdvnHostInfo() {
  TAdvnHostInfo a;
  a.advhost = kDefaultHost;
  a.advport = kDefaultAdvPort;
  a.ngohost = 1;
  for (int i = 1; i <= kMaxGoHosts; ++i) {
    a.baxhost[i] = kDefaultHost;
    a.baxport[i] = kDefaultGamePort;
  }
  a.nadfile = 5;
  const int sizes[5] = {358, 5678, 2998, 4923, 4923};
  for (int i = 1; i <= 5; ++i) a.adfsize[i] = sizes[i - 1];  // link addresses stay empty
  a.notetype = 1;
  return a;
}

TEnvSetInfo FirstRunEnvSetInfo() {
  TEnvSetInfo e;
  e.macrotext[1] = platform::Utf8ToCp949("안녕하세요.");
  e.macrotext[2] = platform::Utf8ToCp949("어서오세요.");
  e.macrotext[3] = platform::Utf8ToCp949("꾸벅~ 잘 부탁 드립니다.");
  e.macrotext[4] = platform::Utf8ToCp949("잘 두었습니다.");
  return e;
}

TColorInfo FirstRunColorInfo() {
  TColorInfo c;
  c.basecolor = {0,        0x505050, 0x000000, 0x5050FF, 0x0000A0, 0x50F850, 0x00A700,
                 0x80FFFF, 0x00FFFF, 0xFF5050, 0x400000, 0xFF50FF, 0xA000A0, 0xFFF850,
                 0xA0A700, 0xFFFFFF, 0xA0A7A0, platform::kClBtnFace, 0x7F7F7F};
  return c;
}

TFriendsInfo FirstRunFriendsInfo() { return TFriendsInfo{}; }

TBaxStatus::TBaxStatus() : TBaxStatus(std::make_unique<platform::SettingsStore>()) {}

TBaxStatus::TBaxStatus(std::unique_ptr<platform::SettingsStore> store, platform::SecretStore* secrets)
    : store_(std::move(store)), secrets_(secrets ? secrets : &platform::CurrentSecretStore()) {
  // A store that cannot be written is reported like any other failed write;
  // the records keep the values they were given and the client goes on.
  platform::DeliverGuarded([this] {
    Load();
    return true;
  });
}

TBaxStatus::~TBaxStatus() {
  // An old clear password never needed this run still moves, or it would be
  // lost; the program's end waits only a moment for a store that is silent.
  secrets_->SetWaitLimit(kExitWaitMs);
  MovePassword();
  secrets_->SetWaitLimit(0);
}

void TBaxStatus::Load() {
  // A failed write is reported once, after the other sections had their turn,
  // so every record still ends up with its values.
  std::optional<platform::SettingsError> failure;
  auto step = [&](const std::function<void()>& f) {
    try {
      f();
    } catch (const platform::SettingsError& e) {
      if (!failure) failure = e;
    }
  };
  NoSavedUser = false;
  loading_ = true;
  const std::string version = store_->ReadString(kCompileInfo, "version", "");
  FirstRun = version.empty();
  if (version.empty()) {
    // Nothing stored yet: the empty password of the first-run values holds.
    password_known_ = true;
    step([&] {
      store_->WriteString(kCompileInfo, "version", kVeyBaxVersion);
      store_->Flush(kCompileInfo);
    });
    for (const char* name : {kCriticalInfo, kMainFormInfo, kPrintOptionInfo, kAdvHostInfo, kColorInfo,
                             kGoMainFormInfo, kLoginInfo, kEnvironmentInfo, kFriendsInfo})
      step([&] { ReadWriteSection(name, kWriteSection, true); });
  } else {
    if (version != kVeyBaxVersion) {
      // A new version starts from the built-in server and advertisement settings.
      step([&] {
        store_->WriteString(kCompileInfo, "version", kVeyBaxVersion);
        store_->Flush(kCompileInfo);
      });
      step([&] {
        store_->WriteString(kCriticalInfo, "veybaxver", kVeyBaxVersion);
        store_->Flush(kCriticalInfo);
      });
      step([&] { ReadWriteSection(kAdvHostInfo, kWriteSection, true); });
    }
    for (const char* name : {kLoginInfo, kCriticalInfo, kMainFormInfo, kPrintOptionInfo, kAdvHostInfo, kColorInfo,
                             kGoMainFormInfo, kEnvironmentInfo, kFriendsInfo})
      step([&] { ReadWriteSection(name, kReadSection, false); });
  }
  NoSavedUser = LoginInfo.userid.empty();
  loading_ = false;
  if (failure) throw *failure;
}

void TBaxStatus::ReadWriteSection(const std::string& name, int mode, bool set_defaults) {
  const bool read = mode == kReadSection;
  if (name == kCriticalInfo) {
    if (set_defaults) {
      // The installer's folders stay as it left them; the rest follows baxpath.
      const std::string baxpath = store_->ReadString(kCriticalInfo, "baxpath", DefaultInstallFolder());
      CriticalInfo = FirstRunCriticalInfo(baxpath);
      CriticalInfo.gibodir = store_->ReadString(kCriticalInfo, "gibodir", CriticalInfo.gibodir);
      CriticalInfo.advhdir = store_->ReadString(kCriticalInfo, "advhdir", CriticalInfo.advhdir);
    }
    Critical(read);
  } else if (name == kMainFormInfo) {
    if (set_defaults) MainFormInfo = FirstRunMainFormInfo();
    MainForm(read);
  } else if (name == kAdvHostInfo) {
    if (set_defaults) AdvnHostInfo = FirstRunAdvnHostInfo();
    AdvHost(read);
  } else if (name == kPrintOptionInfo) {
    if (set_defaults) PrintOptionInfo = FirstRunPrintOptionInfo();
    PrintOption(read);
  } else if (name == kColorInfo) {
    if (set_defaults) ColorInfo = FirstRunColorInfo();
    Colors(read);
  } else if (name == kGoMainFormInfo) {
    if (set_defaults) GoMainFormInfo = FirstRunGoMainFormInfo();
    GoMainForm(read);
  } else if (name == kLoginInfo) {
    if (set_defaults) LoginInfo = FirstRunLoginInfo();
    Login(read);
  } else if (name == kEnvironmentInfo) {
    if (set_defaults) EnvSetInfo = FirstRunEnvSetInfo();
    Environment(read);
  } else if (name == kFriendsInfo) {
    if (set_defaults) FriendsInfo = FirstRunFriendsInfo();
    Friends(read);
  } else {
    platform::CurrentUi().ShowMessage(QStringLiteral("Wrong Sectiontion name"));
  }
}

void TBaxStatus::Critical(bool read) {
  TCriticalInfo& c = CriticalInfo;
  Section s(*store_, kCriticalInfo, read);
  s.Str("veybaxver", c.veybaxver, kVeyBaxVersion);
  if (read) {
    // Written by the installer only.
    c.baxpath = store_->ReadString(kCriticalInfo, "baxpath", DefaultInstallFolder());
    c.gibodir = store_->ReadString(kCriticalInfo, "gibodir", Sub(c.baxpath, "Gibo"));
    c.advhdir = store_->ReadString(kCriticalInfo, "advhdir", Sub(c.baxpath, "ADVH"));
  }
  s.Str("convert", c.convert, Sub(c.baxpath, "Convert.Tbl"));
  s.Str("hanfont", c.hanfont, Sub(c.baxpath, "BaxH00.FNT"));
  s.Str("engfont", c.engfont, Sub(c.baxpath, "BaxE00.FNT"));
  s.Str("kssfont", c.kssfont, Sub(c.baxpath, "BaxKSS.FNT"));
  s.Str("sbsfont", c.sbsfont, Sub(c.baxpath, "BaxSBS.FNT"));
  s.Done();
}

void TBaxStatus::Login(bool read) {
  TLoginInfo& l = LoginInfo;
  Section s(*store_, kLoginInfo, read);
  s.Str("userid", l.userid, "");
  s.Str("nickname", l.nickname, "");
  // The level codes the client knows run from 0 (18K) to 38 (9P).
  s.Clamped("golevel", l.golevel, 0, 0, 38);
  struct {
    const char* key;
    int* v;
  } counters[] = {{"totalt", &l.totalt}, {"totala", &l.totala}, {"totalb", &l.totalb}, {"totalc", &l.totalc},
                  {"abovet", &l.abovet}, {"abovea", &l.abovea}, {"aboveb", &l.aboveb}, {"abovec", &l.abovec},
                  {"equalt", &l.equalt}, {"equala", &l.equala}, {"equalb", &l.equalb}, {"equalc", &l.equalc},
                  {"belowt", &l.belowt}, {"belowa", &l.belowa}, {"belowb", &l.belowb}, {"belowc", &l.belowc}};
  for (auto& c : counters) s.Int(c.key, *c.v, 0);
  s.Bool("savepass", l.savepass, true);
  s.Bool("inviteon", l.inviteon, true);
  s.Bool("profile", l.profile, true);
  if (read)
    ReadPassword();
  else
    SavePassword();
  s.Done();
}

void TBaxStatus::ReadPassword() {
  // A password this run could not secure is newer than anything stored.
  if (!run_password_.empty()) {
    LoginInfo.password = run_password_;
    password_known_ = true;
    return;
  }
  if (store_->ValueExists(kLoginInfo, "password")) {
    // A password left in the clear by an older client leaves the file at once
    // and is kept for this run; it moves into the protected store when that is
    // first needed (start-up does not wait for a desktop service).
    const std::string clear = store_->ReadString(kLoginInfo, "password", "");
    store_->DeleteKey(kLoginInfo, "password");
    try {
      store_->Flush(kLoginInfo);
    } catch (const platform::SettingsError&) {
      // Reading never fails; the clear copy goes at the next save.
    }
    if (!clear.empty()) {
      LoginInfo.password = clear;
      run_password_ = clear;
      password_known_ = true;
      move_pending_ = true;
      return;
    }
  }
  // Fetched when first needed (LoadPassword).
  LoginInfo.password.clear();
  password_known_ = false;
}

void TBaxStatus::MovePassword() {
  if (!move_pending_) return;
  move_pending_ = false;
  // Confirmed: the protected store has it. Otherwise it stays for this run only.
  if (secrets_->Write(kPasswordKey, run_password_)) run_password_.clear();
}

void TBaxStatus::LoadPassword() {
  MovePassword();
  if (remove_pending_) {
    secrets_->Remove(kPasswordKey);
    remove_pending_ = false;
  }
  // A password set since the load is newer than the stored one.
  if (password_known_ || !LoginInfo.password.empty()) {
    password_known_ = true;
    return;
  }
  std::optional<std::string> p = secrets_->Read(kPasswordKey);
  LoginInfo.password = p ? *p : std::string();
  password_known_ = true;
}

void TBaxStatus::SavePassword() {
  const std::string& p = LoginInfo.password;
  move_pending_ = false;  // what is saved now supersedes the old password
  if (p.empty()) {
    run_password_.clear();
    store_->DeleteKey(kLoginInfo, "password");
    // Never fetched and never set: the stored password stays as it is.
    if (!password_known_) return;
    if (loading_) {
      remove_pending_ = true;
      return;
    }
    secrets_->Remove(kPasswordKey);
    remove_pending_ = false;
    return;
  }
  password_known_ = true;
  remove_pending_ = false;
  if (secrets_->Write(kPasswordKey, p)) {
    run_password_.clear();
    store_->DeleteKey(kLoginInfo, "password");
  } else {
    // No secure store: keep it for this run only, never in the settings.
    run_password_ = p;
  }
}

void TBaxStatus::MainForm(bool read) {
  TMainFormInfo& m = MainFormInfo;
  Section s(*store_, kMainFormInfo, read);
  s.Int("fptop", m.fptop, 0);
  s.Int("fpleft", m.fpleft, 0);
  s.Int("fpwidth", m.fpwidth, 800);
  s.Int("fpheight", m.fpheight, 600);
  s.Int("lengtha", m.lengtha, 139);
  s.Int("lengthb", m.lengthb, 57);
  s.Int("fontsize", m.fontsize, 10);
  // The dock flag is written but never read: it is true after every load.
  if (read)
    m.tabdock = true;
  else
    store_->WriteBool(kMainFormInfo, "tabdock", m.tabdock);
  s.Done();
}

void TBaxStatus::PrintOption(bool read) {
  TPrintOptionInfo& p = PrintOptionInfo;
  Section s(*store_, kPrintOptionInfo, read);
  s.Int("tmargin", p.tmargin, 500);
  s.Int("lmargin", p.lmargin, 400);
  s.Int("gogrid", p.gogrid, 185);
  s.Int("dspunit", p.dspunit, 0);
  s.Int("splitno", p.splitno, 50);
  s.Int("perpage", p.perpage, 2);
  s.Int("method", p.method, 1);
  s.Bool("color", p.color, false);
  s.Done();
}

void TBaxStatus::AdvHost(bool read) {
  TAdvnHostInfo& a = AdvnHostInfo;
  Section s(*store_, kAdvHostInfo, read);
  s.Str("advhost", a.advhost, kDefaultHost);
  s.Int("advport", a.advport, kDefaultAdvPort);
  // The record holds 10 servers and 10 files, whatever count the store holds.
  s.Clamped("ngohost", a.ngohost, 1, 0, kMaxGoHosts);
  for (int i = 1; i <= a.ngohost; ++i) {
    s.Str(IndexedKey("baxhost", i), a.baxhost[i], kDefaultHost);
    s.Int(IndexedKey("baxport", i), a.baxport[i], kDefaultGamePort);
  }
  s.Clamped("nadfile", a.nadfile, 0, 0, kMaxAdFiles);
  for (int i = 1; i <= a.nadfile; ++i) {
    s.Str(IndexedKey("aduaddr", i), a.aduaddr[i], "");
    s.Int(IndexedKey("adfsize", i), a.adfsize[i], 0);
  }
  s.Int("notetype", a.notetype, 1);
  s.Str("notemsg1", a.notemsg1, "");
  s.Str("notemsg2", a.notemsg2, "");
  s.Str("notemsg3", a.notemsg3, "");
  s.Done();
}

void TBaxStatus::GoMainForm(bool read) {
  TGoMainFormInfo& g = GoMainFormInfo;
  Section s(*store_, kGoMainFormInfo, read);
  s.Int("fptop", g.fptop, 0);
  s.Int("fpleft", g.fpleft, 0);
  s.Int("fpwidth", g.fpwidth, 800);
  s.Int("fpheight", g.fpheight, 600);
  s.Int("lengtha", g.lengtha, 91);
  s.Done();
}

void TBaxStatus::Environment(bool read) {
  TEnvSetInfo& e = EnvSetInfo;
  Section s(*store_, kEnvironmentInfo, read);
  s.Int("baseboard", e.baseboard, 1);
  s.Bool("sendvhelp", e.sendvhelp, true);
  s.Bool("recvvhelp", e.recvvhelp, true);
  s.Clamped("basecolor", e.basecolor, 10, kFirstBackground, kLastBackground);
  s.Int("autotimei", e.autotimei, 1);
  s.Str("roomtitle", e.roomtitle, "");
  s.Str("rejectmsg", e.rejectmsg, "");
  for (int i = 1; i <= kMaxMacros; ++i) s.Str(IndexedKey("macrotext", i), e.macrotext[i], "");
  s.Done();
}

void TBaxStatus::Colors(bool read) {
  TColorInfo& c = ColorInfo;
  Section s(*store_, kColorInfo, read);
  for (int i = 1; i <= 18; ++i) s.Color("basecolor" + std::to_string(i), c.basecolor[i], platform::kClBtnFace);
  s.Clamped("terminalfc", c.terminalfc, 15, 0, kLastPaletteIndex);
  s.Clamped("terminalbc", c.terminalbc, 10, 0, kLastPaletteIndex);
  s.Clamped("termintmfc", c.termintmfc, 2, 0, kLastPaletteIndex);
  s.Clamped("termintmbc", c.termintmbc, 6, 0, kLastPaletteIndex);
  s.Clamped("maincbfc", c.maincbfc, 2, 0, kLastPaletteIndex);
  s.Clamped("maincbbc", c.maincbbc, 17, 0, kLastPaletteIndex);
  s.Clamped("maincpbc", c.maincpbc, 18, 0, kLastPaletteIndex);
  s.Done();
}

void TBaxStatus::Friends(bool read) {
  TFriendsInfo& f = FriendsInfo;
  Section s(*store_, kFriendsInfo, read);
  s.Str("lpartner", f.lpartner, "");
  s.Int("findmode", f.findmode, 1);
  s.Clamped("nfriends", f.nfriends, 0, 0, kMaxFriends);
  for (int i = 1; i <= f.nfriends; ++i) {
    TFriendRec& r = f.friends[i];
    s.Str(IndexedKey("friendid", i), r.id, "");
    s.Str(IndexedKey("friendnn", i), r.nickname, "");
    s.Str(IndexedKey("friendks", i), r.level, "");
    s.Int(IndexedKey("friendsn", i), r.sn, 0);
    s.Int(IndexedKey("friendln", i), r.ln, 0);
  }
  s.Done();
}

void CreateBaxStatus() {
  if (!BaxStatus) BaxStatus = new TBaxStatus();
}

void FreeBaxStatus() {
  delete BaxStatus;
  BaxStatus = nullptr;
}

}  // namespace bax
