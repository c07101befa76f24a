#pragma once

#include <memory>

#include "app/app_state.h"
#include "app/settings.h"
#include "platform/printer_device.h"
#include "print/print_job.h"
#include "ui/command_context.h"

class MainWindow;
namespace platform {
class InstanceServer;
}

// One run of the program: its state, its settings file, the printer in use and the main window,
// made by the start-up (a test makes its own) and handed to who needs them. Made after the
// application object and gone before it, as the window and the printer need it.
class Session {
 public:
  // `printer_twin`: a device in the system printer's place (tests, benches); none: the system's.
  explicit Session(platform::PrinterDevice* printer_twin = nullptr);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  AppState state;
  ProgramSettingsFile settings;
  platform::PrinterInUse printers;
  // Its jobs end before the printer in use goes.
  PrintThread print_thread;

  // The main window, made on first use (built, not loaded) with the state, the settings file and
  // progress lines; its Print, Font and Setup buttons, Print... and Export PDF... run the print
  // job and the commands on the printer in use, and its close takes the print dialog away and
  // stops a running job.
  MainWindow& Window();
  MainWindow* ExistingWindow() const { return window_.get(); }
  // Ends the window's life (the program's end).
  void EndWindow();

  // A print job and the Font and Setup commands on the state and the printer in use as it is
  // now, with the main window.
  PrintJobContext PrintJob();
  CommandContext Commands();
  // A job of the window's is running: its buttons are disabled and a file handed over waits.
  bool PrintJobRunning() const { return observer_.running; }

  // The server that takes later starts' files (ServeLaterStarts), while it serves.
  std::unique_ptr<platform::InstanceServer> later_starts;

 private:
  // The window keeps its Print, Font and Setup buttons disabled while a job runs.
  class WindowPrintObserver : public PrintJobObserver {
   public:
    explicit WindowPrintObserver(Session& session) : session_(session) {}
    void PrintJobStarted() override;
    void PrintJobEnded() override;
    bool running = false;

   private:
    Session& session_;
  };

  WindowPrintObserver observer_{*this};
  std::unique_ptr<MainWindow> window_;
};
