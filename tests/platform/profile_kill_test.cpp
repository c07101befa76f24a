// Writes of the settings file killed (SIGKILL) at varied moments: the file is always one whole
// version that was written, and the clean-up at start-up removes whatever the kills left beside
// it, and nothing of the user's.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/profile.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

using platform::ProfileUpdate;
using platform::ProfileWrite;
using platform::WriteProfileString;

namespace {

constexpr int kKills = 150;

// Version n of the file: the key written with a value whose length varies from version to
// version, between a first section and a long last one, so that any half-written file differs.
std::string Value(int n) {
  return std::to_string(n) + std::string(n % 61, '+');
}

std::string Padding() {
  std::string pad = "[Pad]\n";
  for (int i = 0; pad.size() < 256 * 1024; ++i)
    pad += "Line" + std::to_string(i) + "=" + std::string(60, 'p') + "\n";
  return pad + "Last=yes\n";
}

const std::string& Base() {
  static const std::string base = "[S]\nVersion=0\n\n" + Padding();
  return base;
}

std::string VersionFile(int n) {
  return ProfileUpdate(Base(), "S", "Version", Value(n));
}

// The version the bytes hold, or -1 when they are none of the versions.
int VersionOf(const std::string& bytes) {
  const std::string value = platform::ProfileLookup(bytes, "S", "Version", "");
  const int n = std::atoi(value.c_str());
  return bytes == VersionFile(n) ? n : -1;
}

// Writes version after version for ever, telling the parent each one it has finished.
[[noreturn]] void WriteVersions(const std::string& ini, int first, int report) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test that failed
  for (int n = first;; ++n) {
    if (WriteProfileString(ini, "S", "Version", Value(n)) != ProfileWrite::Written) _exit(1);
    if (write(report, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(1);
  }
}

// The last version the child reported before it died; -1 for none.
int LastReported(int report) {
  int last = -1, n = 0;
  while (read(report, &n, sizeof n) == static_cast<ssize_t>(sizeof n)) last = n;
  return last;
}

// A file of the user's beside the settings file, which the clean-up must leave alone.
constexpr const char* kUsersCopy = "FOLVANE.INI.backup";

int TempFilesBeside(const TempDir& dir) {
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    if (e.path().filename() != "FOLVANE.INI" && e.path().filename() != kUsersCopy) ++count;
  return count;
}

struct KillCase {
  const char* what;
  bool named_only;  // as on a file system without O_TMPFILE
};
void PrintTo(const KillCase& c, std::ostream* os) {
  *os << c.what;
}

class ProfileKillTest : public ::testing::TestWithParam<KillCase> {
 protected:
  void SetUp() override { platform::SetNamedTempFilesOverride(GetParam().named_only); }
  void TearDown() override { platform::SetNamedTempFilesOverride(false); }
};

}  // namespace

TEST_P(ProfileKillTest, TheFileIsAlwaysOneWholeVersion) {
  TempDir dir;
  const std::string ini = dir.Write("FOLVANE.INI", Base());
  const std::string users_copy = dir.Write(kUsersCopy, Base());
  // The kills fall from the start of a write to three writes' time after the one finished.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(WriteProfileString(ini, "S", "Version", Value(1)), ProfileWrite::Written);
  const auto one_write = std::chrono::steady_clock::now() - started;

  int version = 1, left = 0;
  for (int kill_no = 0; kill_no < kKills; ++kill_no) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipe_ends[0]);
      WriteVersions(ini, version + 1, pipe_ends[1]);
    }
    close(pipe_ends[1]);
    // Once the child has finished one write, the kill comes somewhere in the next ones.
    int finished = -1;
    const bool wrote_one =
        read(pipe_ends[0], &finished, sizeof finished) == static_cast<ssize_t>(sizeof finished);
    const auto pause =
        std::chrono::duration_cast<std::chrono::nanoseconds>(one_write * 3 * (kill_no % 31) / 30);
    const timespec wait{static_cast<time_t>(pause.count() / 1000000000),
                        static_cast<long>(pause.count() % 1000000000)};
    nanosleep(&wait, nullptr);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    finished = std::max(finished, LastReported(pipe_ends[0]));
    close(pipe_ends[0]);
    ASSERT_TRUE(wrote_one && WIFSIGNALED(status)) << "the child failed a write";

    // The last version finished, or the next one when the kill came between its rename and
    // its report.
    const int on_disk = VersionOf(ReadFileBytes(ini));
    ASSERT_TRUE(on_disk == finished || on_disk == finished + 1)
        << "after kill " << kill_no << ": version " << on_disk << ", last finished " << finished;
    version = on_disk;
    left = TempFilesBeside(dir);
  }
  std::cout << GetParam().what << ": " << kKills << " kills, " << version << " versions written, "
            << left << " temporary files left\n";
  // Unnamed, the new file has a name only between its link and its rename, a small part of a
  // write, where named it has one while it is written and synced (two kills in three leave it).
  if (!GetParam().named_only) {
    EXPECT_LE(left, kKills / 10);
  }

  platform::RemoveStaleTempFiles(ini, std::chrono::seconds(0));
  EXPECT_EQ(TempFilesBeside(dir), 0);
  EXPECT_EQ(ReadFileBytes(users_copy), Base()) << "the clean-up removed a file of the user's";
  EXPECT_EQ(VersionOf(ReadFileBytes(ini)), version);
}

INSTANTIATE_TEST_SUITE_P(Kills, ProfileKillTest,
                         ::testing::Values(KillCase{"unnamed new file", false},
                                           KillCase{"named new file", true}),
                         CaseName());
