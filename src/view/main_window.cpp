#include "view/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QUrl>
#include <QVariant>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <utility>

#include "fileio/file_access.h"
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
#include "platform/translations.h"
#include "view/page_geometry.h"

namespace {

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

// A text of the window in the user's language.
QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// What a screen reader says of a control, and a tooltip naming its keys: the caption's Alt key
// first, then `keys` (the window's own shortcuts for it).
void Describe(QWidget* control, const QString& name, const QString& description = {},
              const QString& keys = {}) {
  control->setAccessibleName(name);
  if (!description.isEmpty()) control->setAccessibleDescription(description);
  QStringList shortcuts;
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    const QKeySequence alt = QKeySequence::mnemonic(button->text());
    if (!alt.isEmpty()) shortcuts << alt.toString(QKeySequence::NativeText);
  }
  if (!keys.isEmpty()) shortcuts << keys;
  if (shortcuts.isEmpty()) return;
  control->setToolTip(
      Text(platform::Fill(platform::Tr("main window", "%1 (%2)"),
                          {name.toStdString(), shortcuts.join(", ").toStdString()})));
}

// The room a control's caption needs: its text whole (without the access key's '&') beside its
// indicator, inside its frame. The panel's designed twips are a floor: a larger font or a longer
// translation needs more.
QSize CaptionRoom(const QWidget* control, const QString& longest_entry = {}) {
  const QFontMetrics metrics = control->fontMetrics();
  const QStyle* style = control->style();
  const auto advance = [&metrics](QString text) {
    return metrics.horizontalAdvance(text.remove(QLatin1Char('&')));
  };
  // A glyph's smoothed edge may reach a pixel past the text's advance.
  constexpr int kEdge = 1;
  if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
    return {style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
                style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box) +
                advance(box->text()) + kEdge,
            metrics.height()};
  }
  if (const auto* option = qobject_cast<const QRadioButton*>(control)) {
    return {style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, option) +
                style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, option) +
                advance(option->text()) + kEdge,
            metrics.height()};
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
    // The field beside the arrow holds the widest item; frame and arrow take what the style
    // gives them at any width.
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) widest = std::max(widest, advance(combo->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(combo);
    constexpr int kProbe = 200;
    option.rect = QRect(0, 0, kProbe, kProbe);
    const QRect field =
        style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return {kProbe - field.width() + widest, kProbe - field.height() + metrics.height()};
  }
  if (qobject_cast<const QLineEdit*>(control)) {
    // What a text box shows changes: room for the longest entry it is to hold whole, inside its
    // frame and the box's own margins (two pixels across, one down).
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, control);
    return {advance(longest_entry) + 2 * frame + 4, metrics.height() + 2 * frame + 2};
  }
  if (const auto* label = qobject_cast<const QLabel*>(control))
    return {advance(label->text()), metrics.height()};
  if (const auto* button = qobject_cast<const QPushButton*>(control)) {
    // The caption inside the bevel's frame and margins, at no less than the style's own size.
    QStyleOptionButton option;
    option.initFrom(button);
    constexpr int kProbe = 200;
    option.rect = QRect(0, 0, kProbe, kProbe);
    const QRect inside = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return button->sizeHint().expandedTo(
        {kProbe - inside.width() + advance(button->text()) + kEdge, 0});
  }
  return control->sizeHint();
}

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

