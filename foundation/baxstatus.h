// The client's settings: nine sections, each loaded at start-up into a global
// record and written back as a whole when its owner asks (ReadWriteSection).
// Texts are CP949 byte strings. Indexed lists are 1-based: element 0 is unused.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/advhostinfo.h"
#include "platform/color.h"

namespace platform {
class SettingsStore;
class SecretStore;
}  // namespace platform

namespace bax {

inline constexpr char kVeyBaxVersion[] = "000308A";
inline constexpr int kMaxFriends = 50;
inline constexpr int kMaxMacros = 9;

// Section names, exactly as stored.
inline constexpr char kCriticalInfo[] = "Critical Info";
inline constexpr char kLoginInfo[] = "Login Info";
inline constexpr char kMainFormInfo[] = "MainForm Info";
inline constexpr char kPrintOptionInfo[] = "Print Option Info";
inline constexpr char kFriendsInfo[] = "Friends Info";
inline constexpr char kEnvironmentInfo[] = "Environment Info";
inline constexpr char kAdvHostInfo[] = "ADV & Host Info";
inline constexpr char kColorInfo[] = "Color Info";
inline constexpr char kGoMainFormInfo[] = "Go MainForm Info";
inline constexpr char kCompileInfo[] = "VeyBax Complie Info";

// ReadWriteSection modes: 1 reads, anything else writes.
inline constexpr int kReadSection = 1;
inline constexpr int kWriteSection = 2;

struct TCriticalInfo {
  std::string veybaxver;
  std::string baxpath;  // install folder (written by the installer only)
  std::string gibodir;  // game-record folder (installer only)
  std::string advhdir;  // advertisement cache folder (installer only)
  std::string convert, hanfont, engfont, kssfont, sbsfont;  // kept for reference
  bool operator==(const TCriticalInfo&) const = default;
};

struct TLoginInfo {
  std::string userid, nickname;
  std::string password;  // kept in protected storage, never in the settings
  int golevel = 0;
  bool savepass = true, inviteon = true, profile = true;
  int totalt = 0, totala = 0, totalb = 0, totalc = 0;  // all games: played, won, lost, drawn
  int abovet = 0, abovea = 0, aboveb = 0, abovec = 0;  // handicap games as Black
  int equalt = 0, equala = 0, equalb = 0, equalc = 0;  // even games
  int belowt = 0, belowa = 0, belowb = 0, belowc = 0;  // handicap games as White
  bool operator==(const TLoginInfo&) const = default;
};

struct TMainFormInfo {
  int fptop = 0, fpleft = 0, fpwidth = 800, fpheight = 600;
  int lengtha = 139, lengthb = 57;
  bool tabdock = true;
  int fontsize = 10;
  bool operator==(const TMainFormInfo&) const = default;
};

struct TPrintOptionInfo {
  int tmargin = 500, lmargin = 400, gogrid = 185, dspunit = 0, splitno = 50, perpage = 2, method = 1;
  bool color = false;
  bool operator==(const TPrintOptionInfo&) const = default;
};

struct TGoMainFormInfo {
  int fptop = 0, fpleft = 0, fpwidth = 800, fpheight = 600, lengtha = 91;
  bool operator==(const TGoMainFormInfo&) const = default;
};

struct TEnvSetInfo {
  int baseboard = 1;
  bool sendvhelp = true, recvvhelp = true;
  int basecolor = 10;  // Palette index of the background, 10 to 14
  int autotimei = 1;
  std::string roomtitle, rejectmsg;
  std::array<std::string, kMaxMacros + 1> macrotext{};  // [1..9]
  bool operator==(const TEnvSetInfo&) const = default;
};

struct TColorInfo {
  std::array<platform::TColor, 19> basecolor{};  // [1..18]
  int terminalfc = 15, terminalbc = 10, termintmfc = 2, termintmbc = 6;
  int maincbfc = 2, maincbbc = 17, maincpbc = 18;
  bool operator==(const TColorInfo&) const = default;
};

struct TFriendRec {
  std::string id, nickname, level;  // level: the level text
  int sn = 0, ln = 0;               // result counters
  bool operator==(const TFriendRec&) const = default;
};

struct TFriendsInfo {
  std::string lpartner;
  int findmode = 1;
  int nfriends = 0;
  std::array<TFriendRec, kMaxFriends + 1> friends{};  // [1..50]
  bool operator==(const TFriendsInfo&) const = default;
};

extern TCriticalInfo CriticalInfo;
extern TLoginInfo LoginInfo;
extern TMainFormInfo MainFormInfo;
extern TPrintOptionInfo PrintOptionInfo;
extern TAdvnHostInfo AdvnHostInfo;
extern TGoMainFormInfo GoMainFormInfo;
extern TEnvSetInfo EnvSetInfo;
extern TColorInfo ColorInfo;
extern TFriendsInfo FriendsInfo;

// True when "Login Info" held no user id after loading.
extern bool NoSavedUser;
// True when nothing was stored before this run (the settings had no version).
extern bool FirstRun;

// An indexed key: the word and the character 48 + index ("macrotext1",
// "friendid:" for 10).
std::string IndexedKey(const std::string& word, int index);

// The install folder when nothing is stored: the folder of the running program.
std::string DefaultInstallFolder();

class TBaxStatus {
 public:
  // Opens the user's store (and the desktop's secret store) and loads or
  // initialises every section.
  TBaxStatus();
  // The same over a given store; `secrets` defaults to CurrentSecretStore().
  explicit TBaxStatus(std::unique_ptr<platform::SettingsStore> store, platform::SecretStore* secrets = nullptr);
  ~TBaxStatus();
  TBaxStatus(const TBaxStatus&) = delete;
  TBaxStatus& operator=(const TBaxStatus&) = delete;

