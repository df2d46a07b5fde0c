#include "platform/printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QTemporaryFile>
#include <QTimer>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/codec.h"
#include "platform/modules.h"
#include "platform/printmodule/baxprint.h"

namespace platform {

namespace {

// What the error box shows, in CP949.
constexpr char kNoPrinter[] =  // "설치된 프린터가 없습니다."
    "\xbc\xb3\xc4\xa1\xb5\xc8 \xc7\xc1\xb8\xb0\xc5\xcd\xb0\xa1 \xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9.";
constexpr char kNoDefault[] =  // "기본 프린터가 지정되어 있지 않습니다."
    "\xb1\xe2\xba\xbb \xc7\xc1\xb8\xb0\xc5\xcd\xb0\xa1 \xc1\xf6\xc1\xa4\xb5\xc7\xbe\xee "
    "\xc0\xd6\xc1\xf6 \xbe\xca\xbd\xc0\xb4\xcf\xb4\xd9.";
constexpr char kNoJob[] =  // "인쇄 작업이 열려 있지 않습니다."
    "\xc0\xce\xbc\xe2 \xc0\xdb\xbe\xf7\xc0\xcc \xbf\xad\xb7\xc1 \xc0\xd6\xc1\xf6 \xbe\xca\xbd\xc0\xb4\xcf\xb4\xd9.";
constexpr char kNotStarted[] =  // "프린터가 인쇄를 시작하지 못했습니다."
    "\xc7\xc1\xb8\xb0\xc5\xcd\xb0\xa1 \xc0\xce\xbc\xe2\xb8\xa6 \xbd\xc3\xc0\xdb\xc7\xcf\xc1\xf6 "
    "\xb8\xf8\xc7\xdf\xbd\xc0\xb4\xcf\xb4\xd9.";
constexpr char kNoNewPage[] =  // "프린터가 새 페이지를 시작하지 못했습니다."
    "\xc7\xc1\xb8\xb0\xc5\xcd\xb0\xa1 \xbb\xf5 \xc6\xe4\xc0\xcc\xc1\xf6\xb8\xa6 \xbd\xc3\xc0\xdb\xc7\xcf\xc1\xf6 "
    "\xb8\xf8\xc7\xdf\xbd\xc0\xb4\xcf\xb4\xd9.";
constexpr char kNotEnded[] =  // "프린터가 인쇄를 마치지 못했습니다."
    "\xc7\xc1\xb8\xb0\xc5\xcd\xb0\xa1 \xc0\xce\xbc\xe2\xb8\xa6 \xb8\xb6\xc4\xa1\xc1\xf6 "
    "\xb8\xf8\xc7\xdf\xbd\xc0\xb4\xcf\xb4\xd9.";

// Texts of the print service's answers, made CP949 once, on the window's thread.
const std::string& SilentLookupText() {
  static const std::string text = Utf8ToCp949("인쇄 서비스가 응답하지 않습니다. 잠시 후에 다시 시도하세요.");
  return text;
}
const std::string& SilentJobText() {
  static const std::string text = Utf8ToCp949(
      "인쇄 서비스가 응답하지 않습니다. 기보가 인쇄되지 않았을 수 있습니다. 잠시 후에 프린터의 대기열을 확인하세요.");
  return text;
}
const std::string& HeldText() {
  static const std::string text = Utf8ToCp949("프린터가 멈춰 있어 기보가 인쇄되지 않고 대기열에서 기다립니다.");
  return text;
}

// A text of the service (UTF-8) on a line of its own under ours.
std::string WithReason(const std::string& text, const std::string& utf8_reason) {
  if (utf8_reason.empty()) return text;
  return text + "\n" + UnicodeToCp949(QString::fromUtf8(utf8_reason.c_str()));
}

// The print service comes with the first print: libcups and what it needs.
// Without the module no printer is installed.
struct PrintModule {
  int generation = -1;
  BaxPrintFind find = nullptr;
  BaxPrintSubmit submit = nullptr;
};

const PrintModule& Printing() {
  static PrintModule m;
  if (m.generation == ModuleFolderGeneration()) return m;
  m = PrintModule{};
  m.generation = ModuleFolderGeneration();
  if (void* lib = LoadModule("libbaxprint.so", {"baxprint_find", "baxprint_submit"})) {
    m.find = ModuleFunction<BaxPrintFind>(lib, "baxprint_find");
    m.submit = ModuleFunction<BaxPrintSubmit>(lib, "baxprint_submit");
  }
  return m;
}

constexpr int kDefaultBoundMs = 5000;
int g_bound_ms = kDefaultBoundMs;

// The thread the print service is asked on, one question after another, and
// the way back to the window's thread. Answers come as calls of their own
// through the event loop; once the application is gone they are dropped.
class ServiceThread {
 public:
  static ServiceThread& Get() {
    static ServiceThread t;
    return t;
  }
  // Runs `work` there; the call it gives back runs on the window's thread.
  void Run(std::function<std::function<void()>()> work) {
    std::lock_guard<std::mutex> lock(state_->m);
    if (!thread_.joinable()) thread_ = std::thread([state = state_] { Loop(state); });
    state_->tasks.push_back(std::move(work));
    state_->cv.notify_one();
  }
  // The object the answers are delivered to, made on the window's thread.
  QObject* Target() {
    std::lock_guard<std::mutex> lock(state_->m);
    if (!state_->receiver && QCoreApplication::instance())
      state_->receiver = new Receiver(QCoreApplication::instance(), state_);
    return state_->receiver;
  }

