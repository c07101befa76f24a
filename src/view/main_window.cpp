#include "view/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

#include "fileio/kernel_io.h"
#include "layout/settings_keys.h"
#include "platform/application_info.h"
#include "platform/file_dialog.h"
#include "platform/input_box.h"
#include "platform/message_box.h"
#include "platform/number_convert.h"
#include "platform/number_format.h"
#include "platform/screen.h"
#include "platform/setting_values.h"
#include "platform/settings_access.h"
#include "platform/text_decode.h"
#include "view/page_geometry.h"

namespace {

Form1*& Instance() {
  static Form1* form = nullptr;
  return form;
}

// The height of the panel's row for the Wrap Lines switch, twips: the step from Header to Page
// Numbers.
constexpr double kWrapRow = 330;
// Under Wrap Lines: Line Numbers, a row like it, and the columns choice, whose box is as tall as
// the page box (285 twips) with 60 twips under it to the font line.
// The zoom group's third row, Fit page and Fit width, moves everything under it down.
constexpr double kFitRow = 300;
constexpr double kHeaderTop = 2850 + kFitRow;
constexpr double kPageNumbersTop = 3180 + kFitRow;
constexpr double kLineNumbersTop = kPageNumbersTop + 2 * kWrapRow;
constexpr double kColumnsTop = kLineNumbersTop + kWrapRow;  // the label's; the box is 45 higher
constexpr double kAddedRows = kWrapRow + 420 + kFitRow;
// The window grows by the rows added to the panel, so that the panel fits in it as designed.
constexpr double kWindowHeight = 5220 + kAddedRows;
constexpr double kFrameHeight = 4635 + kAddedRows;

// The font line has the two rows from under the columns choice down to Font...; a description
// that needs more rows moves the buttons under it and the panel's foot down by as much.
constexpr double kFontLineTop = 3390 + kWrapRow + kAddedRows;
constexpr double kFontButtonTop = 3780 + kWrapRow + kAddedRows;
constexpr double kSetupButtonTop = 4170 + kWrapRow + kAddedRows;
constexpr double kPanelHeight = 4575 + kWrapRow + kAddedRows;

// One turn of a wheel's notch, eighths of a degree.
constexpr int kWheelNotch = 120;

QFont PanelFont(bool bold) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSizeF(8.25);
  font.setBold(bold);
  return font;
}

// A window or control size that would become negative stops the resize handling.
double NonNegative(double twips) {
  if (twips < 0) throw InvalidPropertyError();
  return twips;
}

// File names are kept as the file system's bytes.
QString FileNameText(const std::string& name) {
  return QFile::decodeName(name.c_str());
}
std::string FileNameBytes(const QString& name) {
  return QFile::encodeName(name).toStdString();
}

// The one local regular file (or link to one) a drag carries, as an absolute name.
std::optional<QString> DraggedFile(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
  const QUrl url = data->urls().front();
  if (!url.isLocalFile()) return std::nullopt;
  const QFileInfo file(url.toLocalFile());
  if (!file.isFile()) return std::nullopt;
  return file.absoluteFilePath();
}

}  // namespace

Form1& Form1::Create(const WindowContext& context) {
  if (Instance()) throw std::logic_error("the main window exists already");
  Instance() = new Form1(context);
  return *Instance();
}

Form1& Form1::Get() {
  if (!Instance()) throw std::logic_error("the main window has not been made");
  return *Instance();
}

Form1* Form1::Existing() {
  return Instance();
}

void Form1::Destroy() {
  delete Instance();
  Instance() = nullptr;
}

