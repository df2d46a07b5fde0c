// Printing: pages drawn in device pixels into a PDF file (QPdfWriter), then,
// for a printer, handed to its queue. The system's default printer is looked
// up per print, and the sheet is the one it prints on: its paper size, with
// the device's corner at the corner of the part it can print.
//
// Every question to the print service (which printer, the job) is asked by
// the print module (libbaxprint.so, loaded with the first print) on a thread
// of its own, never the window's, and ends within a bound of a few seconds;
// the answer comes back to the window's thread as a call of its own, after
// whatever handler started it has returned. Error texts are CP949.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class QPainter;
class QPageLayout;

namespace platform {

// A printer that is missing or failed; its text is the one the user sees.
class PrinterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a job handed to the printer went. `text` (CP949) is what the user is told:
// the failure, or for a job taken but held, why it waits.
struct PrintOutcome {
  enum Kind { kPrinted, kHeld, kFailed } kind = kPrinted;
  std::string text;
};

class Printer {
 public:
  // The resolution every page is laid out in: the layout's lengths are 600-dpi
  // pixels whatever the printer's own resolution, so that they keep their
  // size on paper.
  static constexpr int kPrintDpi = 600;

  // A PDF file of the pages: A4, the whole sheet printable.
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
  // Ends the document (nothing is printed when no page was drawn). Safe to call
  // when no job is open. Throws PrinterError when the document did not end well.
  virtual void EndDoc();
  // After EndDoc: hands the job to the printer's queue and tells `done` how it
  // went, on the window's thread. A PDF file is whole already: `done` runs at
  // once. A job with no page is not handed on.
  virtual void Submit(std::function<void(const PrintOutcome&)> done);
  bool InDoc() const { return in_doc_; }
  // Pages of the current or last job.
  int Pages() const { return pages_; }
  const QString& Title() const { return title_; }

 protected:
  Printer(const QString& file, const QPageLayout& layout, int dpi);
  // The file the next document is written to.
  void Reopen(const QString& file);

 private:
  struct Pdf;
  std::unique_ptr<Pdf> pdf_;
  std::unique_ptr<QPainter> painter_;
  QString title_;
  bool in_doc_ = false;
  int pages_ = 0;
};

// The printer of one print command, given to `found` on the window's thread:
// the one a test installed (at once, before this returns), else the system's
// default printer as the print service names it now (the only printer, when
// none is the default), so that a printer removed or a default changed while
// the client runs is seen by the next command. Without one, `found` gets null
// and the text for the error box: none installed, none the default among
// several, or the service did not answer within the bound.
using PrinterFound = std::function<void(std::shared_ptr<Printer>, const std::string& error)>;
void FindPrinter(PrinterFound found);
void SetCurrentPrinter(Printer* printer);  // nullptr restores the default printer

// The longest a print waits on the print service for one answer, in
// milliseconds (a few seconds; tests make it short).
int PrintServiceBound();
void SetPrintServiceBound(int ms);  // 0 restores the default

}  // namespace platform
