#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The tests' own CUPS scheduler (scripts/test starts it; see scripts/lib/test_cups.sh) and the
// rule that tests never reach the machine's printers.

// Called by the test main before anything talks to CUPS: unless the test scheduler is running
// (FOLVANE_TEST_CUPS_OUTPUT and CUPS_SERVER set), CUPS_SERVER is pointed at a socket that does not
// exist, so that the client library sees no printer at all. Network printers found by DNS-SD and
// a user's PRINTER or LPDEST are kept out as well.
void KeepCupsToTestScheduler();

// True when the test scheduler is running; a test that needs it skips with this message otherwise.
bool HaveTestCups();
inline constexpr const char* kNoTestCups =
    "needs the test CUPS scheduler: run scripts/test (FOLVANE_TEST_CUPS_OUTPUT is not set)";

// The directory the test queue keeps each job's document in, and the queue's name.
std::string TestCupsOutput();
std::string TestCupsQueue();

// The document the test queue kept for a job, once it is there; nullopt after the timeout.
std::optional<std::string> WaitForKeptJob(
    int job_id, std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Titles of every job the scheduler knows of, finished ones included.
std::vector<std::string> SchedulerJobTitles();

// The job's options as the test queue's backend received them, "name=value" words separated by
// blanks (kept beside the job's document); empty when there are none yet.
std::string KeptJobOptions(int job_id);
// The value of one option in such a text, nullopt when it is not there.
std::optional<std::string> OptionIn(const std::string& options, const std::string& name);

// A queue of a test's own on the test scheduler, with the test printer's driver, keeping its jobs
// where the test queue keeps them; stopped, rejecting jobs or failing every job as asked. Its
// name is unique to the test program, so that tests running at the same time never meet it. It
// goes, with its jobs, when the object does.
class OwnTestQueue {
 public:
  enum class Kind { Ready, Stopped, Rejecting, Failing };
  explicit OwnTestQueue(Kind kind = Kind::Ready, const std::string& tag = "own");
  ~OwnTestQueue();
  OwnTestQueue(const OwnTestQueue&) = delete;
  OwnTestQueue& operator=(const OwnTestQueue&) = delete;

  const std::string& Name() const { return name_; }
  bool Made() const { return made_; }

 private:
  std::string name_;
  bool created_ = false;  // to be deleted
  bool made_ = false;     // and as asked
};

// Runs a CUPS administration program (lpadmin, cupsdisable, ...) on the test scheduler; true when
// it ended with status 0.
bool RunCupsCommand(const std::string& program, const std::vector<std::string>& arguments);

// The text of each page of a PDF file, as `pdftotext -layout` lays it out.
std::vector<std::string> PdfPageTexts(const std::string& pdf_file);

// While it lives, the client library sees no CUPS scheduler at all (the system has no printer).
class NoCupsScheduler {
 public:
  NoCupsScheduler();
  ~NoCupsScheduler();
  NoCupsScheduler(const NoCupsScheduler&) = delete;
  NoCupsScheduler& operator=(const NoCupsScheduler&) = delete;

 private:
  std::optional<std::string> saved_;
};