Form1::Form1(const WindowContext& context)
    : files_(context.files),
      layout_(context.layout),
      state_(context.view),
      settings_(context.settings),
      new_progress_line_(context.new_progress_line) {
  const platform::ScreenInfo screen = platform::CurrentScreen();
  tpp_x_ = screen.twips_per_pixel_x;
  tpp_y_ = screen.twips_per_pixel_y;
  setWindowTitle(platform::kAppTitle);
  setFont(PanelFont(false));
  SetWindowLeft(405);
  SetWindowTop(705);
  SetWindowWidth(9885);
  SetWindowHeight(kWindowHeight);

  frame = new QWidget(this);
  frame->setAutoFillBackground(true);
  QPalette grey = frame->palette();
  grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  frame->setPalette(grey);
  frame->setFont(PanelFont(true));
  Place(frame, 0, 0, 7335, kFrameHeight);

  auto* first = new PagePicture(frame, tpp_x_, tpp_y_);
  first->setFont(PanelFont(false));
  first->SetPictureFont(PictureFont{"Courier New", 10.5f, false, false});
  first->SetLeftTwips(0);
  first->SetTopTwips(0);
  first->SetWidthTwips(11935);
  first->SetHeightTwips(16868);
  picture_ = first;

  Hscb = new QScrollBar(Qt::Horizontal, this);
  Place(Hscb, 0, kFrameHeight - 10, 7335, 240);
  Vscb = new QScrollBar(Qt::Vertical, this);
  Place(Vscb, 7325, 0, 240, kFrameHeight);
  for (QScrollBar* bar : {Hscb, Vscb}) bar->setRange(0, 0);

  Frame1 = new QGroupBox(this);
  Frame1->setFont(PanelFont(true));
  // The panel of the designed layout with Wrap Lines, Line Numbers and Columns under Page
  // Numbers.
  Place(Frame1, 7770, 90, 1965, kPanelHeight);

  auto button = [this](const char* caption, double l, double t, double w, double h) {
    auto* b = new QPushButton(QString::fromUtf8(caption), Frame1);
    b->setFont(PanelFont(false));
    Place(b, l, t, w, h);
    return b;
  };
  cmdPrint = button("&Stampa", 300, 180, 1335, 350);
  cmdPrint->setEnabled(false);
  cmdClose = new QPushButton(QStringLiteral("Chiudi"), this);
  cmdClose->setFont(PanelFont(false));
  PlaceCloseButton();

  lblPage = new QLabel(QStringLiteral("Pagina"), Frame1);
  lblPage->setFont(PanelFont(false));
  Place(lblPage, 300, 1080, 540, 195);
  lblPage->adjustSize();

  // "3 of 120" needs more room than a page number alone: the box reaches the page bar's end.
  LblPag = new PageBox(Frame1);
  LblPag->setFont(PanelFont(true));
  Place(LblPag, 720, 1035, 975, 285);
  lblPage->setBuddy(LblPag);

  scbPag = new QScrollBar(Qt::Horizontal, Frame1);
  scbPag->setRange(0, 0);
  Place(scbPag, 270, 1410, 1425, 240);

  lblZoom = new QLabel(QStringLiteral("Zoom:"), Frame1);
  lblZoom->setFont(PanelFont(false));
  Place(lblZoom, 300, 1860, 450, 195);
  lblZoom->adjustSize();

  const char* zoom_captions[4] = {"40", "60", "80", "100"};
  const double zoom_places[4][2] = {{210, 2160}, {1050, 2160}, {210, 2460}, {1050, 2460}};
  for (int i = 0; i < 4; ++i) {
    optZoom[i] = new QRadioButton(QString::fromLatin1(zoom_captions[i]), Frame1);
    optZoom[i]->setFont(PanelFont(true));
    Place(optZoom[i], zoom_places[i][0], zoom_places[i][1], 675, 195);
  }
  const char* fit_captions[2] = {"Page", "Width"};
  const char* fit_tips[2] = {"Fit page (Ctrl+0)", "Fit width (Ctrl+9)"};
  for (int i = 0; i < 2; ++i) {
    optFit[i] = new QRadioButton(QString::fromLatin1(fit_captions[i]), Frame1);
    optFit[i]->setFont(PanelFont(true));
    optFit[i]->setToolTip(QString::fromLatin1(fit_tips[i]));
    Place(optFit[i], i == 0 ? 210 : 1050, 2460 + kFitRow, 810, 195);
  }

  chkHeader = new QCheckBox(QStringLiteral("I&ntestazione"), Frame1);
  chkHeader->setFont(PanelFont(false));
  Place(chkHeader, 180, kHeaderTop, 1515, 195);
  chkNumPag = new QCheckBox(QStringLiteral("Numero &Pagina"), Frame1);
  chkNumPag->setFont(PanelFont(false));
  Place(chkNumPag, 180, kPageNumbersTop, 1545, 195);
  chkWrap = new QCheckBox(QStringLiteral("&Wrap Lines"), Frame1);
  chkWrap->setFont(PanelFont(false));
  Place(chkWrap, 180, kPageNumbersTop + kWrapRow, 1545, 195);
  chkLineNumbers = new QCheckBox(QStringLiteral("&Line Numbers"), Frame1);
  chkLineNumbers->setFont(PanelFont(false));
  Place(chkLineNumbers, 180, kLineNumbersTop, 1545, 195);
  lblColumns = new QLabel(QStringLiteral("Colu&mns:"), Frame1);
  lblColumns->setFont(PanelFont(false));
  Place(lblColumns, 300, kColumnsTop, 660, 195);
  lblColumns->adjustSize();
  cboColumns = new QComboBox(Frame1);
  cboColumns->setFont(PanelFont(true));
  for (const char* count : {"1", "2", "3", "4"}) cboColumns->addItem(QString::fromLatin1(count));
  // As the page label beside the page box: the label 45 twips below the box's top. The box
  // begins a little after its label, however wide the panel's font makes the label, and ends
  // where the font line does.
  const int box_left = lblColumns->geometry().right() + 1 + TwipsToPixelsX(90);
  cboColumns->setGeometry(box_left, TwipsToPixelsY(kColumnsTop - 45),
                          TwipsToPixelsX(180 + 1665) - box_left, TwipsToPixelsY(285));
  lblColumns->setBuddy(cboColumns);

  lblFont = new QLabel(Frame1);
  lblFont->setFont(PanelFont(false));
  lblFont->setTextFormat(Qt::PlainText);  // a face's name is never markup
  lblFont->setWordWrap(true);
  lblFont->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Place(lblFont, 180, kFontLineTop, 1665, kFontButtonTop - kFontLineTop);

  cmdFont = button("&Carattere", 150, kFontButtonTop, 1665, 345);
  cmdFont->setEnabled(false);
  cmdSetup = button("&Imposta stampante", 150, kSetupButtonTop, 1665, 345);
  cmdSetup->setEnabled(false);
  FitFontLine();

  AddKeys();
  setAcceptDrops(true);
  // The wheel over the page scrolls it, over the picture as over the frame around it.
  frame->installEventFilter(this);
  picture_->installEventFilter(this);

  connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
  // The keys go back to the page once it is shown, as after a zoom.
  connect(LblPag, &PageBox::PageTyped, this, [this](int32_t page) {
    GoToPage(page - 1);
    picView()->setFocus();
  });
  connect(cmdPrint, &QPushButton::clicked, this, &Form1::PrintClicked);
  connect(cmdFont, &QPushButton::clicked, this, &Form1::FontClicked);
  connect(cmdSetup, &QPushButton::clicked, this, &Form1::SetupClicked);
  // The value signals fire for the program's own changes too; the handlers' guard sorts them.
  connect(chkHeader, &QCheckBox::toggled, this, [this] { OnHeaderClicked(); });
  connect(chkNumPag, &QCheckBox::toggled, this, [this] { OnPageNumbersClicked(); });
  connect(chkWrap, &QCheckBox::toggled, this, [this] { OnWrapClicked(); });
  connect(chkLineNumbers, &QCheckBox::toggled, this, [this] { OnLineNumbersClicked(); });
  connect(cboColumns, &QComboBox::currentIndexChanged, this,
          [this](int index) { OnColumnsChosen(index); });
  for (int i = 0; i < 4; ++i)
    connect(optZoom[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) OnZoomClicked(i);
    });
  for (int i = 0; i < 2; ++i)
    connect(optFit[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) OnFitClicked(i);
    });
  connect(scbPag, &QScrollBar::valueChanged, this, [this] { OnPageChanged(); });
  connect(Hscb, &QScrollBar::valueChanged, this, [this] { OnHscbChanged(); });
  connect(Vscb, &QScrollBar::valueChanged, this, [this] { OnVscbChanged(); });
}

