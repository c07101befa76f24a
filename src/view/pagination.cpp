#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <memory>

#include "fileio/kernel_io.h"
#include "fileio/text_file_check.h"
#include "layout/page_layout.h"
#include "layout/page_rules.h"
#include "layout/paper_measure.h"
#include "platform/app_error.h"
#include "platform/event_loop.h"
#include "platform/message_box.h"
#include "platform/number_convert.h"
#include "view/main_window.h"
#include "view/picture_measure.h"

PagePicture* Form1::CreatePicture(int index) {
  const PagePicture* first = picView(0);
  auto* picture = new PagePicture(frame, tpp_x_, tpp_y_);
  picture->hide();
  picture->setFont(first->font());
  picture->SetPictureFont(first->Font());
  picture->setGeometry(first->geometry());
  picture->SetLeftTwips(first->LeftTwips());
  picture->SetTopTwips(first->TopTwips());
  if (index != static_cast<int>(pictures_.size())) throw OverflowError();
  pictures_.push_back(picture);
  return picture;
}

void Form1::DestroyPicturesAfterFirst() {
  while (pictures_.size() > 1) {
    PagePicture* picture = pictures_.back();
    pictures_.pop_back();
    picture->hide();
    delete picture;
  }
}

// A finished page goes into its picture; the picture of the page the user was on shows as soon
// as it exists.
void Form1::ShowFinishedPage(layout::Page page) {
  const int index = page.number - 1;
  PagePicture* picture = index == 0 ? picView(0) : CreatePicture(index);
  picture->ShowPage(std::move(page));
  if (index > 0 && index == state_.CurrentPage - 1) picture->show();
}

void Form1::BuildPages() {
  bool failed = false;
  int32_t pages = 0;

  // The run's own reader and progress line: the close handling may drop the shared references
  // while this run yields, and a print job may hold a reader of its own.
  std::shared_ptr<ProgressIndicator> progress = new_progress_line_();
  state_.ProgressLine = progress;
  progress->hWndTarget(this);
  progress->hDCTarget(this);
  progress->ColorFrame(RGB(75, 237, 75));
  progress->HeightFrame(12);
  progress->InitPLine();
  std::shared_ptr<cKernelIO> reader;
  PictureMeasure measure(tpp_x_, tpp_y_);
  layout::PaperMeasure paper;  // where lines wrap is decided as on paper
  std::optional<layout::PageLayout> laid;

  try {
    DestroyPicturesAfterFirst();

    // Disabled before the file is opened, so that a file that cannot be opened leaves only the
    // scroll bars usable, as any failed run does.
    cmdPrint->setEnabled(false);
    cmdSetup->setEnabled(false);
    cmdFont->setEnabled(false);
    Frame1->setEnabled(false);

    reader = std::make_shared<cKernelIO>();
    files_.FileIO = reader;
    const int32_t handle = OpenTextFile(*reader, files_.TextFileFullName());
    files_.TextFileHandle = handle;

    PagePicture* first = picView(0);
    first->SetWidthTwips(layout_.PageWidth);
    first->SetHeightTwips(layout_.PageHeight);
    if (state_.CurrentPage == 0) state_.CurrentPage = 1;
    if (state_.CurrentPage > 1) first->hide();
    first->Cls();

    laid.emplace(layout::ScreenPage(layout_, first->ScaleWidthTwips()), measure,
                 [this](layout::PageCursor& page, int32_t number, int32_t& lines) {
                   DrawPageHeader(page, number, lines);
                 },
                 &paper);

    std::string line;
    bool at_end = false;  // the reader's own end report; a text line "$EOF" is no end
    while (!reader->EOF_(handle) && !at_end && !state_.Closing) {
      int32_t bytes = 0;
      reader->Line_Input(handle, line, bytes, true, &at_end, layout::kMaxLineBytes);
      const bool taken = laid->AddLine(line, at_end, !reader->EOF_(handle));
      std::optional<layout::Page> page = laid->TakeFinishedPage();
      if (page) {
        ShowFinishedPage(std::move(*page));
        ++pages;
      }
      if (!taken)
        throw AppError(kErrOverflow, "Overflow: the page view holds at most " +
                                         std::to_string(layout::kMaxViewPages) +
                                         " pages; the text goes on beyond them.");
      if (page) {
        platform::DoEvents();  // once a page
        if (state_.Closing) break;
      }

      const double length = reader->LOF_(handle, true);
      const double position = reader->Seek_(handle, 0, 3, true);
      // A file emptied while it is read has no length to divide by: call it done.
      progress->Percent(static_cast<float>(length > 0 ? position * 100.0 / length : 100.0));
      progress->PLineDrawing();
    }
    if (!state_.Closing) {
      laid->Finish();
      if (std::optional<layout::Page> page = laid->TakeFinishedPage()) {
        ShowFinishedPage(std::move(*page));
        ++pages;
      }
    }

    reader->Close_(-1);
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
    // The page the run was filling can be looked at with the others.
    try {
      if (laid) {
        laid->Finish();
        while (std::optional<layout::Page> page = laid->TakeFinishedPage()) {
          ShowFinishedPage(std::move(*page));
          ++pages;
        }
      }
    } catch (const std::exception&) {
    }
  }

  if (files_.FileIO == reader) files_.FileIO.reset();
  reader.reset();  // closes the file if the run ended early

  if (!state_.Closing) {
    try {
      const int32_t last_index = std::max(pages, int32_t{1}) - 1;
      if (last_index > 0) {
        if (state_.CurrentPage > last_index + 1) state_.CurrentPage = last_index + 1;
        state_.UpdatingControls = true;
        scbPag->setMaximum(last_index);
        scbPag->setValue(state_.CurrentPage - 1);
        LblPag->setText(QString::number(state_.CurrentPage));
        scbPag->setSingleStep(1);
        scbPag->setPageStep(last_index > 1 ? last_index / 2 : 1);
        picView(0)->hide();
        picView(state_.CurrentPage - 1)->show();
        state_.UpdatingControls = false;
      } else {
        state_.UpdatingControls = true;
        state_.CurrentPage = 1;
        LblPag->setText(QStringLiteral("1"));
        picView(0)->show();
        scbPag->setMaximum(0);
        state_.UpdatingControls = false;
      }

      const PagePicture* first = picView(0);
      const double frame_w = frame->width() * tpp_x_;
      const double frame_h = frame->height() * tpp_y_;
      Hscb->setMaximum(CInt(first->WidthTwips() - frame_w) > -state_.TwipsPerPixelX
                           ? CInt(first->WidthTwips() - frame_w / 1.2)
                           : 0);
      Vscb->setMaximum(CInt(first->HeightTwips() - frame_h) > -state_.TwipsPerPixelY
                           ? CInt(first->HeightTwips() - frame_h / 1.2)
                           : 0);

      PagePicture* shown = picView(state_.CurrentPage - 1);
      for (PagePicture* picture : {picView(0), shown}) {
        picture->SetLeftTwips(0);
        picture->SetTopTwips(0);
      }
      Hscb->setValue(0);
      Vscb->setValue(0);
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
      cmdPrint->setEnabled(true);
      cmdSetup->setEnabled(true);
      cmdFont->setEnabled(true);
    }
    if (!failed) Frame1->setEnabled(true);
  }
  if (state_.ProgressLine == progress) state_.ProgressLine.reset();
}

void Form1::DrawPageHeader(layout::PageCursor& page, int32_t PageNumber, int32_t& LineCount) {
  layout::LayOutPageHeader(page, layout::CurrentHeader(layout_, settings_, PageNumber), PageNumber,
                           LineCount);
}
