#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The print system (CUPS, as its client library finds it: CUPS_SERVER and the user's lpoptions
// count) as the program asks it about its queues and its jobs.
namespace platform {

// Options handed to the print system with a job, as `lp -o NAME=VALUE` hands them: IPP job
// attributes ("sides", "number-up", "media", "copies") and a driver's own ones ("InputSlot").
using JobOptions = std::vector<std::pair<std::string, std::string>>;

// A queue as its scheduler reports it now.
struct PrinterInfo {
  enum class State { Idle, Printing, Stopped };
  std::string name;         // "name" or "name/instance"
  std::string description;  // what its administrator calls it (printer-info)
  std::string uri;          // the device URI, else the printer URI
  State state = State::Idle;
  bool accepting = true;  // false: it rejects new jobs
  bool is_default = false;
  std::string reasons;  // the scheduler's reasons for its state, "none" when it has none
};

// Every queue, in the scheduler's order; nullopt when no print system answers.
std::optional<std::vector<PrinterInfo>> ListPrinters();

// The queue a job for `wanted` goes to: that queue ("name" or "name/instance"); for an empty
// name the default queue, else the first one. nullopt when there is none (no print system, no
// queue, no queue of that name).
std::optional<PrinterInfo> FindPrinter(const std::string& wanted);
// The same, of a list ListPrinters gave.
std::optional<PrinterInfo> FindPrinter(const std::vector<PrinterInfo>& printers,
                                       const std::string& wanted);

// Why the program has no printer at all: "the print system at /run/cups/cups.sock does not
// answer" or "... has no printer"; empty when it has one.
std::string NoPrinterCause();

// The state as lists show it: "idle", "printing", "stopped", or "rejecting" for a queue that
// takes no new jobs, whatever else it does.
std::string StateWord(const PrinterInfo& printer);

// A job as its scheduler reports it now.
struct JobStatus {
  enum class State { Pending, Held, Processing, Stopped, Cancelled, Aborted, Completed };
  State state = State::Pending;
  std::string reasons;  // job-state-reasons, joined with ", "
  std::string message;  // what the scheduler or the printer said of it last; may be empty
  // Completed, aborted, cancelled or stopped: nothing more happens to it unless someone acts.
  bool Ended() const {
    return state == State::Stopped || state == State::Cancelled || state == State::Aborted ||
           state == State::Completed;
  }
};

// The job's status; nullopt with the cause in `cause` when the scheduler cannot tell it.
std::optional<JobStatus> GetJobStatus(int job_id, std::string& cause);

// "pending", "held", "printing", "stopped", "cancelled", "aborted", "completed".
std::string JobStateWord(JobStatus::State state);

}  // namespace platform