Form1::~Form1() = default;

// The keys work whichever control has the focus: shortcuts of the window come before the keys of
// the page bar and the scroll bars.
void Form1::AddKeys() {
  const auto first_page = [this] { GoToPage(scbPag->minimum()); };
  const auto last_page = [this] { GoToPage(scbPag->maximum()); };
  const auto step = [](QScrollBar* bar, int direction) {
    return [bar, direction] { bar->setValue(bar->value() + direction * bar->singleStep()); };
  };
  // Ctrl+Q and Ctrl+W close as the title bar does, also while a pagination disables the panel.
  const auto close_window = [this] { close(); };
  const std::pair<QKeyCombination, std::function<void()>> keys[] = {
      {Qt::Key_Escape, [this] { cmdClose->click(); }},  // as the Close button
      {Qt::Key_PageDown, [this] { GoToPage(scbPag->value() + 1); }},
      {Qt::Key_PageUp, [this] { GoToPage(scbPag->value() - 1); }},
      {Qt::Key_Home, first_page},
      {Qt::CTRL | Qt::Key_Home, first_page},
      {Qt::Key_End, last_page},
      {Qt::CTRL | Qt::Key_End, last_page},
      {Qt::Key_Left, step(Hscb, -1)},
      {Qt::Key_Right, step(Hscb, 1)},
      {Qt::Key_Up, step(Vscb, -1)},
      {Qt::Key_Down, step(Vscb, 1)},
      {Qt::CTRL | Qt::Key_P, [this] { cmdPrint->click(); }},  // nothing while it is disabled
      {Qt::CTRL | Qt::SHIFT | Qt::Key_P,
       [this] {
         if (cmdPrint->isEnabled()) emit PrintDialogClicked();  // as Print, once it may print
       }},
      {Qt::CTRL | Qt::Key_O, [this] { ChooseFileToOpen(); }},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_E, [this] { emit ExportClicked(); }},
      {Qt::CTRL | Qt::Key_Q, close_window},
      {Qt::CTRL | Qt::Key_W, close_window},
      {Qt::CTRL | Qt::Key_Plus, [this] { StepZoom(1); }},
      {Qt::CTRL | Qt::Key_Equal, [this] { StepZoom(1); }},
      {Qt::CTRL | Qt::Key_Minus, [this] { StepZoom(-1); }},
      // Fit page and Fit width, as their options (nothing while the panel is disabled).
      {Qt::CTRL | Qt::Key_0, [this] { optFit[0]->click(); }},
      {Qt::CTRL | Qt::Key_9, [this] { optFit[1]->click(); }},
  };
  for (const auto& [key, action] : keys)
    connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, action);
}

