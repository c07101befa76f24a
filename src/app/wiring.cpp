#include "app/wiring.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "app/session.h"
#include "app/settings.h"
#include "fileio/text_file_check.h"
#include "platform/message_box.h"
#include "platform/print_system.h"
#include "platform/printer_device.h"
#include "platform/setting_values.h"
#include "platform/signal_watch.h"
#include "platform/single_instance.h"
#include "platform/translations.h"
#include "view/main_window.h"

void UseKeptPrinter(Session& session) {
  const std::string kept = TrimSpaces(ReadSetting("Setup", "Printer", ""));
  session.printers.SetQueue(kept);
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

void CloseOnEndSignal(Session& session, platform::EndSignalWatch& watch) {
  QObject::connect(&watch, &platform::EndSignalWatch::EndRequested, [&session] {
    session.state.PrintCancelled = true;
    // The main window first, so that its close handling runs before the dialogs go.
    if (MainWindow* window = session.ExistingWindow()) window->close();
    QApplication::closeAllWindows();
    QCoreApplication::quit();
  });
}

bool ShowTextFile(Session& session, const std::string& path) {
  AppState& state = session.state;
  MainWindow* window = session.ExistingWindow();
  if (!window || state.Closing || path.empty() || path.front() != '/') return false;
  // A file that cannot be shown never takes the place of the one shown: its page, zoom and
  // controls stay as they were.
  if (const std::string why = WhyTextFileCannotBeShown(path); !why.empty()) {
    platform::ShowMessage(why, platform::MessageIcon::Error);
    return false;
  }
  // A running job finishes first: the file waits its turn. A running pagination gives way.
  if (session.PrintJobRunning()) {
    QTimer::singleShot(100, window, [&session, path] { ShowTextFile(session, path); });
    return true;
  }
  const size_t slash = path.rfind('/');
  state.TextFilePath = path.substr(0, slash + 1);
  state.TextFileName = path.substr(slash + 1);
  session.printers.SetPdfOutputBase(path);
  state.CurrentPage = 1;
  window->BuildPages();
  return true;
}

void BringWindowForward(Session& session) {
  MainWindow* window = session.ExistingWindow();
  if (!window || session.state.Closing) return;
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}

void ServeLaterStarts(Session& session) {
  std::unique_ptr<platform::InstanceServer>& server = session.later_starts;
  if (server) return;
  server = std::make_unique<platform::InstanceServer>();
  // A file the window cannot show is refused at once, so that the later start ends with the
  // cause; the window says it too, once the later start has its answer.
  server->SetCheck(WhyTextFileCannotBeShown);
  server->Listen();
  QObject::connect(server.get(), &platform::InstanceServer::Requested,
                   [&session](const std::string& path) {
                     BringWindowForward(session);
                     ShowTextFile(session, path);
                   });
  QObject::connect(server.get(), &platform::InstanceServer::Refused,
                   [&session](const std::string&, const std::string& why) {
                     BringWindowForward(session);
                     QTimer::singleShot(0, session.later_starts.get(), [&session, why] {
                       if (!session.state.Closing)
                         platform::ShowMessage(why, platform::MessageIcon::Error);
                     });
                   });
}

void StopServingLaterStarts(Session& session) {
  if (session.later_starts) session.later_starts->Close();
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
