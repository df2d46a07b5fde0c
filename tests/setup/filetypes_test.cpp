// The file types and the shortcut as the desktop's own tools see them.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/application.h"
#include "platform/ui.h"
#include "setup/filetypes.h"
#include "setup_fixture.h"

namespace setup_test {
namespace {

using namespace bax::setup;

TEST(ExecArgument, QuotesByTheDesktopEntryRules) {
  const struct {
    const char* arg;
    const char* written;
  } cases[] = {
      {"/home/u/VeyBax/VeyBax", R"("/home/u/VeyBax/VeyBax")"},
      {"/home/u/Vey Bax/VeyBax", R"("/home/u/Vey Bax/VeyBax")"},
      // Inside quotes " ` $ \ take a backslash, which the string escape doubles.
      {R"(/a"b`c$d\e)", R"("/a\\"b\\`c\\$d\\\\e")"},
      {"/100%/VeyBax", R"("/100%%/VeyBax")"},
      {"exec \"$0\"", R"("exec \\"\\$0\\"")"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExecArgument(QString::fromUtf8(c.arg)), QString::fromUtf8(c.written)) << c.arg;
  EXPECT_EQ(EscapeEntryValue(" a\tb\nc\\"), "\\sa\\tb\\nc\\\\");
}

TEST(MergeMimeApps, SetsTheDefaultsAndKeepsEveryOtherLine) {
  const std::vector<std::pair<QString, QString>> ours = {{kLancherMime, kLancherEntryName},
                                                         {kGiboMime, kGiboEntryName}};
  const QByteArray set =
      "application/baxlancher=veybax-baxlfile.desktop;\napplication/baxgibofile=veybax-baxgfile.desktop;\n";
  const struct {
    const char* name;
    QByteArray before, after;
  } cases[] = {
      {"empty", "", "[Default Applications]\n" + set},
      {"no such group",
       "[Added Associations]\ntext/plain=gedit.desktop;\n",
       "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n" + set},
      {"others kept, ours replaced, order kept",
       "# mine\n[Default Applications]\ntext/html=firefox.desktop;\napplication/baxgibofile=other.desktop;\n\n"
       "[Removed Associations]\nimage/png=gimp.desktop;\n",
       "# mine\n[Default Applications]\ntext/html=firefox.desktop;\n"
       "application/baxgibofile=veybax-baxgfile.desktop;\napplication/baxlancher=veybax-baxlfile.desktop;\n\n"
       "[Removed Associations]\nimage/png=gimp.desktop;\n"},
      {"a key that only starts alike is another key",
       "[Default Applications]\napplication/baxgibofile2=x.desktop;\n",
       "[Default Applications]\napplication/baxgibofile2=x.desktop;\n" + set},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MergeMimeApps(c.before, ours).toStdString(), c.after.toStdString()) << c.name;
    EXPECT_EQ(MergeMimeApps(MergeMimeApps(c.before, ours), ours), MergeMimeApps(c.before, ours)) << c.name;
  }
}

// What the stand-in client wrote to the fifo, up to its "end" line. The fifo is
// opened for reading and writing, so the read waits for the client's line and
// never sees an early end; the limit only keeps a broken run from hanging.
QStringList ReadStandIn(const QString& fifo) {
  QStringList lines;
  const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
  if (fd < 0) return lines;
  QByteArray buf;
  while (!buf.contains("end\n")) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20000) <= 0) break;
    char chunk[512];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) buf.append(chunk, n);
  }
  ::close(fd);
  for (const QByteArray& l : buf.split('\n'))
    if (!l.isEmpty() && l != "end") lines << QString::fromLocal8Bit(l);
  return lines;
}

class DesktopTools : public SetupFixture {
 protected:
  void Install(const QString& folder) {
    // Every install takes the package's files away; the next one gets them again.
    WriteFile(pkg_ + "/VeyBax", kStandIn, true);
    platform::ScopedScriptedUi ui;
    TSetUpForm form(Places());
    form.edDirPath->setText(folder);
    platform::DeliverGuarded([&] {
      form.OkBtnClick();
      return true;
    });
    ASSERT_EQ(form.result(), platform::kMrOk);
    ASSERT_TRUE(ui->errors.empty());
    ASSERT_TRUE(ui->messages.empty()) << ui->messages[0].toStdString();
  }

  QString Fifo() {
    const QString fifo = root_ + "/standin.fifo";
    if (!QFileInfo::exists(fifo)) {
      EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
      qputenv("BAX_STANDIN_FIFO", fifo.toLocal8Bit());
    }
    return fifo;
  }