bool Form1::GoToPage(int index) {
  // The bar is disabled while a pagination runs: it never takes the user off their page.
  if (!scbPag->isEnabled()) return false;
  const int page = std::clamp(index, scbPag->minimum(), scbPag->maximum());
  if (page == scbPag->value()) return false;
  scbPag->setValue(page);
  return true;
}

void Form1::StepZoom(int direction) {
  int next = ZoomOptionIndex(layout_.ZoomPercent) + direction;
  if (layout_.Fit != layout::ZoomFit::None) {
    // From a fitted zoom, the option next to it that way.
    next = direction > 0 ? 0 : 3;
    if (direction > 0)
      while (next < 4 && kZoomOptions[next] <= layout_.ZoomPercent) ++next;
    else
      while (next >= 0 && kZoomOptions[next] >= layout_.ZoomPercent) --next;
  }
  // A click, so that the option's own handling runs; nothing while the panel is disabled.
  if (next >= 0 && next < static_cast<int>(optZoom.size())) optZoom[next]->click();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && (watched == frame || watched == picture_)) {
    WheelTurned(*static_cast<QWheelEvent*>(event));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void Form1::WheelTurned(const QWheelEvent& wheel) {
  // Positive is away from the user, or to the left for a sideways wheel.
  const QPoint angle = wheel.angleDelta();
  const int turn = angle.y() != 0 ? angle.y() : angle.x();
  if (turn == 0) return;
  if (wheel.modifiers() & Qt::ControlModifier) {
    // A touchpad's small turns add up to a notch before the zoom steps.
    zoom_turn_ += turn;
    if (std::abs(zoom_turn_) >= kWheelNotch) {
      StepZoom(zoom_turn_ > 0 ? 1 : -1);
      zoom_turn_ = 0;
    }
    return;
  }
  QScrollBar* bar = (wheel.modifiers() & Qt::ShiftModifier) || angle.y() == 0 ? Hscb : Vscb;
  const int move =
      -static_cast<int>(std::lround(static_cast<double>(turn) / kWheelNotch *
                                    QApplication::wheelScrollLines() * bar->singleStep()));
  // Past the page's foot the next page begins at its top; above its top the page before ends
  // at its foot.
  if (bar == Vscb && move > 0 && bar->value() == bar->maximum()) {
    if (GoToPage(scbPag->value() + 1)) bar->setValue(bar->minimum());
  } else if (bar == Vscb && move < 0 && bar->value() == bar->minimum()) {
    if (GoToPage(scbPag->value() - 1)) bar->setValue(bar->maximum());
  } else {
    bar->setValue(bar->value() + move);
  }
}

void Form1::ChooseFileToOpen() {
  platform::FileDialogRequest request;
  request.owner = this;
  request.title = "Open";
  const std::string shown = files_.TextFileFullName();
  if (!shown.empty())
    request.directory = FileNameBytes(QFileInfo(FileNameText(shown)).absolutePath());
  request.filters = {platform::kTextFileFilter, "All files (*)"};
  const std::optional<std::string> chosen = platform::ShowOpenFileDialog(request);
  // The window may have been closed while the dialog was up (an end signal).
  if (!chosen || chosen->empty() || closed_) return;
  emit OpenRequested(FileNameBytes(QFileInfo(FileNameText(*chosen)).absoluteFilePath()));
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
  if (DraggedFile(event->mimeData())) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
  const std::optional<QString> file = DraggedFile(event->mimeData());
  if (!file) return;  // refused
  event->acceptProposedAction();
  emit OpenRequested(FileNameBytes(*file));
}

int Form1::TwipsToPixelsX(double twips) const {
  return static_cast<int>(std::nearbyint(twips / tpp_x_));
}
int Form1::TwipsToPixelsY(double twips) const {
  return static_cast<int>(std::nearbyint(twips / tpp_y_));
}

void Form1::Place(QWidget* w, double left, double top, double width, double height) {
  w->setGeometry(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width),
                 TwipsToPixelsY(height));
}

