// The print service side of platform/printer.cpp, in a module of its own:
// libcups loads with the first print. Both calls run on a thread of their own,
// never the window's, and every wait on the service ends at the bound the
// caller gives: libcups's own waits are a minute and more.
//
// The pages are drawn by the caller into a PDF file; it is handed to the
// spooler here, and the spooler's answer goes back to the user.
#include "platform/printmodule/baxprint.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// One connection to the print service, every wait on it ending by a deadline.
// Once a wait ran out, the service counts as not answering and is not asked again.
class Service {
 public:
  explicit Service(int bound_ms) : deadline_(Clock::now() + std::chrono::milliseconds(std::max(bound_ms, 1))) {
    cupsSetServer(nullptr);  // the server the environment names now, not the one this thread saw first
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, LeftMs(), nullptr);
    if (!http_ && LeftMs() <= 1) silent_ = true;
  }
  ~Service() {
    if (http_) httpClose(http_);
  }
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  bool Reached() const { return http_ != nullptr; }
  bool Silent() const { return silent_; }
  // The connection for the next request, its waits bounded by what is left;
  // null once the service went silent.
  http_t* Http() {
    if (!http_ || silent_) return nullptr;
    if (LeftMs() <= 1) {
      silent_ = true;
      return nullptr;
    }
    httpSetTimeout(http_, LeftMs() / 1000.0, &Expired, this);
    return http_;
  }

 private:
  int LeftMs() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 1, 3600 * 1000));
  }
  // libcups asks whether to go on waiting: never past the deadline.
  static int Expired(http_t*, void* self) {
    static_cast<Service*>(self)->silent_ = true;
    return 0;
  }
  Clock::time_point deadline_;
  http_t* http_ = nullptr;
  bool silent_ = false;
};

// An IPP request on the service; null when it failed or the service went silent.
ipp_t* Ask(Service& s, ipp_t* request) {
  http_t* http = s.Http();
  if (!http) {
    ippDelete(request);
    return nullptr;
  }
  ipp_t* response = cupsDoRequest(http, request, "/");
  if (s.Silent() || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    ippDelete(response);
    return nullptr;
  }
  return response;
}

std::string PrinterUri(const char* queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s", queue);
  return uri;
}

// The queue's state as it says it: stopped (or paused), taking jobs, and the
// words it gives for it (the reason given when it was stopped or set to refuse).
struct QueueState {
  bool stopped = false;
  bool accepting = true;
  std::string message;
};

QueueState StateOf(Service& s, const char* queue) {
  QueueState state;
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri(queue).c_str());
  static const char* const wanted[] = {"printer-state", "printer-state-message", "printer-state-reasons",
                                       "printer-is-accepting-jobs"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
  ipp_t* response = Ask(s, request);
  if (!response) return state;
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
    state.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD))
    for (int i = 0; i < ippGetCount(a); ++i)
      if (const char* r = ippGetString(a, i, nullptr); r && !std::strncmp(r, "paused", 6)) state.stopped = true;
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
    state.accepting = ippGetBoolean(a, 0);
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
    if (const char* m = ippGetString(a, 0, nullptr)) state.message = m;
  ippDelete(response);
  return state;
}

bool JobHeld(Service& s, int id) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
  ipp_t* response = Ask(s, request);
  if (!response) return false;
  ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
  const bool held = a && ippGetInteger(a, 0) == IPP_JSTATE_HELD;
  ippDelete(response);
  return held;
}

// The sheet the queue prints on by default and the part of it it can print.
void ReadSheet(Service& s, cups_dest_t* dest, baxprint::Queue& q) {
  http_t* http = s.Http();
  cups_dinfo_t* info = http ? cupsCopyDestInfo(http, dest) : nullptr;
  if (!info) return;  // A4, all of it printable, as a PDF file
  cups_size_t size{};
  if ((http = s.Http()) && cupsGetDestMediaDefault(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size) &&
      size.width > 0 && size.length > 0) {
    // cups_size_t is in hundredths of a millimetre.
    q.width_mm = size.width / 100.0;
    q.length_mm = size.length / 100.0;
    q.left_mm = size.left / 100.0;
    q.right_mm = size.right / 100.0;
    q.top_mm = size.top / 100.0;
    q.bottom_mm = size.bottom / 100.0;
    // The size's plain name: the default can be a variant ("..._borderless").
    const pwg_media_t* pwg = pwgMediaForSize(size.width, size.length);
    q.media = pwg && pwg->pwg ? pwg->pwg : size.media;
  }
  cupsFreeDestInfo(info);
}

}  // namespace

