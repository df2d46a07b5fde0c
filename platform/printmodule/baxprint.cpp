// The printing side of platform/printer.cpp, in a module of its own: QtPrintSupport
// loads with the first print. The printer is handed over as the QtGui device it
// is, so that pages are drawn and turned without this module.
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

extern "C" {

// The system's default printer; nullptr when none is installed.
__attribute__((visibility("default"))) QPagedPaintDevice* baxprint_open_default() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return nullptr;
  return new QPrinter(info, QPrinter::HighResolution);
}

// A PDF file of A4 pages at `dpi` dots per inch; the whole sheet is printable,
// so device pixels are page pixels.
__attribute__((visibility("default"))) QPagedPaintDevice* baxprint_open_pdf(const char* utf8_file, int dpi) {
  auto* p = new QPrinter(QPrinter::HighResolution);
  p->setOutputFormat(QPrinter::PdfFormat);
  p->setOutputFileName(QString::fromUtf8(utf8_file));
  p->setResolution(dpi);
  p->setPageSize(QPageSize(QPageSize::A4));
  p->setPageOrientation(QPageLayout::Portrait);
  p->setPageMargins(QMarginsF(0, 0, 0, 0));
  return p;
}

__attribute__((visibility("default"))) void baxprint_set_doc_name(QPagedPaintDevice* device, const char* utf8_title) {
  static_cast<QPrinter*>(device)->setDocName(QString::fromUtf8(utf8_title));
}

__attribute__((visibility("default"))) void baxprint_close(QPagedPaintDevice* device) {
  delete static_cast<QPrinter*>(device);
}
}
