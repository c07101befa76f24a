/*
 * Asks CUPS about its queues and jobs and turns the answers into the program's own structs and
 * words. Questions about queues start from a fresh list, which ReadPrinters takes from the
 * scheduler and InfoOf converts entry by entry; no list is kept between calls. A job's status
 * comes from a single IPP request of its own. What CUPS allocates is released here once its
 * strings have been copied, so callers hold no CUPS memory.
 */
#include "platform/print_system.h"

#include <cups/cups.h>

#include <cstdlib>
#include <cstring>

#include "platform/translations.h"

namespace platform {
namespace {

// A destination without an instance has a null one and keeps its bare name; "office" with the
// instance "draft" becomes "office/draft". FindPrinter compares this whole string.
std::string IdOf(const cups_dest_t& dest) {
  std::string id = dest.name;
  if (dest.instance) id += std::string("/") + dest.instance;
  return id;
}

// An option that is absent reads as "", the same as one set to nothing. The result is a copy, so
// it outlives the destination list.
std::string Option(const cups_dest_t& dest, const char* name) {
  const char* value = cupsGetOption(name, dest.num_options, dest.options);
  return value ? value : "";
}

PrinterInfo InfoOf(const cups_dest_t& dest) {
  PrinterInfo info;
  info.name = IdOf(dest);
  info.description = Option(dest, "printer-info");
  info.uri = Option(dest, "device-uri");
  if (info.uri.empty()) info.uri = Option(dest, "printer-uri-supported");
  // A missing state becomes 0 through atoi, which matches neither constant below, so the queue
  // counts as idle.
  const int state = std::atoi(Option(dest, "printer-state").c_str());
  info.state = state == IPP_PSTATE_STOPPED      ? PrinterInfo::State::Stopped
               : state == IPP_PSTATE_PROCESSING ? PrinterInfo::State::Printing
                                                : PrinterInfo::State::Idle;
  // A scheduler that does not say takes jobs, as CUPS's own clients assume.
  info.accepting = Option(dest, "printer-is-accepting-jobs") != "false";
  info.is_default = dest.is_default != 0;
  info.reasons = Option(dest, "printer-state-reasons");
  if (info.reasons.empty()) info.reasons = "none";
  return info;
}

// The client library answers "no destination" alike for a scheduler that has none and for one
// that is not there; a connection tells them apart.
bool PrintSystemAnswers() {
  // Blocks for up to 5000 milliseconds when the server does not respond. No request is sent: being
  // able to connect is the whole test.
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (!http) return false;
  httpClose(http);
  return true;
}

// A null attribute, as ippFindAttribute gives for one not found, yields "" because the loop tests
// it before counting.
std::string Joined(ipp_attribute_t* attribute) {
  std::string text;
  for (int i = 0; attribute && i < ippGetCount(attribute); ++i) {
    const char* value = ippGetString(attribute, i, nullptr);
    if (!value) continue;
    if (!text.empty()) text += ", ";
    text += value;
  }
  return text;
}

// Every queue the scheduler reports, in its order: none where it has none or does not answer.
std::vector<PrinterInfo> ReadPrinters() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<PrinterInfo> printers;
  for (int i = 0; i < count; ++i) printers.push_back(InfoOf(dests[i]));
  // Frees the instances and options along with the names, so InfoOf must have copied everything by
  // now.
  cupsFreeDests(count, dests);
  return printers;
}

}  // namespace

std::optional<std::vector<PrinterInfo>> ListPrinters() {
  std::vector<PrinterInfo> printers = ReadPrinters();
  // The connection is tried only for an empty list, so the usual case costs no second round trip.
  // An empty vector thus means a scheduler without queues.
  if (printers.empty() && !PrintSystemAnswers()) return std::nullopt;
  return printers;
}

std::optional<PrinterInfo> FindPrinter(const std::string& wanted) {
  return FindPrinter(ReadPrinters(), wanted);
}