extern "C" {

// The queue a print goes to: the default destination (the user's own choice
// first, then the service's), or the only one there is when none is the default.
__attribute__((visibility("default"))) int baxprint_find(int bound_ms, baxprint::Queue* out) {
  Service s(bound_ms);
  if (!s.Reached()) return s.Silent() ? baxprint::kNoAnswer : baxprint::kNoPrinter;
  cups_dest_t* dests = nullptr;
  int count = 0;
  http_t* http = s.Http();
  cups_dest_t* dest = http ? cupsGetNamedDest(http, nullptr, nullptr) : nullptr;
  if (dest) {
    dests = dest;
    count = 1;
  } else if (!s.Silent() && (http = s.Http())) {
    count = cupsGetDests2(http, &dests);
    dest = count == 1 ? dests : nullptr;
  }
  int status = baxprint::kDone;
  if (s.Silent())
    status = baxprint::kNoAnswer;
  else if (!dest)
    status = count > 1 ? baxprint::kNoDefault : baxprint::kNoPrinter;
  if (status == baxprint::kDone) {
    *out = baxprint::Queue{};
    out->name = dest->name;
    out->media = "iso_a4_210x297mm";
    for (int i = 0; i < dest->num_options; ++i) out->options.emplace_back(dest->options[i].name, dest->options[i].value);
    ReadSheet(s, dest, *out);
    if (s.Silent()) status = baxprint::kNoAnswer;
  }
  cupsFreeDests(count, dests);
  return status;
}

// Hands the PDF file to the queue. kDone with the job's id (held when the queue
// will not print it yet), kRefused with the queue's reason, kNoAnswer when the
// service went silent on the way (the job may then have been taken or not).
__attribute__((visibility("default"))) int baxprint_submit(int bound_ms, const baxprint::Queue* queue, const char* file,
                                                           const char* title, baxprint::Job* out) {
  *out = baxprint::Job{};
  Service s(bound_ms);
  if (!s.Reached()) return s.Silent() ? baxprint::kNoAnswer : baxprint::kRefused;
  cups_option_t* options = nullptr;
  int count = 0;
  for (const auto& [name, value] : queue->options)
    if (name != "media") count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
  count = cupsAddOption("media", queue->media.c_str(), count, &options);
  // One Print-Job request on this connection: libcups's own job calls look the
  // queue up again on a connection of their own, without the bound.
  ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri(queue->name.c_str()).c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "application/pdf");
  cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
  cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
  cupsFreeOptions(count, options);
  int id = 0;
  std::string answer;
  if (http_t* http = s.Http()) {
    const std::string resource = "/printers/" + queue->name;
    ipp_t* response = cupsDoFileRequest(http, request, resource.c_str(), file);
    if (!s.Silent() && cupsLastError() <= IPP_STATUS_OK_CONFLICTING)
      if (ipp_attribute_t* a = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)) id = ippGetInteger(a, 0);
    if (id <= 0 && cupsLastErrorString()) answer = cupsLastErrorString();
    ippDelete(response);
  } else {
    ippDelete(request);
  }
  if (s.Silent()) return baxprint::kNoAnswer;
  if (id <= 0) {
    // The queue's own words say why (a reason given when it was set to
    // refuse jobs); else the service's answer.
    const QueueState state = StateOf(s, queue->name.c_str());
    out->reason = !state.accepting && !state.message.empty() ? state.message : answer;
    return baxprint::kRefused;
  }
  out->id = id;
  // Taken; whether it prints now is asked after, within what is left of the bound.
  const QueueState state = StateOf(s, queue->name.c_str());
  out->held = state.stopped || JobHeld(s, id);
  if (out->held) out->reason = state.message;
  return baxprint::kDone;
}
}
