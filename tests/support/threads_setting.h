#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

// FOLVANE_THREADS for one test, and what it was back after it.
class ThreadsSetting {
 public:
  explicit ThreadsSetting(const char* value) {
    if (const char* was = getenv("FOLVANE_THREADS")) was_ = was;
    setenv("FOLVANE_THREADS", value, 1);
  }
  ~ThreadsSetting() {
    if (was_)
      setenv("FOLVANE_THREADS", was_->c_str(), 1);
    else
      unsetenv("FOLVANE_THREADS");
  }
  ThreadsSetting(const ThreadsSetting&) = delete;
  ThreadsSetting& operator=(const ThreadsSetting&) = delete;

 private:
  std::optional<std::string> was_;
};
