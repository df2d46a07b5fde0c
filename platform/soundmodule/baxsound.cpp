// The multimedia side of platform/sound.cpp, in a module of its own: the client
// loads it (and the multimedia libraries with it) on its first sound, not at start.
#include <QSoundEffect>
#include <QString>
#include <QUrl>
#include <map>
#include <memory>
#include <string>

namespace {

// One effect per file, kept for the run: loading happens once, play() never blocks.
std::map<std::string, std::unique_ptr<QSoundEffect>>& Effects() {
  static std::map<std::string, std::unique_ptr<QSoundEffect>> effects;
  return effects;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void baxsound_play(const char* path) {
  auto& e = Effects()[path];
  if (!e) {
    e = std::make_unique<QSoundEffect>();
    e->setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(path)));
  }
  e->play();
}

__attribute__((visibility("default"))) int baxsound_live() { return static_cast<int>(Effects().size()); }

__attribute__((visibility("default"))) void baxsound_release() { Effects().clear(); }

}
