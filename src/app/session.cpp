/*
 * Owns the main window and joins its signals to the print job, the commands, the export and the
 * file opening. The window is built on first use, and each click builds a fresh context, so it
 * works with the printer in use at that moment. The observer's running flag and the state's
 * RunningJob keep a second job from starting. Closing the window stops whatever runs.
 */
#include "app/session.h"

#include "app/pdf_export.h"
#include "app/wiring.h"
#include "platform/single_instance.h"
#include "ui/font_dialog.h"
#include "ui/print_command.h"
#include "ui/printer_dialog.h"
#include "ui/progress_line.h"
#include "view/main_window.h"

Session::Session(platform::PrinterDevice* printer_twin) : printers(printer_twin) {}

// The window goes first: it works on the state, the settings and the printer.
Session::~Session() {
  EndWindow();
}

void Session::WindowPrintObserver::PrintJobStarted() {
  // Set before the window is told, so that PrintJobRunning already answers true during its call.
  // ExistingWindow never builds a window just to notify it.
  running = true;
  if (MainWindow* window = session_.ExistingWindow()) window->PrintJobStarted();
}

void Session::WindowPrintObserver::PrintJobEnded() {
  running = false;
  if (MainWindow* window = session_.ExistingWindow()) window->PrintJobEnded();
}

PrintJobContext Session::PrintJob() {
  return PrintJobContext{state,        state,     state, settings, printers.Device(),
                         print_thread, &observer_};
}

CommandContext Session::Commands() {
  // Window() builds the main window if there is none yet, unlike PrintJob().
  return CommandContext{state, settings, printers.Device(), Window()};
}

void Session::EndWindow() {
  // The settings drop their pointer first, or RestoreWhenMissing could read the place of a
  // destroyed window. A second call does no harm: RunProgram ends the window, and the destructor
  // does so again.
  settings.SetWindow(nullptr);
  window_.reset();
}

MainWindow& Session::Window() {
  if (window_) return *window_;
  window_ = std::make_unique<MainWindow>(WindowContext{
      state, state, state, settings, [] { return std::make_shared<clsProgressLine>(); }});
  MainWindow& window = *window_;
  settings.SetWindow(&window);
  // The handlers capture this session, which cannot be copied or moved, and the connections end
  // with the window that sends the signals.
  QObject::connect(&window, &MainWindow::PrintClicked, [this] {
    if (state.RunningJob) return;  // one job at a time
    OnPrintClicked(PrintJob());
  });
  QObject::connect(&window, &MainWindow::PrintDialogClicked, [this] {
    if (observer_.running) return;  // one job at a time
    PrintJobContext job = PrintJob();
    MainWindow* form = ExistingWindow();
    if (!form) return;
    PrintDialogCommand command{job, state, *form, printers};
    OnPrintDialogClicked(command);
  });
  QObject::connect(&window, &MainWindow::ExportClicked, [this] {
    if (observer_.running) return;  // one job at a time
    PrintJobContext job = PrintJob();
    if (MainWindow* form = ExistingWindow()) ExportPdfFromWindow(job, *form, state);
  });
  QObject::connect(&window, &MainWindow::FontClicked, [this] {
    CommandContext command = Commands();
    OnFontClicked(command);
  });
  QObject::connect(&window, &MainWindow::SetupClicked, [this] {
    CommandContext command = Commands();
    OnSetupClicked(command);
  });
  QObject::connect(&window, &MainWindow::OpenRequested,
                   [this](const std::string& path) { ShowTextFile(*this, path); });
  QObject::connect(&window, &MainWindow::CloseStarted, [this] {
    // A closing window takes no more files; a later start waits for its end and takes its place.
    StopServingLaterStarts(*this);
    // RunningJob is null when nothing prints; PrintCancelled is set in either case.
    if (state.RunningJob) state.RunningJob->Cancel();
    state.PrintCancelled = true;
    StopWindowExport();
  });
  return window;
}
