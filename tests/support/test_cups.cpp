#include "support/test_cups.h"

#include <cups/cups.h>
#include <stdlib.h>
#include <unistd.h>

#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <thread>

namespace {

constexpr const char* kNoScheduler = "/nonexistent/folvane-tests-have-no-cups.sock";

const char* Env(const char* name) {
  const char* value = getenv(name);
  return value && *value ? value : nullptr;
}

void UseCupsServer(const char* server) {
  if (server)
    setenv("CUPS_SERVER", server, 1);
  else
    unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);  // the client library reads CUPS_SERVER again and drops its connection
}

}  // namespace

void KeepCupsToTestScheduler() {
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
    if (std::filesystem::is_regular_file(file, ec)) return file;
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::vector<std::string> SchedulerJobTitles() {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  std::vector<std::string> titles;
  for (int i = 0; i < count; ++i) titles.push_back(jobs[i].title ? jobs[i].title : "");
  cupsFreeJobs(count, jobs);
  return titles;
}

std::vector<std::string> PdfPageTexts(const std::string& pdf_file) {
  QProcess process;
  process.start("pdftotext", QStringList{"-layout", QString::fromStdString(pdf_file), "-"});
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return {};
  std::vector<std::string> pages;
  std::string page;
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
  if (const char* server = getenv("CUPS_SERVER")) saved_ = server;
  UseCupsServer(kNoScheduler);
}

NoCupsScheduler::~NoCupsScheduler() {
  UseCupsServer(saved_ ? saved_->c_str() : nullptr);
}