void Form1::PlaceCloseButton() {
  cmdClose->setGeometry(Frame1->x() + TwipsToPixelsX(300), Frame1->y() + TwipsToPixelsY(555),
                        TwipsToPixelsX(1335), TwipsToPixelsY(350));
  cmdClose->raise();
}

void Form1::ShowTitle() {
  const QString title = QString::fromUtf8(platform::kAppTitle);
  setWindowTitle(
      file_shown_ ? FileNameText(files_.TextFileName) + QStringLiteral(" \u2014 ") + title : title);
}

void Form1::ShowPageBox() {
  LblPag->SetPage(state_.CurrentPage, PageCount(), static_cast<bool>(state_.ProgressLine));
}

float Form1::WindowLeft() const {
  return static_cast<float>(x() * tpp_x_);
}
float Form1::WindowTop() const {
  return static_cast<float>(y() * tpp_y_);
}
float Form1::WindowWidth() const {
  return static_cast<float>(width() * tpp_x_);
}
float Form1::WindowHeight() const {
  return static_cast<float>(height() * tpp_y_);
}

WindowState Form1::WindowShowState() const {
  if (isMinimized()) return WindowState::Minimized;
  if (isMaximized()) return WindowState::Maximized;
  return WindowState::Normal;
}

void Form1::SetWindowLeft(int32_t twips) {
  move(TwipsToPixelsX(twips), y());
}
void Form1::SetWindowTop(int32_t twips) {
  move(x(), TwipsToPixelsY(twips));
}
void Form1::SetWindowWidth(int32_t twips) {
  resize(std::max(0, TwipsToPixelsX(twips)), height());
}
void Form1::SetWindowHeight(int32_t twips) {
  resize(width(), std::max(0, TwipsToPixelsY(twips)));
}

