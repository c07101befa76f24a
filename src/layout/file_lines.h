#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fileio/file_access.h"
#include "layout/page_index_build.h"
#include "layout/paper_measure.h"
#include "platform/device_fonts.h"

namespace layout {

// A text file's lines through a handle of its own, as a layout of one thread reads them: with
// `length`, the text ends there (a print job's file as it was when the job opened it, however it
// has grown since); `raises` reports a read that fails instead of taking it for the end.
class FileLines final : public LineSource {
 public:
  explicit FileLines(const std::string& name, int64_t length = -1, bool raises = false);
  ~FileLines() override;
  FileLines(const FileLines&) = delete;
  FileLines& operator=(const FileLines&) = delete;

  bool CutsAtLineFeeds() override;
  int64_t Length() override;
  void Seek(int64_t offset) override;
  int64_t Position() override;
  bool AtEnd() override;
  void Read(LineRead& read) override;
  int64_t AfterLineFeed(int64_t from, int64_t to) override;
  int32_t Handle() const { return handle_; }

 private:
  FileAccess reader_;
  int32_t handle_;
  int64_t length_;
  bool raises_;
};

// The header block of page 1 (`first`) and of every later page (`later`), which outlive the step,
// for a layout on a thread of its own: the settings as they stood when the job began.
PageLayout::HeaderStep HeaderBlocks(const HeaderSettings& first, const HeaderSettings& later);

// What one thread lays a text out with: fonts and measures of its own, and a layout of `page`
// with HeaderBlocks(first, later).
struct ThreadLayout {
  ThreadLayout(std::unique_ptr<platform::DeviceFonts> own_fonts, const PageSpec& page,
               const HeaderSettings& first, const HeaderSettings& later);
  std::unique_ptr<platform::DeviceFonts> fonts;
  DeviceMeasure measure;
  PaperMeasure breaks;  // where lines wrap, as for the page view
  PageLayout laid;
};

}  // namespace layout
