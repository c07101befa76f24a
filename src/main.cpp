// Text Folvane: shows a text file page by page as the printer will print it, and prints it.
#include <QApplication>
#include <clocale>
#include <string>

#include "app/startup.h"
#include "app/wiring.h"
#include "platform/signal_watch.h"
#include "view/main_window.h"

int main(int argc, char** argv) {
  platform::BlockEndSignals();  // before Qt starts a thread, so that every thread inherits it
  QApplication application(argc, argv);
  // Numbers are formatted by the program itself under the user's locale; the C library keeps
  // the neutral one.
  setlocale(LC_NUMERIC, "C");
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    command_line += argv[i];
  }
  platform::EndSignalWatch end_signals;
  CloseOnEndSignal(end_signals);
  std::optional<int> code = Main(command_line);
  if (!code && !platform::EndSignalWatch::Received()) code = application.exec();
  Form1::Destroy();
  platform::EndSignalWatch::EndAsSignalled();
  return *code;
}
