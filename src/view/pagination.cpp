#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <memory>

#include "app/app_state.h"
#include "app/setting_values.h"
#include "app/settings.h"
#include "fileio/kernel_io.h"
#include "platform/app_error.h"
#include "platform/event_loop.h"
#include "platform/message_box.h"
#include "platform/number_convert.h"
#include "print/print_job.h"
#include "ui/progress_line.h"
#include "view/main_window.h"
#include "view/page_geometry.h"
#include "view/text_file_check.h"

namespace {
// Page indexes and the page bar are 16-bit.
constexpr int32_t kMaxPageIndex = 32767;
}  // namespace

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

void Form1::BuildPages() {
  int32_t page_index = 0;
  int32_t page_number = 0;
  int32_t line_count = 0;
  bool new_page = true;
  bool break_pending = false;
  bool more_pages = false;
  bool failed = false;
  float left_margin = 0;
  float top_margin = 0;
  double body_top = 0;
  std::string line;

  // The run's own reader and progress line: the close handling may drop the shared references
  // while this run yields, and a print job may hold a reader of its own.
  auto progress = std::make_shared<clsProgressLine>();
  App.ProgressLine = progress;
  progress->hWndTarget(this);
  progress->hDCTarget(this);
  progress->ColorFrame(RGB(75, 237, 75));
  progress->HeightFrame(12);
  progress->InitPLine();
  std::shared_ptr<cKernelIO> reader;
  int32_t handle = 0;

  try {
    DestroyPicturesAfterFirst();

    // Disabled before the file is opened, so that a file that cannot be opened leaves only the
    // scroll bars usable, as any failed run does.
    cmdPrint->setEnabled(false);
    cmdSetup->setEnabled(false);
    cmdFont->setEnabled(false);
    Frame1->setEnabled(false);

    const std::string name = App.TextFilePath + App.TextFileName;
    RefuseUnreadableKinds(name);
    reader = std::make_shared<cKernelIO>();
    App.FileIO = reader;
    // Read sharing: a print job may be reading the same file with a reader of its own.
    handle = reader->Open_(name, 1, 1, 2);
    App.TextFileHandle = handle;

    left_margin = static_cast<float>(App.MarginLeftRight * kTwipsPerCm * App.ZoomPercent / 100.0);
    top_margin = static_cast<float>(App.MarginTopBottom * kTwipsPerCm * App.ZoomPercent / 100.0);

    PagePicture* first = picView(0);
    first->SetWidthTwips(App.PageWidth);
    first->SetHeightTwips(App.PageHeight);
    if (App.CurrentPage == 0) App.CurrentPage = 1;
    if (App.CurrentPage > 1) first->hide();
    first->Cls();
    first->CurrentY = top_margin;
    new_page = true;

    bool at_end = false;  // the reader's own end report; a text line "$EOF" is no end
    while (!reader->EOF_(handle) && !at_end && !App.Closing) {
      int32_t bytes = 0;
      reader->Line_Input(handle, line, bytes, true, &at_end, kMaxLineBytes);

      if (break_pending) {
        if (at_end && reader->EOF_(handle)) break;  // no page for the end marker
        line_count = 0;
        new_page = true;
        if (page_index >= kMaxPageIndex)
          throw AppError(kErrOverflow, "Overflow: the page view holds at most " +
                                           std::to_string(kMaxPageIndex + 1) +
                                           " pages; the text goes on beyond them.");
        ++page_index;
        more_pages = true;
        break_pending = false;
        platform::DoEvents();
        if (App.Closing) break;
        PagePicture* picture = CreatePicture(page_index);
        if (page_index == App.CurrentPage - 1) picture->show();
        picture->CurrentY = top_margin;
      }

      PagePicture* picture = picView(page_index);
      if (new_page) {
        ++page_number;
        DrawPageHeader(page_index, left_margin, page_number, line_count);
        if (page_number == 1) {
          body_top = picture->CurrentY;
        } else {
          picture->CurrentY = body_top;
        }
        new_page = false;
      }

      if (!at_end) {
        picture->CurrentX = left_margin;
        picture->Print(line, true);
        ++line_count;
      }

      const double length = reader->LOF_(handle, true);
      const double position = reader->Seek_(handle, 0, 3, true);
      // A file emptied while it is read has no length to divide by: call it done.
      progress->Percent(static_cast<float>(length > 0 ? position * 100.0 / length : 100.0));
      progress->PLineDrawing();

      if (PageIsFull(line_count, App.LinesPerPage) && !reader->EOF_(handle)) break_pending = true;
    }

    reader->Close_(-1);
    if (!App.Closing) {
      repaint();
      progress->Percent(0);
    }
  } catch (const std::exception& e) {
    if (App.Closing) {
      App.ProgressLine.reset();
      return;
    }
    failed = true;
    const auto* app_error = dynamic_cast<const AppError*>(&e);
    platform::ShowMessage(app_error ? app_error->Description : std::string(e.what()),
                          platform::MessageIcon::Error);
  }

  if (App.FileIO == reader) App.FileIO.reset();
  reader.reset();  // closes the file if the run ended early

  if (!App.Closing) {
    try {
      const int32_t last_index = page_index;
      if (more_pages) {
        if (App.CurrentPage > last_index + 1) App.CurrentPage = last_index + 1;
        App.UpdatingControls = true;
        scbPag->setMaximum(last_index);
        scbPag->setValue(App.CurrentPage - 1);
        LblPag->setText(QString::number(App.CurrentPage));
        scbPag->setSingleStep(1);
        scbPag->setPageStep(last_index > 1 ? last_index / 2 : 1);
        picView(0)->hide();
        picView(App.CurrentPage - 1)->show();
        App.UpdatingControls = false;
      } else {
        App.UpdatingControls = true;
        App.CurrentPage = 1;
        LblPag->setText(QStringLiteral("1"));
        picView(0)->show();
        scbPag->setMaximum(0);
        App.UpdatingControls = false;
      }

      const PagePicture* first = picView(0);
      const double frame_w = frame->width() * tpp_x_;
      const double frame_h = frame->height() * tpp_y_;
      Hscb->setMaximum(CInt(first->WidthTwips() - frame_w) > -App.TwipsPerPixelX
                           ? CInt(first->WidthTwips() - frame_w / 1.2)
                           : 0);
      Vscb->setMaximum(CInt(first->HeightTwips() - frame_h) > -App.TwipsPerPixelY
                           ? CInt(first->HeightTwips() - frame_h / 1.2)
                           : 0);

      PagePicture* shown = picView(App.CurrentPage - 1);
      for (PagePicture* picture : {picView(0), shown}) {
        picture->SetLeftTwips(0);
        picture->SetTopTwips(0);
      }
      Hscb->setValue(0);
      Vscb->setValue(0);
    } catch (const std::exception& e) {
      // The run's one message: a second fault after a handled one is not shown again.
      App.UpdatingControls = false;
      if (!failed) {
        const auto* app_error = dynamic_cast<const AppError*>(&e);
        platform::ShowMessage(app_error ? app_error->Description : std::string(e.what()),
                              platform::MessageIcon::Error);
      }
      failed = true;
    }
    // During a print job its buttons stay disabled: a second job would write into its document.
    if (!PrintJobRunning()) {
      cmdPrint->setEnabled(true);
      cmdSetup->setEnabled(true);
      cmdFont->setEnabled(true);
    }
    if (!failed) Frame1->setEnabled(true);
  }
  if (App.ProgressLine == progress) App.ProgressLine.reset();
}

