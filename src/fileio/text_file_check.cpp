#include "fileio/text_file_check.h"

#include "fileio/kernel_io.h"
#include "platform/app_error.h"

void RefuseUnreadableKinds(const std::string& name) {
  const char* what = nullptr;
  switch (cKernelIO::KindOf(name)) {
    case FileKind::Missing:
    case FileKind::Regular: return;
    case FileKind::Directory: what = "a directory"; break;
    case FileKind::Fifo: what = "a pipe"; break;
    case FileKind::Device: what = "a device"; break;
    case FileKind::Other: what = "something other than a file"; break;
  }
  throw AppError(ErrPathFileAccess, name + "\r\rThis is " + what + ", not a text file.");
}
