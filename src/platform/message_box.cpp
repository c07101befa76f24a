#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>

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
