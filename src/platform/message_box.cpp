#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

#include "platform/signal_watch.h"
#include "platform/text_decode.h"

namespace platform {
namespace {

MessageBoxSeam*& Seam() {
  static MessageBoxSeam* seam = nullptr;
  return seam;
}

QMessageBox::Icon ToQt(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

void ShowMessage(const std::string& text, MessageIcon icon, const std::string& title) {
  if (Seam()) {
    Seam()->Show(MessageRequest{text, icon, title});
    return;
  }
  // The program's texts break lines with a lone CR; Qt wants LF.
  if (EndSignalWatch::Received()) {
    // A program told to end waits for no answer: the message goes to the error output.
    std::string line = text;
    for (char& c : line)
      if (c == '\r') c = '\n';
    std::fprintf(stderr, "%s\n", line.c_str());
    return;
  }
  QString shown = DecodeText(text);
  shown.replace(QChar('\r'), QChar('\n'));
  QMessageBox box(ToQt(icon), DecodeText(title), shown, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

void Beep() {
  if (Seam()) {
    Seam()->Beep();
    return;
  }
  QApplication::beep();
}

void SetMessageBoxSeam(MessageBoxSeam* seam) { Seam() = seam; }

}  // namespace platform