std::string Form1::FontDescription(const layout::LayoutState& layout) {
  return "''" + layout.FontName + "'' (Size: " + platform::FormatReal(layout.FontSize) +
         "; Bold: " + (layout.FontBold ? "True" : "False") +
         "; Italic: " + (layout.FontItalic ? "True" : "False") + ")";
}

void Form1::PrintJobStarted() {
  print_job_running_ = true;
  cmdPrint->setEnabled(false);
  cmdSetup->setEnabled(false);
  cmdFont->setEnabled(false);
}

void Form1::PrintJobEnded() {
  print_job_running_ = false;
  cmdPrint->setEnabled(true);
  cmdSetup->setEnabled(true);
  cmdFont->setEnabled(true);
}

void Form1::SetFontLine(const std::string& text) {
  lblFont->setText(platform::DecodeText(text));
  lblFont->setToolTip(lblFont->text());
  FitFontLine();
}

void Form1::FitFontLine() {
  const int rows_end = TwipsToPixelsY(kFontButtonTop);
  lblFont->resize(lblFont->width(),
                  std::max(lblFont->heightForWidth(lblFont->width()), rows_end - lblFont->y()));
  const int extra = std::max(0, lblFont->y() + lblFont->height() - rows_end);
  cmdFont->move(cmdFont->x(), rows_end + extra);
  cmdSetup->move(cmdSetup->x(), TwipsToPixelsY(kSetupButtonTop) + extra);
  Frame1->resize(Frame1->width(), TwipsToPixelsY(kPanelHeight) + extra);
  // A window kept from a smaller panel (a settings file of an older version) never cuts it off.
  setMinimumHeight(Frame1->y() + Frame1->height() + Frame1->y());
}

void Form1::Load() {
  setWindowTitle(platform::kAppTitle);
  const double w = WindowWidth();
  const double h = WindowHeight();
  gaps_.Frame1Left = CInt(w - Frame1->x() * tpp_x_);
  gaps_.VscbLeft = CInt(w - Vscb->x() * tpp_x_);
  gaps_.HscbTop = CInt(h - Hscb->y() * tpp_y_);
  gaps_.FrameWidth = CInt(w - frame->width() * tpp_x_);
  gaps_.FrameHeight = CInt(h - frame->height() * tpp_y_);

  for (QScrollBar* bar : {Hscb, Vscb}) {
    bar->setSingleStep(100);
    bar->setPageStep(1000);
  }

  layout::ReadPageSwitches(layout_, settings_);
  state_.UpdatingControls = true;
  if (layout_.ShowPageNumbers) chkNumPag->setChecked(true);
  if (!layout_.HeaderText.empty()) chkHeader->setChecked(true);
  chkWrap->setChecked(layout_.WrapLines);
  chkLineNumbers->setChecked(layout_.LineNumbers);
  cboColumns->setCurrentIndex(std::clamp<int>(layout_.Columns, 1, cboColumns->count()) - 1);
  state_.UpdatingControls = false;

  cmdPrint->setText(QStringLiteral("&Print"));
  cmdClose->setText(QStringLiteral("Close"));
  cmdFont->setText(QStringLiteral("&Font..."));
  cmdSetup->setText(QStringLiteral("&Setup..."));
  chkHeader->setText(QStringLiteral("&Header"));
  chkNumPag->setText(QStringLiteral("Page &Numbers"));
  chkWrap->setText(QStringLiteral("&Wrap Lines"));
  chkLineNumbers->setText(QStringLiteral("&Line Numbers"));
  lblPage->setText(QStringLiteral("Pa&ge"));
  lblPage->adjustSize();
  loaded_ = true;
}

