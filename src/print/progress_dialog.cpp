#include "print/progress_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "platform/number_convert.h"
#include "platform/printer_device.h"
#include "platform/screen.h"
#include "platform/text_decode.h"
#include "platform/translations.h"

namespace {

// Layout in twips: left, top, width, height.
constexpr int kDialogWidth = 4110, kDialogHeight = 1965;
constexpr int kLabel[4] = {90, 210, 3915, 1185};
constexpr int kButton[4] = {1403, 1500, 1305, 330};

QFont DialogFont(bool bold) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSizeF(8.25);
  font.setBold(bold);
  return font;
}

// Twips to pixels at the screen's whole twips per pixel.
struct TwipScale {
  int32_t x = 15, y = 15;
  int ToX(double twips) const { return RoundClamped<int>(twips / x); }
  int ToY(double twips) const { return RoundClamped<int>(twips / y); }
  QRect ToRect(const int (&r)[4]) const {
    return QRect(ToX(r[0]), ToY(r[1]), ToX(r[2]), ToY(r[3]));
  }
};

TwipScale ScaleOf(const platform::ScreenInfo& screen) {
  TwipScale s;
  s.x = std::max<int32_t>(1, RoundClamped<int32_t>(screen.twips_per_pixel_x));
  s.y = std::max<int32_t>(1, RoundClamped<int32_t>(screen.twips_per_pixel_y));
  return s;
}

}  // namespace

QPointer<ProgressDialog> ProgressDialog::Show(platform::PrinterDevice& printer,
                                              const std::string& text_file_name,
                                              std::function<void()> on_cancel) {
  // Asked before anything is made, so that a printer error leaves no half-built dialog.
  const std::string device = printer.DeviceName(), port = printer.Port();
  const std::string text =
      platform::Tr("progress dialog", "Printer: %1 on %2\r\rPrinting...\r''%3''");
  std::string message = platform::Fill(text, {device, port, text_file_name});
  // Each name is decoded on its own: a UTF-8 printer name may stand beside an old 8-bit file
  // name. The label breaks lines where the message has a CR.
  const auto decoded = [](const std::string& name) {
    return platform::DecodeText(name).toStdString();
  };
  const QString shown = QString::fromStdString(platform::Fill(text, {decoded(device), decoded(port),
                                                                     decoded(text_file_name)}))
                            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QPointer<ProgressDialog> dialog =
      new ProgressDialog(std::move(on_cancel), std::move(message), shown);
  dialog->show();
  return dialog;
}

void ProgressDialog::CloseByProgram() {
  closed_by_program_ = true;
  close();
}

ProgressDialog* ProgressDialog::Showing() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<ProgressDialog*>(widget); dialog && !dialog->closed_)
      return dialog;
  return nullptr;
}

ProgressDialog::ProgressDialog(std::function<void()> on_cancel, std::string message,
                               const QString& shown)
    : QDialog(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      on_cancel_(std::move(on_cancel)),
      message_(std::move(message)) {
  setAttribute(Qt::WA_DeleteOnClose);
  // The main window's lifetime decides when the program ends, never this dialog's.
  setAttribute(Qt::WA_QuitOnClose, false);
  setModal(false);
  setFont(DialogFont(true));
  setWindowTitle(QString::fromStdString(platform::Tr("progress dialog", "Print")));

  const platform::ScreenInfo screen = platform::CurrentScreen();
  const TwipScale scale = ScaleOf(screen);
  const int width = scale.ToX(kDialogWidth), height = scale.ToY(kDialogHeight);
  setFixedSize(width, height);
  // Centred on the whole screen, not the work area: the halves are taken in twips and the
  // remainder dropped.
  const int32_t left = RoundClamped<int32_t>(static_cast<double>(screen.width_pixels) * scale.x -
                                             static_cast<double>(width) * scale.x) /
                       2;
  const int32_t top = RoundClamped<int32_t>(static_cast<double>(screen.height_pixels) * scale.y -
                                            static_cast<double>(height) * scale.y) /
                      2;
  move(scale.ToX(left), scale.ToY(top));

  message_label_ = new QLabel(this);
  message_label_->setObjectName(QStringLiteral("messageLabel"));
  message_label_->setFont(DialogFont(false));
  message_label_->setGeometry(scale.ToRect(kLabel));
  message_label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  message_label_->setWordWrap(true);
  message_label_->setTextFormat(Qt::PlainText);  // a file name is shown as it is, never as markup
  message_label_->setText(shown);

  cmdCancel_ =
      new QPushButton(QString::fromStdString(platform::Tr("progress dialog", "Cancel")), this);
  cmdCancel_->setToolTip(QString::fromStdString(platform::Tr("progress dialog", "Cancel (Esc)")));
  cmdCancel_->setObjectName(QStringLiteral("cancelButton"));
  cmdCancel_->setFont(DialogFont(false));
  cmdCancel_->setGeometry(scale.ToRect(kButton));
  cmdCancel_->setDefault(true);
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { close(); });
}

void ProgressDialog::Cancelled() {
  if (std::function<void()> cancel = std::exchange(on_cancel_, nullptr)) cancel();
}

void ProgressDialog::reject() {
  close();
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
  event->accept();
  // Gone for the program at once; the widget itself is deleted when control returns to the
  // event loop, so a handler still running on it is safe.
  closed_ = true;
  if (!closed_by_program_) Cancelled();
}
