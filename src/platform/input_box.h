#pragma once

#include <optional>
#include <string>

namespace platform {

// The seam of the input box; tests answer it without a window. nullopt is a cancel.
class InputBoxSeam {
 public:
  virtual ~InputBoxSeam() = default;
  virtual std::optional<std::string> Ask(const std::string& prompt, const std::string& title,
                                         const std::string& proposed) = 0;
};

// Asks for one line of text, proposing `proposed`; a cancel gives the empty text.
std::string InputBox(const std::string& prompt, const std::string& title,
                     const std::string& proposed);

// nullptr goes back to the real input box.
void SetInputBoxSeam(InputBoxSeam* seam);

}  // namespace platform
