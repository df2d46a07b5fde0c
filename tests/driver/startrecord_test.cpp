// A record file named on the command line: the client opens it in the game
// window's record view and does not connect.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/driver/watchfixture.h"

namespace {

using namespace drv;

class DriverStartRecord : public DriverGameFixture {
 protected:
  // Three moves and no commentary: Black 4-4, White 16-16, Black 16-4.
  QString WriteRecord(const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
      f.write("OOAAblack(b1) 5K\\#white(w1) 3K\\#AAAF\\#2026-12-15\\#test\\#B+R\\#\r\n"
              "PMABBEEEE\r\nPMACWQQQQ\r\nPMADBQEEQ\r\n");
    return path;
  }
  QTemporaryDir dir;
};

// The path has blanks and a Korean folder name, and comes in three parts as
// the shell would split it.
TEST_F(DriverStartRecord, ARecordGivenAtStartOpensInRecordViewWithItsMoves) {
  const QString path = WriteRecord(dir.filePath(QString::fromUtf8("내 기보")), "first game.bax");
  const QStringList parts = path.split(' ');
  ASSERT_EQ(parts.size(), 3);
  QStringList args;
  for (const QString& p : parts) args << "--record" << p;
  a = set.Start("alice", args);
  ASSERT_TRUE(a);
  set.AdvanceAll(3000, 200);
  QJsonObject s = set.State(*a);
  EXPECT_EQ(s.value("game_mode").toInt(), 3) << Dump(s);
  EXPECT_TRUE(Window(s).value("open").toBool());
  EXPECT_EQ(Window(s).value("mode").toInt(), 3);
  EXPECT_TRUE(s.value("errors").toArray().isEmpty()) << Dump(s);
  // No connection on its own: no login dialog (a new home asks only for the profile).
  EXPECT_FALSE(s.value("connected").toBool());
  EXPECT_EQ(s.value("conn_state").toInt(), 0);
  for (const QJsonValue& d : s.value("dialogs").toArray())
    EXPECT_EQ(d.toObject().value("name").toString(), "MyInfoForm") << Dump(s);

  // Stepping through the record puts its three moves on the board.
  for (int i = 0; i < 3; ++i) Press(*a, "▶");
  s = set.State(*a);
  const QJsonObject w = Window(s);
  EXPECT_EQ(w.value("panel_move").toInt(), 3) << Dump(w);
  EXPECT_EQ(Stone(w.value("board"), 4, 4), 'B');
  EXPECT_EQ(Stone(w.value("board"), 16, 16), 'W');
  EXPECT_EQ(Stone(w.value("board"), 16, 4), 'B');

  EXPECT_EQ(w.value("record_code").toString(), "AAADEEQQQE");

  // Ending the view closes the window; the client still does not connect.
  Press(*a, "보기 마침");
  s = set.State(*a);
  EXPECT_FALSE(Window(s).value("open").toBool()) << Dump(s);
  EXPECT_EQ(s.value("game_mode").toInt(), 6);
  EXPECT_FALSE(s.value("connected").toBool());
}

// A record that is not there: the error box, and the view ends.
TEST_F(DriverStartRecord, AMissingRecordEndsTheViewWithTheErrorBox) {
  a = set.Start("alice", {"--record", dir.filePath("gone.bax")});
  ASSERT_TRUE(a);
  set.AdvanceAll(1000, 200);
  const QJsonObject s = set.State(*a);
  EXPECT_FALSE(s.value("errors").toArray().isEmpty()) << Dump(s);
  EXPECT_FALSE(Window(s).value("open").toBool());
  EXPECT_EQ(s.value("game_mode").toInt(), 6);
  EXPECT_FALSE(s.value("connected").toBool());
}

// The renderer's conversion table cut short in the install folder (the files
// are read while the font set-up runs): one error box names it, and the
// record still opens in its window.
TEST_F(DriverStartRecord, AShortRendererFileIsToldOnceAndTheRecordStillOpens) {
  const QString path = WriteRecord(dir.path(), "game.bax");
  a = set.Start("alice", {"--record", path});
  ASSERT_TRUE(a);
  ASSERT_TRUE(Window(set.State(*a)).value("open").toBool());
  ASSERT_EQ(a->Quit(), 0);
  QFile table(QDir(a->Home()).filePath("VeyBax/Convert.tbl"));
  ASSERT_TRUE(table.exists());
  ASSERT_TRUE(table.resize(10));
  ASSERT_TRUE(a->Restart());
  set.AdvanceAll(1000, 200);
  const QJsonObject s = set.State(*a);
  const QJsonArray errors = s.value("errors").toArray();
  ASSERT_EQ(errors.size(), 1) << Dump(s);
  EXPECT_TRUE(errors[0].toString().contains("Convert.tbl")) << Dump(s);
  EXPECT_TRUE(Window(s).value("open").toBool()) << Dump(s);
  EXPECT_EQ(Window(s).value("mode").toInt(), 3);
}

}  // namespace
