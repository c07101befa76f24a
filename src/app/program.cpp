#include "app/program.h"

#include <stdlib.h>

#include <QApplication>
#include <QString>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/command_line.h"
#include "app/pdf_export.h"
#include "app/session.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/wiring.h"
#include "platform/app_dir.h"
#include "platform/signal_watch.h"
#include "platform/translations.h"
#include "view/main_window.h"

namespace {

// A batch run shows no window and needs no display: it always runs on Qt's offscreen platform,
// so that it works the same over ssh, from cron and beside a desktop (its pages are measured on
// the printer, never on a screen).
void UseNoDisplay() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// Qt's own remarks (no runtime directory, a font without OpenType tables for a script, the
// platform plugin's notes) are nothing the user can act on, and the program says what went wrong
// itself. Its debug, info and warning messages are held back; critical and fatal ones are
// written as Qt writes them. The last ones held come out before a fatal one, which they explain
// ("could not connect to display" before "no Qt platform plugin could be initialized").
// FOLVANE_QT_MESSAGES=1 lets everything through.
constexpr size_t kHeldQtMessages = 32;

QtMessageHandler qt_handler = nullptr;

struct HeldQtMessages {
  std::mutex mutex;
  std::deque<QString> lines;
};

HeldQtMessages& Held() {
  static auto* held = new HeldQtMessages;  // never destroyed: Qt may still speak at exit
  return *held;
}

void HoldBackQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) {
    const std::lock_guard<std::mutex> lock(Held().mutex);
    Held().lines.push_back(qFormatLogMessage(type, context, text));
    if (Held().lines.size() > kHeldQtMessages) Held().lines.pop_front();
    return;
  }
  if (type == QtFatalMsg) {
    const std::lock_guard<std::mutex> lock(Held().mutex);
    for (const QString& line : Held().lines) std::fprintf(stderr, "%s\n", qPrintable(line));
    Held().lines.clear();
    std::fflush(stderr);
  }
  if (qt_handler) qt_handler(type, context, text);
}

void QuietenQt() {
  const char* all = getenv("FOLVANE_QT_MESSAGES");
  if (all && *all && std::strcmp(all, "0") != 0) return;
  qt_handler = qInstallMessageHandler(HoldBackQtMessages);
}

}  // namespace

int RunProgram(int argc, char** argv) {
  QuietenQt();
  platform::LoadTranslations();
  platform::BlockEndSignals();  // before Qt starts a thread, so that every thread inherits it
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  const std::optional<CommandLine> line = ParseCommandLine(arguments, error);
  if (!line) {
    std::fprintf(stderr, "folvane: %s\n%s\n", error.c_str(),
                 platform::Tr("command line", "Try 'folvane --help'.").c_str());
    return kUsageStatus;
  }
  if (line->mode == CommandLine::Mode::Help) {
    std::fputs(UsageText().c_str(), stdout);
    std::string where = platform::Tr("help", "The settings file: %1");
    if (const size_t at = where.find("%1"); at != std::string::npos)
      where.replace(at, 2, FindSettingsFile(platform::ProgramDirectory()));
    std::printf("\n%s\n", where.c_str());
    return 0;
  }
  if (line->mode == CommandLine::Mode::Version) {
    std::printf("%s\n", VersionText().c_str());
    return 0;
  }
  if (line->Batch()) UseNoDisplay();

  QApplication application(argc, argv);
  platform::InstallTranslations(application);
  // Numbers are formatted by the program itself under the user's locale; the C library keeps
  // the neutral one.
  setlocale(LC_NUMERIC, "C");
  platform::EndSignalWatch end_signals;
  std::optional<int> code;
  if (line->Batch()) {
    code = RunBatch(*line, end_signals);
  } else {
    Session session;
    CloseOnEndSignal(session, end_signals);
    code = Main(session, line->files);
    if (!code && !platform::EndSignalWatch::Received()) code = application.exec();
    EndWindowExport();  // its thread writes into the window's state
    session.EndWindow();
    // The socket goes before the end, which a signal makes without running destructors.
    StopServingLaterStarts(session);
  }
  platform::EndSignalWatch::EndAsSignalled();
  return *code;
}
