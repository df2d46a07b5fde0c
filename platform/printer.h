// Printing over QPrinter: the system's default printer with no dialog, or a PDF
// file at a chosen resolution (tests, review). Pages are drawn in device pixels.
// The QPrinter is made by the print module (libbaxprint.so, loaded with the
// first printer); without it there is no printer.
// Error texts are CP949, for the error box.
// The document starts with the first page drawn, so a job that draws nothing
// prints nothing.
#pragma once

#include <QString>
#include <memory>
#include <stdexcept>

class QPainter;
class QPagedPaintDevice;

namespace platform {

// A printer that is missing or failed; its text is the one the user sees.
class PrinterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Printer {
 public:
  // The resolution every page is laid out in.
  static constexpr int kPrintDpi = 600;

  // The system's default printer as it is now (the only printer, when none is
  // the default), giving A4 pages at `dpi` dots per inch whatever its own
  // resolution, addressed from the sheet's corner. Throws PrinterError when
  // there is none, or no default among several.
  explicit Printer(int dpi = kPrintDpi);
  // A PDF file of the same pages. Throws PrinterError, as for a missing
  // printer, when the print module is missing.
  Printer(const QString& pdf_file, int dpi);
  virtual ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Resolution and the printable area, in device pixels.
  int DpiX() const;
  int DpiY() const;
  int PageWidth() const;
  int PageHeight() const;

  virtual void BeginDoc(const QString& title);
  // The painter of the page being drawn; the first call of a job starts the
  // document. Throws PrinterError when the printer refuses.
  virtual QPainter& Canvas();
  virtual void NewPage();
  // Ends the document and hands it to the printer's queue (nothing is printed
  // when no page was drawn). Safe to call when no job is open. Throws
  // PrinterError when the document did not end well or the queue did not take it.
  virtual void EndDoc();
  bool InDoc() const { return in_doc_; }
  // Pages of the current or last job.
  int Pages() const { return pages_; }
  QPagedPaintDevice& Device() { return *printer_; }

 private:
  struct Close {
    void operator()(QPagedPaintDevice* device) const;
  };
  std::unique_ptr<QPagedPaintDevice, Close> printer_;
  std::unique_ptr<QPainter> painter_;
  bool in_doc_ = false;
  int pages_ = 0;
};

// The printer of one print command: the one a test installed, else the system's
// default printer looked up at this call, so that a printer removed or a default
// changed while the client runs is seen by the next command. Throws PrinterError
// when none is installed.
std::shared_ptr<Printer> CurrentPrinter();
void SetCurrentPrinter(Printer* printer);  // nullptr restores the default printer

}  // namespace platform
