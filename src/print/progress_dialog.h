#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>

namespace platform {
class PrinterDevice;
}

class QCloseEvent;
class QLabel;
class QPushButton;

// The small window shown while a print job runs: which printer, which file, and the one way to
// stop the job, its Cancel button. It stays above other windows and has no close button; any
// close that the program did not ask for (the user, the window manager, Esc) is a cancel
// request too. Whoever shows one holds it; it deletes itself once closed.
class ProgressDialog : public QDialog {
  Q_OBJECT

 public:
  // Creates and shows a dialog (not modal) for the printer and the text file; its cancel and
  // any close the program did not ask for run `on_cancel`. Printer errors pass through, and
  // then no dialog is made.
  static QPointer<ProgressDialog> Show(platform::PrinterDevice& printer,
                                       const std::string& text_file_name,
                                       std::function<void()> on_cancel);
  // The program's close: `on_cancel` does not run.
  void CloseByProgram();
  // A dialog open now, or nullptr: how a test finds the one a job shows, to answer it.
  static ProgressDialog* Showing();

  // The message as the program writes it, lines joined with a lone CR.
  const std::string& MessageText() const { return message_; }
  QLabel* messageLabel() const { return message_label_; }
  QPushButton* cancelButton() const { return cmdCancel_; }

  // Esc and every other rejection close the dialog like the user does.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  ProgressDialog(std::function<void()> on_cancel, std::string message, const QString& shown);
  ~ProgressDialog() override = default;
  void Cancelled();

  std::function<void()> on_cancel_;
  std::string message_;
  QLabel* message_label_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  bool closed_by_program_ = false;
  bool closed_ = false;
};
