#include "app/wiring.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/app_state.h"
#include "app/pdf_export.h"
#include "app/settings.h"
#include "fileio/text_file_check.h"
#include "platform/message_box.h"
#include "platform/print_system.h"
#include "platform/printer_device.h"
#include "platform/setting_values.h"
#include "platform/signal_watch.h"
#include "platform/single_instance.h"
#include "platform/translations.h"
#include "print/progress_dialog.h"
#include "ui/font_dialog.h"
#include "ui/print_command.h"
#include "ui/printer_dialog.h"
#include "ui/progress_line.h"
#include "view/main_window.h"

namespace {

// The window keeps its Print, Font and Setup buttons disabled while a job runs.
class WindowPrintObserver : public PrintJobObserver {
 public:
  void PrintJobStarted() override {
    running = true;
    if (MainWindow* window = MainWindow::Existing()) window->PrintJobStarted();
  }
  void PrintJobEnded() override {
    running = false;
    if (MainWindow* window = MainWindow::Existing()) window->PrintJobEnded();
  }
  bool running = false;
};

WindowPrintObserver& PrintObserver() {
  static WindowPrintObserver observer;
  return observer;
}

std::unique_ptr<platform::InstanceServer>& LaterStartsServer() {
  static std::unique_ptr<platform::InstanceServer> server;
  return server;
}

}  // namespace

PrintJobContext PrintJob() {
  return PrintJobContext{App, App, App, ProgramSettings(), platform::Printer(), &PrintObserver()};
}

CommandContext Commands() {
  return CommandContext{App, ProgramSettings(), platform::Printer(), MainWindow::Get()};
}

MainWindow& TheMainWindow() {
  if (MainWindow* existing = MainWindow::Existing()) return *existing;
  MainWindow& window = MainWindow::Create(WindowContext{
      App, App, App, ProgramSettings(), [] { return std::make_shared<clsProgressLine>(); }});
  QObject::connect(&window, &MainWindow::PrintClicked, [] {
    if (App.RunningJob) return;  // one job at a time
    OnPrintClicked(PrintJob());
  });
  QObject::connect(&window, &MainWindow::PrintDialogClicked, [] {
    if (PrintObserver().running) return;  // one job at a time
    PrintJobContext job = PrintJob();
    MainWindow* form = MainWindow::Existing();
    if (!form) return;
    PrintDialogCommand command{job, App, *form};
    OnPrintDialogClicked(command);
  });
  QObject::connect(&window, &MainWindow::ExportClicked, [] {
    if (PrintObserver().running) return;  // one job at a time
    PrintJobContext job = PrintJob();
    ExportPdfFromWindow(job);
  });
  QObject::connect(&window, &MainWindow::FontClicked, [] {
    CommandContext command = Commands();
    OnFontClicked(command);
  });
  QObject::connect(&window, &MainWindow::SetupClicked, [] {
    CommandContext command = Commands();
    OnSetupClicked(command);
  });
  QObject::connect(&window, &MainWindow::OpenRequested,
                   [](const std::string& path) { ShowTextFile(path); });
  QObject::connect(&window, &MainWindow::CloseStarted, [] {
    // A closing window takes no more files; a later start waits for its end and takes its place.
    StopServingLaterStarts();
    if (App.RunningJob) App.RunningJob->Cancel();
    App.PrintCancelled = true;
    StopWindowExport();
  });
  return window;
}

void UseKeptPrinter() {
  const std::string kept = TrimSpaces(ReadSetting("Setup", "Printer", ""));
  platform::SetPrinterInUse(kept);
  if (kept.empty() || platform::FindPrinter(kept)) return;
  const std::optional<platform::PrinterInfo> standing = platform::FindPrinter("");
  if (!standing) return;  // no printer at all: the PDF writer, as with none kept
  platform::ShowMessage(
      platform::Fill(platform::Tr("start-up",
                                  "The printer %1 of the settings file is not there; the printer "
                                  "%2 is used instead."),
                     {kept, standing->name}),
      platform::MessageIcon::Exclamation, platform::Tr("start-up", "Print"));
}

void CloseOnEndSignal(platform::EndSignalWatch& watch) {
  QObject::connect(&watch, &platform::EndSignalWatch::EndRequested, [] {
    App.PrintCancelled = true;
    // The main window first, so that its close handling runs before the dialogs go.
    if (MainWindow* window = MainWindow::Existing()) window->close();
    QApplication::closeAllWindows();
    QCoreApplication::quit();
  });
}

bool ShowTextFile(const std::string& path) {
  MainWindow* window = MainWindow::Existing();
  if (!window || App.Closing || path.empty() || path.front() != '/') return false;
  // A file that cannot be shown never takes the place of the one shown: its page, zoom and
  // controls stay as they were.
  if (const std::string why = WhyTextFileCannotBeShown(path); !why.empty()) {
    platform::ShowMessage(why, platform::MessageIcon::Error);
    return false;
  }
  // A running job finishes first: the file waits its turn. A running pagination gives way.
  if (PrintObserver().running) {
    QTimer::singleShot(100, [path] { ShowTextFile(path); });
    return true;
  }
  const size_t slash = path.rfind('/');
  App.TextFilePath = path.substr(0, slash + 1);
  App.TextFileName = path.substr(slash + 1);
  platform::SetPdfOutputBase(path);
  App.CurrentPage = 1;
  window->BuildPages();
  return true;
}

void BringWindowForward() {
  MainWindow* window = MainWindow::Existing();
  if (!window || App.Closing) return;
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}

void ServeLaterStarts() {
  std::unique_ptr<platform::InstanceServer>& server = LaterStartsServer();
  if (server) return;
  server = std::make_unique<platform::InstanceServer>();
  // A file the window cannot show is refused at once, so that the later start ends with the
  // cause; the window says it too, once the later start has its answer.
  server->SetCheck(WhyTextFileCannotBeShown);
  server->Listen();
  QObject::connect(server.get(), &platform::InstanceServer::Requested, [](const std::string& path) {
    BringWindowForward();
    ShowTextFile(path);
  });
  QObject::connect(server.get(), &platform::InstanceServer::Refused,
                   [](const std::string&, const std::string& why) {
                     BringWindowForward();
                     QTimer::singleShot(0, [why] {
                       if (!App.Closing) platform::ShowMessage(why, platform::MessageIcon::Error);
                     });
                   });
}

void StopServingLaterStarts() {
  if (LaterStartsServer()) LaterStartsServer()->Close();
}

std::optional<int> HandToRunningWindow(const std::string& path) {
  std::string why;
  switch (platform::HandToRunningInstance(
      path, [] { return platform::EndSignalWatch::Received() == 0; }, why)) {
    case platform::HandOver::Taken:
    case platform::HandOver::GaveUp:  // a signal came: the program ends by it
      return 0;
    case platform::HandOver::Ended:
      return std::nullopt;
    case platform::HandOver::Failed:
      break;
  }
  std::fprintf(stderr, "folvane: %s\n", why.c_str());
  platform::Beep();  // for a start from a file manager, where nobody reads standard error
  return 1;
}