std::optional<PrinterInfo> FindPrinter(const std::vector<PrinterInfo>& printers,
                                       const std::string& wanted) {
  // The name must match in full: "office" does not find "office/draft".
  for (const PrinterInfo& printer : printers)
    if (wanted.empty() ? printer.is_default : printer.name == wanted) return printer;
  // Reached with an empty name only when no queue is marked as default. A name that was asked for
  // but not found never falls back to another queue.
  if (!printers.empty() && wanted.empty()) return printers.front();
  return std::nullopt;
}

std::string NoPrinterCause() {
  // An empty name fails to find a printer only when the list is empty, so the two causes below
  // cover every failure.
  if (FindPrinter("")) return "";
  const std::string server = cupsServer();
  return platform::Fill(
      PrintSystemAnswers() ? platform::Tr("print system", "the print system at %1 has no printer")
                           : platform::Tr("print system", "the print system at %1 does not answer"),
      {server});
}

// The words of --list-printers' state column and of a job's end are CUPS's own, for scripts to
// read: they stay English in every language.
std::string StateWord(const PrinterInfo& printer) {
  // Tested before the state, so a stopped queue that also refuses jobs reads "rejecting".
  if (!printer.accepting) return "rejecting";
  switch (printer.state) {
    case PrinterInfo::State::Printing:
      return "printing";
    case PrinterInfo::State::Stopped:
      return "stopped";
    case PrinterInfo::State::Idle:
      break;
  }
  return "idle";
}

// Writes `cause` only on failure; on success it keeps whatever the caller had in it.
std::optional<JobStatus> GetJobStatus(int job_id, std::string& cause) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d",
                   job_id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  // The reply is asked for these attributes alone, so one that is read further down has to be
  // listed here too.
  static const char* const kWanted[] = {"job-state", "job-state-reasons", "job-state-message",
                                        "job-printer-state-message"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(sizeof kWanted / sizeof kWanted[0]), nullptr, kWanted);
  // cupsDoRequest frees the request itself, so only the response is left to delete.
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  // An error can come with a response or without one; ippDelete accepts null, so both take this
  // path.
  if (!response || cupsLastError() >= IPP_STATUS_ERROR_BAD_REQUEST) {
    cause = cupsLastErrorString();
    ippDelete(response);
    return std::nullopt;
  }
  ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
  if (!state) {
    cause = platform::Fill(
        platform::Tr("print system", "the print system does not say what became of job %1"),
        {std::to_string(job_id)});
    ippDelete(response);
    return std::nullopt;
  }
  JobStatus status;
  switch (ippGetInteger(state, 0)) {
    case IPP_JSTATE_HELD:
      status.state = JobStatus::State::Held;
      break;
    case IPP_JSTATE_PROCESSING:
      status.state = JobStatus::State::Processing;
      break;
    case IPP_JSTATE_STOPPED:
      status.state = JobStatus::State::Stopped;
      break;
    case IPP_JSTATE_CANCELED:
      status.state = JobStatus::State::Cancelled;
      break;
    case IPP_JSTATE_ABORTED:
      status.state = JobStatus::State::Aborted;
      break;
    case IPP_JSTATE_COMPLETED:
      status.state = JobStatus::State::Completed;
      break;
    // Covers the pending state and any value not listed above, for which Ended() stays false.
    default:
      status.state = JobStatus::State::Pending;
      break;
  }
  status.reasons = Joined(ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD));
  // The printer's message is preferred; the job's own is read only when that one is missing or
  // empty.
  for (const char* name : {"job-printer-state-message", "job-state-message"}) {
    if (!status.message.empty()) break;
    status.message = Joined(ippFindAttribute(response, name, IPP_TAG_TEXT));
  }
  ippDelete(response);
  return status;
}

std::string JobStateWord(JobStatus::State state) {
  switch (state) {
    case JobStatus::State::Pending:
      return "pending";
    case JobStatus::State::Held:
      return "held";
    case JobStatus::State::Processing:
      return "printing";
    case JobStatus::State::Stopped:
      return "stopped";
    case JobStatus::State::Cancelled:
      return "cancelled";
    case JobStatus::State::Aborted:
      return "aborted";
    case JobStatus::State::Completed:
      return "completed";
  }
  // Reached only by a value outside the enumeration, since every named state returns above.
  return "pending";
}

}  // namespace platform
