// The multimedia code is a module loaded on the first real sound; without it
// the client stays silent and carries on.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/sound.h"

namespace {

const std::string kWav = std::string(BAX_BIN_DIR) + "/stone.wav";

// Whether a shared object of that name is mapped into this process.
bool Mapped(const char* name) {
  QFile maps("/proc/self/maps");
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

TEST(SoundModule, WithoutItNothingPlaysAndNothingBreaks) {
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  platform::SetSoundModuleFolders({empty.path().toStdString()});
  platform::PlaySoundFile(kWav);
  platform::PlaySoundFile(kWav);
  EXPECT_EQ(platform::LiveSoundEffects(), 0);
  platform::ReleaseSounds();
  EXPECT_EQ(platform::LiveSoundEffects(), 0);
  platform::SetSoundModuleFolders({});
}

TEST(SoundModule, AForeignFileOfItsNameIsNotUsed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile f(dir.filePath("libbaxsound.so"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a shared object\n");
  f.close();
  platform::SetSoundModuleFolders({dir.path().toStdString()});
  platform::PlaySoundFile(kWav);
  EXPECT_EQ(platform::LiveSoundEffects(), 0);
  platform::SetSoundModuleFolders({});
}

TEST(SoundModule, ComesWithTheFirstSoundAndMakesOneEffectPerFile) {
  platform::SetSoundModuleFolders({});
  // Nothing of it at start, nor for a request a test watches.
  EXPECT_FALSE(Mapped("libbaxsound.so"));
  EXPECT_FALSE(Mapped("libQt6Multimedia"));
  int heard = 0;
  platform::SetSoundSink([&](const std::string&) { ++heard; });
  platform::PlaySoundFile(kWav);
  platform::SetSoundSink(nullptr);
  EXPECT_EQ(heard, 1);
  EXPECT_FALSE(Mapped("libbaxsound.so"));

  platform::PlaySoundFile(kWav);
  platform::PlaySoundFile(kWav);
  EXPECT_TRUE(Mapped("libbaxsound.so"));
  EXPECT_EQ(platform::LiveSoundEffects(), 1);
  platform::PlaySoundFile(std::string(BAX_BIN_DIR) + "/no-such.wav");
  EXPECT_EQ(platform::LiveSoundEffects(), 2);
  platform::ReleaseSounds();
  EXPECT_EQ(platform::LiveSoundEffects(), 0);
}

}  // namespace
