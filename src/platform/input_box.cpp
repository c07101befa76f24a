/*
 * Asks the user for one line of text, through the installed seam if there is one, otherwise with
 * Qt's modal input dialog over the active window.
 */
#include "platform/input_box.h"

#include <QApplication>
#include <QInputDialog>

#include "platform/text_decode.h"

namespace platform {
namespace {
InputBoxSeam*& Seam() {
  static InputBoxSeam* seam = nullptr;
  return seam;
}
}  // namespace

std::string InputBox(const std::string& prompt, const std::string& title,
                     const std::string& proposed) {
  std::optional<std::string> answer;
  if (Seam()) {
    answer = Seam()->Ask(prompt, title, proposed);
  } else {
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), DecodeText(title), DecodeText(prompt),
                              QLineEdit::Normal, DecodeText(proposed), &ok);
    if (ok) answer = EncodeText(text);
  }
  // A cancel and a confirmed empty text both return "", so callers cannot tell them apart.
  return answer.value_or(std::string());
}

// The pointer is not owned: the seam must live until it is replaced or reset with nullptr.
void SetInputBoxSeam(InputBoxSeam* seam) { Seam() = seam; }

}  // namespace platform
