#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <memory>

#include "fileio/file_access.h"
#include "fileio/text_file_check.h"
#include "layout/header_fields.h"
#include "layout/page_index.h"
#include "layout/page_layout.h"
#include "layout/page_rules.h"
#include "layout/paper_measure.h"
#include "layout/realised_fonts.h"
#include "platform/app_dir.h"
#include "platform/app_error.h"
#include "platform/message_box.h"
#include "platform/number_convert.h"
#include "platform/printer_device.h"
#include "platform/translations.h"
#include "view/main_window.h"
#include "view/pagination_run.h"

namespace {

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
  {
    const QSignalBlocker quiet(pageBar);  // the program's own change, no page to show
    pageBar->setMaximum(std::max(last_index, pageBar->value()));
    pageBar->setSingleStep(1);
    pageBar->setPageStep(last_index > 1 ? last_index / 2 : 1);
  }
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
  // A run under way gives way to this one: its pages are those of settings or a file gone.
  pagination_.reset();
  bool failed = false;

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
  ++layout_passes_;
  index_.Clear();
  page_reader_.reset();
  pages_finished_ = 0;
  page_shown_ = false;

  try {
    // Disabled before the file is opened, so that a file that cannot be opened leaves only the
    // scroll bars usable, as any failed run does.
    printButton->setEnabled(false);
    setupButton->setEnabled(false);
    fontButton->setEnabled(false);
    panel->setEnabled(false);

    const std::string name = files_.TextFileFullName();
    // Shown pages are laid out through a handle of their own, stamped as the file is now; the
    // pagination reads through another, on its own thread.
    page_reader_ = std::make_unique<FileAccess>();
    page_handle_ = OpenTextFile(*page_reader_, name);
    indexed_stamp_ = page_reader_->ChangeStamp(page_handle_);
    TakeDocumentFacts(name);

    if (state_.CurrentPage == 0) state_.CurrentPage = 1;
    pageView()->Cls();

    // The pages of the paper, laid out with the printer's measure as the print job lays them
    // out; the picture scales them to the zoom. The pagination measures the same fonts with
    // metrics of its own: the printer's device stays on this thread.
    if (!printer_)
      throw AppError(kErrPrinter, platform::Tr("main window", "No printer has been configured."));
    platform::PrinterDevice& printer = *printer_;
    measure_ = std::make_unique<layout::DeviceMeasure>(printer);
    indexed_spec_ = layout::PaperPage(layout_, layout_.PrintableWidth);
    PaginationOrder order{name,
                          indexed_spec_,
                          layout::FontsForThread(printer),
                          layout::CurrentHeader(layout_, settings_, 1, facts_),
                          layout::CurrentHeader(layout_, settings_, 2, facts_),
                          pagination_seam_};
    pagination_ = std::make_unique<PaginationRun>(std::move(order), [this] {
      QMetaObject::invokeMethod(this, &MainWindow::TakePaginationReport, Qt::QueuedConnection);
    });
  } catch (const std::exception& e) {
    failed = true;
    const auto* app_error = dynamic_cast<const AppError*>(&e);
    platform::ShowMessage(app_error ? app_error->Description : std::string(e.what()),
                          platform::MessageIcon::Error);
  }
  if (failed) {
    EndPagination(true);
    return;
  }
  if (wait_for_paginations_) {
    pagination_->Wait();
    TakePaginationReport();
  }
}

void MainWindow::TakePaginationReport() {
  if (!pagination_) return;  // a report of a run given up since
  PaginationReport report = pagination_->Take();
  index_.Append(report.starts, report.body_top);
  if (report.finished > pages_finished_) {
    pages_finished_ = report.finished;
    // The page the user is on shows as soon as it is laid out.
    if (!page_shown_ && pages_finished_ >= state_.CurrentPage)
      page_shown_ = ShowIndexedPage(state_.CurrentPage);
    SetPageBar(pages_finished_);
  }
  if (state_.ProgressLine) {
    state_.ProgressLine->Percent(report.percent);
    state_.ProgressLine->PLineDrawing();
  }
  if (!report.ended) return;
  pagination_.reset();
  const bool failed = !report.fault.empty();
  if (failed) {
    platform::ShowMessage(report.fault, platform::MessageIcon::Error);
  } else {
    facts_.pages_known = true;
    repaint();
    if (state_.ProgressLine) state_.ProgressLine->Percent(0);
  }
  EndPagination(failed);
}

void MainWindow::StopPagination() {
  if (!pagination_) return;
  pagination_.reset();
  if (state_.ProgressLine) state_.ProgressLine->Aborted(true);
  state_.ProgressLine.reset();
}

void MainWindow::EndPagination(bool failed) {
  try {
    const int32_t pages = index_.Pages();
    if (state_.CurrentPage > std::max(pages, int32_t{1})) state_.CurrentPage = std::max(pages, 1);
    if (state_.CurrentPage < 1) state_.CurrentPage = 1;
    {
      const QSignalBlocker quiet(pageBar);  // the program's own move, no page to show
      pageBar->setMaximum(std::max(pages, int32_t{1}) - 1);
      SetPageBar(pages);
      pageBar->setValue(state_.CurrentPage - 1);
    }
    bool shown = page_shown_;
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
  state_.ProgressLine.reset();
  ShowTitle();  // also after a run that failed, whose percentage would stay in the title
  ShowPageBox();
  emit PaginationEnded();
}

void MainWindow::DrawPageHeader(layout::PageCursor& page, int32_t PageNumber, int32_t& LineCount) {
  layout::LayOutPageHeader(page, layout::CurrentHeader(layout_, settings_, PageNumber, facts_),
                           PageNumber, LineCount);
}
