// The multimedia side of platform/sound.cpp, in a module of its own: the client
// loads it (and the multimedia libraries with it) on its first sound, not at start.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSoundEffect>
#include <QThread>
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

// Qt's sample cache deadlocks at exit when a file is still being decoded on its
// loader thread, so a release lets loads under way finish first (a short bound).
void WaitForLoads() {
  auto loading = [] {
    for (const auto& [path, effect] : Effects())
      if (effect && effect->status() == QSoundEffect::Loading) return true;
    return false;
  };
  QDeadlineTimer deadline(2000);
  while (loading() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::yieldCurrentThread();
  }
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

__attribute__((visibility("default"))) void baxsound_release() {
  WaitForLoads();
  Effects().clear();
}

}
