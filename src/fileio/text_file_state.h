#pragma once

#include <cstdint>
#include <memory>
#include <string>

class FileAccess;

// The text file shown and printed, and the slot of the reader that reads it now. A pagination
// and a print job each hold their own reference to their reader for their whole run; the slot
// only names the latest.
struct TextFileState {
  std::string TextFileName;  // bare name, or the full path the command line gave
  std::string TextFilePath;  // directory of the text file ending in '/', or empty
  std::shared_ptr<FileAccess> FileIO;
  int32_t TextFileHandle = 0;

  std::string TextFileFullName() const { return TextFilePath + TextFileName; }
};
