/*
 * Steers the CUPS client library, through environment variables, to a private scheduler or to a
 * socket that does not exist, and sets up queues on it by running the administration programs.
 * Finished jobs appear as files named after the job id in one output directory, where the waiting
 * and option-reading functions look for them. KeepCupsToTestScheduler has to run first, since the
 * others read the variables it settles.
 */
#include "support/test_cups.h"

#include <cups/cups.h>
#include <stdlib.h>
#include <unistd.h>

#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr const char* kNoScheduler = "/nonexistent/folvane-tests-have-no-cups.sock";

// A variable set to an empty text counts as unset, so callers need only test for null.
const char* Env(const char* name) {
  const char* value = getenv(name);
  return value && *value ? value : nullptr;
}

// Null removes the variable, which leaves the library to its own default server.
void UseCupsServer(const char* server) {
  if (server)
    setenv("CUPS_SERVER", server, 1);
  else
    unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);  // the client library reads CUPS_SERVER again and drops its connection
}

}  // namespace

void KeepCupsToTestScheduler() {
  // When just one of the two is set, the output directory is dropped as well, so that HaveTestCups
  // answers false instead of sending tests to a scheduler that is only half described.
  if (!Env("FOLVANE_TEST_CUPS_OUTPUT") || !Env("CUPS_SERVER")) {
    unsetenv("FOLVANE_TEST_CUPS_OUTPUT");
    setenv("CUPS_SERVER", kNoScheduler, 1);
  }
  unsetenv("PRINTER");
  unsetenv("LPDEST");
  // libcups also browses for network printers through Avahi on the system bus.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/folvane-tests-have-no-bus", 1);
}

bool HaveTestCups() {
  return Env("FOLVANE_TEST_CUPS_OUTPUT") != nullptr;
}

std::string TestCupsOutput() {
  const char* dir = Env("FOLVANE_TEST_CUPS_OUTPUT");
  return dir ? dir : "";
}

std::string TestCupsQueue() {
  const char* queue = Env("FOLVANE_TEST_CUPS_QUEUE");
  return queue ? queue : "folvane-test";
}

std::optional<std::string> WaitForKeptJob(int job_id, std::chrono::milliseconds timeout) {
  // The backend renames the finished document to this name, so its presence means complete.
  const std::string file = TestCupsOutput() + "/job-" + std::to_string(job_id);
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (true) {
    std::error_code ec;
    // The file is looked for before the clock is read, so even a timeout of zero gets one look. An
    // error counts as not there yet.
    if (std::filesystem::is_regular_file(file, ec)) return file;
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::vector<std::string> SchedulerJobTitles() {
  cups_job_t* jobs = nullptr;
  // The null name and the 0 ask for the jobs of all queues and all users. On failure the count is
  // -1, the loop adds nothing, and the result is empty, as when there are no jobs.
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  std::vector<std::string> titles;
  for (int i = 0; i < count; ++i) titles.push_back(jobs[i].title ? jobs[i].title : "");
  cupsFreeJobs(count, jobs);
  return titles;
}

std::string KeptJobOptions(int job_id) {
  std::ifstream in(TestCupsOutput() + "/job-" + std::to_string(job_id) + ".options");
  std::string line;
  std::getline(in, line);
  return line;
}

// With "copies=2 media=A4", the name "media" gives "A4". The "=" in the comparison keeps "media"
// from matching a longer name such as "media-type=plain". The first match wins.
std::optional<std::string> OptionIn(const std::string& options, const std::string& name) {
  std::istringstream words(options);
  for (std::string word; words >> word;)
    if (word.rfind(name + "=", 0) == 0) return word.substr(name.size() + 1);
  return std::nullopt;
}

// The arguments go to the program as a list, with no shell between, so blanks in them need no
// quoting. A program that cannot be started, or that runs longer than 30 seconds, counts as failed
// too.
bool RunCupsCommand(const std::string& program, const std::vector<std::string>& arguments) {
  QStringList args;
  for (const std::string& argument : arguments) args << QString::fromStdString(argument);
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QString::fromStdString(program), args);
  const bool done = process.waitForFinished(30000) &&
                    process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  // lpadmin warns that drivers are deprecated: only a failure's words are worth showing.
  if (!done)
    std::fprintf(stderr, "%s failed: %s\n", program.c_str(),
                 process.readAll().toStdString().c_str());
  return done;
}

OwnTestQueue::OwnTestQueue(Kind kind, const std::string& tag) {
  static int made = 0;
  // The process id tells apart programs running at the same time, the counter the queues of one
  // program: "folvane-own-4711-1", then "folvane-own-4711-2".
  name_ = "folvane-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(++made);
  const std::string ppd =
      std::string(Env("FOLVANE_TEST_CUPS_PPD") ? Env("FOLVANE_TEST_CUPS_PPD") : "");
  std::string uri = "keepfile:" + TestCupsOutput();
  if (kind == Kind::Failing) uri += "?fail";
  std::vector<std::string> args = {"-p", name_, "-E", "-v", uri, "-P", ppd, "-D", "Folvane " + tag};
  // A failing job is aborted, as a print system keeps going past a broken job; the default
  // would stop the queue and keep the job waiting.
  if (kind == Kind::Failing) args.insert(args.end(), {"-o", "printer-error-policy=abort-job"});
  // created_ decides whether the destructor deletes the queue, made_ whether a test can use it. If
  // cupsdisable or cupsreject fails below, made_ turns false but the queue still exists and is
  // still deleted. Without a driver file nothing is created.
  created_ = !ppd.empty() && RunCupsCommand("lpadmin", args);
  made_ = created_;
  if (made_ && kind == Kind::Stopped) made_ = RunCupsCommand("cupsdisable", {name_});
  if (made_ && kind == Kind::Rejecting) made_ = RunCupsCommand("cupsreject", {name_});
}

OwnTestQueue::~OwnTestQueue() {
  if (!created_) return;
  // The jobs are cancelled first, while there is still a queue to name.
  RunCupsCommand("cancel", {"-a", name_});
  RunCupsCommand("lpadmin", {"-x", name_});
}

std::vector<std::string> PdfPageTexts(const std::string& pdf_file) {
  QProcess process;
  process.start("pdftotext", QStringList{"-layout", QString::fromStdString(pdf_file), "-"});
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return {};
  std::vector<std::string> pages;
  std::string page;
  // pdftotext ends each page with a form feed: "A\fB\f" gives "A" and "B", and a blank page stays
  // in the list as an empty text, so that indexes match page numbers.
  for (const char c : process.readAllStandardOutput().toStdString()) {
    if (c == '\f') {
      pages.push_back(page);
      page.clear();
    } else {
      page += c;
    }
  }
  if (!page.empty()) pages.push_back(page);
  return pages;
}

NoCupsScheduler::NoCupsScheduler() {
  // Read with getenv and not Env, so that a variable that was set but empty is put back as empty
  // and not removed.
  if (const char* server = getenv("CUPS_SERVER")) saved_ = server;
  UseCupsServer(kNoScheduler);
}

NoCupsScheduler::~NoCupsScheduler() {
  UseCupsServer(saved_ ? saved_->c_str() : nullptr);
}
