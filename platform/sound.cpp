#include "platform/sound.h"

#include <QCoreApplication>

#include "platform/modules.h"

namespace platform {
namespace {

// The multimedia libraries cost start-up time and memory in every run, most of
// which play no sound at all; they come with this module on the first sound.
constexpr char kModuleName[] = "libbaxsound.so";

struct Module {
  int generation = -1;  // the module folders it was looked for under
  void (*play)(const char*) = nullptr;
  int (*live)() = nullptr;
  void (*release)() = nullptr;
};

Module& Loaded() {
  static Module m;
  return m;
}

std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

// A missing or foreign module leaves the client silent, as no audio device does.
const Module& LoadSoundModule() {
  Module& m = Loaded();
  if (m.generation == ModuleFolderGeneration()) return m;
  m = Module{};
  m.generation = ModuleFolderGeneration();
  if (void* lib = LoadModule(kModuleName, {"baxsound_play", "baxsound_live", "baxsound_release"})) {
    m.play = ModuleFunction<void (*)(const char*)>(lib, "baxsound_play");
    m.live = ModuleFunction<int (*)()>(lib, "baxsound_live");
    m.release = ModuleFunction<void (*)()>(lib, "baxsound_release");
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
  SetModuleFolders(std::move(folders));
}

void PlaySoundFile(const std::string& path) {
  if (Sink()) {
    Sink()(path);
    return;
  }
  if (!QCoreApplication::instance()) return;
  HookApplication();
  const Module& m = LoadSoundModule();
  if (m.play) m.play(path.c_str());
}

}  // namespace platform
