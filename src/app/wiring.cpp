#include "app/wiring.h"

#include <QApplication>
#include <memory>

#include "app/app_state.h"
#include "app/settings.h"
#include "platform/printer_device.h"
#include "platform/signal_watch.h"
#include "print/progress_dialog.h"
#include "ui/font_dialog.h"
#include "ui/printer_dialog.h"
#include "ui/progress_line.h"
#include "view/main_window.h"

namespace {

// The window keeps its Print, Font and Setup buttons disabled while a job runs.
class WindowPrintObserver : public PrintJobObserver {
 public:
  void PrintJobStarted() override {
    if (Form1* window = Form1::Existing()) window->PrintJobStarted();
  }
  void PrintJobEnded() override {
    if (Form1* window = Form1::Existing()) window->PrintJobEnded();
  }
};

WindowPrintObserver& PrintObserver() {
  static WindowPrintObserver observer;
  return observer;
}

}  // namespace

PrintJobContext PrintJob() {
  return PrintJobContext{App, App, App, ProgramSettings(), platform::Printer(), &PrintObserver()};
}

CommandContext Commands() {
  return CommandContext{App, ProgramSettings(), platform::Printer(), Form1::Get()};
}

Form1& MainWindow() {
  if (Form1* existing = Form1::Existing()) return *existing;
  Form1& window = Form1::Create(WindowContext{
      App, App, App, ProgramSettings(), [] { return std::make_shared<clsProgressLine>(); }});
  QObject::connect(&window, &Form1::PrintClicked, [] {
    PrintJobContext job = PrintJob();
    cmdPrint_Click(job);
  });
  QObject::connect(&window, &Form1::FontClicked, [] {
    CommandContext command = Commands();
    cmdFont_Click(command);
  });
  QObject::connect(&window, &Form1::SetupClicked, [] {
    CommandContext command = Commands();
    cmdSetup_Click(command);
  });
  QObject::connect(&window, &Form1::CloseStarted, [] {
    Stamp::CloseStamp();
    App.PrintCancelled = true;
  });
  return window;
}

void CloseOnEndSignal(platform::EndSignalWatch& watch) {
  QObject::connect(&watch, &platform::EndSignalWatch::EndRequested, [] {
    App.PrintCancelled = true;
    // The main window first, so that its close handling runs before the dialogs go.
    if (Form1* window = Form1::Existing()) window->close();
    QApplication::closeAllWindows();
    QCoreApplication::quit();
  });
}