  // xdg-open as on a plain window manager: a display, but no desktop it knows
  // (no desktop variables, no session bus, no X server to ask), and no browser
  // to fall back on, so only the registered entries can open the file.
  static QProcessEnvironment GenericDesktop() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                          "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG", "DESKTOP", "WAYLAND_DISPLAY"})
      env.remove(v);
    env.insert("DISPLAY", ":bax-none");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    env.insert("BROWSER", "false");
    return env;
  }
};

TEST_F(DesktopTools, ToolsSeeTheTypesAndOpenTheClient) {
  WriteFile(config_ + "/mimeapps.list", "[Default Applications]\ntext/html=firefox.desktop;\n");
  // A record whose name holds blanks, quotes, a dollar, Korean and a percent sign.
  const QString record = root_ + QString::fromUtf8("/game one $HOME 'q' \"바둑\" 100%.bax");
  WriteFile(record, "OO01\\#black\\#white\\#\n");
  WriteFile(root_ + "/go.bxl", "connect\n");
  // Launcher files whatever their content: other types' magic does not claim them.
  const struct {
    const char* name;
    QByteArray content;
  } launchers[] = {{"pdf.bxl", "%PDF-1.4\n"}, {"png.bxl", QByteArray("\x89PNG\r\n\x1a\n", 8)},
                   {"script.bxl", "#!/bin/sh\nexit 0\n"}, {"page.bxl", "<html><body>VeyBax</body></html>\n"}};
  for (const auto& l : launchers) WriteFile(root_ + "/" + l.name, l.content);
  const QString fifo = Fifo();

  const struct {
    const char* name;
    QString folder;
    QString launcher;  // where the entries' launcher is expected
  } installs[] = {
      {"plain folder", home_ + "/VeyBax", home_ + "/VeyBax/veybax-open"},
      // Quotes, a dollar, a blank, Korean and a percent sign in the folder: the
      // launcher cannot sit beside the client, where xdg-open would split its path.
      {"odd folder", home_ + QString::fromUtf8("/Vey Bax$1 \"바둑\" 100%"), data_ + "/veybax/veybax-open"},
  };
  for (const auto& in : installs) {
    SCOPED_TRACE(in.name);
    Install(in.folder);
    const QString apps = data_ + "/applications/";
    const QString shortcut = Desktop() + QString::fromUtf8("/Sorvi Bax바둑.desktop");
    for (const QString& entry : {apps + kGiboEntryName, apps + kLancherEntryName, shortcut}) {
      QProcess p;
      p.setProcessChannelMode(QProcess::MergedChannels);
      p.start("desktop-file-validate", {entry});
      ASSERT_TRUE(p.waitForFinished(-1));
      EXPECT_EQ(p.exitCode(), 0) << entry.toStdString();
      const QByteArray out = p.readAll();
      EXPECT_FALSE(out.contains("error:")) << out.toStdString();
    }
    EXPECT_TRUE(ReadFile(apps + kGiboEntryName).contains("\nExec=" + in.launcher.toUtf8() + " record %f\n"));
    EXPECT_TRUE(ReadFile(apps + kLancherEntryName).contains("\nExec=" + in.launcher.toUtf8() + " start %f\n"));
    EXPECT_TRUE(QFileInfo(in.launcher).isExecutable());

    EXPECT_EQ(Run("xdg-mime", {"query", "filetype", record}).trimmed(), kGiboMime);
    EXPECT_EQ(Run("xdg-mime", {"query", "filetype", root_ + "/go.bxl"}).trimmed(), kLancherMime);
    for (const auto& l : launchers) {
      const QString path = root_ + "/" + l.name;
      EXPECT_TRUE(Run("gio", {"info", "-a", "standard::content-type", path}).contains(kLancherMime)) << l.name;
      EXPECT_EQ(Run("xdg-mime", {"query", "filetype", path}).trimmed(), kLancherMime) << l.name;
    }
    EXPECT_EQ(Run("xdg-mime", {"query", "default", kGiboMime}).trimmed(), kGiboEntryName);
    EXPECT_EQ(Run("xdg-mime", {"query", "default", kLancherMime}).trimmed(), kLancherEntryName);
    EXPECT_TRUE(ReadFile(config_ + "/mimeapps.list").contains("text/html=firefox.desktop;\n"));

    // gio and xdg-open's generic mode type the files and run the default entry;
    // both hand the client the same arguments.
    const struct {
      const char* tool;
      QStringList command;
      QStringList seen;  // the stand-in's argument count and arguments
    } runs[] = {
        {"gio", {"open", record}, {"argc=1", "arg=" + record}},
        {"gio", {"open", root_ + "/go.bxl"}, {"argc=0"}},
        {"gio", {"open", root_ + "/pdf.bxl"}, {"argc=0"}},
        {"gio", {"launch", shortcut}, {"argc=0"}},
        {"xdg-open", {record}, {"argc=1", "arg=" + record}},
        {"xdg-open", {root_ + "/go.bxl"}, {"argc=0"}},
    };
    for (const auto& r : runs) {
      const std::string what = std::string(r.tool) + ' ' + r.command.join(' ').toStdString();
      // xdg-open waits for the client, which waits for the fifo's reader: read first.
      QProcess p;
      if (QByteArray(r.tool) == "xdg-open") p.setProcessEnvironment(GenericDesktop());
      p.setProcessChannelMode(QProcess::MergedChannels);
      p.start(r.tool, r.command);
      ASSERT_TRUE(p.waitForStarted(-1)) << what;
      QStringList seen = ReadStandIn(fifo);
      p.waitForFinished(-1);
      const QByteArray out = p.readAll();
      EXPECT_EQ(p.exitCode(), 0) << what << ": " << out.toStdString();
      if (QByteArray(r.tool) == "xdg-open") {
        EXPECT_TRUE(out.isEmpty()) << what << ": " << out.toStdString();
      }
      const QString cwd = seen.isEmpty() ? QString() : seen.takeLast();
      EXPECT_EQ(seen.join('|').toStdString(), r.seen.join('|').toStdString()) << what;
      if (r.command[0] == "launch") {
        EXPECT_EQ(cwd.toStdString(), ("cwd=" + in.folder).toStdString());
      }
    }
  }
}