MainWindow::MainWindow(const WindowContext& context)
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

  horizontalBar = new QScrollBar(Qt::Horizontal, this);
  Place(horizontalBar, 0, kFrameHeight - 10, 7335, 240);
  verticalBar = new QScrollBar(Qt::Vertical, this);
  Place(verticalBar, 7325, 0, 240, kFrameHeight);
  for (QScrollBar* bar : {horizontalBar, verticalBar}) bar->setRange(0, 0);

  panel = new QGroupBox(this);
  panel->setFont(PanelFont(true));
  // The panel of the designed layout with Wrap Lines, Line Numbers and Columns under Page
  // Numbers.
  Place(panel, 7770, 90, 1965, kPanelHeight);

  auto button = [this](const std::string& caption, double l, double t, double w, double h) {
    auto* b = new QPushButton(Text(caption), panel);
    b->setFont(PanelFont(false));
    Place(b, l, t, w, h);
    return b;
  };
  printButton = button(platform::Tr("main window", "&Print"), 300, 180, 1335, 350);
  printButton->setEnabled(false);
  closeButton = new QPushButton(Text(platform::Tr("main window", "Close")), this);
  closeButton->setFont(PanelFont(false));
  close_place_ =
      QRect(TwipsToPixelsX(300), TwipsToPixelsY(555), TwipsToPixelsX(1335), TwipsToPixelsY(350));
  PlaceCloseButton();

  pageLabel = new QLabel(Text(platform::Tr("main window", "Pa&ge")), panel);
  pageLabel->setFont(PanelFont(false));
  Place(pageLabel, 300, 1080, 540, 195);

  // "3 of 120" needs more room than a page number alone: the box reaches the page bar's end.
  pageBox = new PageBox(panel);
  pageBox->setFont(PanelFont(true));
  Place(pageBox, 720, 1035, 975, 285);
  // With its buddy the label shows its access key underlined, without the '&': its size then.
  pageLabel->setBuddy(pageBox);
  pageLabel->adjustSize();

  pageBar = new QScrollBar(Qt::Horizontal, panel);
  pageBar->setRange(0, 0);
  Place(pageBar, 270, 1410, 1425, 240);

  zoomLabel = new QLabel(Text(platform::Tr("main window", "Zoom:")), panel);
  zoomLabel->setFont(PanelFont(false));
  Place(zoomLabel, 300, 1860, 450, 195);
  zoomLabel->adjustSize();

  const char* zoom_captions[4] = {"40", "60", "80", "100"};
  const double zoom_places[4][2] = {{210, 2160}, {1050, 2160}, {210, 2460}, {1050, 2460}};
  for (int i = 0; i < 4; ++i) {
    zoomOptions[i] = new QRadioButton(QString::fromLatin1(zoom_captions[i]), panel);
    zoomOptions[i]->setFont(PanelFont(true));
    Place(zoomOptions[i], zoom_places[i][0], zoom_places[i][1], 675, 195);
  }
  const std::string fit_captions[2] = {platform::Tr("main window", "Page"),
                                       platform::Tr("main window", "Width")};
  for (int i = 0; i < 2; ++i) {
    fitOptions[i] = new QRadioButton(Text(fit_captions[i]), panel);
    fitOptions[i]->setFont(PanelFont(true));
    Place(fitOptions[i], i == 0 ? 210 : 1050, 2460 + kFitRow, 810, 195);
  }

  headerBox = new QCheckBox(Text(platform::Tr("main window", "&Header")), panel);
  headerBox->setFont(PanelFont(false));
  Place(headerBox, 180, kHeaderTop, 1515, 195);
  pageNumbersBox = new QCheckBox(Text(platform::Tr("main window", "Page &Numbers")), panel);
  pageNumbersBox->setFont(PanelFont(false));
  Place(pageNumbersBox, 180, kPageNumbersTop, 1545, 195);
  wrapBox = new QCheckBox(Text(platform::Tr("main window", "&Wrap Lines")), panel);
  wrapBox->setFont(PanelFont(false));
  Place(wrapBox, 180, kPageNumbersTop + kWrapRow, 1545, 195);
  lineNumbersBox = new QCheckBox(Text(platform::Tr("main window", "&Line Numbers")), panel);
  lineNumbersBox->setFont(PanelFont(false));
  Place(lineNumbersBox, 180, kLineNumbersTop, 1545, 195);
  columnsLabel = new QLabel(Text(platform::Tr("main window", "Colu&mns:")), panel);
  columnsLabel->setFont(PanelFont(false));
  Place(columnsLabel, 300, kColumnsTop, 660, 195);
  columnsBox = new QComboBox(panel);
  columnsBox->setFont(PanelFont(true));
  for (const char* count : {"1", "2", "3", "4"}) columnsBox->addItem(QString::fromLatin1(count));
  columnsLabel->setBuddy(columnsBox);
  columnsLabel->adjustSize();
  // As the page label beside the page box: the label 45 twips below the box's top. The box
  // begins a little after its label, however wide the panel's font makes the label, and ends
  // where the font line does.
  const int box_left = columnsLabel->geometry().right() + 1 + TwipsToPixelsX(90);
  columnsBox->setGeometry(box_left, TwipsToPixelsY(kColumnsTop - 45),
                          TwipsToPixelsX(180 + 1665) - box_left, TwipsToPixelsY(285));

  fontLabel = new QLabel(panel);
  fontLabel->setFont(PanelFont(false));
  fontLabel->setTextFormat(Qt::PlainText);  // a face's name is never markup
  fontLabel->setWordWrap(true);
  fontLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Place(fontLabel, 180, kFontLineTop, 1665, kFontButtonTop - kFontLineTop);

  fontButton = button(platform::Tr("main window", "&Font..."), 150, kFontButtonTop, 1665, 345);
  fontButton->setEnabled(false);
  setupButton = button(platform::Tr("main window", "&Setup..."), 150, kSetupButtonTop, 1665, 345);
  setupButton->setEnabled(false);
  const QSize designed = size();
  FitPanelToTexts();
  FitFontLine();
  // A panel grown for its texts makes the window as much larger; the page's frame keeps its size
  // across and grows down with the window, so that the gaps taken at load are the designed ones
  // plus the growth.
  const int grown = height() - designed.height();
  if (grown > 0) {
    frame->resize(frame->width(), frame->height() + grown);
    verticalBar->resize(verticalBar->width(), verticalBar->height() + grown);
    horizontalBar->move(horizontalBar->x(), horizontalBar->y() + grown);
  }

  DescribeControls();
  AddKeys();
  setAcceptDrops(true);
  // The wheel over the page scrolls it, over the picture as over the frame around it.
  frame->installEventFilter(this);
  picture_->installEventFilter(this);

  connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
  // The keys go back to the page once it is shown, as after a zoom.
  connect(pageBox, &PageBox::PageTyped, this, [this](int32_t page) {
    GoToPage(page - 1);
    pageView()->setFocus();
  });
  connect(printButton, &QPushButton::clicked, this, &MainWindow::PrintClicked);
  connect(fontButton, &QPushButton::clicked, this, &MainWindow::FontClicked);
  connect(setupButton, &QPushButton::clicked, this, &MainWindow::SetupClicked);
  // The switches and options answer the user's clicks (and the keys that click them); the
  // program's own setChecked is no click. The columns box and the bars change their value for
  // the program too, which blocks their signals where that is no choice of the user's.
  connect(headerBox, &QCheckBox::clicked, this, [this] { OnHeaderClicked(); });
  connect(pageNumbersBox, &QCheckBox::clicked, this, [this] { OnPageNumbersClicked(); });
  connect(wrapBox, &QCheckBox::clicked, this, [this] { OnWrapClicked(); });
  connect(lineNumbersBox, &QCheckBox::clicked, this, [this] { OnLineNumbersClicked(); });
  connect(columnsBox, &QComboBox::currentIndexChanged, this,
          [this](int index) { OnColumnsChosen(index); });
  for (int i = 0; i < 4; ++i)
    connect(zoomOptions[i], &QRadioButton::clicked, this, [this, i] { OnZoomClicked(i); });
  for (int i = 0; i < 2; ++i)
    connect(fitOptions[i], &QRadioButton::clicked, this, [this, i] { OnFitClicked(i); });
  connect(pageBar, &QScrollBar::valueChanged, this, [this] { OnPageChanged(); });
  connect(horizontalBar, &QScrollBar::valueChanged, this, [this] { OnHorizontalBarChanged(); });
  connect(verticalBar, &QScrollBar::valueChanged, this, [this] { OnVerticalBarChanged(); });
}

