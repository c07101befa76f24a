#include "view/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <cmath>
#include <stdexcept>

#include "fileio/kernel_io.h"
#include "platform/application_info.h"
#include "platform/input_box.h"
#include "platform/message_box.h"
#include "platform/number_convert.h"
#include "platform/number_format.h"
#include "platform/screen.h"
#include "platform/setting_values.h"
#include "platform/settings_access.h"
#include "platform/text_decode.h"

namespace {

Form1*& Instance() {
  static Form1* form = nullptr;
  return form;
}

// The height of the panel's row for the Wrap Lines switch, twips: the step from Header to Page
// Numbers.
constexpr double kWrapRow = 330;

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

Form1* Form1::Existing() { return Instance(); }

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
  SetWindowHeight(5220);

  frame = new QWidget(this);
  frame->setAutoFillBackground(true);
  QPalette grey = frame->palette();
  grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  frame->setPalette(grey);
  frame->setFont(PanelFont(true));
  Place(frame, 0, 0, 7335, 4635);

  auto* first = new PagePicture(frame, tpp_x_, tpp_y_);
  first->setFont(PanelFont(false));
  first->SetPictureFont(PictureFont{"Courier New", 10.5f, false, false});
  first->SetLeftTwips(0);
  first->SetTopTwips(0);
  first->SetWidthTwips(11935);
  first->SetHeightTwips(16868);
  picture_ = first;

  Hscb = new QScrollBar(Qt::Horizontal, this);
  Place(Hscb, 0, 4625, 7335, 240);
  Vscb = new QScrollBar(Qt::Vertical, this);
  Place(Vscb, 7325, 0, 240, 4635);
  for (QScrollBar* bar : {Hscb, Vscb}) bar->setRange(0, 0);

  Frame1 = new QGroupBox(this);
  Frame1->setFont(PanelFont(true));
  // The panel of the designed layout with one more row, Wrap Lines under Page Numbers.
  Place(Frame1, 7770, 90, 1965, 4575 + kWrapRow);

  auto button = [this](const char* caption, double l, double t, double w, double h) {
    auto* b = new QPushButton(QString::fromUtf8(caption), Frame1);
    b->setFont(PanelFont(false));
    Place(b, l, t, w, h);
    return b;
  };
  cmdPrint = button("&Stampa", 300, 180, 1335, 350);
  cmdPrint->setEnabled(false);
  cmdClose = button("Chiudi", 300, 555, 1335, 350);

  lblPage = new QLabel(QStringLiteral("Pagina:"), Frame1);
  lblPage->setFont(PanelFont(false));
  Place(lblPage, 300, 1080, 540, 195);
  lblPage->adjustSize();

  LblPag = new QLabel(QStringLiteral("1"), Frame1);
  LblPag->setFont(PanelFont(true));
  LblPag->setAutoFillBackground(true);
  QPalette white = LblPag->palette();
  white.setColor(QPalette::Window, Qt::white);
  LblPag->setPalette(white);
  LblPag->setFrameStyle(QFrame::Box | QFrame::Plain);
  LblPag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Place(LblPag, 900, 1050, 735, 255);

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

  chkHeader = new QCheckBox(QStringLiteral("I&ntestazione"), Frame1);
  chkHeader->setFont(PanelFont(false));
  Place(chkHeader, 180, 2850, 1515, 195);
  chkNumPag = new QCheckBox(QStringLiteral("Numero &Pagina"), Frame1);
  chkNumPag->setFont(PanelFont(false));
  Place(chkNumPag, 180, 3180, 1545, 195);
  chkWrap = new QCheckBox(QStringLiteral("&Wrap Lines"), Frame1);
  chkWrap->setFont(PanelFont(false));
  Place(chkWrap, 180, 3180 + kWrapRow, 1545, 195);

  lblFont = new QLineEdit(Frame1);
  lblFont->setReadOnly(true);
  lblFont->setFrame(false);
  lblFont->setFont(PanelFont(false));
  QPalette face = lblFont->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  lblFont->setPalette(face);
  lblFont->setFocusPolicy(Qt::NoFocus);
  Place(lblFont, 180, 3540 + kWrapRow, 1665, 195);

  cmdFont = button("&Carattere", 150, 3780 + kWrapRow, 1665, 345);
  cmdFont->setEnabled(false);
  cmdSetup = button("&Imposta stampante", 150, 4170 + kWrapRow, 1665, 345);
  cmdSetup->setEnabled(false);

  // Esc answers like the Close button.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, cmdClose, &QPushButton::click);

  connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
  connect(cmdPrint, &QPushButton::clicked, this, &Form1::PrintClicked);
  connect(cmdFont, &QPushButton::clicked, this, &Form1::FontClicked);
  connect(cmdSetup, &QPushButton::clicked, this, &Form1::SetupClicked);
  // The value signals fire for the program's own changes too; the handlers' guard sorts them.
  connect(chkHeader, &QCheckBox::toggled, this, [this] { OnHeaderClicked(); });
  connect(chkNumPag, &QCheckBox::toggled, this, [this] { OnPageNumbersClicked(); });
  connect(chkWrap, &QCheckBox::toggled, this, [this] { OnWrapClicked(); });
  for (int i = 0; i < 4; ++i)
    connect(optZoom[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) OnZoomClicked(i);
    });
  connect(scbPag, &QScrollBar::valueChanged, this, [this] { OnPageChanged(); });
  connect(Hscb, &QScrollBar::valueChanged, this, [this] { OnHscbChanged(); });
  connect(Vscb, &QScrollBar::valueChanged, this, [this] { OnVscbChanged(); });
}

