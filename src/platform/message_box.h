#pragma once

#include <string>

#include "platform/application_info.h"

namespace platform {

enum class MessageIcon { None, Error, Exclamation, Information };

// One message box as the program asks for it. The text's lines are joined with a single
// carriage return (character 13), as every message of the program is written.
struct MessageRequest {
  std::string text;
  MessageIcon icon = MessageIcon::None;
  std::string title;
};

// The seam through which every message box and beep goes; tests install a recorder that
// answers without showing a window.
class MessageBoxSeam {
 public:
  virtual ~MessageBoxSeam() = default;
  virtual void Show(const MessageRequest& request) = 0;
  virtual void Beep() {}
};

// Shows an OK message box, modal, and returns when it is closed.
void ShowMessage(const std::string& text, MessageIcon icon, const std::string& title = kAppTitle);
void Beep();

// nullptr goes back to the real message box.
void SetMessageBoxSeam(MessageBoxSeam* seam);

}  // namespace platform
