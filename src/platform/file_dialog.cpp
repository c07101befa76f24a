/*
 * Asks for a file name through a modal Qt dialog, or through the seam while one is set. Saving
 * only sets a flag on the request and then takes the same path as opening. Titles and filters are
 * decoded as text, while file names pass through QFile's own encoding in both directions.
 */
#include "platform/file_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include "platform/text_decode.h"

namespace platform {
namespace {

FileDialogSeam*& Seam() {
  static FileDialogSeam* seam = nullptr;
  return seam;
}

std::optional<std::string> RunQtDialog(const FileDialogRequest& request) {
  QStringList filters;
  for (const std::string& filter : request.filters) filters << DecodeText(filter);
  QFileDialog dialog(request.owner, DecodeText(request.title),
                     QFile::decodeName(request.directory.c_str()));
  dialog.setNameFilters(filters);
  if (request.save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(DecodeText(request.suffix));
    if (!request.file_name.empty()) dialog.selectFile(QFile::decodeName(request.file_name.c_str()));
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  // Accepting with nothing selected counts as a cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = dialog.selectedFiles().front();
  if (chosen.isEmpty()) return std::nullopt;
  return QFile::encodeName(chosen).toStdString();
}

}  // namespace

std::optional<std::string> ShowOpenFileDialog(const FileDialogRequest& request) {
  if (Seam()) return Seam()->ChooseFile(request);
  return RunQtDialog(request);
}

// The request is taken by value, so setting the flag leaves the caller's own unchanged.
std::optional<std::string> ShowSaveFileDialog(FileDialogRequest request) {
  request.save = true;
  return ShowOpenFileDialog(request);
}

void SetFileDialogSeam(FileDialogSeam* seam) {
  // Only the pointer is kept, so the seam must stay alive until it is replaced.
  Seam() = seam;
}

}  // namespace platform
