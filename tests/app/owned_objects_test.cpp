// The program's state, its main window, its printer in use and its print thread are objects its
// start-up owns and hands down: no part of src/ keeps them in a global that every part reaches,
// so that each test, bench and run makes its own.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

fs::path SourceDir() {
  return fs::path(__FILE__).parent_path().parent_path().parent_path() / "src";
}

// The text with its comments blanked, so that what a comment says is never taken for code.
std::string CodeOnly(const std::string& text) {
  std::string code = text;
  for (size_t at = 0; at < code.size();) {
    if (code.compare(at, 2, "//") == 0) {
      const size_t end = code.find('\n', at);
      const size_t stop = end == std::string::npos ? code.size() : end;
      code.replace(at, stop - at, stop - at, ' ');
      at = stop;
    } else if (code.compare(at, 2, "/*") == 0) {
      const size_t end = code.find("*/", at + 2);
      const size_t stop = end == std::string::npos ? code.size() : end + 2;
      for (size_t i = at; i < stop; ++i)
        if (code[i] != '\n') code[i] = ' ';
      at = stop;
    } else {
      ++at;
    }
  }
  return code;
}

struct Finding {
  std::string file;
  std::string what;
};

bool WordAt(const std::string& code, size_t at, const std::string& word) {
  const auto part = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  return code.compare(at, word.size(), word) == 0 && (at == 0 || !part(code[at - 1])) &&
         (at + word.size() >= code.size() || !part(code[at + word.size()]));
}

size_t SkipBlanks(const std::string& code, size_t at) {
  while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at]))) ++at;
  return at;
}

// The declaration that begins at `at`, up to its end or its body.
std::string DeclarationAt(const std::string& code, size_t at) {
  const size_t end = code.find_first_of(";{", at);
  return code.substr(at, (end == std::string::npos ? code.size() : end) - at);
}

// A variable declared extern (a global object another file defines; extern "C" linkage is no
// object), and a class's accessor to its one instance: static ...& or ...* Get(), Instance() or
// Existing() without parameters.
std::vector<Finding> GlobalsIn(const fs::path& dir) {
  std::vector<Finding> found;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string code = CodeOnly(text.str());
    const std::string name = fs::relative(entry.path(), dir).string();
    for (size_t at = 0; at < code.size(); ++at) {
      if (WordAt(code, at, "extern")) {
        if (code[SkipBlanks(code, at + 6)] != '"') found.push_back({name, DeclarationAt(code, at)});
      } else if (WordAt(code, at, "static")) {
        const std::string declaration = DeclarationAt(code, at);
        const size_t open = declaration.find('(');
        if (open == std::string::npos) continue;
        const std::string before = declaration.substr(0, open);
        const size_t last = before.find_last_not_of(" \t\n");
        if (last == std::string::npos) continue;
        const size_t first = before.find_last_of(" \t\n&*", last) + 1;
        const std::string called = before.substr(first, last + 1 - first);
        const bool accessor = called == "Get" || called == "Instance" || called == "Existing";
        const bool handle = before.find_first_of("&*") != std::string::npos;
        const bool no_parameters = declaration[SkipBlanks(declaration, open + 1)] == ')';
        if (accessor && handle && no_parameters) found.push_back({name, declaration});
      }
    }
  }
  return found;
}

TEST(OwnedObjects, NoGlobalStateAndNoSingletonInTheSources) {
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(SourceDir()))
    files += entry.is_regular_file() ? 1 : 0;
  ASSERT_GT(files, 50);
  for (const Finding& f : GlobalsIn(SourceDir())) ADD_FAILURE() << f.file << ": " << f.what;
}

// The scan itself: it finds each form it looks for, and nothing in comments or in C linkage.
TEST(OwnedObjects, TheScanFindsEachForm) {
  struct Case {
    const char* what;
    std::string code;
    size_t found;
  };
  const Case cases[] = {
      {"a global state object", "struct AppState {};\nextern AppState App;\n", 1},
      {"an accessor to the one window", "class W {\n public:\n  static W& Get();\n};\n", 1},
      {"a pointer to the one instance", "class W {\n  static W* Existing();\n};\n", 1},
      {"an accessor defined in place",
       "class T {\n  static T& Instance() {\n    static T t;\n    return t;\n  }\n};\n", 1},
      {"C linkage", "extern \"C\" int LLVMFuzzerTestOneInput(const char*, int);\n", 0},
      {"comments", "// extern AppState App;\n/* static W& Get(); */\n", 0},
      {"an owned object", "class Session {\n  AppState state;\n};\nSession& Mine();\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    dir.Write("scanned.h", c.code);
    EXPECT_EQ(GlobalsIn(dir.Path()).size(), c.found);
  }
}

}  // namespace