void Form1::DrawPageHeader(int32_t& PageIndex, float& LeftX, int32_t& PageNumber,
                           int32_t& LineCount) {
  PagePicture* picture = picView(PageIndex);
  const std::string number = "- " + std::to_string(PageNumber) + " -";
  auto number_x = [&] {
    return picture->ScaleWidthTwips() - picture->TextWidth(number) - picture->TextWidth("XXX");
  };
  try {
    if (!App.HeaderText.empty()) {
      picture->SetFontName("Times New Roman");
      picture->SetFontItalic(false);
      if (PageNumber == 1) {
        const float size = ParseNumber(ReadSetting("Setup", "HeaderSize", "11"));
        picture->SetFontSize(App.ZoomPercent * size / 100.0f);
        picture->SetFontBold(true);
        picture->CurrentX = LeftX;
        picture->Print(App.HeaderText, false);
        if (!App.ShowPageNumbers) {
          picture->Print("", true);
          picture->Print("", true);
          LineCount = 3;
        }
      } else {
        picture->SetFontSize(App.ZoomPercent * 6.0f / 100.0f);
        picture->SetFontBold(false);
        picture->CurrentX = LeftX;
        picture->Print(App.HeaderText, false);
        if (App.ShowPageNumbers) {
          picture->SetFontSize(App.FontSize * App.ZoomPercent / 100.0f);
          picture->SetFontBold(true);
          picture->CurrentX = number_x();
          picture->Print(number, false);
        }
        picture->Print("", true);
        picture->Print("", true);
        LineCount = 3;
      }
    }
    if (App.ShowPageNumbers && (PageNumber == 1 || App.HeaderText.empty())) {
      picture->SetFontName("Times New Roman");
      picture->SetFontSize(App.FontSize * App.ZoomPercent / 100.0f);
      picture->SetFontBold(true);
      picture->SetFontItalic(false);
      picture->CurrentX = number_x();
      picture->Print(number, false);
      picture->Print("", true);
      picture->Print("", true);
      LineCount = 3;
    }
  } catch (const std::exception&) {
    // A header the picture cannot draw (a size it refuses, say) is left as far as it got.
  }
  try {
    picture->SetFontName(App.FontName);
    picture->SetFontSize(App.FontSize * App.ZoomPercent / 100.0f);
    picture->SetFontBold(App.FontBold);
    picture->SetFontItalic(App.FontItalic);
  } catch (const std::exception&) {
  }
}
