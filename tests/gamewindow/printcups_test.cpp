// The record view's print command on a real CUPS scheduler, through the
// default-printer path with nothing injected. Runs only from cups_session.sh,
// which starts the scheduler with two PDF queues ("first", the default, and
// "second") writing into BAX_CUPS_DIR/out, and leaves a Letter printer's PPD
// there for a test to add; a plain test run skips it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QImageReader>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <iostream>

#include "engine/codes.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/statusbar.h"
#include "gamewindow/baxgomainform.h"
#include "gamewindow/kervform.h"
#include "gamewindow/recordviewer.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/printer.h"
#include "printtest_util.h"
#include "tests/platform/until.h"

// Failures show texts as texts.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace bax {
namespace {
using namespace printtest;

QString CupsDir() { return QString::fromLocal8Bit(qgetenv("BAX_CUPS_DIR")); }

// Runs a CUPS command line tool against the test's scheduler (CUPS_SERVER is set
// by the script); its standard output, or a null array when it failed.
QByteArray Cups(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
  const QByteArray out = p.readAllStandardOutput();
  return out.isNull() ? QByteArray("") : out;
}

// One attribute of the jobs the scheduler holds for a queue, job by job:
// `which` is "all" or "not-completed". A finished job keeps its id but no
// longer its name.
QStringList Jobs(const QString& queue, const char* which, const char* attribute) {
  const QString test = QDir(CupsDir()).filePath(QString("jobs_%1_%2.test").arg(which, attribute));
  QFile f(test);
  if (!f.exists() && f.open(QIODevice::WriteOnly))
    f.write(QString("{\n NAME \"jobs\"\n OPERATION Get-Jobs\n GROUP operation-attributes-tag\n"
                    " ATTR charset attributes-charset utf-8\n ATTR language attributes-natural-language en\n"
                    " ATTR uri printer-uri $uri\n ATTR keyword which-jobs %1\n"
                    " ATTR keyword requested-attributes job-id,job-name,job-state,job-originating-user-name,%2\n"
                    " STATUS successful-ok\n DISPLAY %2\n}\n")
                .arg(which, attribute)
                .toUtf8());
  f.close();
  const QString socket = QString::fromLocal8Bit(qgetenv("CUPS_SERVER"));
  const QString uri = "ipp://" + QString::fromLatin1(QUrl::toPercentEncoding(socket)) + "/printers/" + queue;
  QStringList values;
  const QString out = QString::fromUtf8(Cups("ipptool", {"-t", uri, test}));
  auto it = QRegularExpression(QString("%1 \\([^)]*\\) = ([^\\n]*)").arg(attribute)).globalMatch(out);
  while (it.hasNext()) values << it.next().captured(1).trimmed();
  return values;
}
int JobCount(const QString& queue) { return Jobs(queue, "all", "job-id").size(); }

// Makes a PDF queue as the script does (its jobs go to out/<queue>.pdf).
bool AddQueue(const QString& queue, const QString& ppd = "pdf.ppd") {
  const QDir d(CupsDir());
  return !Cups("lpadmin", {"-p", queue, "-E", "-v", "file://" + d.filePath("out/" + queue + ".pdf"), "-P",
                           d.filePath(ppd)})
              .isNull();
}
bool RemoveQueue(const QString& queue) { return !Cups("lpadmin", {"-x", queue}).isNull(); }
QStringList QueueNames() {
  QStringList names;
  for (const QString& line : QString::fromUtf8(Cups("lpstat", {"-p"})).split('\n'))
    if (line.startsWith("printer ")) names << line.section(' ', 1, 1);
  return names;
}
// The two queues of the script, "first" the default, both taking and printing jobs.
bool ScriptQueues() {
  for (const QString& q : {QStringLiteral("first"), QStringLiteral("second")}) {
    if (!QueueNames().contains(q) && !AddQueue(q)) return false;
    if (Cups("cupsaccept", {q}).isNull() || Cups("cupsenable", {q}).isNull()) return false;
  }
  return !Cups("lpadmin", {"-d", "first"}).isNull();
}

// Holds a queue's jobs (the queue stops) or lets them print.
bool Hold(const QString& queue, bool hold) {
  return !(hold ? Cups("cupsdisable", {"-r", "held by the test", queue}) : Cups("cupsenable", {queue})).isNull();
}

// A queue's output file once it is a whole PDF, moved to `keep`. The scheduler
// writes it after the client has handed the job over; the wait is on the file
// system's notices, the bound only ends a broken test.
bool Printed(const QString& queue, const QString& keep) {
  const QString out = QDir(CupsDir()).filePath("out/" + queue + ".pdf");
  QFileSystemWatcher watch;
  watch.addPath(QFileInfo(out).path());
  auto follow = [&] {
    if (QFile::exists(out) && !watch.files().contains(out)) watch.addPath(out);
  };
  QObject::connect(&watch, &QFileSystemWatcher::directoryChanged, follow);
  auto whole = [&] {
    follow();
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 32) return false;
    f.seek(f.size() - 32);
    return f.read(32).contains("%%EOF");
  };
  if (!platform::Until(whole, 120000)) return false;
  QFile::remove(keep);
  return QFile::rename(out, keep);
}

