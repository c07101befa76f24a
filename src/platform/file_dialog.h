#pragma once

#include <QtGlobal>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace platform {

// The open or save dialog as the window asks for it: caption, the directory it starts in and its
// file filters ("Text files (*.txt *.log)"), the first one chosen at the start. A save dialog
// offers `file_name` in the directory, adds `suffix` to a name typed without one and asks before
// it replaces a file.
struct FileDialogRequest {
  QWidget* owner = nullptr;
  std::string title;      // UTF-8
  std::string directory;  // a file system name, as the file's own name is kept
  std::vector<std::string> filters;
  bool save = false;
  std::string file_name;  // save: the name offered
  std::string suffix;     // save: "pdf"
};

// The filter that offers text files first in an open dialog.
// Shown through Tr("main window", ...).
inline constexpr const char* kTextFileFilter =
    QT_TRANSLATE_NOOP("main window", "Text files (*.txt *.log *.text *.csv *.tsv *.md)");

// The seam of the open dialog; tests answer it without a window. The answer is the chosen file's
// name as the file system has it; nullopt is a cancel.
class FileDialogSeam {
 public:
  virtual ~FileDialogSeam() = default;
  virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
};

// Shows the open (or, with `save`, the save) dialog, modal; nullopt when it was cancelled.
std::optional<std::string> ShowOpenFileDialog(const FileDialogRequest& request);
std::optional<std::string> ShowSaveFileDialog(FileDialogRequest request);

// nullptr goes back to the real dialog.
void SetFileDialogSeam(FileDialogSeam* seam);

}  // namespace platform