 private:
  struct State {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::function<std::function<void()>()>> tasks;
    QObject* receiver = nullptr;
    bool stop = false, busy = false;
  };
  class Receiver : public QObject {
   public:
    Receiver(QObject* parent, std::shared_ptr<State> state) : QObject(parent), state_(std::move(state)) {}
    ~Receiver() override {
      std::lock_guard<std::mutex> lock(state_->m);
      state_->receiver = nullptr;
    }

   private:
    std::shared_ptr<State> state_;
  };

  ~ServiceThread() {
    bool busy;
    {
      std::lock_guard<std::mutex> lock(state_->m);
      state_->stop = true;
      state_->tasks.clear();
      busy = state_->busy;
      state_->cv.notify_one();
    }
    if (!thread_.joinable()) return;
    // The program's end does not wait on a service that does not answer: the
    // question being asked ends on its own, its answer dropped.
    if (busy)
      thread_.detach();
    else
      thread_.join();
  }
  static void Loop(const std::shared_ptr<State>& state) {
    for (;;) {
      std::function<std::function<void()>()> work;
      {
        std::unique_lock<std::mutex> lock(state->m);
        state->busy = false;
        state->cv.wait(lock, [&] { return state->stop || !state->tasks.empty(); });
        if (state->stop) return;
        work = std::move(state->tasks.front());
        state->tasks.pop_front();
        state->busy = true;
      }
      std::function<void()> answer = work();
      // What the question holds (the printer it answers for) goes back with
      // the answer, to be let go of on the window's thread.
      std::lock_guard<std::mutex> lock(state->m);
      if (state->receiver)
        QMetaObject::invokeMethod(
            state->receiver, [answer = std::move(answer), work = std::move(work)] { answer(); },
            Qt::QueuedConnection);
    }
  }
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::thread thread_;
};

// Asks the print service on its thread and hands the answer to `done` on the
// window's thread; when none came within the bound (libcups may go on past
// it, retrying), `done` gets `silent` instead and a later answer is dropped.
// Either way `done` runs as a call of its own, never inside a timer's.
template <class Answer>
void AskService(std::function<Answer()> ask, Answer silent, std::function<void(Answer)> done) {
  ServiceThread& t = ServiceThread::Get();
  QObject* receiver = t.Target();
  if (!receiver) {  // no event loop, and no window to keep answering
    done(ask());
    return;
  }
  auto answered = std::make_shared<bool>(false);
  auto deliver = [answered, done](Answer a) {
    if (*answered) return;
    *answered = true;
    done(std::move(a));
  };
  t.Run([ask = std::move(ask), deliver]() -> std::function<void()> {
    Answer a = ask();
    return [deliver, a = std::move(a)] { deliver(a); };
  });
  const int backstop = PrintServiceBound() + 500;
  QTimer::singleShot(backstop, receiver, [receiver, deliver, silent = std::move(silent)] {
    QMetaObject::invokeMethod(receiver, [deliver, silent] { deliver(silent); }, Qt::QueuedConnection);
  });
}

struct Found {
  int status = baxprint::kNoAnswer;
  baxprint::Queue queue;
};

struct Taken {
  int status = baxprint::kNoAnswer;
  baxprint::Job job;
};

QPageLayout Sheet(const baxprint::Queue& q) {
  const QPageSize size(QSizeF(q.width_mm, q.length_mm), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  return QPageLayout(size, QPageLayout::Portrait, QMarginsF(q.left_mm, q.top_mm, q.right_mm, q.bottom_mm),
                     QPageLayout::Millimeter, QMarginsF());
}

// A file of its own for each job, until the spooler has it.
QString NewSpoolFile() {
  QTemporaryFile f(QDir(QDir::tempPath()).filePath(QStringLiteral("veybax-print-XXXXXX.pdf")));
  f.setAutoRemove(false);
  if (!f.open()) throw PrinterError(kNotStarted);
  return f.fileName();
}

// A printer's queue: the pages go to a file, and the file to the queue.
class QueuePrinter : public Printer {
 public:
  QueuePrinter(const baxprint::Queue& queue, const QString& file)
      : Printer(file, Sheet(queue), kPrintDpi), queue_(queue), file_(file) {}
  ~QueuePrinter() override {
    // A job left open is ended into its file first, and the file goes with it.
    try {
      EndDoc();
    } catch (const PrinterError&) {
    }
    if (!file_.isEmpty()) QFile::remove(file_);
  }
  void BeginDoc(const QString& title) override {
    if (file_.isEmpty()) {
      file_ = NewSpoolFile();
      Reopen(file_);
    }
    Printer::BeginDoc(title);
  }
  void Submit(std::function<void(const PrintOutcome&)> done) override {
    if (InDoc()) EndDoc();
    const PrintModule& m = Printing();
    if (Pages() == 0 || file_.isEmpty() || !m.submit) {
      done(Pages() == 0 ? PrintOutcome{} : PrintOutcome{PrintOutcome::kFailed, kNotEnded});
      return;
    }
    // The file is the question's now: it is removed once the spooler has it.
    const std::string file = QFile::encodeName(file_).toStdString();
    file_.clear();
    const int bound = PrintServiceBound();
    std::function<Taken()> ask = [submit = m.submit, queue = queue_, file, title = Title().toUtf8().toStdString(),
                                  bound] {
      Taken t;
      t.status = submit(bound, &queue, file.c_str(), title.c_str(), &t.job);
      std::remove(file.c_str());
      return t;
    };
    AskService<Taken>(std::move(ask), Taken{}, [done](Taken t) {
      switch (t.status) {
        case baxprint::kDone:
          if (t.job.held)
            done({PrintOutcome::kHeld, WithReason(HeldText(), t.job.reason)});
          else
            done({});
          break;
        case baxprint::kNoAnswer: done({PrintOutcome::kFailed, SilentJobText()}); break;
        default: done({PrintOutcome::kFailed, WithReason(kNotEnded, t.job.reason)}); break;
      }
    });
  }

 private:
  baxprint::Queue queue_;
  QString file_;  // empty once handed on
};

Printer* g_current = nullptr;

}  // namespace

struct Printer::Pdf {
  QString file;
  QPageLayout layout;
  int dpi = kPrintDpi;
  std::unique_ptr<QPdfWriter> writer;
  void Make() {
    writer = std::make_unique<QPdfWriter>(file);
    writer->setResolution(dpi);
    writer->setPageLayout(layout);
    writer->setCreator(QStringLiteral("VeyBax"));
  }
};

Printer::Printer(const QString& pdf_file, int dpi)
    : Printer(pdf_file,
              QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter,
                          QMarginsF()),
              dpi) {}

Printer::Printer(const QString& file, const QPageLayout& layout, int dpi) : pdf_(std::make_unique<Pdf>()) {
  pdf_->file = file;
  pdf_->layout = layout;
  pdf_->dpi = dpi;
  pdf_->Make();
}

Printer::~Printer() {
  if (painter_ && painter_->isActive()) painter_->end();
}

void Printer::Reopen(const QString& file) {
  pdf_->file = file;
  pdf_->Make();
}

int Printer::DpiX() const { return pdf_->writer->logicalDpiX(); }
int Printer::DpiY() const { return pdf_->writer->logicalDpiY(); }
int Printer::PageWidth() const { return pdf_->writer->width(); }
int Printer::PageHeight() const { return pdf_->writer->height(); }

void Printer::BeginDoc(const QString& title) {
  if (in_doc_) EndDoc();
  // Each job writes its file anew.
  if (painter_) painter_.reset();
  pdf_->Make();
  pdf_->writer->setTitle(title);
  title_ = title;
  in_doc_ = true;
  pages_ = 0;
}

QPainter& Printer::Canvas() {
  if (!in_doc_) throw PrinterError(kNoJob);
  if (!painter_) painter_ = std::make_unique<QPainter>();
  if (!painter_->isActive()) {
    if (!painter_->begin(pdf_->writer.get())) throw PrinterError(kNotStarted);
    pages_ = 1;
  }
  return *painter_;
}

void Printer::NewPage() {
  if (!in_doc_ || !painter_ || !painter_->isActive()) return;
  if (!pdf_->writer->newPage()) throw PrinterError(kNoNewPage);
  ++pages_;
}

void Printer::EndDoc() {
  if (!in_doc_) return;
  in_doc_ = false;
  if (!painter_ || !painter_->isActive()) return;
  if (!painter_->end()) throw PrinterError(kNotEnded);
}

void Printer::Submit(std::function<void(const PrintOutcome&)> done) {
  if (in_doc_) EndDoc();
  done({});
}

void FindPrinter(PrinterFound found) {
  // An installed printer stays its owner's.
  if (g_current) {
    found(std::shared_ptr<Printer>(std::shared_ptr<Printer>(), g_current), {});
    return;
  }
  const PrintModule& m = Printing();
  if (!m.find) {
    found(nullptr, kNoPrinter);
    return;
  }
  const int bound = PrintServiceBound();
  std::function<Found()> ask = [find = m.find, bound] {
    Found f;
    f.status = find(bound, &f.queue);
    return f;
  };
  AskService<Found>(std::move(ask), Found{}, [found](Found f) {
    switch (f.status) {
      case baxprint::kDone: {
        std::shared_ptr<Printer> printer;
        try {
          printer = std::make_shared<QueuePrinter>(f.queue, NewSpoolFile());
        } catch (const PrinterError& e) {
          found(nullptr, e.what());
          return;
        }
        found(std::move(printer), {});
        return;
      }
      // Printers but none the default: which one the user meant is not ours to guess.
      case baxprint::kNoDefault: found(nullptr, kNoDefault); return;
      case baxprint::kNoPrinter: found(nullptr, kNoPrinter); return;
      default: found(nullptr, SilentLookupText()); return;
    }
  });
}

void SetCurrentPrinter(Printer* printer) { g_current = printer; }

int PrintServiceBound() { return g_bound_ms; }
void SetPrintServiceBound(int ms) { g_bound_ms = ms > 0 ? ms : kDefaultBoundMs; }

}  // namespace platform
