// No handler of the window calls the event loop from inside itself, and the flags that only
// kept handlers from being entered again are gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path SourceDir() {
  return fs::path(__FILE__).parent_path().parent_path().parent_path() / "src";
}

// Where the event loop is still entered: its own definition, and the wait of a later start for
// the window that runs (no handler: it runs before this start has a window).
const std::set<std::string> kAllowed = {"platform/event_loop.cpp", "platform/event_loop.h",
                                        "platform/single_instance.cpp"};

TEST(EventLoopCalls, NoHandlerEntersTheEventLoop) {
  const std::vector<std::string> calls = {"DoEvents", "processEvents", "WaitForEvents"};
  const std::vector<std::string> flags = {"UpdatingControls"};
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(SourceDir())) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), SourceDir()).string();
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    ++files;
    for (const std::string& call : calls) {
      const bool found = text.str().find(call) != std::string::npos;
      EXPECT_FALSE(found && !kAllowed.contains(name)) << name << " calls " << call;
    }
    for (const std::string& flag : flags) {
      const bool found = text.str().find(flag) != std::string::npos;
      EXPECT_FALSE(found) << name << " has " << flag;
    }
  }
  EXPECT_GT(files, 50);
}

}  // namespace