Form1::~Form1() = default;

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

float Form1::WindowLeft() const { return static_cast<float>(x() * tpp_x_); }
float Form1::WindowTop() const { return static_cast<float>(y() * tpp_y_); }
float Form1::WindowWidth() const { return static_cast<float>(width() * tpp_x_); }
float Form1::WindowHeight() const { return static_cast<float>(height() * tpp_y_); }

WindowState Form1::WindowShowState() const {
  if (isMinimized()) return WindowState::Minimized;
  if (isMaximized()) return WindowState::Maximized;
  return WindowState::Normal;
}

void Form1::SetWindowLeft(int32_t twips) { move(TwipsToPixelsX(twips), y()); }
void Form1::SetWindowTop(int32_t twips) { move(x(), TwipsToPixelsY(twips)); }
void Form1::SetWindowWidth(int32_t twips) { resize(std::max(0, TwipsToPixelsX(twips)), height()); }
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
  lblFont->setCursorPosition(0);  // show the description from its start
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
  state_.UpdatingControls = false;

  cmdPrint->setText(QStringLiteral("&Print"));
  cmdClose->setText(QStringLiteral("Close"));
  cmdFont->setText(QStringLiteral("&Font..."));
  cmdSetup->setText(QStringLiteral("&Setup..."));
  chkHeader->setText(QStringLiteral("&Header"));
  chkNumPag->setText(QStringLiteral("Page &Numbers"));
  chkWrap->setText(QStringLiteral("&Wrap Lines"));
  lblPage->setText(QStringLiteral("Page:"));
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
  const PagePicture* first = picView();
  const double frame_w = frame->width() * tpp_x_;
  const double frame_h = frame->height() * tpp_y_;
  Hscb->setMaximum(first->WidthTwips() >= frame_w ? CInt(first->WidthTwips() - frame_w / 1.2)
                                                  : 0);
  Vscb->setMaximum(first->HeightTwips() >= frame_h ? CInt(first->HeightTwips() - frame_h / 1.2)
                                                   : 0);
}

void Form1::ResizeHandling() {
  if (!loaded_ || isMinimized()) return;
  try {
    const double w = WindowWidth();
    const double h = WindowHeight();
    Frame1->move(TwipsToPixelsX(NonNegative(w - gaps_.Frame1Left)), Frame1->y());
    Vscb->move(TwipsToPixelsX(NonNegative(w - gaps_.VscbLeft)), Vscb->y());
    Hscb->move(Hscb->x(), TwipsToPixelsY(NonNegative(h - gaps_.HscbTop)));
    frame->resize(TwipsToPixelsX(NonNegative(w - gaps_.FrameWidth)), frame->height());
    frame->resize(frame->width(), TwipsToPixelsY(NonNegative(h - gaps_.FrameHeight)));
    Vscb->resize(Vscb->width(), frame->height());
    Hscb->resize(frame->width(), Hscb->height());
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
  settings_.Write("Setup", "Zoom", platform::FormatZoom(layout_.ZoomPercent));
  if (settings_.Read("Setup", "HeaderSize", "").empty()) settings_.Write("Setup", "HeaderSize", "11");
  if (settings_.Read("Setup", "NumberPage", "").empty()) settings_.Write("Setup", "NumberPage", "yes");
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
  platform::ShowMessage("FilePath:\r" + name + "\r\rFileLength:\r" +
                            platform::FormatGrouped(length) + " bytes",
                        platform::MessageIcon::Information);
}

void Form1::OnHeaderClicked() {
  if (state_.UpdatingControls) return;
  layout_.HeaderText = TrimSpaces(platform::InputBox("Edit text of header page:", "Header",
                                                 layout_.HeaderText));
  state_.UpdatingControls = true;
  chkHeader->setChecked(!layout_.HeaderText.empty());
  state_.UpdatingControls = false;
  BuildPages();
  settings_.Write("Setup", "Header", layout_.HeaderText);
}

void Form1::OnPageNumbersClicked() {
  if (state_.UpdatingControls) return;
  layout_.ShowPageNumbers = chkNumPag->isChecked();
  settings_.Write("Setup", "NumberPage", YesNo(layout_.ShowPageNumbers));
  BuildPages();
}

void Form1::OnWrapClicked() {
  if (state_.UpdatingControls) return;
  layout_.WrapLines = chkWrap->isChecked();
  settings_.Write("Setup", "Wrap", YesNo(layout_.WrapLines));
  BuildPages();
}

void Form1::OnZoomClicked(int index) {
  if (state_.UpdatingControls) return;
  state_.UpdatingControls = true;
  static constexpr float kZooms[4] = {40, 60, 80, 100};
  layout_.ZoomPercent = kZooms[index];
  if (PictureSize(true) && PictureSize(false)) {
    BuildPages();
    if (!state_.Closing) {
      const int pages = scbPag->maximum() + 1;
      if (state_.CurrentPage > pages) state_.CurrentPage = pages;
      picView()->setFocus();
      LblPag->setText(QString::number(state_.CurrentPage));
    }
  }
  state_.UpdatingControls = false;
}

void Form1::OnPageChanged() {
  if (state_.UpdatingControls) return;
  state_.UpdatingControls = true;
  const int new_index = scbPag->value();
  LblPag->setText(QString::number(new_index + 1));
  state_.CurrentPage = new_index + 1;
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
