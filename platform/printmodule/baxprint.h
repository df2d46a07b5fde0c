// What platform/printer.cpp and the print module (libbaxprint.so) hand each
// other. The module talks to the print service with libcups; its two calls run
// off the window's thread and each ends within the bound it is given.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace baxprint {

enum Status : int {
  kDone = 0,
  kNoPrinter = 1,  // none installed (or no print service here at all)
  kNoDefault = 2,  // several printers, none the default
  kNoAnswer = 3,   // the service did not answer within the bound
  kRefused = 4,    // the queue did not take the job
};

// The queue a print goes to and the sheet it prints on, as the service says.
struct Queue {
  std::string name;
  std::string media;  // the media name the job asks for
  double width_mm = 210, length_mm = 297;
  // What the printer cannot print at each edge.
  double left_mm = 0, top_mm = 0, right_mm = 0, bottom_mm = 0;
  // The options a job for this queue carries: the queue's defaults and what
  // the user saved for it (copies, sides ...), as the lp command passes them.
  std::vector<std::pair<std::string, std::string>> options;
};

// What became of a job the service was given.
struct Job {
  int id = 0;
  bool held = false;   // taken, but the queue is stopped or paused, or holds it
  std::string reason;  // the service's own words on the queue (UTF-8), if any
};

}  // namespace baxprint

// The module's functions, by the names it exports.
using BaxPrintFind = int (*)(int bound_ms, baxprint::Queue* out);
using BaxPrintSubmit = int (*)(int bound_ms, const baxprint::Queue* queue, const char* file, const char* title,
                               baxprint::Job* out);
