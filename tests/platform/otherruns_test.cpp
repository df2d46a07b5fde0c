// A run of the client opens beside the windows of its other runs on the
// desktop, not over them; each run notes where its window is for the others.
#include "platform/otherruns.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/windowplace.h"
#include "tests/platform/until.h"

namespace {

qint64 Area(const QRect& r) { return r.isEmpty() ? 0 : qint64(r.width()) * r.height(); }

TEST(OtherRuns, AWindowOverAnotherRunsOpensBesideIt) {
  const QList<QRect> wide = {QRect(0, 0, 1920, 1050)}, small = {QRect(0, 0, 1024, 768)};
  const QRect first(166, 68, 682, 516);  // the other run's frame
  struct Case {
    const char* what;
    QRect place;
    QList<QRect> others, screens;
    QRect want;
  } cases[] = {
      {"no other run", QRect(166, 68, 680, 491), {}, wide, QRect(166, 68, 680, 491)},
      {"clear of it", QRect(900, 68, 680, 491), {first}, wide, QRect(900, 68, 680, 491)},
      // A little over its edge is left as the user had it.
      {"over its edge", QRect(800, 68, 680, 491), {first}, wide, QRect(800, 68, 680, 491)},
      {"on it, room on the right", QRect(166, 68, 680, 491), {first}, wide, QRect(848, 68, 680, 491)},
      {"on it, room on the left", QRect(1200, 68, 680, 491), {QRect(1200, 68, 682, 516)}, wide,
       QRect(520, 68, 680, 491)},
      // No room beside it: the spot that covers the least of it.
      {"on it, a small screen", QRect(166, 68, 680, 491), {first}, small, QRect(166, 277, 680, 491)},
  };
  for (const Case& c : cases) {
    const QRect got = platform::ClearOf(c.place, c.others, c.screens);
    EXPECT_EQ(got, c.want) << c.what;
    EXPECT_TRUE(c.screens[0].contains(got)) << c.what;
  }
  // Two runs already: the third covers neither where there is room.
  const QList<QRect> two = {first, QRect(848, 68, 682, 516)};
  const QRect third = platform::ClearOf(QRect(166, 68, 680, 491), two, {QRect(0, 0, 1920, 1200)});
  EXPECT_EQ(Area(third & two[0]) + Area(third & two[1]), 0) << third.x() << "," << third.y();
}

class Notes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    platform::SetOtherRunsFolderForTest(dir_.path());
    // As on an X11 desktop: offscreen, nothing is noted.
    platform::SetWindowingNameForTest("xcb");
  }
  void TearDown() override {
    platform::SetWindowingNameForTest({});
    platform::SetOtherRunsFolderForTest({});
  }
  QString NoteOf(qint64 pid) const {
    QString key = QString::fromLocal8Bit(qgetenv("DISPLAY"));
    for (QChar& c : key)
      if (!c.isLetterOrNumber() && c != '.') c = '_';
    return dir_.filePath((key.isEmpty() ? QStringLiteral("_") : key) + '-' + QString::number(pid));
  }
  QTemporaryDir dir_;
};

// The run's own window is noted while it shows and not after; the notes of
// other runs are read while they run, and dropped once they have ended.
TEST_F(Notes, ARunNotesItsWindowAndReadsTheOthers) {
  const QString own = NoteOf(QCoreApplication::applicationPid());
  {
    QWidget w;
    w.setGeometry(120, 90, 300, 200);
    platform::NoteWindowPlace(w);
    platform::NoteWindowPlace(w);  // once is enough
    w.show();
    auto noted = [&] {
      const QRect f = w.frameGeometry();
      return QByteArray::number(f.x()) + ' ' + QByteArray::number(f.y()) + ' ' + QByteArray::number(f.width()) + ' ' +
             QByteArray::number(f.height()) + '\n';
    };
    ASSERT_TRUE(platform::Until([&] {
      QFile f(own);
      return f.open(QIODevice::ReadOnly) && f.readAll() == noted();
    }));
    // Its own window is never another run's.
    EXPECT_TRUE(platform::OtherRunsWindows().isEmpty());
    w.move(200, 150);
    ASSERT_TRUE(platform::Until([&] {
      QFile f(own);
      return f.open(QIODevice::ReadOnly) && f.readAll() == noted() && w.frameGeometry().x() >= 200;
    }));
    w.hide();
    ASSERT_TRUE(platform::Until([&] { return !QFile::exists(own); }));
  }

  // A run that is alive (the one that started this test) and one that ended.
  auto write = [](const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  const QString alive = NoteOf(::getppid()), ended = NoteOf(0x7ffffff0);
  write(alive, "166 68 682 516\n10 20 bad\n-5 0 0 10\n");
  write(ended, "0 0 800 600\n");
  EXPECT_EQ(platform::OtherRunsWindows(), QList<QRect>{QRect(166, 68, 682, 516)});
  EXPECT_FALSE(QFile::exists(ended));
  EXPECT_TRUE(QFile::exists(alive));
}

}  // namespace
