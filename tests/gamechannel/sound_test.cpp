// The stone sound: made at build time, played without waiting on every move.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/sound.h"
#include "tests/gamechannel/channel_fixture.h"

namespace bax {
namespace {

using namespace bax::testing;

uint32_t Get32(const QByteArray& b, int at) {
  return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

TEST(StoneSoundTest, TheFileIsAShortPcmWave) {
  QFile f(QString(BAX_BIN_DIR) + "/stone.wav");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray b = f.readAll();
  ASSERT_GT(b.size(), 44);
  EXPECT_EQ(b.left(4), "RIFF");
  EXPECT_EQ(b.mid(8, 8), "WAVEfmt ");
  EXPECT_EQ(Get32(b, 24), 22050u);
  EXPECT_EQ(b.mid(36, 4), "data");
  EXPECT_EQ(Get32(b, 40), uint32_t(b.size() - 44));
}

TEST(StoneSoundTest, EveryMoveForwardPlaysItOnce) {
  World w;
  std::vector<std::string> played;
  platform::SetSoundSink([&](const std::string& p) { played.push_back(p); });
  w.ch->PlayStoneSound = [] { platform::PlaySoundFile("stone.wav"); };
  w.PlayAsBlack();
  w.ch->Board->MakeMove(4, 4);
  w.ch->Board->MakePass();
  w.ch->Board->TakeBackMove();  // a take-back makes no sound
  platform::SetSoundSink(nullptr);
  EXPECT_EQ(played, (std::vector<std::string>{"stone.wav", "stone.wav"}));
}

// The stone sound's effect is kept for the run and freed before the
// application object goes.
TEST(StoneSoundTest, TheSoundEffectIsFreedWithTheApplication) {
  const std::string wav = QDir(BAX_BIN_DIR).filePath("stone.wav").toStdString();
  platform::ReleaseSounds();  // earlier tests of this process played other files
  platform::PlaySoundFile(wav);
  platform::PlaySoundFile(wav);
  EXPECT_EQ(platform::LiveSoundEffects(), 1);
  platform::ReleaseSounds();
  EXPECT_EQ(platform::LiveSoundEffects(), 0);
}

}  // namespace
}  // namespace bax
