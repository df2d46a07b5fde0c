#include "platform/printer.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include "platform/modules.h"

namespace platform {

namespace {

constexpr char kNoPrinter[] = "No printer is installed.";

struct PrintModule {
  int generation = -1;
  QPagedPaintDevice* (*open_default)() = nullptr;
  QPagedPaintDevice* (*open_pdf)(const char*, int) = nullptr;
  void (*set_doc_name)(QPagedPaintDevice*, const char*) = nullptr;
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
  if (void* lib = LoadModule("libbaxprint.so",
                             {"baxprint_open_default", "baxprint_open_pdf", "baxprint_set_doc_name", "baxprint_close"})) {
    m.open_default = ModuleFunction<decltype(m.open_default)>(lib, "baxprint_open_default");
    m.open_pdf = ModuleFunction<decltype(m.open_pdf)>(lib, "baxprint_open_pdf");
    m.set_doc_name = ModuleFunction<decltype(m.set_doc_name)>(lib, "baxprint_set_doc_name");
    m.close = ModuleFunction<decltype(m.close)>(lib, "baxprint_close");
    if (!Resident().close) Resident() = m;
  }
  return m;
}

}  // namespace

void Printer::Close::operator()(QPagedPaintDevice* device) const { Resident().close(device); }

Printer::Printer() {
  const PrintModule& m = Printing();
  if (m.open_default) printer_.reset(m.open_default());
  if (!printer_) throw PrinterError(kNoPrinter);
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
  if (!in_doc_) throw PrinterError("No print job is open.");
  if (!painter_) painter_ = std::make_unique<QPainter>();
  if (!painter_->isActive()) {
    if (!painter_->begin(printer_.get())) throw PrinterError("The printer did not start the document.");
    pages_ = 1;
  }
  return *painter_;
}

void Printer::NewPage() {
  if (!in_doc_ || !painter_ || !painter_->isActive()) return;
  if (!printer_->newPage()) throw PrinterError("The printer did not start a new page.");
  ++pages_;
}

void Printer::EndDoc() {
  if (!in_doc_) return;
  in_doc_ = false;
  if (painter_ && painter_->isActive() && !painter_->end()) throw PrinterError("The printer did not end the document.");
}

namespace {
Printer* g_current = nullptr;
std::unique_ptr<Printer> g_default;
}  // namespace

Printer& CurrentPrinter() {
  if (g_current) return *g_current;
  if (!g_default) g_default = std::make_unique<Printer>();
  return *g_default;
}

void SetCurrentPrinter(Printer* printer) { g_current = printer; }

}  // namespace platform
