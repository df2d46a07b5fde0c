#include "platform/printer.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include "platform/modules.h"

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

struct PrintModule {
  int generation = -1;
  QPagedPaintDevice* (*open_default)(int) = nullptr;
  QPagedPaintDevice* (*open_pdf)(const char*, int) = nullptr;
  int (*printer_count)() = nullptr;
  void (*set_doc_name)(QPagedPaintDevice*, const char*) = nullptr;
  int (*submit)(QPagedPaintDevice*) = nullptr;
  void (*close)(QPagedPaintDevice*) = nullptr;
};

// The first module that loaded: it made the printers, and it stays for the run.
PrintModule& Resident() {
  static PrintModule m;
  return m;
}

// QtPrintSupport (and the print system's libraries) come with the first printer.
// Without the module no printer is installed.
const PrintModule& Printing() {
  static PrintModule m;
  if (m.generation == ModuleFolderGeneration()) return m;
  m = PrintModule{};
  m.generation = ModuleFolderGeneration();
  if (void* lib = LoadModule("libbaxprint.so", {"baxprint_open_default", "baxprint_open_pdf", "baxprint_printer_count",
                                                 "baxprint_set_doc_name", "baxprint_submit", "baxprint_close"})) {
    m.open_default = ModuleFunction<decltype(m.open_default)>(lib, "baxprint_open_default");
    m.open_pdf = ModuleFunction<decltype(m.open_pdf)>(lib, "baxprint_open_pdf");
    m.printer_count = ModuleFunction<decltype(m.printer_count)>(lib, "baxprint_printer_count");
    m.set_doc_name = ModuleFunction<decltype(m.set_doc_name)>(lib, "baxprint_set_doc_name");
    m.submit = ModuleFunction<decltype(m.submit)>(lib, "baxprint_submit");
    m.close = ModuleFunction<decltype(m.close)>(lib, "baxprint_close");
    if (!Resident().close) Resident() = m;
  }
  return m;
}

}  // namespace

void Printer::Close::operator()(QPagedPaintDevice* device) const { Resident().close(device); }

Printer::Printer(int dpi) {
  const PrintModule& m = Printing();
  if (m.open_default) printer_.reset(m.open_default(dpi));
  // Printers but none the default: which one the user meant is not ours to guess.
  if (!printer_) throw PrinterError(m.printer_count && m.printer_count() > 0 ? kNoDefault : kNoPrinter);
}

Printer::Printer(const QString& pdf_file, int dpi) {
  const PrintModule& m = Printing();
  if (!m.open_pdf) throw PrinterError(kNoPrinter);
  printer_.reset(m.open_pdf(pdf_file.toUtf8().constData(), dpi));
}

Printer::~Printer() {
  if (painter_ && painter_->isActive()) painter_->end();
}

int Printer::DpiX() const { return printer_->logicalDpiX(); }
int Printer::DpiY() const { return printer_->logicalDpiY(); }
int Printer::PageWidth() const { return printer_->width(); }
int Printer::PageHeight() const { return printer_->height(); }

void Printer::BeginDoc(const QString& title) {
  if (in_doc_) EndDoc();
  Resident().set_doc_name(printer_.get(), title.toUtf8().constData());
  in_doc_ = true;
  pages_ = 0;
}

QPainter& Printer::Canvas() {
  if (!in_doc_) throw PrinterError(kNoJob);
  if (!painter_) painter_ = std::make_unique<QPainter>();
  if (!painter_->isActive()) {
    if (!painter_->begin(printer_.get())) throw PrinterError(kNotStarted);
    pages_ = 1;
  }
  return *painter_;
}

void Printer::NewPage() {
  if (!in_doc_ || !painter_ || !painter_->isActive()) return;
  if (!printer_->newPage()) throw PrinterError(kNoNewPage);
  ++pages_;
}

void Printer::EndDoc() {
  if (!in_doc_) return;
  in_doc_ = false;
  if (!painter_ || !painter_->isActive()) return;
  // A job the spooler did not take (a queue that refuses jobs, a printer gone
  // since the job began) is reported, never lost without a word.
  if (!painter_->end() || !Resident().submit(printer_.get())) throw PrinterError(kNotEnded);
}

namespace {
Printer* g_current = nullptr;
}  // namespace

std::shared_ptr<Printer> CurrentPrinter() {
  // An installed printer stays its owner's.
  if (g_current) return std::shared_ptr<Printer>(std::shared_ptr<Printer>(), g_current);
  return std::make_shared<Printer>();
}

void SetCurrentPrinter(Printer* printer) { g_current = printer; }

}  // namespace platform
