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
  const QString chosen = QFileDialog::getOpenFileName(
      request.owner, DecodeText(request.title), QFile::decodeName(request.directory.c_str()),
      filters.join(QStringLiteral(";;")));
  if (chosen.isEmpty()) return std::nullopt;
  return QFile::encodeName(chosen).toStdString();
}

}  // namespace

std::optional<std::string> ShowOpenFileDialog(const FileDialogRequest& request) {
  if (Seam()) return Seam()->ChooseFile(request);
  return RunQtDialog(request);
}

void SetFileDialogSeam(FileDialogSeam* seam) { Seam() = seam; }

}  // namespace platform
