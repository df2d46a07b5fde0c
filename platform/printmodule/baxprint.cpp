// The printing side of platform/printer.cpp, in a module of its own: QtPrintSupport
// and libcups load with the first print. The printer is handed over as the QtGui
// device it is, so that pages are drawn and turned without this module.
//
// A job for a printer is drawn into a PDF file and handed to the spooler here,
// with libcups: Qt's own CUPS engine does the same but drops the spooler's
// answer, and a job the queue refused would vanish without a word.
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <QTemporaryFile>
#include <cups/cups.h>

namespace {

// Every printer gets the same page: A4 portrait at `dpi`, the whole sheet
// addressable from its corner, so that device pixels are page pixels on paper as
// in a PDF file.
QPrinter* SetUp(QPrinter* p, int dpi) {
  p->setResolution(dpi);
  p->setPageSize(QPageSize(QPageSize::A4));
  p->setPageOrientation(QPageLayout::Portrait);
  p->setFullPage(true);
  p->setPageMargins(QMarginsF(0, 0, 0, 0));
  return p;
}

// A printer's job, drawn into a file of its own until it goes to the queue.
class SpooledPrinter : public QPrinter {
 public:
  explicit SpooledPrinter(QByteArray queue) : QPrinter(QPrinter::HighResolution), queue_(std::move(queue)) {}
  bool Open() {
    if (!file_.open()) return false;
    setOutputFormat(QPrinter::PdfFormat);
    setOutputFileName(file_.fileName());
    return true;
  }
  // The job's id in the queue, or 0 when the spooler did not take it.
  int Submit() {
    cups_option_t* options = nullptr;
    const int count = cupsAddOption("media", "A4", 0, &options);
    const int job = cupsPrintFile(queue_.constData(), QFile::encodeName(file_.fileName()).constData(),
                                  docName().toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    file_.resize(0);  // the next job of this printer writes it again
    return job;
  }

 private:
  QByteArray queue_;
  QTemporaryFile file_;
};

// The queue a print goes to: the default destination, or the only one there is
// when none is the default. Empty when there is no such queue.
QByteArray PrintQueue() {
  if (cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr)) {
    QByteArray name(d->name);
    cupsFreeDests(1, d);
    return name;
  }
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  QByteArray name = n == 1 ? QByteArray(dests[0].name) : QByteArray();
  cupsFreeDests(n, dests);
  return name;
}

}  // namespace

extern "C" {

// The printer a print goes to now (see PrintQueue); nullptr when there is none.
__attribute__((visibility("default"))) QPagedPaintDevice* baxprint_open_default(int dpi) {
  const QByteArray queue = PrintQueue();
  if (queue.isEmpty()) return nullptr;
  auto* p = new SpooledPrinter(queue);
  if (!p->Open()) {
    delete p;
    return nullptr;
  }
  return SetUp(p, dpi);
}

// How many printers are installed.
__attribute__((visibility("default"))) int baxprint_printer_count() {
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  cupsFreeDests(n, dests);
  return n;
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

// After a job's last page: hands a printer's job to its queue. 0 when the
// spooler did not take it; a PDF file is whole already (1).
__attribute__((visibility("default"))) int baxprint_submit(QPagedPaintDevice* device) {
  auto* spooled = dynamic_cast<SpooledPrinter*>(static_cast<QPrinter*>(device));
  return spooled ? spooled->Submit() > 0 : 1;
}

__attribute__((visibility("default"))) void baxprint_close(QPagedPaintDevice* device) {
  delete static_cast<QPrinter*>(device);
}
}
