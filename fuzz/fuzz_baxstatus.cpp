// Any bytes as the client's settings file (hand-edited, damaged, or from an
// older version), loaded into the status records as at start-up. The counts and
// palette indices the records index by stay within their tables, and each
// section written back and read again gives the same record.
#include <unistd.h>

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/baxstatus.h"
#include "platform/secretstore.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "fuzz/fuzztemp.h"

using namespace bax;

namespace {

void CheckBounds() {
  if (AdvnHostInfo.ngohost < 0 || AdvnHostInfo.ngohost > kMaxGoHosts) std::abort();
  if (AdvnHostInfo.nadfile < 0 || AdvnHostInfo.nadfile > kMaxAdFiles) std::abort();
  if (FriendsInfo.nfriends < 0 || FriendsInfo.nfriends > kMaxFriends) std::abort();
  for (int c : {ColorInfo.terminalfc, ColorInfo.terminalbc, ColorInfo.termintmfc, ColorInfo.termintmbc,
                ColorInfo.maincbfc, ColorInfo.maincbbc, ColorInfo.maincpbc})
    if (c < 0 || c > 18) std::abort();
  if (EnvSetInfo.basecolor < 10 || EnvSetInfo.basecolor > 14) std::abort();
}

// The entries past a table's count are never read or written: they stay as
// they were, and only the counted ones must come back.
TAdvnHostInfo Counted(TAdvnHostInfo a) {
  for (int i = a.ngohost + 1; i <= kMaxGoHosts; ++i) a.baxhost[i].clear(), a.baxport[i] = 0;
  for (int i = a.nadfile + 1; i <= kMaxAdFiles; ++i) a.aduaddr[i].clear(), a.adfsize[i] = 0;
  return a;
}
TFriendsInfo Counted(TFriendsInfo f) {
  for (int i = f.nfriends + 1; i <= kMaxFriends; ++i) f.friends[i] = TFriendRec{};
  return f;
}
template <class R>
const R& Counted(const R& r) {
  return r;
}

// Writes the section from its record, reads it back over first-run values and
// hands back whether the record came back the same.
template <class R>
bool RoundTrip(TBaxStatus& status, const char* name, R& record) {
  const R before = record;
  status.ReadWriteSection(name, kWriteSection, false);
  status.ReadWriteSection(name, kReadSection, true);
  return Counted(record) == Counted(before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    started = true;
    static int argc = 1;
    static char arg0[] = "fuzz";
    static char* argv[] = {arg0, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(argc, argv);  // the error box's owner is looked up among the windows
  }
  // Every input writes the file section by section: in memory where the system has a place for it.
  static const TFuzzTempDir dir(std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                           : std::filesystem::temp_directory_path());
  static const std::string path = dir.File("baxstatus.conf");
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  platform::ScopedScriptedUi ui;  // a failed write's error box is answered at once
  platform::MemorySecretStore secrets;
  TBaxStatus status(std::make_unique<platform::SettingsStore>(QString::fromStdString(path)), &secrets);
  CheckBounds();
  try {
    bool same = RoundTrip(status, kCriticalInfo, CriticalInfo) && RoundTrip(status, kMainFormInfo, MainFormInfo) &&
                RoundTrip(status, kPrintOptionInfo, PrintOptionInfo) && RoundTrip(status, kAdvHostInfo, AdvnHostInfo) &&
                RoundTrip(status, kColorInfo, ColorInfo) && RoundTrip(status, kGoMainFormInfo, GoMainFormInfo) &&
                RoundTrip(status, kEnvironmentInfo, EnvSetInfo) && RoundTrip(status, kFriendsInfo, FriendsInfo);
    // The password lives in the protected store, not in the section.
    TLoginInfo login = LoginInfo;
    login.password.clear();
    status.ReadWriteSection(kLoginInfo, kWriteSection, false);
    status.ReadWriteSection(kLoginInfo, kReadSection, true);
    TLoginInfo again = LoginInfo;
    again.password.clear();
    if (!same || !(login == again)) std::abort();
  } catch (const platform::SettingsError&) {
    // The file's folder is ours; a write that fails is the machine's fault, not the input's.
  }
  CheckBounds();
  status.ReadWriteSection("No Such Section", kReadSection, false);
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return 0;
}
