#include "platform/printer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform {

Printer::Printer() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) throw PrinterError("No printer is installed.");
  printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

Printer::Printer(const QString& pdf_file, int dpi) : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  printer_->setOutputFormat(QPrinter::PdfFormat);
  printer_->setOutputFileName(pdf_file);
  printer_->setResolution(dpi);
  printer_->setPageSize(QPageSize(QPageSize::A4));
  printer_->setPageOrientation(QPageLayout::Portrait);
  // The whole sheet is printable, so device pixels are page pixels.
  printer_->setPageMargins(QMarginsF(0, 0, 0, 0));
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
  printer_->setDocName(title);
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
