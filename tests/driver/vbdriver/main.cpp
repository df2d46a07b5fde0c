// vbdriver: the real client, run headless on a fake clock and driven by line
// commands (see driver.h). Only the platform's edges differ from VeyBax: a home
// and install folder of its own, scripted dialog answers, an in-memory secret
// store, the offscreen platform, and a clock that only its commands move.
//
//   vbdriver --game-server 127.0.0.1:PORT [--ad-server 127.0.0.1:PORT] [--home DIR] [--seed N]
//            [--record PART]... [--secret-store refusing]
//
// The seed makes the game channel's ids and keys (default: from the process id,
// so that drivers started by hand differ). The --record parts are the program's
// command line: together they name a record file to open at start.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <netinet/in.h>
#include <optional>
#include <random>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "app/veybax_start.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "foundation/baxstatus.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/secretstore.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "tests/driver/vbdriver/driver.h"
#include "tests/driver/vbdriver/driverui.h"

namespace {

// The fake clock starts at 09:00:00.
constexpr int64_t kStartTick = 9LL * 3600 * 1000;

struct HostPort {
  std::string host;
  int port = 0;
};

std::optional<HostPort> ParseHostPort(const std::string& s) {
  size_t colon = s.rfind(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  char* end = nullptr;
  long port = std::strtol(s.c_str() + colon + 1, &end, 10);
  if (*end != '\0' || port <= 0 || port > 65535) return std::nullopt;
  return HostPort{s.substr(0, colon), int(port)};
}

// The offscreen platform says on every window what it cannot do (size hints,
// raising), and the sound on every stone that there is no audio device here.
void Messages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains("This plugin does not support") || text.contains("audio device") || text.contains("PulseAudioService")) return;
  std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toLocal8Bit().constData());
}

int Usage() {
  std::fprintf(stderr, "usage: vbdriver --game-server HOST:PORT [--ad-server HOST:PORT] [--home DIR] [--seed N] [--record PART]... [--secret-store refusing]\n");
  return 2;
}

// A port on 127.0.0.1 that is bound but never listens, held for the whole run:
// a connect to it is refused at once, as to a server that is not there.
int RefusingPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    close(fd);
    return 0;
  }
  return ntohs(a.sin_port);  // the descriptor stays open until the program ends
}

// The data files beside the program (every file that is not a program) go into
// the install folder, as the installer would put them there.
void CopyDataFiles(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files)) {
    if (f.isExecutable()) continue;
    QFile::copy(f.absoluteFilePath(), QDir(to).filePath(f.fileName()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<HostPort> game, adv;
  QString home;
  uint32_t seed = uint32_t(getpid());
  std::vector<std::string> record;
  bool refusing_store = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string v = argv[++i];
    if (a == "--game-server") {
      if (!(game = ParseHostPort(v))) return Usage();
    } else if (a == "--ad-server") {
      if (!(adv = ParseHostPort(v))) return Usage();
    } else if (a == "--seed") {
      char* end = nullptr;
      seed = uint32_t(std::strtoul(v.c_str(), &end, 10));
      if (*end != '\0' || v.empty()) return Usage();
    } else if (a == "--record") {
      record.push_back(v);
    } else if (a == "--home") {
      home = QString::fromLocal8Bit(v.c_str());
    } else if (a == "--secret-store" && v == "refusing") {
      refusing_store = true;  // as a desktop store whose prompt the user cancels
    } else {
      return Usage();
    }
  }
  if (!game) return Usage();
  qInstallMessageHandler(Messages);

  // A home of its own: settings, install folder, records and pictures in it.
  std::optional<QTemporaryDir> temp;
  if (home.isEmpty()) {
    temp.emplace(QDir::temp().filePath("vbdriver-XXXXXX"));
    if (!temp->isValid()) return 1;
    home = temp->path();
  }
  QDir().mkpath(home);
  home = QDir(home).absolutePath();
  const std::pair<const char*, const char*> xdg[] = {
      {"XDG_CONFIG_HOME", ".config"}, {"XDG_DATA_HOME", ".local/share"}, {"XDG_CACHE_HOME", ".cache"}, {"XDG_RUNTIME_DIR", ".runtime"}};
  for (const auto& [var, sub] : xdg) {
    QString dir = QDir(home).filePath(sub);
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv(var, dir.toLocal8Bit());
  }
  qputenv("HOME", home.toLocal8Bit());
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QString install = QDir(home).filePath("VeyBax");

  platform::FakeClock clock(kStartTick);
  platform::SetCurrentClock(&clock);
  vbdriver::DriverUi ui;
  platform::SetCurrentUi(&ui);
  platform::MemorySecretStore secrets;
  secrets.fail = refusing_store;
  platform::SetCurrentSecretStore(&secrets);
  const int refusing = RefusingPort();

  bax::TClientEdges edges;
  edges.Params = record;
  edges.BeforeSettings = [&] {
    CopyDataFiles(QCoreApplication::applicationDirPath(), install);
    // The install folder, as the installer writes it before the first run.
    platform::SettingsStore store;
    store.WriteString(bax::kCriticalInfo, "baxpath", platform::UnicodeToCp949(install));
    store.Flush(bax::kCriticalInfo);
  };
  edges.AfterSettings = [&] {
    bax::TAdvnHostInfo& h = bax::AdvnHostInfo;
    h.ngohost = 1;
    h.baxhost[1] = game->host;
    h.baxport[1] = game->port;
    h.advhost = adv ? adv->host : "127.0.0.1";
    h.advport = adv ? adv->port : refusing;
    bax::BaxStatus->ReadWriteSection(bax::kAdvHostInfo, bax::kWriteSection, false);
    // The lobby as the tests read it: the first run's settings' 800 x 600 window
    // (a first run's own smaller one holds fewer terminal rows).
    bax::FirstRun = false;
  };
  std::mt19937 rng(seed);
  edges.Run = [&](bax::TBax4VeyForm& form) {
    form.GameChannelRandom = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    vbdriver::Driver driver(form, clock, ui);
    QJsonObject ready{{"ready", true}, {"home", home}, {"pid", int(getpid())}};
    std::cout << QJsonDocument(ready).toJson(QJsonDocument::Compact).toStdString() << '\n' << std::flush;
    return driver.Run();
  };
  int rc = bax::RunClient(argc, argv, edges);
  // Nothing the client made for its run may outlive its application object.
  if (platform::LiveSoundEffects() != 0) {
    std::fprintf(stderr, "vbdriver: %d sound effects outlived the application\n", platform::LiveSoundEffects());
    if (rc == 0) rc = 3;
  }
  platform::SetCurrentUi(nullptr);
  platform::SetCurrentClock(nullptr);
  platform::SetCurrentSecretStore(nullptr);
  return rc;
}