void Form1::changeEvent(QEvent* event) {
  // Coming back from the minimized state lays the controls out again.
  if (event->type() == QEvent::WindowStateChange && !isMinimized()) ResizeHandling();
  QWidget::changeEvent(event);
}

void Form1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ResizeHandling();
}

void Form1::SetScrollRanges() {
  // A page wider (higher) than the frame, or short of it by less than a pixel, scrolls a sixth of
  // the frame beyond its edge.
  const PagePicture* picture = picView();
  const double frame_w = frame->width() * tpp_x_;
  const double frame_h = frame->height() * tpp_y_;
  Hscb->setMaximum(
      picture->WidthTwips() - frame_w > -tpp_x_ ? CInt(picture->WidthTwips() - frame_w / 1.2) : 0);
  Vscb->setMaximum(picture->HeightTwips() - frame_h > -tpp_y_
                       ? CInt(picture->HeightTwips() - frame_h / 1.2)
                       : 0);
}

void Form1::ResizeHandling() {
  if (!loaded_ || isMinimized()) return;
  try {
    const double w = WindowWidth();
    const double h = WindowHeight();
    Frame1->move(TwipsToPixelsX(NonNegative(w - gaps_.Frame1Left)), Frame1->y());
    PlaceCloseButton();
    Vscb->move(TwipsToPixelsX(NonNegative(w - gaps_.VscbLeft)), Vscb->y());
    Hscb->move(Hscb->x(), TwipsToPixelsY(NonNegative(h - gaps_.HscbTop)));
    frame->resize(TwipsToPixelsX(NonNegative(w - gaps_.FrameWidth)), frame->height());
    frame->resize(frame->width(), TwipsToPixelsY(NonNegative(h - gaps_.FrameHeight)));
    Vscb->resize(Vscb->width(), frame->height());
    Hscb->resize(frame->width(), Hscb->height());
    // A fit choice follows the frame's size.
    if (layout_.Fit != layout::ZoomFit::None && printer_)
      ApplyZoom();
    else
      SetScrollRanges();
    if (state_.ProgressLine) {
      if (!state_.ProgressLine->Aborted()) repaint();
      state_.ProgressLine->FillCorrectSize();
    }
  } catch (const std::exception&) {
    // A window too small for its layout: the remaining steps are skipped.
  }
}

void Form1::closeEvent(QCloseEvent* event) {
  CloseHandling();
  event->accept();  // the close is never refused
}

void Form1::CloseHandling() {
  if (closed_) return;
  closed_ = true;
  emit CloseStarted();
  state_.Closing = true;
  SaveWindowPlacement(settings_, *this);
  layout::WriteKey(settings_, layout::Setting::Zoom, ZoomSetting(layout_));
  layout::WriteDefaultWhenEmpty(settings_, layout::Setting::HeaderSize);
  layout::WriteDefaultWhenEmpty(settings_, layout::Setting::NumberPage);
  if (state_.ProgressLine) state_.ProgressLine->Aborted(true);
  files_.FileIO.reset();  // a running pagination or print job keeps its own reference
  page_reader_.reset();
}