// The horizontal extent of the ink in a band of page 1 at 600 dpi: the left
// and right end of what is drawn there.
std::pair<int, int> InkSpan(const QString& pdf, QRect band, const QString& png, int page = 1) {
  const QImage img = PdfRaster(pdf, page, band, png);
  int left = img.width(), right = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.constScanLine(y)[x] < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return {left + band.x(), right + band.x()};
}

// The box around everything drawn on a page at 600 dpi.
QRect InkBox(const QString& pdf, int page, QSize sheet, const QString& png) {
  const QImage img = PdfRaster(pdf, page, QRect(QPoint(0, 0), sheet), png);
  int left = img.width(), right = -1, top = img.height(), bottom = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.constScanLine(y)[x] < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

double Mm(double pixels) { return pixels * 25.4 / 600; }

class CupsPrint : public ::testing::Test {
 protected:
  platform::ScopedFakeClock clock{40'000'000};
  platform::ScopedScriptedUi ui;
  QTemporaryDir dir;
  std::unique_ptr<TBaxGoMainForm> form;

  void SetUp() override {
    if (CupsDir().isEmpty()) GTEST_SKIP() << "runs under cups_session.sh";
    ASSERT_TRUE(ScriptQueues());
    InitBaxGlobal();
    GoMainFormInfo = FirstRunGoMainFormInfo();
    EnvSetInfo = FirstRunEnvSetInfo();
    CriticalInfo.baxpath = BAX_BIN_DIR;
    CriticalInfo.gibodir = platform::UnicodeToCp949(dir.path());
    PrintOptionInfo = FirstRunPrintOptionInfo();
    form = std::make_unique<TBaxGoMainForm>();
    form->resize(653, 519);
  }
  void TearDown() override {
    form.reset();
    platform::SetCurrentPrinter(nullptr);
    PrintOptionInfo = FirstRunPrintOptionInfo();
  }

  // A record view of `moves` with three commentaries.
  void View(int moves) {
    auto list = RecordOf(RandomGame(moves, 11));
    for (int v : {10, 20, 30}) list->AddLine("VH" + IntToCode2(v) + "AB" + "AA" + "\\#AA\\#<< x >>\\!line\\!:: w");
    const std::string path = dir.filePath("rec.bax").toStdString();
    list->WriteFile(path);
    OpenRecordView(*form, path);
  }

  // The print command with the dialog answered by `choose`, then OK; `shown`
  // gets the dialog's page width and margins as it showed them.
  void Print(std::function<void(TKervForm&)> choose, QStringList* shown = nullptr) {
    ui->Push("KervForm", [choose, shown](QDialog& d) {
      auto& f = static_cast<TKervForm&>(d);
      f.Now = FixedNow;
      if (shown) *shown = {f.edWidth->text(), f.edHeight->text(), f.edTMar->text(), f.edLMar->text(), f.edGrid->text()};
      choose(f);
      f.OkBtnClick();
      return platform::kMrOk;
    });
    form->RecordViewCommand(4, TWindowCommand::PrintRecord);
    Done();
  }
  // The print command is over: the service answered, or the bound ran out.
  static void Done() { ASSERT_TRUE(platform::Until([] { return !Printing; }, 30000)); }

  QString Keep(const std::string& name) { return PdfPath("cups_" + name); }
};

void Whole(TKervForm& f) { f.rbTotal->click(); }
void Split(TKervForm& f) {
  f.rbSplit->click();
  f.edDNum->setText("50");
  f.cbNDiv->setCurrentIndex(2);
}
void Commentaries(TKervForm& f) { f.rbAHelp->click(); }

TEST_F(CupsPrint, PrintsOnTheDefaultPrinterOfTheMoment) {
  View(250);
  ASSERT_EQ(JobCount("first"), 0);

  // The same record on the PDF printer, for the figure's size and place.
  const QString reference = PdfPath("cups_reference_whole");
  {
    platform::Printer pdf(reference, 600);
    platform::SetCurrentPrinter(&pdf);
    Print(Whole);
    platform::SetCurrentPrinter(nullptr);
  }
  ASSERT_EQ(PdfPages(reference), 1);

  // The whole record on the default queue, shown and laid out at 600 dpi
  // although the queue reports 1200.
  // The job waits in the stopped queue, where its name can be read.
  ASSERT_TRUE(Hold("first", true));
  QStringList shown;
  Print(Whole, &shown);
  EXPECT_EQ(shown, (QStringList{"210", "297", "21.00", "16.80", "7.77"}));
  ASSERT_TRUE(ui->errors.empty()) << ui->errors.front().toStdString();
  // The user is told that the job waits, with the queue's own words.
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_TRUE(ui->messages[0].startsWith(QStringLiteral("프린터가 멈춰 있어"))) << ui->messages[0].toStdString();
  EXPECT_TRUE(ui->messages[0].contains(QStringLiteral("held by the test"))) << ui->messages[0].toStdString();
  EXPECT_EQ(Jobs("first", "not-completed", "job-name"), QStringList{"VeyBax Gibo"});
  ASSERT_TRUE(Hold("first", false));
  const QString whole = Keep("whole");
  ASSERT_TRUE(Printed("first", whole)) << "no output from the default queue";
  EXPECT_EQ(PdfPages(whole), 1);
  EXPECT_TRUE(Shows(PdfText(whole, 1), QStringLiteral("총보 : 1 ~ 250")));
  // The board's inner rows: the grid and its stones, nothing else on the line.
  const int ht = 20 * 600 / 72, hx = 12 * 600 / 72;
  const int boardY = 500 + 100 + 2 * ht + 6 * (hx + hx / 2) + 50;
  const QRect band(0, boardY + 185, 4958, 17 * 185);
  const auto want = InkSpan(reference, band, Keep("reference_band"));
  const auto got = InkSpan(whole, band, Keep("whole_band"));
  EXPECT_GE(want.second - want.first, 18 * 185);
  EXPECT_LE(want.second - want.first, 19 * 185 + 4);
  EXPECT_NEAR(got.second - got.first, want.second - want.first, 3);
  EXPECT_NEAR(got.first, want.first, 3);

  // 250 moves in figures of 50, four a page: five figures on two pages.
  Print(Split);
  const QString split = Keep("split");
  ASSERT_TRUE(Printed("first", split));
  EXPECT_EQ(PdfPages(split), 2);
  EXPECT_TRUE(Shows(PdfText(split, 2), QStringLiteral("[부분보 : 201 수 ~ 250 수]")));

  // Three commentaries, two a page.
  Print(Commentaries);
  const QString notes = Keep("commentaries");
  ASSERT_TRUE(Printed("first", notes));
  EXPECT_EQ(PdfPages(notes), 2);
  EXPECT_TRUE(Shows(PdfText(notes, 2), QStringLiteral("[30 번째 수에 대한 참고도]")));
  EXPECT_EQ(JobCount("first"), 3);

  // The default changes while the client runs: the next print goes there.
  ASSERT_FALSE(Cups("lpadmin", {"-d", "second"}).isNull());
  ASSERT_TRUE(Hold("second", true));
  Print(Whole);
  EXPECT_EQ(Jobs("second", "not-completed", "job-name"), QStringList{"VeyBax Gibo"});
  ASSERT_TRUE(Hold("second", false));
  const QString second = Keep("second_whole");
  ASSERT_TRUE(Printed("second", second));
  EXPECT_EQ(PdfPages(second), 1);
  EXPECT_EQ(JobCount("first"), 3);

  // The default printer is removed: the one printer left, none the default,
  // takes the next print.
  ASSERT_TRUE(RemoveQueue("second"));
  Print(Whole);
  ASSERT_TRUE(ui->errors.empty()) << ui->errors.front().toStdString();
  ASSERT_TRUE(Printed("first", Keep("only_printer")));
  EXPECT_EQ(JobCount("first"), 4);

  // Two printers, neither the default: the box says so before the dialog; with
  // none at all, that none is installed. No queue gets a job.
  ASSERT_TRUE(AddQueue("second"));
  ASSERT_EQ(QueueNames().size(), 2);
  const struct {
    const char* name;
    QString error;
  } cases[] = {
      {"no default", QStringLiteral("기본 프린터가 지정되어 있지 않습니다.")},
      {"no printer", QStringLiteral("설치된 프린터가 없습니다.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.error.contains(QStringLiteral("설치된"))) {
      ASSERT_TRUE(RemoveQueue("first") && RemoveQueue("second"));
      ASSERT_TRUE(QueueNames().isEmpty());
    }
    ui->errors.clear();
    const size_t dialogs = ui->shown.size();
    form->RecordViewCommand(4, TWindowCommand::PrintRecord);  // a dialog would be cancelled
    Done();
    ASSERT_EQ(ui->errors.size(), 1u);
    EXPECT_EQ(ui->errors[0], c.error);
    EXPECT_EQ(ui->shown.size(), dialogs);
    EXPECT_FALSE(Printing);
  }
  EXPECT_EQ(JobCount("second"), 0);
}

// A game of 450 moves through the default queue, as one figure and split over
// two and four figures a page: the notes go on over the next pages, and
// nothing lies past any page's bottom bar but the footer.
TEST_F(CupsPrint, ALongGameStaysWithinItsBars) {
  const std::string path = dir.filePath("game450.bax").toStdString();
  ASSERT_TRUE(QFile::copy(BAX_TEST_DATA "/gibo/game450.bax", QString::fromStdString(path)));
  OpenRecordView(*form, path);
  auto split = [](int perPage, const char* moves) {
    return [=](TKervForm& f) {
      f.rbSplit->click();
      f.edDNum->setText(moves);
      f.cbNDiv->setCurrentIndex(perPage == 4 ? 2 : 1);
    };
  };
  const struct {
    const char* name;
    std::function<void(TKervForm&)> choose;
    int notesCell;
  } cases[] = {
      {"whole", Whole, 123},
      {"two a page", split(2, "225"), 86},
      {"four a page", split(4, "113"), 77},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Print(c.choose);
    ASSERT_TRUE(ui->errors.empty()) << ui->errors.front().toStdString();
    const QString pdf = Keep(std::string("game450_") + (c.notesCell == 123 ? "whole" : c.notesCell == 86 ? "2" : "4"));
    ASSERT_TRUE(Printed("first", pdf));
    const int pages = PdfPages(pdf);
    ASSERT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE(page);
      const TPastTheBar past = PastTheBar(pdf, page, 4958, 7017, 500, c.notesCell, "cups_game450");
      EXPECT_EQ(past.above, 0);
      EXPECT_EQ(past.below, 0);
      EXPECT_EQ(Squeezed(past.text), "PrintedbyVeyBax");
    }
    EXPECT_EQ(form->MainSB->Text(0), "1");
  }
}

// A job the spooler does not take ends in the error box, and no queue holds it:
// a queue that refuses jobs, and the default printer removed while the print
// dialog is open.
TEST_F(CupsPrint, AJobTheSpoolerDidNotTakeIsReported) {
  View(60);
  const struct {
    const char* name;
    std::function<void()> before, whileOpen;
    QString reason;  // the service's words, under ours
  } cases[] = {
      {"refusing queue", [] { ASSERT_FALSE(Cups("cupsreject", {"-r", "out of paper (test)", "first"}).isNull()); },
       [] {}, QStringLiteral("out of paper (test)")},
      {"default removed", [] {}, [] { ASSERT_TRUE(RemoveQueue("first")); },
       QStringLiteral("The printer or class does not exist.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ScriptQueues());
    const int before = JobCount("first"), second = JobCount("second");
    ui->errors.clear();
    c.before();
    Print([&](TKervForm& f) {
      c.whileOpen();
      f.rbTotal->click();
    });
    ASSERT_EQ(ui->errors.size(), 1u);
    EXPECT_EQ(ui->errors[0], QStringLiteral("프린터가 인쇄를 마치지 못했습니다.\n") + c.reason)
        << ui->errors[0].toStdString();
    EXPECT_FALSE(Printing);
    EXPECT_EQ(form->MainSB->Text(0), "1");
    if (QueueNames().contains("first")) {
      EXPECT_EQ(JobCount("first"), before);
    }
    EXPECT_EQ(JobCount("second"), second);
  }
  // Taken again, the queue prints.
  ASSERT_TRUE(ScriptQueues());
  ui->errors.clear();
  Print(Whole);
  EXPECT_TRUE(ui->errors.empty());
  EXPECT_TRUE(Printed("first", Keep("after_refusal")));
}

// A Letter printer that cannot print its outer 6.35 mm (12.7 mm at the foot),
// with copies and two-sided printing saved for it: the job asks for Letter
// and carries the saved options, the dialog shows the printable area, and the
// pages are laid out from its corner, the board as large in millimetres as on
// A4 and everything inside what the printer can print, at the least margins too.
TEST_F(CupsPrint, TheLetterPrinterGetsLetterPagesInsideItsPrintableArea) {
  View(250);
  const QString reference = PdfPath("cups_reference_a4");
  {
    platform::Printer pdf(reference, 600);
    platform::SetCurrentPrinter(&pdf);
    Print(Whole);
    platform::SetCurrentPrinter(nullptr);
  }
  ASSERT_TRUE(AddQueue("letter", "letter.ppd"));
  ASSERT_FALSE(Cups("lpadmin", {"-d", "letter"}).isNull());
  const QString options = QDir(QString::fromLocal8Bit(qgetenv("HOME"))).filePath(".cups/lpoptions");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(options).path()));
  {
    QFile f(options);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Dest letter copies=2 sides=two-sided-long-edge\n");
  }
  struct TCleanUp {
    QString options;
    ~TCleanUp() {
      QFile::remove(options);
      RemoveQueue("letter");
    }
  } cleanUp{options};

  // 215.9 x 279.4 mm less 6.35 mm each side and at the top, 12.7 mm at the foot.
  const QSize sheet(5100, 6600);
  const QRect printable(150, 150, 5100 - 300, 6600 - 450);
  QImageReader::setAllocationLimit(512);  // whole Letter pages at 600 dpi
  QStringList shown;
  Print(Whole, &shown);
  ASSERT_TRUE(ui->errors.empty()) << ui->errors.front().toStdString();
  EXPECT_EQ(shown.mid(0, 2), (QStringList{"203", "260"}));
  const QString letter = Keep("letter_whole");
  ASSERT_TRUE(Printed("letter", letter));
  const QByteArray info = printtest::Run("pdfinfo", {letter});
  EXPECT_TRUE(info.contains("612 x 792 pts (letter)")) << info.toStdString();
  EXPECT_EQ(Jobs("letter", "all", "media"), QStringList{"na_letter_8.5x11in"});
  EXPECT_EQ(Jobs("letter", "all", "copies"), QStringList{"2"});
  EXPECT_EQ(Jobs("letter", "all", "sides"), QStringList{"two-sided-long-edge"});

  // The board's inner rows, as on A4: the same width, from the printable
  // area's corner and centred in it.
  const int ht = 20 * 600 / 72, hx = 12 * 600 / 72;
  const int boardY = 500 + 100 + 2 * ht + 6 * (hx + hx / 2) + 50;
  const auto want = InkSpan(reference, QRect(0, boardY + 185, 4958, 17 * 185), Keep("a4_band"));
  const auto got = InkSpan(letter, QRect(0, printable.top() + boardY + 185, sheet.width(), 17 * 185), Keep("letter_band"));
  EXPECT_NEAR(got.second - got.first, want.second - want.first, 3);
  const int a4Left = 400 + (4960 - 800 - 19 * 185) / 2, letterLeft = 150 + 400 + (4800 - 800 - 19 * 185) / 2;
  EXPECT_NEAR(got.first - want.first, letterLeft - a4Left, 3);
  std::cout << "[ figures  ] Letter board " << Mm(got.second - got.first) << " mm wide (A4 "
            << Mm(want.second - want.first) << " mm), pitch " << Mm(185) << " mm, from the sheet's left "
            << Mm(got.first) << " mm\n";

  // The least margins the dialog takes, on every kind of page.
  PrintOptionInfo.tmargin = 200;
  PrintOptionInfo.lmargin = 200;
  for (auto choose : {Whole, Split, Commentaries}) {
    Print(choose);
    ASSERT_TRUE(ui->errors.empty()) << ui->errors.front().toStdString();
    const QString pdf = Keep("letter_least_" + std::to_string(JobCount("letter")));
    ASSERT_TRUE(Printed("letter", pdf));
    const QRect ink = InkBox(pdf, 1, sheet, Keep("letter_least_ink"));
    EXPECT_TRUE(printable.contains(ink)) << "ink " << ink.left() << "," << ink.top() << " - " << ink.right() << ","
                                         << ink.bottom();
    std::cout << "[ figures  ] least margins: ink from " << Mm(ink.top()) << " mm below the top to "
              << Mm(sheet.height() - 1 - ink.bottom()) << " mm above the foot, " << Mm(ink.left()) << " mm and "
              << Mm(sheet.width() - 1 - ink.right()) << " mm from the sides (printable: 6.35, 12.7, 6.35)\n";
  }
}

// A scheduler that is there but stopped (SIGSTOP): before the print command
// and while the print dialog is open. The window's loop goes on while the
// print waits (a timer probe), the box says after the bound that the print
// service does not answer, and the panel shows its key again.
TEST_F(CupsPrint, AStoppedPrintServiceIsToldAndTheWindowGoesOn) {
  View(60);
  QFile pidFile(QDir(CupsDir()).filePath("cupsd.pid"));
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
  const pid_t scheduler = pidFile.readAll().trimmed().toInt();
  ASSERT_GT(scheduler, 0);
  struct TGoOn {
    pid_t pid;
    ~TGoOn() { kill(pid, SIGCONT); }
  } goOn{scheduler};
  platform::SetPrintServiceBound(1000);
  struct TBound {
    ~TBound() { platform::SetPrintServiceBound(0); }
  } bound;

  const struct {
    const char* name;
    bool inDialog;
    QString error;
  } cases[] = {
      {"before the command", false, QStringLiteral("인쇄 서비스가 응답하지 않습니다. 잠시 후에 다시 시도하세요.")},
      {"while the dialog is open", true,
       QStringLiteral("인쇄 서비스가 응답하지 않습니다. 기보가 인쇄되지 않았을 수 있습니다. 잠시 후에 프린터의 "
                      "대기열을 확인하세요.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui->errors.clear();
    const size_t dialogs = ui->shown.size();
    if (c.inDialog) {
      ui->Push("KervForm", [&](QDialog& d) {
        auto& f = static_cast<TKervForm&>(d);
        EXPECT_EQ(kill(scheduler, SIGSTOP), 0);
        f.rbTotal->click();
        f.OkBtnClick();
        return platform::kMrOk;
      });
    } else {
      ASSERT_EQ(kill(scheduler, SIGSTOP), 0);
    }
    QElapsedTimer time;
    qint64 last = 0, longest = 0;
    int ticks = 0;
    std::string panel;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      ++ticks;
      longest = std::max(longest, time.elapsed() - last);
      last = time.elapsed();
      if (form->MainSB->Text(0) != "1") panel = form->MainSB->Text(0);
    });
    probe.start(10);
    time.start();
    form->RecordViewCommand(4, TWindowCommand::PrintRecord);
    const qint64 held = time.elapsed();
    EXPECT_TRUE(Printing);
    ASSERT_TRUE(platform::Until([] { return !Printing; }, 20000));
    const qint64 told = time.elapsed();
    kill(scheduler, SIGCONT);
    ASSERT_EQ(ui->errors.size(), 1u);
    EXPECT_EQ(ui->errors[0], c.error) << ui->errors[0].toStdString();
    EXPECT_EQ(ui->shown.size() - dialogs, c.inDialog ? 1u : 0u);
    if (c.inDialog) {
      EXPECT_EQ(panel, platform::Utf8ToCp949("기보 인쇄중..."));
    }
    EXPECT_EQ(form->MainSB->Text(0), "1");
    EXPECT_GE(ticks, 10);
    std::cout << "[ figures  ] " << c.name << ": the window was held " << held << " ms, told after " << told
              << " ms, longest probe gap " << longest << " ms over " << ticks << " ticks\n";
  }
  // Going on, the scheduler answers again.
  EXPECT_TRUE(platform::Until([] { return !Cups("lpstat", {"-r"}).isNull(); }, 30000));
}

}  // namespace
}  // namespace bax
