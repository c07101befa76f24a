#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialog.h"

// Answers the open dialog without a window while it lives: records each request and gives
// `answer` (nullopt: a cancel).
class FileDialogRecorder : public platform::FileDialogSeam {
 public:
  FileDialogRecorder() { platform::SetFileDialogSeam(this); }
  ~FileDialogRecorder() override { platform::SetFileDialogSeam(nullptr); }

  std::optional<std::string> ChooseFile(const platform::FileDialogRequest& request) override {
    requests.push_back(request);
    return answer;
  }

  std::optional<std::string> answer;
  std::vector<platform::FileDialogRequest> requests;
};
