#include "platform/sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace platform {
namespace {

// The multimedia libraries cost start-up time and memory in every run, most of
// which play no sound at all; they come with this module on the first sound.
constexpr char kModuleName[] = "libbaxsound.so";

struct Module {
  bool tried = false;
  void (*play)(const char*) = nullptr;
  int (*live)() = nullptr;
  void (*release)() = nullptr;
};

Module& Loaded() {
  static Module m;
  return m;
}

std::vector<std::string>& FolderOverride() {
  static std::vector<std::string> folders;
  return folders;
}

std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

// Only the module beside the executable, or in bin/ for the test and benchmark
// programs of a build tree; nothing from the environment's search paths. A
// missing or foreign file leaves the client silent, as no audio device does.
const Module& LoadModule() {
  Module& m = Loaded();
  if (m.tried) return m;
  m.tried = true;
  QStringList folders;
  for (const std::string& f : FolderOverride()) folders << QString::fromStdString(f);
  if (folders.isEmpty()) {
    const QString own = QCoreApplication::applicationDirPath();
    folders << own << QDir(own).filePath("../bin");
  }
  for (const QString& folder : folders) {
    const QString path = QDir(folder).absoluteFilePath(kModuleName);
    if (!QFileInfo(path).isFile()) continue;
    // dlopen, not QLibrary: that one tries a haswell/ folder below the path first.
    void* lib = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) continue;
    auto play = reinterpret_cast<void (*)(const char*)>(dlsym(lib, "baxsound_play"));
    auto live = reinterpret_cast<int (*)()>(dlsym(lib, "baxsound_live"));
    auto release = reinterpret_cast<void (*)()>(dlsym(lib, "baxsound_release"));
    if (play && live && release) {
      m.play = play;
      m.live = live;
      m.release = release;
      return m;  // stays loaded for the run
    }
    dlclose(lib);
  }
  return m;
}

// An effect must not outlive the multimedia back end, which goes with the
// application: the routines run at the start of its destructor.
void HookApplication() {
  static QCoreApplication* hooked = nullptr;
  QCoreApplication* app = QCoreApplication::instance();
  if (hooked == app) return;
  hooked = app;
  qAddPostRoutine(ReleaseSounds);
  QObject::connect(app, &QCoreApplication::aboutToQuit, app, ReleaseSounds);
}

}  // namespace

void SetSoundSink(std::function<void(const std::string& path)> sink) { Sink() = std::move(sink); }

int LiveSoundEffects() {
  const Module& m = Loaded();
  return m.live ? m.live() : 0;
}

void ReleaseSounds() {
  const Module& m = Loaded();
  if (m.release) m.release();
}

void SetSoundModuleFolders(std::vector<std::string> folders) {
  ReleaseSounds();
  Loaded() = Module{};
  FolderOverride() = std::move(folders);
}

void PlaySoundFile(const std::string& path) {
  if (Sink()) {
    Sink()(path);
    return;
  }
  if (!QCoreApplication::instance()) return;
  HookApplication();
  const Module& m = LoadModule();
  if (m.play) m.play(path.c_str());
}

}  // namespace platform
