#include "print/file_printer.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <optional>

#include "fileio/file_access.h"
#include "layout/header_fields.h"
#include "layout/page_rules.h"
#include "platform/app_dir.h"
#include "platform/printer_device.h"

namespace {

// The facts the header's placeholders give of the file printed now.
layout::DocumentFacts FactsOfFile(const std::string& name) {
  const QDateTime modified = QFileInfo(QFile::decodeName(name.c_str())).lastModified();
  return layout::FactsOf(platform::FromWorkingDirectory(name), modified,
                         QDateTime::currentDateTime(), QLocale::system());
}

}  // namespace

FilePrinter::FilePrinter(FileAccess& reader, int32_t handle, std::string name,
                         const layout::LayoutState& layout, platform::SettingsAccess& settings,
                         platform::PrinterDevice& printer, PageFilter pages)
    : reader_(reader),
      handle_(handle),
      name_(std::move(name)),
      layout_(layout),
      settings_(settings),
      pages_(std::move(pages)),
      length_(reader.Length(handle, false)),
      paper_(printer),
      facts_(FactsOfFile(name_)),
      laid_(
          layout::PaperPage(layout, printer.ScaleWidth()), paper_,
          [this](layout::PageCursor& page, int32_t number, int32_t& lines) {
            layout::LayOutPageHeader(page, Header(number), number, lines);
          },
          &breaks_) {
  if (!layout::UsesPageCount(layout.HeaderText)) return;
  // The count breaks pages as the drawing pass does: the same spec, measures and header.
  counting_.emplace(
      laid_.Spec(), paper_,
      [this](layout::PageCursor& page, int32_t number, int32_t& lines) {
        layout::LayOutPageHeader(page, Header(number), number, lines);
      },
      &breaks_);
  counting_->SetCountOnly(true);
}

void FilePrinter::ShowAs(const std::string& name, bool own_file) {
  // The whole name, slashes and all, made printable as a path is.
  const layout::DocumentFacts named =
      layout::FactsOf(name, QDateTime(), QDateTime::currentDateTime(), QLocale::system());
  facts_.file = named.path;
  if (own_file) return;
  facts_.path = named.path;
  facts_.modified.clear();
}

layout::HeaderSettings FilePrinter::Header(int32_t page_number) {
  return layout::CurrentHeader(layout_, settings_, page_number, facts_);
}

double FilePrinter::Position() const {
  return reader_.Seek(handle_, 0, 3, true);
}

// Measured through the job's handle, which keeps the file it opened.
bool FilePrinter::Shrunk() const {
  return reader_.FileLength(name_, true) < length_;
}

void FilePrinter::Draw(const layout::Page& page) {
  if (pages_ && !pages_(page.number)) return;
  paper_.PrintPage(page);
  ++drawn_;
}

FilePrinter::Step FilePrinter::Next() {
  if (done_) return Step::Done;
  if (counting_) return Count();
  if (Position() >= length_ || at_end_) return Finish();
  if (reader_.AtEnd(handle_) || reader_.Length(handle_, true) < length_) return Step::Changed;
  int32_t bytes = 0;
  bool goes_on = false;
  // A read that fails is reported as what it is, not taken for the end.
  reader_.ReadLine(handle_, line_, bytes, false, &at_end_, layout::kMaxLineBytes, &goes_on);
  const bool more = Position() < length_ && !reader_.AtEnd(handle_);
  laid_.AddLine(line_, at_end_, more, goes_on && more);
  // Asked once a page: the document reaches the printer only at its end, where it is asked again.
  while (std::optional<layout::Page> page = laid_.TakeFinishedPage()) {
    if (Shrunk()) return Step::Changed;
    Draw(*page);
  }
  return Step::More;
}

FilePrinter::Step FilePrinter::Count() {
  if (Position() >= length_ || at_end_) {
    counting_->Finish();
    facts_.pages = counting_->PagesBegun();
    facts_.pages_known = true;
    counting_.reset();
    // The drawing pass reads the file again from its start.
    at_end_ = false;
    reader_.Seek(handle_, 0, 1, false);
    return Step::More;
  }
  if (reader_.AtEnd(handle_) || reader_.Length(handle_, true) < length_) return Step::Changed;
  int32_t bytes = 0;
  bool goes_on = false;
  reader_.ReadLine(handle_, line_, bytes, false, &at_end_, layout::kMaxLineBytes, &goes_on);
  const bool more = Position() < length_ && !reader_.AtEnd(handle_);
  counting_->AddLine(line_, at_end_, more, goes_on && more);
  return Step::More;
}

FilePrinter::Step FilePrinter::Finish() {
  laid_.Finish();
  while (std::optional<layout::Page> page = laid_.TakeFinishedPage()) Draw(*page);
  if (Shrunk()) return Step::Changed;
  done_ = true;
  return Step::Done;
}

FilePrinter::Step PrintLines(FilePrinter& paper, const std::function<bool()>& stop,
                             const std::function<void()>& each_line) {
  FilePrinter::Step step = FilePrinter::Step::More;
  while (step == FilePrinter::Step::More && !(stop && stop())) {
    step = paper.Next();
    if (each_line) each_line();
  }
  return step;
}
