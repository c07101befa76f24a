#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <memory>

#include "fileio/file_access.h"
#include "fileio/text_file_check.h"
#include "layout/header_fields.h"
#include "layout/page_index.h"
#include "layout/page_layout.h"
#include "layout/page_rules.h"
#include "layout/paper_measure.h"
#include "platform/app_dir.h"
#include "platform/app_error.h"
#include "platform/event_loop.h"
#include "platform/message_box.h"
#include "platform/number_convert.h"
#include "platform/printer_device.h"
#include "view/main_window.h"

namespace {

constexpr double kYieldSeconds = 0.02;

// The lines of an open file as the layout takes them: up to its end, each cut to what a page
// can show.
layout::NextLine LinesOf(FileAccess& reader, int32_t handle) {
  return [&reader, handle](layout::LineRead& read) {
    if (reader.AtEnd(handle)) return false;
    int32_t bytes = 0;
    reader.ReadLine(handle, read.text, bytes, true, &read.end_marker, layout::kMaxLineBytes,
                      &read.goes_on);
    read.more_follows = !reader.AtEnd(handle);
    return true;
  };
}

}  // namespace

// The page bar counts the pages found so far; while a pagination runs, it never takes the user
// off the page they are on.
void MainWindow::SetPageBar(int32_t pages) {
  const int last_index = std::max(pages, int32_t{1}) - 1;
  const bool updating = state_.UpdatingControls;
  state_.UpdatingControls = true;
  pageBar->setMaximum(std::max(last_index, pageBar->value()));
  pageBar->setSingleStep(1);
  pageBar->setPageStep(last_index > 1 ? last_index / 2 : 1);
  state_.UpdatingControls = updating;
  ShowPageBox();
}

void MainWindow::TakeDocumentFacts(const std::string& name) {
  const QDateTime modified = QFileInfo(QFile::decodeName(name.c_str())).lastModified();
  facts_ = layout::FactsOf(platform::FromWorkingDirectory(name), modified,
                           QDateTime::currentDateTime(), QLocale::system());
}

bool MainWindow::ShowIndexedPage(int32_t number) {
  PagePicture* picture = pageView();
  if (!page_reader_ || number < 1 || number > index_.Pages()) return false;
  // The count so far while the pagination runs, then every page's.
  facts_.pages = index_.Pages();
  // A file changed since it was indexed is paginated again, never drawn from stale offsets.
  if (page_reader_->ChangeStamp(page_handle_) != indexed_stamp_ || !measure_) return false;
  ++layout_passes_;
  layout::PageLayout fresh(
      indexed_spec_, *measure_,
      [this](layout::PageCursor& page, int32_t n, int32_t& lines) {
        DrawPageHeader(page, n, lines);
      },
      &breaks_);
  std::optional<layout::Page> page;
  try {
    page_reader_->Seek(page_handle_, static_cast<double>(index_.StartOf(number).offset), 1, false);
    page = layout::LayOutIndexedPage(fresh, index_, number, LinesOf(*page_reader_, page_handle_));
  } catch (const std::exception&) {
    return false;  // a read that fails: the pagination that follows reports it
  }
  if (!page) return false;
  picture->ShowPage(std::move(*page));
  return true;
}

