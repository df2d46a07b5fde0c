// The printing side of platform/printer.cpp, in a module of its own: QtPrintSupport
// loads with the first print. The printer is handed over as the QtGui device it
// is, so that pages are drawn and turned without this module.
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

namespace {

// Every printer gets the same page: A4 portrait at `dpi`, the whole sheet
// addressable from its corner, so that device pixels are page pixels on paper as
// in a PDF file. A printer's own resolution (often 1200 dpi) and its hardware
// margins would otherwise shrink and shift every length of a page.
QPrinter* SetUp(QPrinter* p, int dpi) {
  p->setResolution(dpi);
  p->setPageSize(QPageSize(QPageSize::A4));
  p->setPageOrientation(QPageLayout::Portrait);
  p->setFullPage(true);
  p->setPageMargins(QMarginsF(0, 0, 0, 0));
  return p;
}

}  // namespace

extern "C" {

// The system's default printer as it is now; nullptr when there is none.
__attribute__((visibility("default"))) QPagedPaintDevice* baxprint_open_default(int dpi) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return nullptr;
  return SetUp(new QPrinter(info, QPrinter::HighResolution), dpi);
}

// A PDF file of the same pages.
__attribute__((visibility("default"))) QPagedPaintDevice* baxprint_open_pdf(const char* utf8_file, int dpi) {
  auto* p = new QPrinter(QPrinter::HighResolution);
  p->setOutputFormat(QPrinter::PdfFormat);
  p->setOutputFileName(QString::fromUtf8(utf8_file));
  return SetUp(p, dpi);
}

__attribute__((visibility("default"))) void baxprint_set_doc_name(QPagedPaintDevice* device, const char* utf8_title) {
  static_cast<QPrinter*>(device)->setDocName(QString::fromUtf8(utf8_title));
}

__attribute__((visibility("default"))) void baxprint_close(QPagedPaintDevice* device) {
  delete static_cast<QPrinter*>(device);
}
}
