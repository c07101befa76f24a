#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/font_dialog.h"
#include "platform/page_setup_dialog.h"
#include "support/temp_dir.h"
#include "support/view_fixture.h"

// Answers the font dialog without a window: records each request and gives `answer` (nullopt:
// a cancel).
class FontDialogAnswerer : public platform::FontDialogSeam {
 public:
  FontDialogAnswerer() { platform::SetFontDialogSeam(this); }
  ~FontDialogAnswerer() override { platform::SetFontDialogSeam(nullptr); }
  std::optional<platform::FontDialogAnswer> Choose(
      const platform::FontDialogRequest& request) override {
    requests.push_back(request);
    return answer;
  }
  std::optional<platform::FontDialogAnswer> answer;
  std::vector<platform::FontDialogRequest> requests;
};

// The same for the print-setup dialog.
class PageSetupAnswerer : public platform::PageSetupDialogSeam {
 public:
  PageSetupAnswerer() { platform::SetPageSetupDialogSeam(this); }
  ~PageSetupAnswerer() override { platform::SetPageSetupDialogSeam(nullptr); }
  std::optional<platform::PageSetupAnswer> Ask(const platform::PageSetupRequest& request) override {
    requests.push_back(request);
    return answer;
  }
  std::optional<platform::PageSetupAnswer> answer;
  std::vector<platform::PageSetupRequest> requests;
};

// The main window as start-up leaves it, over a text file of a few pages: settings file with
// its defaults, printer configured, pages built, the Font and Setup buttons enabled.
class CommandFixture : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    UseTextFile("report.txt", NumberedLines(120, "\r\n"));
    MainWindow& form = Window();
    WriteDefaultSettings(form);
    ASSERT_TRUE(ApplyPrinter());
    form.SetFontLine(MainWindow::FontDescription(app));
    form.BuildPages();
    ASSERT_TRUE(form.fontButton->isEnabled());
    ASSERT_TRUE(messages.shown.empty());
    printer.ClearLog();
  }

  // Gives the text file new lines, so that a test sees whether the pages were built again.
  void ChangeText() { UseTextFile("report.txt", "changed\r\n"); }
  // The page shown holds the changed text: the pages were built again.
  bool Rebuilt() {
    const PagePicture* picture = Window().pageView();
    return !picture->Runs().empty() && picture->RunText(picture->Runs().front()) == "changed";
  }

  std::string Setting(const std::string& section, const std::string& key) {
    return ReadSetting(section, key, "<missing>");
  }
  std::string FontLine() { return Window().fontLabel->text().toStdString(); }
};
