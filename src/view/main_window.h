#pragma once

#include <QLabel>  // whole: callers read fontLabel's text
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fileio/file_access.h"
#include "fileio/text_file_state.h"
#include "layout/layout_state.h"
#include "layout/page_index.h"
#include "layout/page_layout.h"
#include "layout/paper_measure.h"
#include "view/page_box.h"
#include "view/page_picture.h"
#include "view/pagination_run.h"
#include "view/progress_indicator.h"
#include "view/view_state.h"
#include "view/window_placement.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWheelEvent;

namespace platform {
class PrinterDevice;
class SettingsAccess;
}  // namespace platform

// What the main window works with, handed to it by start-up: the state it reads and writes, the
// settings file, and a maker of progress lines for its paginations.
struct WindowContext {
  TextFileState& files;
  layout::LayoutState& layout;
  ViewState& view;
  platform::SettingsAccess& settings;
  std::function<std::shared_ptr<ProgressIndicator>()> new_progress_line;
};

// The main window: the grey viewing area `frame` with the page pictures and two scroll bars on
// the left, the control panel `panel` on the right. Geometry is kept in twips and converted at
// the screen's twips per pixel. The commands it does not carry out itself (Print, Font, Setup)
// and the start of its close are signals, which start-up connects.
class MainWindow : public QWidget, public WindowPlacementSource {
  Q_OBJECT

 public:
  // The main window, built and not yet loaded; its owner (the program's session) ends its life.
  explicit MainWindow(const WindowContext& context);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The load step: caption, layout gaps, scroll steps, the page-number and header switches
  // from the settings, the English captions. Runs once, before the window is shown.
  void Load();
  bool Loaded() const { return loaded_; }

  // The printer the page geometry is taken from, set by the printer configuration.
  // Pages of the index are laid out again only on the printer they were paginated on.
  void UsePrinter(platform::PrinterDevice& printer) {
    if (&printer != printer_) measure_.reset();
    printer_ = &printer;
  }
  platform::PrinterDevice* Printer() const { return printer_; }

  // The page geometry the printer gives (lines per page, the printable area the picture shows);
  // false after a shown error.
  bool TakePaperGeometry();
  // The picture at the zoom (a fit choice's from the frame's size now), its scroll ranges and
  // the zoom caption: a repaint, never a layout.
  void ApplyZoom();
  // The zoom option of the zoom (or the fit choice) checked, and the caption.
  void ShowZoomCaption();
  // Paginates the text file (the page index) on a thread of its own and shows the page the user
  // is on as soon as it is laid out; the page bar grows as pages are found. A run under way is
  // stopped first. Returns once the run has started (a file that cannot be opened is said so at
  // once); PaginationEnded says when it has ended.
  void BuildPages();
  // Whether a pagination runs.
  bool Paginating() const { return pagination_ != nullptr; }
  // Tests: BuildPages returns once its pagination has ended, its pages taken.
  void WaitForEachPagination(bool wait) { wait_for_paginations_ = wait; }
  // Tests: called on the pagination's thread before each line, with the pages begun so far.
  void SetPaginationSeam(
      std::function<void(int32_t pages, const std::stop_token& stop)> before_line) {
    pagination_seam_ = std::move(before_line);
  }
  // How often the text has been laid out: each pagination and each page laid out to be shown.
  int64_t LayoutPasses() const { return layout_passes_; }

  // Window place and size in twips, and its state.
  float WindowLeft() const override;
  float WindowTop() const override;
  float WindowWidth() const override;
  float WindowHeight() const override;
  WindowState WindowShowState() const override;
  void SetWindowLeft(int32_t twips);
  void SetWindowTop(int32_t twips);
  void SetWindowWidth(int32_t twips);
  void SetWindowHeight(int32_t twips);

  double TwipsPerPixelX() const { return tpp_x_; }
  double TwipsPerPixelY() const { return tpp_y_; }

  // The page picture: the page shown, laid out from the file through the page index when it is
  // shown; its size is the page geometry's.
  PagePicture* pageView() const { return picture_; }
  // Pages in the index of the last pagination (so far, while it runs).
  int32_t PageCount() const { return index_.Pages(); }
  // Shows page `number` (1 ..PageCount) laid out from the index; false when the file changed
  // since it was indexed or cannot be read, and it is to be paginated again.
  bool ShowIndexedPage(int32_t number);

  // Controls, for the handlers of the print, font and setup commands and for tests.
  QWidget* frame = nullptr;
  QScrollBar* horizontalBar = nullptr;
  QScrollBar* verticalBar = nullptr;
  QGroupBox* panel = nullptr;
  QPushButton* printButton = nullptr;
  QPushButton* closeButton = nullptr;
  QLabel* pageLabel = nullptr;
  // The page box: the page shown and the count, and a page number typed into it.
  PageBox* pageBox = nullptr;
  QScrollBar* pageBar = nullptr;
  QLabel* zoomLabel = nullptr;
  std::array<QRadioButton*, 4> zoomOptions{};
  // Fit page and Fit width: zooms that follow the frame's size.
  std::array<QRadioButton*, 2> fitOptions{};
  QCheckBox* headerBox = nullptr;
  QCheckBox* pageNumbersBox = nullptr;
  QCheckBox* wrapBox = nullptr;
  QCheckBox* lineNumbersBox = nullptr;
  // The columns choice, 1 to 4 (its label's access key leads to it).
  QLabel* columnsLabel = nullptr;
  QComboBox* columnsBox = nullptr;
  // The body font's description, wrapped over as many rows as it needs.
  QLabel* fontLabel = nullptr;
  QPushButton* fontButton = nullptr;
  QPushButton* setupButton = nullptr;

