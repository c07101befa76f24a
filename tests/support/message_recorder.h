#pragma once

#include <vector>

#include "platform/message_box.h"

// Stands in for the message box while it lives: records every box and beep, shows nothing.
class MessageRecorder : public platform::MessageBoxSeam {
 public:
  MessageRecorder() { platform::SetMessageBoxSeam(this); }
  ~MessageRecorder() override { platform::SetMessageBoxSeam(nullptr); }

  void Show(const platform::MessageRequest& request) override { shown.push_back(request); }
  void Beep() override { ++beeps; }

  std::vector<platform::MessageRequest> shown;
  int beeps = 0;
};
