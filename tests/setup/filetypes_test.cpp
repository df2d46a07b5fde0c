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
};

TEST_F(DesktopTools, ToolsSeeTheTypesAndOpenTheClient) {
  WriteFile(config_ + "/mimeapps.list", "[Default Applications]\ntext/html=firefox.desktop;\n");
  // Quotes, a dollar, a blank, Korean and a percent sign in the folder all reach the client intact.
  const QString folder = home_ + QString::fromUtf8("/Vey Bax$1 \"바둑\" 100%");
  Install(folder);
  const QString client = folder + "/VeyBax";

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

  WriteFile(root_ + "/game one.bax", "OO01\\#black\\#white\\#\n");
  WriteFile(root_ + "/go.bxl", "connect\n");
  EXPECT_EQ(Run("xdg-mime", {"query", "filetype", root_ + "/game one.bax"}).trimmed(), kGiboMime);
  EXPECT_EQ(Run("xdg-mime", {"query", "filetype", root_ + "/go.bxl"}).trimmed(), kLancherMime);
  EXPECT_EQ(Run("xdg-mime", {"query", "default", kGiboMime}).trimmed(), kGiboEntryName);
  EXPECT_EQ(Run("xdg-mime", {"query", "default", kLancherMime}).trimmed(), kLancherEntryName);
  EXPECT_TRUE(ReadFile(config_ + "/mimeapps.list").contains("text/html=firefox.desktop;\n"));

  // gio types the files by name and content, then runs the default entry.
  const QString fifo = Fifo();
  const struct {
    QStringList command;
    QStringList seen;  // the stand-in's argument count and arguments
  } runs[] = {
      {{"open", root_ + "/game one.bax"}, {"argc=1", "arg=" + root_ + "/game one.bax"}},
      {{"open", root_ + "/go.bxl"}, {"argc=0"}},
      {{"launch", shortcut}, {"argc=0"}},
  };
  for (const auto& r : runs) {
    int code = -1;
    Run("gio", r.command, &code);
    EXPECT_EQ(code, 0) << r.command.join(' ').toStdString();
    QStringList seen = ReadStandIn(fifo);
    const QString cwd = seen.isEmpty() ? QString() : seen.takeLast();
    EXPECT_EQ(seen.join('|').toStdString(), r.seen.join('|').toStdString()) << r.command.join(' ').toStdString();
    if (r.command[0] == "launch") {
      EXPECT_EQ(cwd.toStdString(), ("cwd=" + folder).toStdString());
    }
  }
}

}  // namespace
}  // namespace setup_test