  // A print job tells the window when it starts and ends: meanwhile Print, Font and Setup stay
  // disabled, also across a pagination started during the job.
  void PrintJobStarted();
  void PrintJobEnded();

  // The body font's description shown in fontLabel.
  static std::string FontDescription(const layout::LayoutState& layout);
  void SetFontLine(const std::string& text);

  // Five layout gaps taken at load (twips).
  struct Gaps {
    int16_t PanelLeft = 0, VerticalBarLeft = 0, HorizontalBarTop = 0, FrameWidth = 0,
            FrameHeight = 0;
  };
  const Gaps& LayoutGaps() const { return gaps_; }

  // Handlers, public for tests that drive them as the events would.
  void OnHeaderClicked();
  void OnPageNumbersClicked();
  void OnWrapClicked();
  void OnLineNumbersClicked();
  void OnColumnsChosen(int index);
  void OnZoomClicked(int index);
  // 0 Fit page, 1 Fit width.
  void OnFitClicked(int index);
  void OnPageChanged();
  void OnHorizontalBarChanged();
  void OnVerticalBarChanged();
  void ShowFileInformation();

  // The open dialog in the shown file's directory; a confirmed choice goes out as OpenRequested.
  void ChooseFileToOpen();
  // The title and the page box for the file and the page shown.
  void ShowTitle();
  void ShowPageBox();

 signals:
  void PrintClicked();
  // Print... (the window menu, Ctrl+Shift+P): the print dialog, then the job.
  void PrintDialogClicked();
  // Export PDF... (the window menu, Ctrl+Shift+E).
  void ExportClicked();
  void FontClicked();
  void SetupClicked();
  // The close handling begins: the print dialog is to go and a running job to stop.
  void CloseStarted();
  // A pagination has ended: every page found, or up to a fault (said so).
  void PaginationEnded();
  // The user asked to show another text file (its full path): from the open dialog, a drop, the
  // window menu.
  void OpenRequested(const std::string& path);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // The wheel over the page's frame and picture.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place(QWidget* w, double left, double top, double width, double height);
  // Close stands over the panel but is no part of it: a panel disabled during a pagination, or
  // after one that failed, never takes the way out with it.
  void PlaceCloseButton();
  // Each control of the panel as large as its caption needs at the font in use, in the user's
  // language: the designed twips where they suffice, else wider and higher, the rows under it
  // lower, the zoom grid's second column further right, and the panel and the window larger.
  void FitPanelToTexts();
  void ResizeHandling();
  void CloseHandling();
  void DrawPageHeader(layout::PageCursor& page, int32_t PageNumber, int32_t& LineCount);
  void SetPageBar(int32_t pages);
  // What the running pagination has found: pages for the index and the page bar, the progress,
  // and at its end the pages shown and the controls enabled again.
  void TakePaginationReport();
  // The running pagination given up (the window's close), its progress line with it.
  void StopPagination();
  void EndPagination(bool failed);
  // What the header's placeholders say of the file shown, taken as its pagination begins.
  void TakeDocumentFacts(const std::string& name);
  void SetScrollRanges();
  void FitFontLine();
  void AddKeys();
  void DescribeControls();
  void WriteAccessDump(const char* path) const;
  // Page `index` + 1 through the page bar, as the user would move it; false when the bar is not
  // to be used now or the page is the one shown.
  bool GoToPage(int index);
  // The next larger (+1) or smaller (-1) zoom option.
  void StepZoom(int direction);
  void WheelTurned(const QWheelEvent& wheel);
  int TwipsToPixelsX(double twips) const;
  int TwipsToPixelsY(double twips) const;

  TextFileState& files_;
  layout::LayoutState& layout_;
  ViewState& state_;
  platform::SettingsAccess& settings_;
  std::function<std::shared_ptr<ProgressIndicator>()> new_progress_line_;
  platform::PrinterDevice* printer_ = nullptr;
  bool print_job_running_ = false;

  double tpp_x_, tpp_y_;
  bool loaded_ = false;
  bool closed_ = false;
  bool file_shown_ = false;  // the last pagination showed a page of its file
  int zoom_turn_ = 0;  // wheel turn with Ctrl not yet taken as a zoom step, eighths of a degree
  Gaps gaps_;
  // Close's place over the panel, in the panel's coordinates.
  QRect close_place_;
  // Pixels the font line and Font..., Setup... and the panel's foot moved down for the rows above
  // them that grew for their texts.
  int font_shift_ = 0, setup_shift_ = 0, panel_shift_ = 0;
  PagePicture* picture_ = nullptr;
  // The last pagination: where each page begins, the spec it was laid out with, and a handle of
  // its own on the file with the file's stamp, from which pages are laid out when shown.
  layout::PageIndex index_;
  layout::PageSpec indexed_spec_;
  // The measures it was laid out with: the printer's, and the paper's for where lines wrap.
  std::unique_ptr<layout::DeviceMeasure> measure_;
  layout::PaperMeasure breaks_;
  int64_t layout_passes_ = 0;
  std::unique_ptr<FileAccess> page_reader_;
  int32_t page_handle_ = 0;
  FileStamp indexed_stamp_;
  // The pagination under way, the pages it has laid out whole and whether the page the user is
  // on has been drawn from them.
  std::unique_ptr<PaginationRun> pagination_;
  int32_t pages_finished_ = 0;
  bool page_shown_ = false;
  bool wait_for_paginations_ = false;
  std::function<void(int32_t pages, const std::stop_token& stop)> pagination_seam_;
  // The header's placeholders for the pages shown; the page count is known once the pagination
  // has found every page.
  layout::DocumentFacts facts_;
};