void Form1::mouseReleaseEvent(QMouseEvent* event) {
  // Only a right click on the window's own background, outside every control.
  if (event->button() == Qt::RightButton && !childAt(event->position().toPoint()))
    ShowFileInformation();
  QWidget::mouseReleaseEvent(event);
}

void Form1::ShowFileInformation() {
  const std::string name = files_.TextFileFullName();
  double length = 0;
  if (files_.FileIO) {
    length = files_.FileIO->FileLen_(name, true);
  } else {
    cKernelIO reader;
    length = reader.FileLen_(name, true);
  }
  platform::ShowMessage(
      "FilePath:\r" + name + "\r\rFileLength:\r" + platform::FormatGrouped(length) + " bytes",
      platform::MessageIcon::Information);
}

void Form1::OnHeaderClicked() {
  if (state_.UpdatingControls) return;
  layout_.HeaderText =
      TrimSpaces(platform::InputBox("Edit text of header page:", "Header", layout_.HeaderText));
  state_.UpdatingControls = true;
  chkHeader->setChecked(!layout_.HeaderText.empty());
  state_.UpdatingControls = false;
  BuildPages();
  layout::WriteKey(settings_, layout::Setting::Header, layout_.HeaderText);
}

void Form1::OnPageNumbersClicked() {
  if (state_.UpdatingControls) return;
  layout_.ShowPageNumbers = chkNumPag->isChecked();
  layout::WriteKey(settings_, layout::Setting::NumberPage,
                   layout::FormatKey(layout::Setting::NumberPage, layout_.ShowPageNumbers));
  BuildPages();
}

void Form1::OnWrapClicked() {
  if (state_.UpdatingControls) return;
  layout_.WrapLines = chkWrap->isChecked();
  layout::WriteKey(settings_, layout::Setting::Wrap,
                   layout::FormatKey(layout::Setting::Wrap, layout_.WrapLines));
  BuildPages();
}

void Form1::OnLineNumbersClicked() {
  if (state_.UpdatingControls) return;
  layout_.LineNumbers = chkLineNumbers->isChecked();
  layout::WriteKey(settings_, layout::Setting::LineNumbers,
                   layout::FormatKey(layout::Setting::LineNumbers, layout_.LineNumbers));
  BuildPages();
}

void Form1::OnColumnsChosen(int index) {
  if (state_.UpdatingControls || index < 0) return;
  layout_.Columns = static_cast<int16_t>(index + 1);
  layout::WriteKey(settings_, layout::Setting::Columns,
                   layout::FormatKey(layout::Setting::Columns, layout_.Columns));
  BuildPages();
}

// A zoom scales the page shown: nothing is laid out or paginated again.
void Form1::OnZoomClicked(int index) {
  if (state_.UpdatingControls) return;
  layout_.Fit = layout::ZoomFit::None;
  layout_.ZoomPercent = kZoomOptions[index];
  ApplyZoom();
  picView()->setFocus();
}

void Form1::OnFitClicked(int index) {
  if (state_.UpdatingControls) return;
  layout_.Fit = index == 0 ? layout::ZoomFit::Page : layout::ZoomFit::Width;
  ApplyZoom();
  picView()->setFocus();
}

void Form1::OnPageChanged() {
  if (state_.UpdatingControls) return;
  state_.UpdatingControls = true;
  const int new_index = scbPag->value();
  state_.CurrentPage = new_index + 1;
  ShowPageBox();
  // The page keeps the scroll position of the page before it.
  const bool shown = ShowIndexedPage(state_.CurrentPage);
  scbPag->repaint();
  state_.UpdatingControls = false;
  if (!shown && !state_.Closing) BuildPages();  // the file changed: paginated again
}

void Form1::OnHscbChanged() {
  if (state_.UpdatingControls) return;
  picView()->SetLeftTwips(-Hscb->value());
}

void Form1::OnVscbChanged() {
  if (state_.UpdatingControls) return;
  picView()->SetTopTwips(-Vscb->value());
}
