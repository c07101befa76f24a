#pragma once

#include <QDialog>
#include <string>

#include "print/print_state.h"

namespace platform {
class PrinterDevice;
}

class QCloseEvent;
class QLabel;
class QPushButton;

// The small window shown while a print job runs: which printer, which file, and the one way to
// stop the job, its Cancel button. It stays above other windows and has no close button; any
// close that the program did not ask for (the user, the window manager, Esc) is a cancel
// request too. There is at most one, made by ShowStamp and gone when it closes.
class ProgressDialog : public QDialog {
  Q_OBJECT

 public:
  // Creates and shows the dialog (not modal) for the printer and the text file; its cancel and
  // any close the program did not ask for set the job's cancel request. When it is already
  // open, only brings it to the front. Does not yield. Printer errors pass through.
  static void ShowStamp(PrintState& print, platform::PrinterDevice& printer,
                        const std::string& text_file_name);
  // The program's close: no cancel request. Nothing happens when the dialog is not open.
  static void CloseStamp();
  // The open dialog, or nullptr.
  static ProgressDialog* Instance();

  // The message as the program writes it, lines joined with a lone CR.
  const std::string& MessageText() const { return message_; }
  QLabel* messageLabel() const { return message_label_; }
  QPushButton* cancelButton() const { return cmdCancel_; }

  // Esc and every other rejection close the dialog like the user does.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  ProgressDialog(PrintState& print, std::string message, const QString& shown);
  ~ProgressDialog() override;
  void OnCancelClicked();

  PrintState& print_;
  std::string message_;
  QLabel* message_label_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  bool closed_by_program_ = false;
};