TEST(Launcher, PlainWordsAndPlaces) {
  const struct {
    const char* word;
    bool plain;
  } words[] = {
      {"/home/u/VeyBax/veybax-open", true},
      {"/home/u/바둑/VeyBax_2.0+x,y:z@w/veybax-open", true},
      {"/home/u/Vey Bax/veybax-open", false},
      {"/home/u/a\tb", false},
      {"/home/u/100%/x", false},
      {"/home/u/a\"b", false},
      {"/home/u/a'b", false},
      {"/home/u/a\\b", false},
      {"/home/u/a$b", false},
      {"/home/u/a*b", false},
      {"/home/u/a?b", false},
      {"/home/u/[ab]", false},
      {"/home/u/a;b", false},
      {"/home/u/a#b", false},
      {"~/VeyBax", false},
      {"/home/u/\xe3\x80\x80x", false},  // an ideographic space
      {"", false},
  };
  for (const auto& w : words) EXPECT_EQ(PlainExecWord(QString::fromUtf8(w.word)), w.plain) << w.word;

  const TypePlaces places{"/home/u/.local/share", "/home/u/.config"};
  EXPECT_EQ(LauncherPlace("/home/u/VeyBax/VeyBax", places), "/home/u/VeyBax/veybax-open");
  EXPECT_EQ(LauncherPlace("/home/u/My Games/VeyBax", places), "/home/u/.local/share/veybax/veybax-open");
  EXPECT_EQ(ExecProgram("/home/u/VeyBax/veybax-open"), "/home/u/VeyBax/veybax-open");
  EXPECT_EQ(ExecProgram("/home/my home/veybax-open"), "\"/home/my home/veybax-open\"");
}

// The launcher run by hand, as the desktop runs it, for a client in an odd folder.
TEST_F(DesktopTools, TheLauncherPassesOnlyARecordsPath) {
  const QString folder = home_ + QString::fromUtf8("/it's \"odd\" $x `y` \\ 100%");
  WriteFile(folder + "/VeyBax", kStandIn, true);
  const QString launcher = root_ + "/veybax-open";
  WriteFile(launcher, LauncherScript(folder + "/VeyBax"), true);
  const QString fifo = Fifo();
  const QString record = root_ + "/a b.bax";
  const struct {
    QStringList args;
    QStringList seen;
  } cases[] = {
      {{"record", record}, {"argc=1", "arg=" + record}},
      {{"record"}, {"argc=0"}},
      {{"start", root_ + "/go.bxl"}, {"argc=0"}},
      {{"start"}, {"argc=0"}},
      {{}, {"argc=0"}},
  };
  for (const auto& c : cases) {
    QProcess p;
    p.start(launcher, c.args);
    ASSERT_TRUE(p.waitForStarted(-1));
    QStringList seen = ReadStandIn(fifo);  // before the wait: the client waits for its reader
    p.waitForFinished(-1);
    EXPECT_EQ(p.exitCode(), 0) << c.args.join(' ').toStdString();
    if (!seen.isEmpty()) seen.removeLast();  // the working folder
    EXPECT_EQ(seen.join('|').toStdString(), c.seen.join('|').toStdString()) << c.args.join(' ').toStdString();
  }
}

}  // namespace
}  // namespace setup_test