  // Chooses a section by its exact name; with `set_defaults` its record first
  // takes its first-run values; then mode 1 reads the section into the record
  // and any other mode writes the record into the section. An unknown name
  // shows "Wrong Sectiontion name" and changes nothing. A failed write throws
  // platform::SettingsError.
  void ReadWriteSection(const std::string& name, int mode, bool set_defaults);

  platform::SettingsStore& Store() { return *store_; }

  // Fetches the saved password from the protected store into LoginInfo.password
  // when this run has not yet done so. Start-up leaves the store alone (it is a
  // desktop service, slow to reach); the first place that shows the password
  // calls this.
  void LoadPassword();

 private:
  void Load();
  void Critical(bool read);
  void Login(bool read);
  void MainForm(bool read);
  void PrintOption(bool read);
  void AdvHost(bool read);
  void GoMainForm(bool read);
  void Environment(bool read);
  void Colors(bool read);
  void Friends(bool read);
  void ReadPassword();
  void SavePassword();
  void MovePassword();

  std::unique_ptr<platform::SettingsStore> store_;
  platform::SecretStore* secrets_;
  // The password when no secure store took it: kept for this run only.
  std::string run_password_;
  // LoginInfo.password stands for what the protected store holds (fetched,
  // set, or the first run's empty value).
  bool password_known_ = false;
  // The first run found no settings: an old password left in the protected
  // store goes when the password is first needed.
  bool remove_pending_ = false;
  // A clear password of an older settings file (held in run_password_) still
  // goes into the protected store.
  bool move_pending_ = false;
  bool loading_ = false;
};

// The first-run values of each record (those of "Critical Info" take the
// folders from `baxpath`).
TCriticalInfo FirstRunCriticalInfo(const std::string& baxpath);
TLoginInfo FirstRunLoginInfo();
TMainFormInfo FirstRunMainFormInfo();
TPrintOptionInfo FirstRunPrintOptionInfo();
TAdvnHostInfo FirstRunAdvnHostInfo();
TGoMainFormInfo FirstRunGoMainFormInfo();
TEnvSetInfo FirstRunEnvSetInfo();
TColorInfo FirstRunColorInfo();
TFriendsInfo FirstRunFriendsInfo();

// The one settings object, made at start-up before any window (after the
// application object, which the store and the keychain need).
extern TBaxStatus* BaxStatus;
void CreateBaxStatus();
void FreeBaxStatus();

}  // namespace bax