void MainWindow::BuildPages() {
  bool failed = false;

  // The run's own reader and progress line: the close handling may drop the shared references
  // while this run yields, and a print job may hold a reader of its own.
  // The title names the file, with the progress line's percentage in front while it runs.
  file_shown_ = true;
  ShowTitle();
  std::shared_ptr<ProgressIndicator> progress = new_progress_line_();
  state_.ProgressLine = progress;
  progress->SetTarget(this);
  progress->SetSurface(this);
  progress->FrameColor(RGB(75, 237, 75));
  progress->FrameHeight(12);
  progress->Prepare();
  std::shared_ptr<FileAccess> reader;
  std::optional<layout::PageLayout> laid;
  ++layout_passes_;
  index_.Clear();
  page_reader_.reset();
  bool shown = false;  // the page the user is on has been drawn

  try {
    // Disabled before the file is opened, so that a file that cannot be opened leaves only the
    // scroll bars usable, as any failed run does.
    printButton->setEnabled(false);
    setupButton->setEnabled(false);
    fontButton->setEnabled(false);
    panel->setEnabled(false);

    reader = std::make_shared<FileAccess>();
    files_.FileIO = reader;
    const std::string name = files_.TextFileFullName();
    const int32_t handle = OpenTextFile(*reader, name);
    files_.TextFileHandle = handle;
    // Shown pages are laid out through a handle of their own, stamped as the file is now.
    page_reader_ = std::make_unique<FileAccess>();
    page_handle_ = OpenTextFile(*page_reader_, name);
    indexed_stamp_ = page_reader_->ChangeStamp(page_handle_);
    TakeDocumentFacts(name);

    if (state_.CurrentPage == 0) state_.CurrentPage = 1;
    pageView()->Cls();

    // The pages of the paper, laid out with the printer's measure as the print job lays them
    // out; the picture scales them to the zoom.
    platform::PrinterDevice& printer = printer_ ? *printer_ : platform::Printer();
    measure_ = std::make_unique<layout::DeviceMeasure>(printer);
    indexed_spec_ = layout::PaperPage(layout_, layout_.PrintableWidth);
    laid.emplace(
        indexed_spec_, *measure_,
        [this](layout::PageCursor& page, int32_t number, int32_t& lines) {
          DrawPageHeader(page, number, lines);
        },
        &breaks_);
    // The index needs where pages begin, not what they hold: only the shown page is drawn.
    laid->SetCountOnly(true);

    std::string line;
    bool at_end = false;   // the reader's own end report; a text line "$EOF" is no end
    bool goes_on = false;  // the line read so far is a piece of a longer one
    int32_t finished = 0;
    std::optional<double> last_yield;
    while (!reader->AtEnd(handle) && !at_end && !state_.Closing) {
      index_.BeforeLine(static_cast<int64_t>(reader->Seek(handle, 0, 3, true)), *laid);
      int32_t bytes = 0;
      reader->ReadLine(handle, line, bytes, true, &at_end, layout::kMaxLineBytes, &goes_on);
      laid->AddLine(line, at_end, !reader->AtEnd(handle), goes_on);
      index_.AfterLine(*laid);
      if (laid->PagesFinished() > finished) {
        finished = laid->PagesFinished();
        // The page the user is on shows as soon as it is laid out.
        if (!shown && finished >= state_.CurrentPage) shown = ShowIndexedPage(state_.CurrentPage);
        // A yield at the first page and then once a page, but not more often than the screen
        // can show: pages come far faster than that, and each yield repaints the panel.
        const double now = platform::ElapsedSeconds();
        if (!last_yield || now - *last_yield >= kYieldSeconds) {
          SetPageBar(finished);
          platform::DoEvents();
          last_yield = platform::ElapsedSeconds();
          if (state_.Closing) break;
        }
      }

      const double length = reader->Length(handle, true);
      const double position = reader->Seek(handle, 0, 3, true);
      // A file emptied while it is read has no length to divide by: call it done.
      progress->Percent(static_cast<float>(length > 0 ? position * 100.0 / length : 100.0));
      progress->PLineDrawing();
    }
    if (!state_.Closing) {
      // The end of the text begins a page only for a text without lines.
      index_.BeforeLine(static_cast<int64_t>(reader->Seek(handle, 0, 3, true)), *laid);
      laid->Finish();
      index_.AfterLine(*laid);
      facts_.pages_known = true;
    }

    reader->Close(-1);
    if (!state_.Closing) {
      repaint();
      progress->Percent(0);
    }
  } catch (const std::exception& e) {
    if (state_.Closing) {
      state_.ProgressLine.reset();
      return;
    }
    failed = true;
    const auto* app_error = dynamic_cast<const AppError*>(&e);
    platform::ShowMessage(app_error ? app_error->Description : std::string(e.what()),
                          platform::MessageIcon::Error);
    // The pages found before the fault can be looked at.
    try {
      if (laid) {
        laid->Finish();
        index_.AfterLine(*laid);
      }
    } catch (const std::exception&) {
    }
  }

  if (files_.FileIO == reader) files_.FileIO.reset();
  reader.reset();  // closes the file if the run ended early

  if (!state_.Closing) {
    try {
      const int32_t pages = index_.Pages();
      if (state_.CurrentPage > std::max(pages, int32_t{1})) state_.CurrentPage = std::max(pages, 1);
      if (state_.CurrentPage < 1) state_.CurrentPage = 1;
      state_.UpdatingControls = true;
      pageBar->setMaximum(std::max(pages, int32_t{1}) - 1);
      SetPageBar(pages);
      pageBar->setValue(state_.CurrentPage - 1);
      state_.UpdatingControls = false;
      if (!shown && pages > 0) {
        shown = ShowIndexedPage(state_.CurrentPage);
      } else if (shown && facts_.pages_known && layout::UsesPageCount(layout_.HeaderText)) {
        shown = ShowIndexedPage(state_.CurrentPage);  // the count found so far becomes the count
      }
      if (!shown) pageView()->Cls();
      file_shown_ = shown;

      SetScrollRanges();
      pageView()->SetLeftTwips(0);
      pageView()->SetTopTwips(0);
      horizontalBar->setValue(0);
      verticalBar->setValue(0);
    } catch (const std::exception& e) {
      // The run's one message: a second fault after a handled one is not shown again.
      state_.UpdatingControls = false;
      if (!failed) {
        const auto* app_error = dynamic_cast<const AppError*>(&e);
        platform::ShowMessage(app_error ? app_error->Description : std::string(e.what()),
                              platform::MessageIcon::Error);
      }
      failed = true;
    }
    // During a print job its buttons stay disabled: a second job would write into its document.
    if (!print_job_running_) {
      printButton->setEnabled(true);
      setupButton->setEnabled(true);
      fontButton->setEnabled(true);
    }
    if (!failed) panel->setEnabled(true);
  }
  if (state_.ProgressLine == progress) state_.ProgressLine.reset();
  if (!state_.Closing) {
    ShowTitle();  // also after a run that failed, whose percentage would stay in the title
    ShowPageBox();
  }
}

void MainWindow::DrawPageHeader(layout::PageCursor& page, int32_t PageNumber, int32_t& LineCount) {
  layout::LayOutPageHeader(page, layout::CurrentHeader(layout_, settings_, PageNumber, facts_),
                           PageNumber, LineCount);
}
