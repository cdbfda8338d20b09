#include "toolkit/platform/print_spooler.h"

#include <cups/cups.h>

#include <chrono>
#include <cstring>
#include <string>

namespace {

// The spooler as the environment names it now (CUPS_SERVER), not as the
// library read it first.
void AskCurrentSpooler() { cupsSetServer(nullptr); }

std::string LastSpoolerError() {
  const char* text = cupsLastErrorString();
  return text != nullptr && *text != '\0' ? text : ippErrorString(cupsLastError());
}

// Whether the spooler still holds the job open: one cancelled at the
// spooler (cancel, lprm) goes on taking bytes that nobody will print.
bool JobCancelled(int jobId) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", jobId);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
  // Over the library's own connection: the job's is busy with its document.
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
  const bool cancelled = state != nullptr && ippGetInteger(state, 0) >= IPP_JSTATE_CANCELED;
  ippDelete(response);
  return cancelled;
}

}  // namespace

std::optional<std::string> SpoolerDefaultDestination() {
  AskCurrentSpooler();
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (dest == nullptr) return std::nullopt;
  std::string name = dest->name;
  cupsFreeDests(1, dest);
  return name;
}

struct SpoolerJob::State {
  cups_dest_t* dest = nullptr;
  cups_dinfo_t* info = nullptr;
  // A connection of the job's own to the spooler (not to the host the
  // queue's URI names, which for a socket of CUPS_SERVER is localhost), so
  // each write can be flushed and a spooler that has gone is seen at once.
  http_t* http = nullptr;
  int jobId = 0;
  bool open = false;
  std::chrono::steady_clock::time_point lastAsked;
  std::string queue;
  std::string reason;

  void Release() {
    if (info != nullptr) cupsFreeDestInfo(info);
    if (dest != nullptr) cupsFreeDests(1, dest);
    if (http != nullptr) httpClose(http);
    info = nullptr;
    dest = nullptr;
    http = nullptr;
    open = false;
  }
  bool Fail(std::string why) {
    reason = std::move(why);
    Release();
    return false;
  }
};

SpoolerJob::SpoolerJob() : state_(std::make_unique<State>()) {}

SpoolerJob::~SpoolerJob() { Finish(); }

bool SpoolerJob::Start(std::string_view queue, std::string_view title) {
  State& s = *state_;
  s.Release();
  s.reason.clear();
  const std::string name(queue);
  AskCurrentSpooler();
  s.http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
  if (s.http == nullptr)
    return s.Fail(std::string("no print spooler answers at ") + cupsServer() + " (" + LastSpoolerError() + ")");
  // A spooler that stops taking bytes fails the write instead of holding
  // the program.
  httpSetTimeout(s.http, 30.0, nullptr, nullptr);
  s.dest = cupsGetNamedDest(s.http, name.empty() ? nullptr : name.c_str(), nullptr);
  if (s.dest == nullptr) {
    // A spooler that answers without the queue says nothing of it.
    const bool answered =
        cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE || cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
    return s.Fail(!answered      ? LastSpoolerError()
                  : name.empty() ? std::string("the print spooler has no default destination")
                                 : "no such queue");
  }
  s.queue = s.dest->name;
  s.info = cupsCopyDestInfo(s.http, s.dest);
  if (s.info == nullptr) return s.Fail(LastSpoolerError());
  const std::string jobTitle(title);
  if (cupsCreateDestJob(s.http, s.dest, s.info, &s.jobId, jobTitle.c_str(), 0, nullptr) > IPP_STATUS_OK_CONFLICTING)
    return s.Fail(LastSpoolerError());
  if (cupsStartDestDocument(s.http, s.dest, s.info, s.jobId, jobTitle.c_str(), CUPS_FORMAT_RAW, 0, nullptr, 1) !=
      HTTP_STATUS_CONTINUE)
    return s.Fail(LastSpoolerError());
  s.open = true;
  s.lastAsked = std::chrono::steady_clock::now();
  return true;
}

bool SpoolerJob::Write(std::string_view bytes) {
  State& s = *state_;
  if (!s.open) return s.Fail("the job is over");
  if (bytes.empty()) return true;
  // Asked at most once a second, so a long print costs few requests.
  if (const auto now = std::chrono::steady_clock::now(); now - s.lastAsked >= std::chrono::seconds(1)) {
    s.lastAsked = now;
    if (JobCancelled(s.jobId)) return s.Fail("the job was cancelled at the print spooler");
  }
  if (cupsWriteRequestData(s.http, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE || httpFlushWrite(s.http) < 0)
    return s.Fail(std::string("the print spooler broke off the job (") + std::strerror(httpError(s.http)) + ")");
  return true;
}

bool SpoolerJob::Finish() {
  State& s = *state_;
  if (!s.open) return true;
  const bool finished = cupsFinishDestDocument(s.http, s.dest, s.info) <= IPP_STATUS_OK_CONFLICTING;
  if (!finished) s.reason = LastSpoolerError();
  s.Release();
  return finished;
}

bool SpoolerJob::Open() const { return state_->open; }
const std::string& SpoolerJob::Queue() const { return state_->queue; }
const std::string& SpoolerJob::Reason() const { return state_->reason; }