// The pagination's thread ends before anything it reports to goes.
MainWindow::~MainWindow() {
  pagination_.reset();
}

// Names and descriptions for a screen reader, tooltips naming the keys, and the Tab order: down
// the panel, then the page.
void MainWindow::DescribeControls() {
  const auto plain = [](const QAbstractButton* b) { return b->text().remove(QLatin1Char('&')); };
  const auto key = [](QKeyCombination k) {
    return QKeySequence(k).toString(QKeySequence::NativeText);
  };
  const auto keys = [&key](std::initializer_list<QKeyCombination> list) {
    QStringList names;
    for (QKeyCombination k : list) names << key(k);
    return names.join(QStringLiteral(", "));
  };
  Describe(printButton, plain(printButton), {}, key(Qt::CTRL | Qt::Key_P));
  Describe(closeButton, plain(closeButton), {}, key(Qt::Key_Escape));
  Describe(pageBox, Text(platform::Tr("main window", "Page number")),
           Text(platform::Tr("main window",
                             "The page shown and the page count; type a page number and press "
                             "Enter to go to that page")),
           QKeySequence::mnemonic(pageLabel->text()).toString(QKeySequence::NativeText));
  Describe(pageBar, Text(platform::Tr("main window", "Page")),
           Text(platform::Tr("main window", "Moves from page to page")),
           keys({Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End}));
  const QString zoom = Text(platform::Tr("main window", "Zoom"));
  for (size_t i = 0; i < zoomOptions.size(); ++i)
    Describe(zoomOptions[i],
             Text(platform::Fill(platform::Tr("main window", "%1 per cent"),
                                 {zoomOptions[i]->text().toStdString()})),
             zoom);
  Describe(fitOptions[0], Text(platform::Tr("main window", "Fit page")), zoom,
           key(Qt::CTRL | Qt::Key_0));
  Describe(fitOptions[1], Text(platform::Tr("main window", "Fit width")), zoom,
           key(Qt::CTRL | Qt::Key_9));
  zoomLabel->setAccessibleName(zoom);
  Describe(headerBox, plain(headerBox),
           Text(platform::Tr("main window",
                             "A header line at the top of every page; asks for "
                             "its text")));
  Describe(pageNumbersBox, plain(pageNumbersBox),
           Text(platform::Tr("main window", "The page number at the right of the header line")));
  Describe(wrapBox, plain(wrapBox),
           Text(platform::Tr("main window",
                             "A line too long for the page continues on the next "
                             "lines")));
  Describe(lineNumbersBox, plain(lineNumbersBox),
           Text(platform::Tr("main window", "Each line's number before it")));
  Describe(columnsBox, columnsLabel->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')),
           Text(platform::Tr("main window", "The columns of text on each page")),
           QKeySequence::mnemonic(columnsLabel->text()).toString(QKeySequence::NativeText));
  Describe(fontLabel, Text(platform::Tr("main window", "Font")),
           Text(platform::Tr("main window", "The font the text is printed in")));
  Describe(fontButton, plain(fontButton),
           Text(platform::Tr("main window", "Chooses the font the text is printed in")));
  Describe(setupButton, plain(setupButton),
           Text(platform::Tr("main window", "Chooses the printer and its paper")));
  Describe(horizontalBar, Text(platform::Tr("main window", "Horizontal scroll bar")),
           Text(platform::Tr("main window", "Moves the page left and right in its frame")),
           keys({Qt::Key_Left, Qt::Key_Right}));
  Describe(verticalBar, Text(platform::Tr("main window", "Vertical scroll bar")),
           Text(platform::Tr("main window", "Moves the page up and down in its frame")),
           keys({Qt::Key_Up, Qt::Key_Down}));
  Describe(picture_, Text(platform::Tr("main window", "Page shown")),
           Text(platform::Tr("main window", "The text of the page shown, as it prints")));
  panel->setAccessibleName(Text(platform::Tr("main window", "Print options")));

  // The page bar takes the keyboard too; the chosen zoom option alone is in the chain (an
  // exclusive group's buttons give up Tab to the checked one).
  pageBar->setFocusPolicy(Qt::StrongFocus);
  std::vector<QRadioButton*> options(zoomOptions.begin(), zoomOptions.end());
  options.insert(options.end(), fitOptions.begin(), fitOptions.end());
  for (QRadioButton* option : options) {
    connect(option, &QRadioButton::toggled, this, [options](bool) {
      // Tab reaches the group at its chosen option; Ctrl++ and Ctrl+- (and Ctrl+0, Ctrl+9) move
      // within it, the arrows being the page's whatever has the focus.
      for (QRadioButton* each : options)
        each->setFocusPolicy(each->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    });
  }
  std::vector<QWidget*> chain = {printButton, closeButton, pageBox, pageBar};
  chain.insert(chain.end(), zoomOptions.begin(), zoomOptions.end());
  chain.insert(chain.end(), fitOptions.begin(), fitOptions.end());
  chain.insert(chain.end(), {headerBox, pageNumbersBox, wrapBox, lineNumbersBox, columnsBox,
                             fontButton, setupButton, picture_});
  for (size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

// The keys work whichever control has the focus: shortcuts of the window come before the keys of
// the page bar and the scroll bars.
void MainWindow::AddKeys() {
  const auto first_page = [this] { GoToPage(pageBar->minimum()); };
  const auto last_page = [this] { GoToPage(pageBar->maximum()); };
  const auto step = [](QScrollBar* bar, int direction) {
    return [bar, direction] { bar->setValue(bar->value() + direction * bar->singleStep()); };
  };
  // Ctrl+Q and Ctrl+W close as the title bar does, also while a pagination disables the panel.
  const auto close_window = [this] { close(); };
  const std::pair<QKeyCombination, std::function<void()>> keys[] = {
      {Qt::Key_Escape, [this] { closeButton->click(); }},  // as the Close button
      {Qt::Key_PageDown, [this] { GoToPage(pageBar->value() + 1); }},
      {Qt::Key_PageUp, [this] { GoToPage(pageBar->value() - 1); }},
      {Qt::Key_Home, first_page},
      {Qt::CTRL | Qt::Key_Home, first_page},
      {Qt::Key_End, last_page},
      {Qt::CTRL | Qt::Key_End, last_page},
      {Qt::Key_Left, step(horizontalBar, -1)},
      {Qt::Key_Right, step(horizontalBar, 1)},
      {Qt::Key_Up, step(verticalBar, -1)},
      {Qt::Key_Down, step(verticalBar, 1)},
      {Qt::CTRL | Qt::Key_P, [this] { printButton->click(); }},  // nothing while it is disabled
      {Qt::CTRL | Qt::SHIFT | Qt::Key_P,
       [this] {
         if (printButton->isEnabled()) emit PrintDialogClicked();  // as Print, once it may print
       }},
      {Qt::CTRL | Qt::Key_O, [this] { ChooseFileToOpen(); }},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_E, [this] { emit ExportClicked(); }},
      // The file's path and length, as the right button over the window's background shows.
      {Qt::CTRL | Qt::Key_I, [this] { ShowFileInformation(); }},
      {Qt::CTRL | Qt::Key_Q, close_window},
      {Qt::CTRL | Qt::Key_W, close_window},
      {Qt::CTRL | Qt::Key_Plus, [this] { StepZoom(1); }},
      {Qt::CTRL | Qt::Key_Equal, [this] { StepZoom(1); }},
      {Qt::CTRL | Qt::Key_Minus, [this] { StepZoom(-1); }},
      // Fit page and Fit width, as their options (nothing while the panel is disabled).
      {Qt::CTRL | Qt::Key_0, [this] { fitOptions[0]->click(); }},
      {Qt::CTRL | Qt::Key_9, [this] { fitOptions[1]->click(); }},
  };
  for (const auto& [key, action] : keys)
    connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, action);
}

bool MainWindow::GoToPage(int index) {
  // The bar is disabled while a pagination runs: it never takes the user off their page.
  if (!pageBar->isEnabled()) return false;
  const int page = std::clamp(index, pageBar->minimum(), pageBar->maximum());
  if (page == pageBar->value()) return false;
  pageBar->setValue(page);
  return true;
}

void MainWindow::StepZoom(int direction) {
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
  if (next >= 0 && next < static_cast<int>(zoomOptions.size())) zoomOptions[next]->click();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && (watched == frame || watched == picture_)) {
    WheelTurned(*static_cast<QWheelEvent*>(event));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::WheelTurned(const QWheelEvent& wheel) {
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
  QScrollBar* bar =
      (wheel.modifiers() & Qt::ShiftModifier) || angle.y() == 0 ? horizontalBar : verticalBar;
  const int move =
      -static_cast<int>(std::lround(static_cast<double>(turn) / kWheelNotch *
                                    QApplication::wheelScrollLines() * bar->singleStep()));
  // Past the page's foot the next page begins at its top; above its top the page before ends
  // at its foot.
  if (bar == verticalBar && move > 0 && bar->value() == bar->maximum()) {
    if (GoToPage(pageBar->value() + 1)) bar->setValue(bar->minimum());
  } else if (bar == verticalBar && move < 0 && bar->value() == bar->minimum()) {
    if (GoToPage(pageBar->value() - 1)) bar->setValue(bar->maximum());
  } else {
    bar->setValue(bar->value() + move);
  }
}

void MainWindow::ChooseFileToOpen() {
  platform::FileDialogRequest request;
  request.owner = this;
  request.title = platform::Tr("main window", "Open");
  const std::string shown = files_.TextFileFullName();
  if (!shown.empty())
    request.directory = FileNameBytes(QFileInfo(FileNameText(shown)).absolutePath());
  request.filters = {platform::Tr("main window", platform::kTextFileFilter),
                     platform::Tr("main window", "All files (*)")};
  const std::optional<std::string> chosen = platform::ShowOpenFileDialog(request);
  // The window may have been closed while the dialog was up (an end signal).
  if (!chosen || chosen->empty() || closed_) return;
  emit OpenRequested(FileNameBytes(QFileInfo(FileNameText(*chosen)).absoluteFilePath()));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (DraggedFile(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::optional<QString> file = DraggedFile(event->mimeData());
  if (!file) return;  // refused
  event->acceptProposedAction();
  emit OpenRequested(FileNameBytes(*file));
}

int MainWindow::TwipsToPixelsX(double twips) const {
  return static_cast<int>(std::nearbyint(twips / tpp_x_));
}
int MainWindow::TwipsToPixelsY(double twips) const {
  return static_cast<int>(std::nearbyint(twips / tpp_y_));
}

void MainWindow::Place(QWidget* w, double left, double top, double width, double height) {
  w->setGeometry(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width),
                 TwipsToPixelsY(height));
}

void MainWindow::PlaceCloseButton() {
  closeButton->setGeometry(close_place_.translated(panel->pos()));
  closeButton->raise();
}

void MainWindow::FitPanelToTexts() {
  struct Slot {
    QWidget* control;
    QRect place;  // designed, then fitted
  };
  const auto at = [](QWidget* control) { return Slot{control, control->geometry()}; };
  // A label sized to its text at its place stands in a row of its designed twips' height.
  const auto label = [this](QLabel* control) {
    return Slot{control, QRect(control->pos(), QSize(control->width(), TwipsToPixelsY(195)))};
  };
  struct Row {
    std::vector<Slot> places;
    double gap = 0;  // twips kept between a caption's end and the control after it
  };
  std::vector<Row> rows = {
      {{at(printButton)}},
      {{Slot{closeButton, close_place_}}},
      {{label(pageLabel), at(pageBox)}, 15},
      {{at(pageBar)}},
      {{label(zoomLabel)}},
      {{at(zoomOptions[0]), at(zoomOptions[1])}, 30},
      {{at(zoomOptions[2]), at(zoomOptions[3])}, 30},
      {{at(fitOptions[0]), at(fitOptions[1])}, 30},
      {{at(headerBox)}},
      {{at(pageNumbersBox)}},
      {{at(wrapBox)}},
      {{at(lineNumbersBox)}},
      {{label(columnsLabel), at(columnsBox)}, 90},
      {{at(fontLabel)}},
      {{at(fontButton)}},
      {{at(setupButton)}},
  };
  // The zoom grid's second column begins after the widest option of the first.
  constexpr size_t kFirstGridRow = 5, kGridRows = 3;
  int second_column = 0;
  for (size_t r = kFirstGridRow; r < kFirstGridRow + kGridRows; ++r) {
    const Slot& first = rows[r].places[0];
    second_column = std::max(
        {second_column, rows[r].places[1].place.x(),
         first.place.x() + CaptionRoom(first.control).width() + TwipsToPixelsX(rows[r].gap)});
  }
  for (size_t r = kFirstGridRow; r < kFirstGridRow + kGridRows; ++r)
    rows[r].places[1].place.moveLeft(second_column);

  // Each row as wide and high as its captions need, moved down by what the rows above grew; a
  // control pushed right by the caption before it keeps its designed right edge, or its width
  // where it has no caption of its own (the page box).
  int down = 0;
  int right = 0;
  for (Row& row : rows) {
    int designed_foot = 0, foot = 0, caption_end = 0;
    for (size_t i = 0; i < row.places.size(); ++i) {
      Slot& slot = row.places[i];
      const QRect designed = slot.place;
      designed_foot = std::max(designed_foot, designed.bottom() + 1);
      if (slot.control == fontLabel) {
        // The font line's own rows follow its description (FitFontLine); it only moves down.
        slot.place.translate(0, down);
        foot = std::max(foot, slot.place.bottom() + 1);
        continue;
      }
      // The page box holds a page and a count such as "3 of 120+".
      const QSize room =
          slot.control == pageBox
              ? CaptionRoom(pageBox, Text(platform::Fill(platform::Tr("main window", "%1 of %2"),
                                                         {"8", "888+"})))
              : CaptionRoom(slot.control);
      int left = designed.x();
      if (i > 0) left = std::max(left, caption_end + TwipsToPixelsX(row.gap));
      int width = std::max(designed.width(), room.width());
      if (left != designed.x() && !qobject_cast<QLineEdit*>(slot.control))
        width = std::max(designed.right() + 1 - left, room.width());
      slot.place =
          QRect(left, designed.y() + down, width, std::max(designed.height(), room.height()));
      caption_end = left + room.width();
      foot = std::max(foot, slot.place.bottom() + 1);
      right = std::max(right, slot.place.right() + 1);
    }
    const int grew = foot - (designed_foot + down);
    if (row.places.front().control == fontButton) font_shift_ = down;
    if (row.places.front().control == setupButton) setup_shift_ = down;
    down += std::max(0, grew);
  }
  panel_shift_ = down;

  for (const Row& row : rows)
    for (const Slot& slot : row.places) {
      if (slot.control == closeButton)
        close_place_ = slot.place;
      else
        slot.control->setGeometry(slot.place);
    }
  // The panel reaches past its widest row by the margin its frame keeps, the window as much.
  const int margin = panel->width() - (panel->contentsRect().right() + 1);
  const int wider = std::max(0, right + margin - panel->width());
  if (wider > 0) {
    panel->resize(panel->width() + wider, panel->height());
    resize(width() + wider, height());
  }
  PlaceCloseButton();
}

void MainWindow::ShowTitle() {
  const QString title = QString::fromUtf8(platform::kAppTitle);
  setWindowTitle(
      file_shown_ ? FileNameText(files_.TextFileName) + QStringLiteral(" \u2014 ") + title : title);
}

void MainWindow::ShowPageBox() {
  pageBox->SetPage(state_.CurrentPage, PageCount(), static_cast<bool>(state_.ProgressLine));
}

float MainWindow::WindowLeft() const {
  return static_cast<float>(x() * tpp_x_);
}
float MainWindow::WindowTop() const {
  return static_cast<float>(y() * tpp_y_);
}
float MainWindow::WindowWidth() const {
  return static_cast<float>(width() * tpp_x_);
}
float MainWindow::WindowHeight() const {
  return static_cast<float>(height() * tpp_y_);
}

WindowState MainWindow::WindowShowState() const {
  if (isMinimized()) return WindowState::Minimized;
  if (isMaximized()) return WindowState::Maximized;
  return WindowState::Normal;
}

void MainWindow::SetWindowLeft(int32_t twips) {
  move(TwipsToPixelsX(twips), y());
}
void MainWindow::SetWindowTop(int32_t twips) {
  move(x(), TwipsToPixelsY(twips));
}
void MainWindow::SetWindowWidth(int32_t twips) {
  resize(std::max(0, TwipsToPixelsX(twips)), height());
}
void MainWindow::SetWindowHeight(int32_t twips) {
  resize(width(), std::max(0, TwipsToPixelsY(twips)));
}

std::string MainWindow::FontDescription(const layout::LayoutState& layout) {
  const std::string yes = platform::Tr("main window", "True");
  const std::string no = platform::Tr("main window", "False");
  return platform::Fill(platform::Tr("main window", "''%1'' (Size: %2; Bold: %3; Italic: %4)"),
                        {layout.FontName, platform::FormatReal(layout.FontSize),
                         layout.FontBold ? yes : no, layout.FontItalic ? yes : no});
}

void MainWindow::PrintJobStarted() {
  print_job_running_ = true;
  printButton->setEnabled(false);
  setupButton->setEnabled(false);
  fontButton->setEnabled(false);
}

void MainWindow::PrintJobEnded() {
  print_job_running_ = false;
  printButton->setEnabled(true);
  setupButton->setEnabled(true);
  fontButton->setEnabled(true);
}

void MainWindow::SetFontLine(const std::string& text) {
  fontLabel->setText(platform::DecodeText(text));
  fontLabel->setToolTip(fontLabel->text());
  FitFontLine();
}

void MainWindow::FitFontLine() {
  // The rows above may have grown for their texts (FitPanelToTexts), the buttons too.
  const int rows_end = TwipsToPixelsY(kFontButtonTop) + font_shift_;
  fontLabel->resize(fontLabel->width(), std::max(fontLabel->heightForWidth(fontLabel->width()),
                                                 rows_end - fontLabel->y()));
  const int extra = std::max(0, fontLabel->y() + fontLabel->height() - rows_end);
  fontButton->move(fontButton->x(), rows_end + extra);
  setupButton->move(setupButton->x(), TwipsToPixelsY(kSetupButtonTop) + setup_shift_ + extra);
  panel->resize(panel->width(), TwipsToPixelsY(kPanelHeight) + panel_shift_ + extra);
  // A window kept from a smaller panel (a settings file of an older version) never cuts it off.
  setMinimumHeight(panel->y() + panel->height() + panel->y());
}

void MainWindow::Load() {
  setWindowTitle(platform::kAppTitle);
  const double w = WindowWidth();
  const double h = WindowHeight();
  gaps_.PanelLeft = RoundToInt16(w - panel->x() * tpp_x_);
  gaps_.VerticalBarLeft = RoundToInt16(w - verticalBar->x() * tpp_x_);
  gaps_.HorizontalBarTop = RoundToInt16(h - horizontalBar->y() * tpp_y_);
  gaps_.FrameWidth = RoundToInt16(w - frame->width() * tpp_x_);
  gaps_.FrameHeight = RoundToInt16(h - frame->height() * tpp_y_);

  for (QScrollBar* bar : {horizontalBar, verticalBar}) {
    bar->setSingleStep(100);
    bar->setPageStep(1000);
  }

  layout::ReadPageSwitches(layout_, settings_);
  if (layout_.ShowPageNumbers) pageNumbersBox->setChecked(true);
  if (!layout_.HeaderText.empty()) headerBox->setChecked(true);
  wrapBox->setChecked(layout_.WrapLines);
  lineNumbersBox->setChecked(layout_.LineNumbers);
  {
    const QSignalBlocker quiet(columnsBox);  // the settings' choice, not the user's
    columnsBox->setCurrentIndex(std::clamp<int>(layout_.Columns, 1, columnsBox->count()) - 1);
  }

  loaded_ = true;
  if (const char* dump = std::getenv("FOLVANE_ACCESS_DUMP"); dump && *dump) WriteAccessDump(dump);
}

// What a screen reader and a sighted user read of each control, a line each (class, accessible
// name, caption, tooltip, description, then its size and the size its text asks for,
// tab-separated): the window's texts for tests of the real program, whatever its language.
void MainWindow::WriteAccessDump(const char* path) const {
  QFile file(QFile::decodeName(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  QString lines;
  for (const QWidget* widget : findChildren<const QWidget*>()) {
    if (widget->window() != this) continue;
    const QVariant caption = widget->property("text");
    if (widget->accessibleName().isEmpty() && !caption.isValid()) continue;
    lines += QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('\t') +
             widget->accessibleName() + QLatin1Char('\t') + caption.toString() + QLatin1Char('\t') +
             widget->toolTip() + QLatin1Char('\t') + widget->accessibleDescription() +
             QLatin1Char('\t') + QString::number(widget->width()) + QLatin1Char('x') +
             QString::number(widget->height()) + QLatin1Char(' ') +
             QString::number(widget->sizeHint().width()) + QLatin1Char('x') +
             QString::number(widget->sizeHint().height()) + QLatin1Char('\n');
  }
  file.write(lines.toUtf8());
}

void MainWindow::changeEvent(QEvent* event) {
  // Coming back from the minimized state lays the controls out again.
  if (event->type() == QEvent::WindowStateChange && !isMinimized()) ResizeHandling();
  QWidget::changeEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ResizeHandling();
}

void MainWindow::SetScrollRanges() {
  // A page wider (higher) than the frame, or short of it by less than a pixel, scrolls a sixth of
  // the frame beyond its edge.
  const PagePicture* picture = pageView();
  const double frame_w = frame->width() * tpp_x_;
  const double frame_h = frame->height() * tpp_y_;
  horizontalBar->setMaximum(picture->WidthTwips() - frame_w > -tpp_x_
                                ? RoundToInt16(picture->WidthTwips() - frame_w / 1.2)
                                : 0);
  verticalBar->setMaximum(picture->HeightTwips() - frame_h > -tpp_y_
                              ? RoundToInt16(picture->HeightTwips() - frame_h / 1.2)
                              : 0);
}

void MainWindow::ResizeHandling() {
  if (!loaded_ || isMinimized()) return;
  try {
    const double w = WindowWidth();
    const double h = WindowHeight();
    panel->move(TwipsToPixelsX(NonNegative(w - gaps_.PanelLeft)), panel->y());
    PlaceCloseButton();
    verticalBar->move(TwipsToPixelsX(NonNegative(w - gaps_.VerticalBarLeft)), verticalBar->y());
    horizontalBar->move(horizontalBar->x(),
                        TwipsToPixelsY(NonNegative(h - gaps_.HorizontalBarTop)));
    frame->resize(TwipsToPixelsX(NonNegative(w - gaps_.FrameWidth)), frame->height());
    frame->resize(frame->width(), TwipsToPixelsY(NonNegative(h - gaps_.FrameHeight)));
    verticalBar->resize(verticalBar->width(), frame->height());
    horizontalBar->resize(frame->width(), horizontalBar->height());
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

void MainWindow::closeEvent(QCloseEvent* event) {
  CloseHandling();
  event->accept();  // the close is never refused
}

void MainWindow::CloseHandling() {
  if (closed_) return;
  closed_ = true;
  emit CloseStarted();
  state_.Closing = true;
  SaveWindowPlacement(settings_, *this);
  layout::WriteKey(settings_, layout::Setting::Zoom, ZoomSetting(layout_));
  layout::WriteDefaultWhenEmpty(settings_, layout::Setting::HeaderSize);
  layout::WriteDefaultWhenEmpty(settings_, layout::Setting::NumberPage);
  StopPagination();
  if (state_.ProgressLine) state_.ProgressLine->Aborted(true);
  files_.FileIO.reset();  // a running print job keeps its own reference
  page_reader_.reset();
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
  // Only a right click on the window's own background, outside every control.
  if (event->button() == Qt::RightButton && !childAt(event->position().toPoint()))
    ShowFileInformation();
  QWidget::mouseReleaseEvent(event);
}

void MainWindow::ShowFileInformation() {
  const std::string name = files_.TextFileFullName();
  double length = 0;
  if (files_.FileIO) {
    length = files_.FileIO->FileLength(name, true);
  } else {
    FileAccess reader;
    length = reader.FileLength(name, true);
  }
  platform::ShowMessage(
      platform::Fill(platform::Tr("main window", "FilePath:\r%1\r\rFileLength:\r%2 bytes"),
                     {name, platform::FormatGrouped(length)}),
      platform::MessageIcon::Information);
}

void MainWindow::OnHeaderClicked() {
  layout_.HeaderText =
      TrimSpaces(platform::InputBox(platform::Tr("main window", "Edit text of header page:"),
                                    platform::Tr("main window", "Header"), layout_.HeaderText));
  headerBox->setChecked(!layout_.HeaderText.empty());
  BuildPages();
  layout::WriteKey(settings_, layout::Setting::Header, layout_.HeaderText);
}

void MainWindow::OnPageNumbersClicked() {
  layout_.ShowPageNumbers = pageNumbersBox->isChecked();
  layout::WriteKey(settings_, layout::Setting::NumberPage,
                   layout::FormatKey(layout::Setting::NumberPage, layout_.ShowPageNumbers));
  BuildPages();
}

void MainWindow::OnWrapClicked() {
  layout_.WrapLines = wrapBox->isChecked();
  layout::WriteKey(settings_, layout::Setting::Wrap,
                   layout::FormatKey(layout::Setting::Wrap, layout_.WrapLines));
  BuildPages();
}

void MainWindow::OnLineNumbersClicked() {
  layout_.LineNumbers = lineNumbersBox->isChecked();
  layout::WriteKey(settings_, layout::Setting::LineNumbers,
                   layout::FormatKey(layout::Setting::LineNumbers, layout_.LineNumbers));
  BuildPages();
}

void MainWindow::OnColumnsChosen(int index) {
  if (index < 0) return;
  layout_.Columns = static_cast<int16_t>(index + 1);
  layout::WriteKey(settings_, layout::Setting::Columns,
                   layout::FormatKey(layout::Setting::Columns, layout_.Columns));
  BuildPages();
}

// A zoom scales the page shown: nothing is laid out or paginated again.
void MainWindow::OnZoomClicked(int index) {
  layout_.Fit = layout::ZoomFit::None;
  layout_.ZoomPercent = kZoomOptions[index];
  ApplyZoom();
  pageView()->setFocus();
}

void MainWindow::OnFitClicked(int index) {
  layout_.Fit = index == 0 ? layout::ZoomFit::Page : layout::ZoomFit::Width;
  ApplyZoom();
  pageView()->setFocus();
}

void MainWindow::OnPageChanged() {
  const int new_index = pageBar->value();
  state_.CurrentPage = new_index + 1;
  ShowPageBox();
  // The page keeps the scroll position of the page before it.
  const bool shown = ShowIndexedPage(state_.CurrentPage);
  if (!shown && !state_.Closing) BuildPages();  // the file changed: paginated again
}

void MainWindow::OnHorizontalBarChanged() {
  pageView()->SetLeftTwips(-horizontalBar->value());
}

void MainWindow::OnVerticalBarChanged() {
  pageView()->SetTopTwips(-verticalBar->value());
}
