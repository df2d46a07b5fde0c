#include "platform/sound.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QUrl>
#include <map>
#include <memory>

namespace platform {
namespace {

std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

// One effect per file, kept for the run: loading happens once, play() never blocks.
std::map<std::string, std::unique_ptr<QSoundEffect>>& Effects() {
  static std::map<std::string, std::unique_ptr<QSoundEffect>> effects;
  return effects;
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

int LiveSoundEffects() { return static_cast<int>(Effects().size()); }

void ReleaseSounds() { Effects().clear(); }

void PlaySoundFile(const std::string& path) {
  if (Sink()) {
    Sink()(path);
    return;
  }
  if (!QCoreApplication::instance()) return;
  HookApplication();
  auto& e = Effects()[path];
  if (!e) {
    e = std::make_unique<QSoundEffect>();
    e->setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(path.c_str())));
  }
  e->play();
}

}  // namespace platform
