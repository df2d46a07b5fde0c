// On a real desktop (a Wayland compositor, or an X window manager; started by
// firstframe_session.sh, which names the platform in BAX_DESKTOP_PLATFORM):
// the client logged in to the local test servers, the client opening a record,
// and the installer each start as the programs do, show their first frame and
// end by themselves with status 0. The programs are the start-up benchmark's
// (bench/startup), which report their first frame; BAX_STARTUP_QUIT makes them
// end through their event loop rather than at once.
#include <QDir>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <string>

#include "bench/startup/benchutil.h"

namespace {

struct Outcome {
  bool finished = false;
  int code = -1;
  std::map<std::string, double> values;  // the report's "name value" pairs
  QString out, err;
};

// Runs `program` in `home` on the desktop's platform, until it ends (at most a minute).
Outcome RunOnDesktop(const QString& program, const QStringList& args, const QDir& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
  env.insert("BAX_STARTUP_HOME", home.path());
  env.insert("BAX_STARTUP_QUIT", "1");
  env.insert("QT_QPA_PLATFORM", env.value("BAX_DESKTOP_PLATFORM", "offscreen"));
  // The programs' report counts from here (probe.h).
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  env.insert("BAX_STARTUP_T0_NS", QString::number(qint64(now.tv_sec) * 1000000000 + now.tv_nsec));
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  Outcome o;
  o.finished = p.waitForStarted(10000) && p.waitForFinished(60000);
  if (!o.finished) {
    p.kill();
    p.waitForFinished(5000);
  }
  o.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  o.out = QString::fromLocal8Bit(p.readAllStandardOutput());
  o.err = QString::fromLocal8Bit(p.readAllStandardError());
  for (const QRegularExpressionMatch& m : QRegularExpression("([a-z_]+) (-?[0-9.]+)").globalMatch(o.out))
    o.values[m.captured(1).toStdString()] = m.captured(2).toDouble();
  return o;
}

class FirstFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString platform = qEnvironmentVariable("BAX_DESKTOP_PLATFORM");
    if (platform.isEmpty()) GTEST_SKIP() << "run by firstframe_session.sh only";
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
    if (plugins.entryList({"*q" + platform + "*.so"}).isEmpty())
      GTEST_SKIP() << "Qt has no " << platform.toStdString() << " platform plugin here";
    ASSERT_TRUE(scratch_.isValid());
    home_ = QDir(scratch_.path());
  }
  // Shown, ended by itself, cleanly.
  void ExpectCleanRun(const Outcome& o) {
    const std::string said = (o.out + o.err).toStdString();
    EXPECT_TRUE(o.finished) << said;
    EXPECT_EQ(o.code, 0) << said;
    ASSERT_TRUE(o.values.count("shown_ms")) << said;
    EXPECT_GT(o.values.at("shown_ms"), 0) << said;
  }
  QTemporaryDir scratch_;
  QDir home_;
};

TEST_F(FirstFrame, TheClientLogsInToTheLocalServers) {
  const int adv = startup::FreePort(), game = startup::FreePort();
  startup::TestServers servers(GAME_SERVER, AD_SERVER, game, adv);
  ASSERT_TRUE(servers.Listening());
  startup::PrepareHome(home_, "wayfarer", adv, game);
  // Reported a second after the login.
  const Outcome o = RunOnDesktop(STARTUP_LOBBY, {"0", "1", "login"}, home_);
  ExpectCleanRun(o);
  EXPECT_EQ(o.values.count("logged_in") ? o.values.at("logged_in") : 0, 1) << o.out.toStdString();
}

TEST_F(FirstFrame, TheClientOpensARecord) {
  // Servers nobody listens on: a record opens offline.
  startup::PrepareHome(home_, "wayfarer", startup::FreePort(), startup::FreePort());
  const Outcome o = RunOnDesktop(STARTUP_RECORD, {QString(BAX_TEST_DATA) + "/gibo/record.bax"}, home_);
  ExpectCleanRun(o);
  // The board painted and its frame out.
  ASSERT_TRUE(o.values.count("board_ms")) << o.out.toStdString();
  EXPECT_GT(o.values.at("board_ms"), 0);
}

TEST_F(FirstFrame, TheInstallerShowsItsWindow) {
  home_.mkpath(".config");
  const Outcome o = RunOnDesktop(STARTUP_SETUP, {}, home_);
  ExpectCleanRun(o);
  ASSERT_TRUE(o.values.count("board_ms")) << o.out.toStdString();  // its first paint
  EXPECT_GT(o.values.at("board_ms"), 0);
}

}  // namespace
