#include "platform/sound.h"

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

}  // namespace

void SetSoundSink(std::function<void(const std::string& path)> sink) { Sink() = std::move(sink); }

void PlaySoundFile(const std::string& path) {
  if (Sink()) {
    Sink()(path);
    return;
  }
  // One effect per file, kept for the run: loading happens once, play() never blocks.
  static std::map<std::string, std::unique_ptr<QSoundEffect>> effects;
  auto& e = effects[path];
  if (!e) {
    e = std::make_unique<QSoundEffect>();
    e->setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(path.c_str())));
  }
  e->play();
}

}  // namespace platform
