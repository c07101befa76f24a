#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "layout/layout_state.h"
#include "layout/page_layout.h"
#include "layout/paper_measure.h"
#include "print/page_batches.h"
#include "print/page_printer.h"

class FileAccess;

namespace platform {
class PrinterDevice;
class SettingsAccess;
}  // namespace platform

// The loop of every print job, from the window and from the command line: a text file read line
// by line through an open handle, laid out at paper scale and drawn page by page on the printer
// device. The file prints as it was when the job opened it, up to the length it had then; when it
// becomes shorter than that while it prints, the job stops with Changed and draws no more, and
// its caller throws the device's document away.
//
// A header that names the page count ({pages}) has it exact on every page: the job first counts
// the pages in a pass that only breaks them (its first steps), then reads the file again from its
// start and draws.
class FilePrinter {
 public:
  enum class Step { More, Done, Changed };

  // Which pages are drawn, by their page number; every page when empty.
  using PageFilter = std::function<bool(int32_t page_number)>;

  // `printer` has the body font and scale mode of the layout already. `settings` gives the
  // header's size as each page begins.
  FilePrinter(FileAccess& reader, int32_t handle, std::string name,
              const layout::LayoutState& layout, platform::SettingsAccess& settings,
              platform::PrinterDevice& printer, PageFilter pages = {});

  // The name the header gives the text ({file}) when it goes by another than its file's (a
  // title); `own_file` false for a text without a file of its own (standard input's copy), whose
  // {path} is that name too and whose modification time is not known. Before the first Next().
  void ShowAs(const std::string& name, bool own_file);

  // Lays the pages out on other threads (PageBatches), ahead of the drawing, which stays on the
  // caller's thread: each Next() then draws at most one page that is ready, and waits a little
  // for it at most. Before the first Next(); the pages are the same. Where only one thread is
  // to be used, nothing changes.
  // A text shorter than `least_bytes` is laid out here all the same: a few pages cost less than
  // starting the threads. Tests cut small texts into many batches and index parts. A worker
  // holds the batch it lays out, up to one laid out before it and the one being drawn, and a
  // page of mixed scripts laid out and shaped is some 200 KB: batches of a few pages.
  static constexpr double kLeastBytesAhead = 32 * 1024;
  void LayOutAhead(int32_t pages_per_batch = 16, int64_t index_chunk_bytes = 0,
                   double least_bytes = kLeastBytesAhead);
  ~FilePrinter();
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  // Reads, lays out and draws one line (and the pages it finishes). Done at the end of the text,
  // with its last page drawn.
  Step Next();

  double Length() const { return length_; }  // bytes, as the file was when the job opened it
  double Position() const;                   // bytes read so far
  int32_t PagesLaidOut() const;
  int32_t PagesDrawn() const { return drawn_; }

 private:
  Step Finish(const std::function<void(layout::Page&&)>& page_done);
  Step Count();
  double ReadPosition() const;
  // One line's layout, its finished pages handed to `page_done`; Changed when the file has
  // shrunk.
  Step LayOutLine(const std::function<void(layout::Page&&)>& page_done);
  Step NextAhead();
  void Draw(layout::Page&& page);
  void Draw(layout::Page&& page, platform::RunGrids&& grids,
            std::shared_ptr<const platform::PagePreparation> prepared);
  bool Shrunk() const;
  layout::HeaderSettings Header(int32_t page_number);

  FileAccess& reader_;
  int32_t handle_;
  std::string name_;
  const layout::LayoutState& layout_;
  platform::SettingsAccess& settings_;
  PageFilter pages_;
  double length_ = 0;
  PagePrinter paper_;
  layout::PaperMeasure breaks_;  // where lines wrap is decided as for the page view
  layout::DocumentFacts facts_;  // what the header's placeholders say
  layout::PageLayout laid_;
  std::optional<layout::PageLayout> counting_;  // the pass that counts the pages, while it runs
  platform::PrinterDevice& printer_;            // whose fonts the layout's threads copy
  layout::LineRead read_;
  bool at_end_ = false;  // the reader's own end report; a text line "$EOF" is printed
  bool done_ = false;
  int32_t drawn_ = 0;
  std::unique_ptr<PageBatches> batches_;  // last: its threads work on what is above
};

// The one print loop of the batch modes and the window: `paper`'s lines until the end of the text,
// a change of the file, or `stop` (asked before each line, so a stop ends the loop at the next
// line). `each_line` runs after every line. What the last step said; More when stopped.
FilePrinter::Step PrintLines(FilePrinter& paper, const std::function<bool()>& stop,
                             const std::function<void()>& each_line = {});
